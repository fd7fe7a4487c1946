/*
 * Looks up a technique's annotation, throwing OutOfRangeException for a negative index or one not
 * below the count.
 */
#include "RecordingShaderTechnique.h"

#include "Base/Exception.h"

namespace zvtest {

zv::Driver::IShaderVariable* RecordingShaderTechnique::GetAnnotation(int index)
{
    if (index < 0 || index >= mAnnotations.GetCount()) {
        ZV_THROW(zv::OutOfRangeException("Annotation %d of a technique with fewer annotations.", index));
    }
    return mAnnotations[index].Get();
}

}  // namespace zvtest
