/*
 * Checks annotation indices and reports Apply to the device under the pass's name, so a failure
 * chosen for that call reaches the caller.
 */
#include "RecordingShaderPass.h"

#include "Base/Exception.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

namespace zvtest {

zv::Driver::IShaderVariable* RecordingShaderPass::GetAnnotation(int index)
{
    if (index < 0 || index >= mAnnotations.GetCount()) {
        ZV_THROW(zv::OutOfRangeException("Annotation %d of a pass with fewer annotations.", index));
    }
    return mAnnotations[index].Get();
}

void RecordingShaderPass::Apply()
{
    mDevice->OnDriverCall("ShaderPass.Apply", mName);
}

}  // namespace zvtest
