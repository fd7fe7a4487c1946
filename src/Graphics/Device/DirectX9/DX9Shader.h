#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/SamplerState.h"
#include "Graphics/ShaderCompileResult.h"
#include "Text/GenericString.h"

#include <d3dx9.h>

#include <cstddef>

namespace zv {
namespace Driver {

class DX9GraphicsDevice;
class DX9ShaderTechnique;
class DX9ShaderVariable;

// A compiled Direct3D 9 effect with its parameters and the techniques
// that are valid on the device.
class DX9Shader : public IShader
{
public:
    // Compiles an effect text (not necessarily NUL-terminated; a leading
    // UTF-8 byte order mark is skipped). The shader comes back on Success
    // and Warning; message receives the compiler's text when it gave one.
    static ShaderCompileResultLevel Create(DX9GraphicsDevice* device, const void* code, size_t byteCount,
                                           RefPtr<DX9Shader>* shader, String* message);

    // Takes over the effect's reference.
    DX9Shader(DX9GraphicsDevice* device, ID3DXEffect* effect);
    ~DX9Shader() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    int GetVariableCount() override;
    IShaderVariable* GetVariable(int index) override;
    int GetTechniqueCount() override;
    IShaderTechnique* GetTechnique(int index) override;

    // The sampler state of the first texture variable holding the engine
    // texture behind d3dTexture, or null.
    const SamplerState* FindTextureSamplerState(IDirect3DBaseTexture9* d3dTexture) const;

    DX9GraphicsDevice* GetDevice() const { return mDevice; }
    ID3DXEffect* GetEffect() const { return mEffect; }
    // Whether the effect sets the device through the device's state cache.
    bool IsStateManaged() const { return mStateManaged; }

private:
    DX9GraphicsDevice* mDevice;
    ID3DXEffect* mEffect;
    bool mStateManaged = false;
    Array<RefPtr<DX9ShaderVariable>> mVariables;
    // The DeviceTexture members of mVariables, in the same order.
    Array<DX9ShaderVariable*> mTextureVariables;
    Array<RefPtr<DX9ShaderTechnique>> mTechniques;
};

}  // namespace Driver
}  // namespace zv
