#pragma once

#include "Graphics/Device/IDeviceObject.h"

namespace zv {
namespace Driver {

class IShaderTechnique;
class IShaderVariable;

// A compiled effect; it owns its variables, techniques and passes.
class IShader : public IDeviceObject
{
public:
    virtual int GetVariableCount() = 0;
    virtual IShaderVariable* GetVariable(int index) = 0;
    virtual int GetTechniqueCount() = 0;
    virtual IShaderTechnique* GetTechnique(int index) = 0;

    // The first variable of that name (null counts as empty), or null.
    IShaderVariable* GetVariableByName(const char* name);
};

}  // namespace Driver
}  // namespace zv
