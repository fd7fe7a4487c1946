#include "RecordingShaderTechnique.h"

#include "Base/Exception.h"

namespace zvtest {

zv::Driver::IShaderVariable* RecordingShaderTechnique::GetAnnotation(int index)
{
    ZV_THROW(zv::OutOfRangeException("Annotation %d of a technique without annotations.", index));
}

}  // namespace zvtest
