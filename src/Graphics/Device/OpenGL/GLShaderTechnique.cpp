/*
 * Keeps the passes and annotations of one technique and hands them out by index; Detach reaches
 * every pass before the technique forgets its own effect.
 */
#include "Device/OpenGL/GLShaderTechnique.h"

namespace zv {
namespace Driver {

IShaderPass* GLShaderTechnique::GetPass(int index)
{
    return index >= 0 && index < mPasses.GetCount() ? mPasses[index].Get() : nullptr;
}

void GLShaderTechnique::Detach()
{
    for (const RefPtr<GLShaderPass>& pass : mPasses) {
        pass->Detach();
    }
    mOwner = nullptr;
}

IShaderVariable* GLShaderTechnique::GetAnnotation(int index)
{
    return index >= 0 && index < mAnnotations.GetCount() ? mAnnotations[index].Get() : nullptr;
}

}  // namespace Driver
}  // namespace zv
