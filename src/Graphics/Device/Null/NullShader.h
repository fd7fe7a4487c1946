#pragma once

#include "Graphics/Device/IShader.h"

namespace zv {
namespace Driver {

class NullGraphicsDevice;

// An effect without variables or techniques.
class NullShader : public IShader
{
public:
    explicit NullShader(NullGraphicsDevice* device) : mDevice(device) {}

    void OnLostDevice() override;
    void OnResetDevice() override;
    int GetVariableCount() override { return 0; }
    IShaderVariable* GetVariable(int index) override;
    int GetTechniqueCount() override { return 0; }
    IShaderTechnique* GetTechnique(int index) override;

private:
    NullGraphicsDevice* mDevice;  // outlives its objects
};

}  // namespace Driver
}  // namespace zv
