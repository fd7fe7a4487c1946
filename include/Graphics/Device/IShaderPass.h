#pragma once

#include "Base/RefObject.h"

namespace zv {
namespace Driver {

class IShaderVariable;

class IShaderPass : public RefObject
{
public:
    virtual const char* GetName() const = 0;
    virtual int GetAnnotationCount() = 0;
    virtual IShaderVariable* GetAnnotation(int index) = 0;
    // Makes this pass the active one with every committed value.
    virtual void Apply() = 0;
};

}  // namespace Driver
}  // namespace zv
