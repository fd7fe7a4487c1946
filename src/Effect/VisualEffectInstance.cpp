/*
 * Supplies the type information, constructor and destructor of a single effect playback.
 */
#include "Effect/VisualEffectInstance.h"

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(VisualEffectInstance, tr::ReflectionObject);

VisualEffectInstance::VisualEffectInstance() = default;

VisualEffectInstance::~VisualEffectInstance() = default;

}  // namespace zv
