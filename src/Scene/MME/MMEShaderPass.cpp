/*
 * Defines the pass destructor out of line with the default member cleanup.
 */
#include "Scene/MME/MMEShaderPass.h"

namespace zv {

MMEShaderPass::~MMEShaderPass() = default;

}  // namespace zv
