#include "D3D9CallCount.h"

#include <d3d9.h>
#include <string.h>

static IDirect3DDevice9* sDevice;
static const IDirect3DDevice9Vtbl* sOriginal;
static IDirect3DDevice9Vtbl sCounting;
static D3D9CallCount sCount;

static void Count(enum D3D9CallKind kind, int held)
{
    ++sCount.calls[kind];
    if (held) {
        ++sCount.held[kind];
    }
}

static void ReleaseObject(IUnknown* object)
{
    if (object != NULL) {
        object->lpVtbl->Release(object);
    }
}

static HRESULT STDMETHODCALLTYPE CountRenderState(IDirect3DDevice9* self, D3DRENDERSTATETYPE state, DWORD value)
{
    DWORD held = 0;
    Count(D3D9CallRenderState, SUCCEEDED(sOriginal->GetRenderState(self, state, &held)) && held == value);
    return sOriginal->SetRenderState(self, state, value);
}

static HRESULT STDMETHODCALLTYPE CountSamplerState(IDirect3DDevice9* self, DWORD sampler, D3DSAMPLERSTATETYPE type,
                                                   DWORD value)
{
    DWORD held = 0;
    Count(D3D9CallSamplerState, SUCCEEDED(sOriginal->GetSamplerState(self, sampler, type, &held)) && held == value);
    return sOriginal->SetSamplerState(self, sampler, type, value);
}

static HRESULT STDMETHODCALLTYPE CountTexture(IDirect3DDevice9* self, DWORD stage, IDirect3DBaseTexture9* texture)
{
    IDirect3DBaseTexture9* held = NULL;
    Count(D3D9CallTexture, SUCCEEDED(sOriginal->GetTexture(self, stage, &held)) && held == texture);
    ReleaseObject((IUnknown*)held);
    return sOriginal->SetTexture(self, stage, texture);
}

static HRESULT STDMETHODCALLTYPE CountStreamSource(IDirect3DDevice9* self, UINT stream, IDirect3DVertexBuffer9* buffer,
                                                   UINT offset, UINT stride)
{
    IDirect3DVertexBuffer9* held = NULL;
    UINT heldOffset = 0;
    UINT heldStride = 0;
    Count(D3D9CallStreamSource, SUCCEEDED(sOriginal->GetStreamSource(self, stream, &held, &heldOffset, &heldStride)) &&
                                    held == buffer && heldOffset == offset && heldStride == stride);
    ReleaseObject((IUnknown*)held);
    return sOriginal->SetStreamSource(self, stream, buffer, offset, stride);
}

static HRESULT STDMETHODCALLTYPE CountIndices(IDirect3DDevice9* self, IDirect3DIndexBuffer9* buffer)
{
    IDirect3DIndexBuffer9* held = NULL;
    Count(D3D9CallIndices, SUCCEEDED(sOriginal->GetIndices(self, &held)) && held == buffer);
    ReleaseObject((IUnknown*)held);
    return sOriginal->SetIndices(self, buffer);
}

static HRESULT STDMETHODCALLTYPE CountDeclaration(IDirect3DDevice9* self, IDirect3DVertexDeclaration9* declaration)
{
    IDirect3DVertexDeclaration9* held = NULL;
    Count(D3D9CallDeclaration, SUCCEEDED(sOriginal->GetVertexDeclaration(self, &held)) && held == declaration);
    ReleaseObject((IUnknown*)held);
    return sOriginal->SetVertexDeclaration(self, declaration);
}

static HRESULT STDMETHODCALLTYPE CountFVF(IDirect3DDevice9* self, DWORD format)
{
    DWORD held = 0;
    Count(D3D9CallFVF, SUCCEEDED(sOriginal->GetFVF(self, &held)) && held == format);
    return sOriginal->SetFVF(self, format);
}

static HRESULT STDMETHODCALLTYPE CountVertexShader(IDirect3DDevice9* self, IDirect3DVertexShader9* shader)
{
    IDirect3DVertexShader9* held = NULL;
    Count(D3D9CallVertexShader, SUCCEEDED(sOriginal->GetVertexShader(self, &held)) && held == shader);
    ReleaseObject((IUnknown*)held);
    return sOriginal->SetVertexShader(self, shader);
}

static HRESULT STDMETHODCALLTYPE CountPixelShader(IDirect3DDevice9* self, IDirect3DPixelShader9* shader)
{
    IDirect3DPixelShader9* held = NULL;
    Count(D3D9CallPixelShader, SUCCEEDED(sOriginal->GetPixelShader(self, &held)) && held == shader);
    ReleaseObject((IUnknown*)held);
    return sOriginal->SetPixelShader(self, shader);
}

// The registers a call may set; larger calls are counted but not compared.
#define ComparedRegisters 256

static HRESULT STDMETHODCALLTYPE CountVertexConstants(IDirect3DDevice9* self, UINT start, const float* data,
                                                      UINT count)
{
    float held[ComparedRegisters * 4];
    Count(D3D9CallVertexConstants,
          data != NULL && count <= ComparedRegisters &&
              SUCCEEDED(sOriginal->GetVertexShaderConstantF(self, start, held, count)) &&
              memcmp(held, data, sizeof(float) * 4 * count) == 0);
    return sOriginal->SetVertexShaderConstantF(self, start, data, count);
}

static HRESULT STDMETHODCALLTYPE CountPixelConstants(IDirect3DDevice9* self, UINT start, const float* data, UINT count)
{
    float held[ComparedRegisters * 4];
    Count(D3D9CallPixelConstants,
          data != NULL && count <= ComparedRegisters &&
              SUCCEEDED(sOriginal->GetPixelShaderConstantF(self, start, held, count)) &&
              memcmp(held, data, sizeof(float) * 4 * count) == 0);
    return sOriginal->SetPixelShaderConstantF(self, start, data, count);
}

static HRESULT STDMETHODCALLTYPE CountDrawPrimitive(IDirect3DDevice9* self, D3DPRIMITIVETYPE type, UINT start,
                                                    UINT count)
{
    Count(D3D9CallDraw, 0);
    return sOriginal->DrawPrimitive(self, type, start, count);
}

static HRESULT STDMETHODCALLTYPE CountDrawIndexedPrimitive(IDirect3DDevice9* self, D3DPRIMITIVETYPE type, INT base,
                                                           UINT minIndex, UINT vertices, UINT start, UINT count)
{
    Count(D3D9CallDraw, 0);
    return sOriginal->DrawIndexedPrimitive(self, type, base, minIndex, vertices, start, count);
}

static HRESULT STDMETHODCALLTYPE CountDrawPrimitiveUP(IDirect3DDevice9* self, D3DPRIMITIVETYPE type, UINT count,
                                                      const void* data, UINT stride)
{
    Count(D3D9CallDraw, 0);
    return sOriginal->DrawPrimitiveUP(self, type, count, data, stride);
}

static HRESULT STDMETHODCALLTYPE CountDrawIndexedPrimitiveUP(IDirect3DDevice9* self, D3DPRIMITIVETYPE type,
                                                             UINT minIndex, UINT vertices, UINT count,
                                                             const void* indices, D3DFORMAT format,
                                                             const void* data, UINT stride)
{
    Count(D3D9CallDraw, 0);
    return sOriginal->DrawIndexedPrimitiveUP(self, type, minIndex, vertices, count, indices, format, data, stride);
}

void D3D9CallCountStart(void* device)
{
    D3D9CallCountStop();
    sDevice = (IDirect3DDevice9*)device;
    sOriginal = sDevice->lpVtbl;
    sCounting = *sOriginal;
    sCounting.SetRenderState = CountRenderState;
    sCounting.SetSamplerState = CountSamplerState;
    sCounting.SetTexture = CountTexture;
    sCounting.SetStreamSource = CountStreamSource;
    sCounting.SetIndices = CountIndices;
    sCounting.SetVertexDeclaration = CountDeclaration;
    sCounting.SetFVF = CountFVF;
    sCounting.SetVertexShader = CountVertexShader;
    sCounting.SetPixelShader = CountPixelShader;
    sCounting.SetVertexShaderConstantF = CountVertexConstants;
    sCounting.SetPixelShaderConstantF = CountPixelConstants;
    sCounting.DrawPrimitive = CountDrawPrimitive;
    sCounting.DrawIndexedPrimitive = CountDrawIndexedPrimitive;
    sCounting.DrawPrimitiveUP = CountDrawPrimitiveUP;
    sCounting.DrawIndexedPrimitiveUP = CountDrawIndexedPrimitiveUP;
    sDevice->lpVtbl = &sCounting;
    memset(&sCount, 0, sizeof(sCount));
}

void D3D9CallCountStop(void)
{
    if (sDevice != NULL) {
        sDevice->lpVtbl = (IDirect3DDevice9Vtbl*)sOriginal;
        sDevice = NULL;
        sOriginal = NULL;
    }
}

D3D9CallCount D3D9CallCountTake(void)
{
    D3D9CallCount taken = sCount;
    memset(&sCount, 0, sizeof(sCount));
    return taken;
}
