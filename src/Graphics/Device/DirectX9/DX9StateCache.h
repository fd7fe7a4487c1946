#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <atomic>
#include <cstdint>

namespace zv {
namespace Driver {

// What the device holds, as far as the renderer and the effects set it, so
// that a call that would set the value already there is skipped. Each entry
// is known or unknown, and a known entry is what the device holds: whatever
// may change the device without passing here (an effect's Begin and End,
// which capture and apply state blocks of their own, a reset, the host
// between frames, a draw from user memory) is followed by Invalidate or a
// Forget. Effects reach it as their state manager, so the methods return
// the device's result and never throw. Used by the thread that renders.
class DX9StateCache final : public ID3DXEffectStateManager
{
public:
    static constexpr int RenderStateCount = 256;
    // Stages 0-15, the displacement map and the four vertex texture samplers.
    static constexpr int SamplerCount = 21;
    static constexpr int SamplerStateCount = 14;
    static constexpr int VertexConstantCount = 256;
    static constexpr int PixelConstantCount = 224;

    // Holds one reference; the device pointer is borrowed: the device's
    // owner and every effect that holds this object keep it alive.
    explicit DX9StateCache(IDirect3DDevice9* device);
    DX9StateCache(const DX9StateCache&) = delete;
    DX9StateCache& operator=(const DX9StateCache&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD format) override;
    HRESULT STDMETHODCALLTYPE SetVertexShader(IDirect3DVertexShader9* shader) override;
    HRESULT STDMETHODCALLTYPE SetPixelShader(IDirect3DPixelShader9* shader) override;
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantF(UINT start, const FLOAT* data, UINT count) override;
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantF(UINT start, const FLOAT* data, UINT count) override;
    // Rare in effects: passed on as they come.
    HRESULT STDMETHODCALLTYPE SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT STDMETHODCALLTYPE SetMaterial(const D3DMATERIAL9* material) override;
    HRESULT STDMETHODCALLTYPE SetLight(DWORD index, const D3DLIGHT9* light) override;
    HRESULT STDMETHODCALLTYPE LightEnable(DWORD index, WINBOOL enable) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE SetNPatchMode(FLOAT segments) override;
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantI(UINT start, const INT* data, UINT count) override;
    HRESULT STDMETHODCALLTYPE SetVertexShaderConstantB(UINT start, const WINBOOL* data, UINT count) override;
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantI(UINT start, const INT* data, UINT count) override;
    HRESULT STDMETHODCALLTYPE SetPixelShaderConstantB(UINT start, const WINBOOL* data, UINT count) override;

    // Stream 0, the only one the engine draws from.
    HRESULT SetStreamSource(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride);
    HRESULT SetIndices(IDirect3DIndexBuffer9* buffer);
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration);

    // Every entry unknown: the next call of each kind reaches the device.
    void Invalidate();
    // A draw from user memory unsets stream 0, an indexed one the indices too.
    void ForgetStreamSource() { mStream.generation = 0; }
    void ForgetIndices() { mIndices.generation = 0; }

private:
    ~DX9StateCache() = default;

    template<typename T>
    struct Entry
    {
        T value{};
        uint32_t generation = 0;
    };
    struct Stream
    {
        IDirect3DVertexBuffer9* buffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
        uint32_t generation = 0;
    };
    struct Constant
    {
        float value[4] = {};
        uint32_t generation = 0;
    };

    template<typename T>
    bool Holds(const Entry<T>& entry, T value) const
    {
        return entry.generation == mGeneration && entry.value == value;
    }
    template<typename T>
    void Store(Entry<T>* entry, T value, HRESULT result)
    {
        entry->value = value;
        entry->generation = SUCCEEDED(result) ? mGeneration : 0;
    }
    // Sends the registers from the first to the last that the device does
    // not hold already; the vertex shader's or the pixel shader's.
    HRESULT SetConstants(bool vertex, UINT start, const FLOAT* data, UINT count);

    IDirect3DDevice9* mDevice;
    std::atomic<ULONG> mReferences{1};
    // Entries of another generation are unknown; 0 is never current.
    uint32_t mGeneration = 1;
    Entry<DWORD> mRenderStates[RenderStateCount];
    Entry<DWORD> mSamplerStates[SamplerCount][SamplerStateCount];
    Entry<IDirect3DBaseTexture9*> mTextures[SamplerCount];
    Stream mStream;
    Entry<IDirect3DIndexBuffer9*> mIndices;
    Entry<IDirect3DVertexDeclaration9*> mDeclaration;
    Entry<DWORD> mFVF;
    Entry<IDirect3DVertexShader9*> mVertexShader;
    Entry<IDirect3DPixelShader9*> mPixelShader;
    Constant mVertexConstants[VertexConstantCount];
    Constant mPixelConstants[PixelConstantCount];
};

}  // namespace Driver
}  // namespace zv
