/*
 * Defines construction, destruction and memberwise copying of the state where shaders and textures
 * are complete types; a copy takes over the modified flags too.
 */
#include "Graphics/ContextState.h"

#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

namespace zv {
namespace detail {

ContextState::ContextState() : modified(ContextStateFlags::None) {}

ContextState::~ContextState() = default;

ContextState::ContextState(const ContextState& other) = default;

ContextState& ContextState::operator=(const ContextState& other) = default;

}  // namespace detail
}  // namespace zv
