/*
 * Compiles effect text through D3DX and wraps the result in an object that lists its parameters
 * and its techniques valid on the device. Create compiles and reports a level with messages; the
 * constructor hooks the effect to the device's state cache and fills the lists once, so the
 * getters only index them. Passes come back to FindTextureSamplerState for the filter and wrap
 * modes of a bound texture. The destructor ends a pass of this effect that is still begun, then
 * drops the lists and the effect in that order.
 */
#include "Device/DirectX9/DX9Shader.h"

#include "Base/Exception.h"
#include "Device/DirectX9/D3DXInclude.h"
#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"
#include "Device/DirectX9/DX9Renderer.h"
#include "Device/DirectX9/DX9ShaderPass.h"
#include "Device/DirectX9/DX9ShaderTechnique.h"
#include "Device/DirectX9/DX9ShaderVariable.h"
#include "Device/DirectX9/DX9StateCache.h"
#include "Device/DirectX9/DX9TextureBase.h"

#include <cstring>
#include <string>

namespace zv {
namespace Driver {

namespace {

constexpr unsigned char Utf8Bom[] = {0xEF, 0xBB, 0xBF};

// Effect texts pick their Direct3D 9 part with #ifdef ZV_HLSL_DX9.
const D3DXMACRO EffectMacros[] = {
    {"ZV_HLSL_DX9", "1"},
    {nullptr, nullptr},
};

// Rethrowing is how the stored exception's type is found again; the last handler makes sure that a
// text comes back whatever was thrown.
std::string TextOf(const std::exception_ptr& exception)
{
    try {
        std::rethrow_exception(exception);
    } catch (const Exception& e) {
        return e.GetMessage();
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure.";
    }
}

// The compiler's text, followed by why an include could not be opened.
void TakeMessages(ID3DXBuffer* messages, const D3DXInclude& include, String* message)
{
    std::string text;
    if (messages != nullptr) {
        const char* bytes = static_cast<const char*>(messages->GetBufferPointer());
        const size_t size = messages->GetBufferSize();
        // strnlen stops at the first NUL and at the buffer's size, so a terminator counted in size
        // stays out of the text and an unterminated buffer is not read past its end.
        text.assign(bytes, strnlen(bytes, size));
        messages->Release();
    }
    if (include.GetStoredException()) {
        if (!text.empty() && text.back() != '\n') {
            text += '\n';
        }
        text += TextOf(include.GetStoredException());
    }
    // With nothing to report, the caller's string keeps its old content. The buffer is already
    // released here, so messages is only compared with null.
    if (message != nullptr && (messages != nullptr || include.GetStoredException())) {
        *message = String(text.c_str());
    }
}

}  // namespace

ShaderCompileResultLevel DX9Shader::Create(DX9GraphicsDevice* device, const void* code, size_t byteCount,
                                           RefPtr<DX9Shader>* shader, String* message)
{
    if (device == nullptr || (code == nullptr && byteCount > 0)) {
        ZV_THROW(ArgumentException("No device or no effect text to compile."));
    }
    // D3DX takes the length as a UINT; without this check the cast below would turn 4294967297
    // bytes into 1.
    if (byteCount > UINT32_MAX) {
        ZV_THROW(ArgumentException("An effect text of %llu bytes.", static_cast<unsigned long long>(byteCount)));
    }
    const char* text = static_cast<const char*>(code);
    // The size test comes first so that memcmp stays inside a text shorter than the mark. A marked
    // text of 10 bytes is compiled as the 7 bytes after it.
    if (byteCount >= sizeof(Utf8Bom) && std::memcmp(text, Utf8Bom, sizeof(Utf8Bom)) == 0) {
        text += sizeof(Utf8Bom);
        byteCount -= sizeof(Utf8Bom);
    }
    D3DXInclude include(device->GetFileManager());
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* messages = nullptr;
    const HRESULT result = DX9Module::D3DXCreateEffect(
        device->GetIDirect3DDevice9(), text, static_cast<UINT>(byteCount), EffectMacros, &include,
        D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY, device->GetD3DXEffectPool(), &effect, &messages);
    // On a successful compile, the mere presence of a buffer makes the result a Warning.
    const bool hadMessages = messages != nullptr;
    TakeMessages(messages, include, message);
    if (FAILED(result) || effect == nullptr) {
        ReleaseCom(effect);
        return ShaderCompileResultLevel::Error;
    }
    *shader = NewObject<DX9Shader>(device, effect);
    return hadMessages ? ShaderCompileResultLevel::Warning : ShaderCompileResultLevel::Success;
}

DX9Shader::DX9Shader(DX9GraphicsDevice* device, ID3DXEffect* effect) : mDevice(device), mEffect(effect)
{
    // Stays false without a cache or when the effect refuses it; a pass then invalidates the cache
    // after applying its states.
    mStateManaged = device->GetStateCache() != nullptr && SUCCEEDED(mEffect->SetStateManager(device->GetStateCache()));
    try {
        for (UINT i = 0;; ++i) {
            // A null parent walks the top-level parameters, and a null handle marks the end of
            // them.
            const D3DXHANDLE handle = mEffect->GetParameter(nullptr, i);
            if (handle == nullptr) {
                break;
            }
            RefPtr<DX9ShaderVariable> variable = NewObject<DX9ShaderVariable>();
            variable->Initialize(mEffect, handle);
            mVariables.Add(variable);
            if (variable->GetType() == ShaderVariableType::DeviceTexture) {
                // A plain pointer is enough, since mVariables holds the reference for as long as
                // this list is used.
                mTextureVariables.Add(variable.Get());
            }
        }
        D3DXHANDLE technique = nullptr;
        // Each handle found is where the next search starts, and null asks for the first. Either a
        // failure or a null handle ends the loop.
        while (SUCCEEDED(mEffect->FindNextValidTechnique(technique, &technique)) && technique != nullptr) {
            mTechniques.Add(NewObject<DX9ShaderTechnique>(this, technique));
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the effect's reference taken
        // over from the caller is dropped here.
        mVariables.Clear();
        mTechniques.Clear();
        ReleaseCom(mEffect);
        throw;
    }
}

DX9Shader::~DX9Shader()
{
    // The renderer's current pass must not outlive the effect it ends.
    DX9Renderer* renderer = mDevice->GetDX9Renderer();
    DX9ShaderPass* current = renderer != nullptr ? renderer->GetCurrentShaderPass() : nullptr;
    if (current != nullptr && current->GetOwner() == this) {
        // End calls into mEffect, so it must run before the release below. A current pass that
        // belongs to another effect is left begun.
        current->End();
        renderer->SetCurrentShaderPass(nullptr);
    }
    mTextureVariables.Clear();
    mVariables.Clear();
    mTechniques.Clear();
    ReleaseCom(mEffect);
}

void DX9Shader::OnLostDevice()
{
    // The effect must let go of its device-bound resources before the device can be reset;
    // OnResetDevice is the counterpart afterwards.
    ZV_DX9_CHECK(mEffect->OnLostDevice());
}

void DX9Shader::OnResetDevice()
{
    const HRESULT result = mEffect->OnResetDevice();
    // A D3DX without the call (Wine's) keeps nothing it would rebuild.
    if (result != E_NOTIMPL) {
        ZV_DX9_CHECK(result);
    }
}

int DX9Shader::GetVariableCount()
{
    return mVariables.GetCount();
}

IShaderVariable* DX9Shader::GetVariable(int index)
{
    // An index out of range gives null, not an exception.
    return mVariables.IsOutOfRange(index) ? nullptr : mVariables[index].Get();
}

int DX9Shader::GetTechniqueCount()
{
    return mTechniques.GetCount();
}

IShaderTechnique* DX9Shader::GetTechnique(int index)
{
    return mTechniques.IsOutOfRange(index) ? nullptr : mTechniques[index].Get();
}

const SamplerState* DX9Shader::FindTextureSamplerState(IDirect3DBaseTexture9* d3dTexture) const
{
    for (int i = 0; i < mTextureVariables.GetCount(); ++i) {
        auto* texture = static_cast<DX9TextureBase*>(mTextureVariables[i]->GetTexture());
        // Variables with no texture, or whose texture has no Direct3D object at the moment, are
        // passed over.
        if (texture != nullptr && texture->GetIDirect3DTexture9() != nullptr &&
            static_cast<IDirect3DBaseTexture9*>(texture->GetIDirect3DTexture9()) == d3dTexture) {
            return &texture->GetSamplerState();
        }
    }
    return nullptr;
}

}  // namespace Driver
}  // namespace zv
