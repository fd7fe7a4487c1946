/*
 * Filters state calls on their way to the Direct3D device. A cached setter compares the new value
 * with its entry and returns D3D_OK when they match; otherwise it calls the device and records the
 * value together with the outcome. An entry is known only while its generation equals mGeneration,
 * so Invalidate can forget everything by moving one counter. Float shader constants share a
 * routine that narrows the range sent, and the setters at the end keep no entries and go straight
 * through. The object counts its references and deletes itself at the last Release.
 */
#include "Device/DirectX9/DX9StateCache.h"

#include <cstring>

namespace zv {
namespace Driver {

namespace {

// Written out rather than linked from a GUID library.
constexpr GUID UnknownId = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
constexpr GUID StateManagerId = {0x79aab587, 0x6dbc, 0x4fa7, {0x82, 0xde, 0x37, 0xfa, 0x17, 0x81, 0xc5, 0xce}};

// The slot of a sampler index, or -1 for one the device has not.
int SamplerSlot(DWORD sampler)
{
    if (sampler < 16) {
        return static_cast<int>(sampler);
    }
    // D3DDMAPSAMPLER is 256 and the four vertex samplers follow as 257 to 260, so these five take
    // slots 16 to 20 and fill the tables up to SamplerCount.
    if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER3) {
        return 16 + static_cast<int>(sampler - D3DDMAPSAMPLER);
    }
    return -1;
}

}  // namespace

DX9StateCache::DX9StateCache(IDirect3DDevice9* device) : mDevice(device) {}

HRESULT STDMETHODCALLTYPE DX9StateCache::QueryInterface(REFIID riid, void** out)
{
    if (out == nullptr) {
        return E_POINTER;
    }
    if (IsEqualGUID(riid, UnknownId) || IsEqualGUID(riid, StateManagerId)) {
        *out = static_cast<ID3DXEffectStateManager*>(this);
        // The pointer handed out carries a reference that the caller has to release.
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DX9StateCache::AddRef()
{
    return ++mReferences;
}

ULONG STDMETHODCALLTYPE DX9StateCache::Release()
{
    // The count is kept in a local because the member is gone once the object is deleted. It
    // starts at 1 for the creator, so the creator's own Release is needed too.
    const ULONG left = --mReferences;
    if (left == 0) {
        delete this;
    }
    return left;
}

void DX9StateCache::Invalidate()
{
    // An entry stored in generation 5 stops matching as soon as the counter reads 6, so no table
    // has to be walked unless the counter wraps to 0.
    if (++mGeneration != 0) {
        return;
    }
    // After four billion invalidations the old generations come round
    // again: every entry is made unknown by hand.
    for (Entry<DWORD>& entry : mRenderStates) {
        entry.generation = 0;
    }
    for (auto& sampler : mSamplerStates) {
        for (Entry<DWORD>& entry : sampler) {
            entry.generation = 0;
        }
    }
    for (Entry<IDirect3DBaseTexture9*>& entry : mTextures) {
        entry.generation = 0;
    }
    for (Constant& constant : mVertexConstants) {
        constant.generation = 0;
    }
    for (Constant& constant : mPixelConstants) {
        constant.generation = 0;
    }
    mStream.generation = 0;
    mIndices.generation = 0;
    mDeclaration.generation = 0;
    mFVF.generation = 0;
    mVertexShader.generation = 0;
    mPixelShader.generation = 0;
    // The counter stands at 0 after the wrap, which would make the entries just cleared look
    // current.
    mGeneration = 1;
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    const auto index = static_cast<unsigned>(state);
    // A state beyond the table still reaches the device, only without being remembered.
    if (index >= RenderStateCount) {
        return mDevice->SetRenderState(state, value);
    }
    Entry<DWORD>& entry = mRenderStates[index];
    if (Holds(entry, value)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetRenderState(state, value);
    // A failed call leaves the entry unknown, so the same value is sent again next time instead of
    // being skipped.
    Store(&entry, value, result);
    return result;
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    const int slot = SamplerSlot(sampler);
    const auto index = static_cast<unsigned>(type);
    // Both indexes are checked before the table is touched; a sampler or type without a place in
    // it goes to the device uncached.
    if (slot < 0 || index >= SamplerStateCount) {
        return mDevice->SetSamplerState(sampler, type, value);
    }
    Entry<DWORD>& entry = mSamplerStates[slot][index];
    if (Holds(entry, value)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetSamplerState(sampler, type, value);
    Store(&entry, value, result);
    return result;
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    const int slot = SamplerSlot(stage);
    if (slot < 0) {
        return mDevice->SetTexture(stage, texture);
    }
    Entry<IDirect3DBaseTexture9*>& entry = mTextures[slot];
    // Pointers are compared, not contents. The device holds a reference to a bound texture, so the
    // address in a known entry has not been reused for another one.
    if (Holds(entry, texture)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetTexture(stage, texture);
    Store(&entry, texture, result);
    return result;
}

// Setting format A, then a declaration, then A again reaches the device three times, because the
// declaration makes the format entry unknown.
HRESULT STDMETHODCALLTYPE DX9StateCache::SetFVF(DWORD format)
{
    if (Holds(mFVF, format)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetFVF(format);
    Store(&mFVF, format, result);
    // A format stands for a declaration of its own.
    mDeclaration.generation = 0;
    return result;
}

HRESULT DX9StateCache::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    if (Holds(mDeclaration, declaration)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetVertexDeclaration(declaration);
    Store(&mDeclaration, declaration, result);
    // The device's format follows the declaration.
    mFVF.generation = 0;
    return result;
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetVertexShader(IDirect3DVertexShader9* shader)
{
    if (Holds(mVertexShader, shader)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetVertexShader(shader);
    Store(&mVertexShader, shader, result);
    return result;
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetPixelShader(IDirect3DPixelShader9* shader)
{
    if (Holds(mPixelShader, shader)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetPixelShader(shader);
    Store(&mPixelShader, shader, result);
    return result;
}

HRESULT DX9StateCache::SetStreamSource(IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // All three parts must match: the same buffer at a new offset or stride is sent again.
    if (mStream.generation == mGeneration && mStream.buffer == buffer && mStream.offset == offset &&
        mStream.stride == stride) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetStreamSource(0, buffer, offset, stride);
    mStream.buffer = buffer;
    mStream.offset = offset;
    mStream.stride = stride;
    mStream.generation = SUCCEEDED(result) ? mGeneration : 0;
    return result;
}

HRESULT DX9StateCache::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    if (Holds(mIndices, buffer)) {
        return D3D_OK;
    }
    const HRESULT result = mDevice->SetIndices(buffer);
    Store(&mIndices, buffer, result);
    return result;
}

HRESULT DX9StateCache::SetConstants(bool vertex, UINT start, const FLOAT* data, UINT count)
{
    Constant* constants = vertex ? mVertexConstants : mPixelConstants;
    const UINT limit = vertex ? VertexConstantCount : PixelConstantCount;
    auto send = [&](UINT first, const FLOAT* values, UINT registers) {
        return vertex ? mDevice->SetVertexShaderConstantF(first, values, registers)
                      : mDevice->SetPixelShaderConstantF(first, values, registers);
    };
    // Testing start first keeps limit - start from wrapping, and the form avoids start + count,
    // which could overflow. Null data and ranges past the table go to the device unchanged.
    if (data == nullptr || start >= limit || count > limit - start) {
        const HRESULT result = send(start, data, count);
        // The outcome for these registers is not tracked, so those within the table become
        // unknown. With start 250, count 10 and limit 256, that is 250 to 255.
        for (UINT i = start; i < limit && i - start < count; ++i) {
            constants[i].generation = 0;
        }
        return result;
    }
    // Having first equal to count means no difference has been found yet.
    UINT first = count;
    UINT last = 0;
    for (UINT i = 0; i < count; ++i) {
        const Constant& held = constants[start + i];
        // Compares the 16 bytes of a register, not its numbers: 0.0 and -0.0 differ and are sent,
        // while a NaN with the same bits matches.
        if (held.generation != mGeneration || std::memcmp(held.value, data + 4 * i, sizeof(held.value)) != 0) {
            if (first == count) {
                first = i;
            }
            last = i;
        }
    }
    // A count of 0 ends here too, without a device call.
    if (first == count) {
        return D3D_OK;
    }
    // One call covers the whole span. With start 10, count 5 and differences at i = 1 and i = 3,
    // it sends 3 registers from 11 on, including the unchanged register 12.
    const HRESULT result = send(start + first, data + 4 * first, last - first + 1);
    // The unchanged registers inside the span are marked as well, since a failure leaves the whole
    // span in doubt.
    for (UINT i = first; i <= last; ++i) {
        Constant& held = constants[start + i];
        std::memcpy(held.value, data + 4 * i, sizeof(held.value));
        held.generation = SUCCEEDED(result) ? mGeneration : 0;
    }
    return result;
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetVertexShaderConstantF(UINT start, const FLOAT* data, UINT count)
{
    return SetConstants(true, start, data, count);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetPixelShaderConstantF(UINT start, const FLOAT* data, UINT count)
{
    return SetConstants(false, start, data, count);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    return mDevice->SetTransform(state, matrix);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetMaterial(const D3DMATERIAL9* material)
{
    return mDevice->SetMaterial(material);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetLight(DWORD index, const D3DLIGHT9* light)
{
    return mDevice->SetLight(index, light);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::LightEnable(DWORD index, WINBOOL enable)
{
    return mDevice->LightEnable(index, enable);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                               DWORD value)
{
    // Stage states are separate from the sampler states in Direct3D 9, so no cached entry is
    // affected.
    return mDevice->SetTextureStageState(stage, type, value);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetNPatchMode(FLOAT segments)
{
    return mDevice->SetNPatchMode(segments);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetVertexShaderConstantI(UINT start, const INT* data, UINT count)
{
    // Integer and boolean constants have registers of their own, so passing them on leaves the
    // float entries correct.
    return mDevice->SetVertexShaderConstantI(start, data, count);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetVertexShaderConstantB(UINT start, const WINBOOL* data, UINT count)
{
    return mDevice->SetVertexShaderConstantB(start, data, count);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetPixelShaderConstantI(UINT start, const INT* data, UINT count)
{
    return mDevice->SetPixelShaderConstantI(start, data, count);
}

HRESULT STDMETHODCALLTYPE DX9StateCache::SetPixelShaderConstantB(UINT start, const WINBOOL* data, UINT count)
{
    return mDevice->SetPixelShaderConstantB(start, data, count);
}

}  // namespace Driver
}  // namespace zv
