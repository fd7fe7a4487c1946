/*
 * Lets callers walk a technique's passes and annotations by count and index; the passes belong to
 * the effect that owns the technique.
 */
#pragma once

#include "Base/RefObject.h"

namespace zv {
namespace Driver {

class IShaderPass;
class IShaderVariable;

class IShaderTechnique : public RefObject
{
public:
    virtual const char* GetName() const = 0;
    virtual int GetPassCount() = 0;
    virtual IShaderPass* GetPass(int index) = 0;
    virtual int GetAnnotationCount() = 0;
    virtual IShaderVariable* GetAnnotation(int index) = 0;
};

}  // namespace Driver
}  // namespace zv
