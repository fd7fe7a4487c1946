/*
 * Defines the defaulted constructor and destructor where AnimationClock is a complete type.
 */
#include "Animation/AnimatableObject.h"

#include "Animation/AnimationClock.h"

namespace zv {

AnimatableObject::AnimatableObject() = default;

AnimatableObject::~AnimatableObject() = default;

}  // namespace zv
