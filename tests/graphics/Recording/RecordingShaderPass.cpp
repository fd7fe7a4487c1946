#include "RecordingShaderPass.h"

#include "Base/Exception.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

namespace zvtest {

zv::Driver::IShaderVariable* RecordingShaderPass::GetAnnotation(int index)
{
    ZV_THROW(zv::OutOfRangeException("Annotation %d of a pass without annotations.", index));
}

void RecordingShaderPass::Apply()
{
    mDevice->OnDriverCall("ShaderPass.Apply", mName);
}

}  // namespace zvtest
