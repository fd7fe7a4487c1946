#pragma once

// Counts the state calls and draws that reach a Direct3D 9 device, by
// putting counting entries into the device's method table. A call is also
// counted as held when it sets what the device held already (asked of the
// device just before). One device at a time; written in C, where the
// device's method table has names.
#ifdef __cplusplus
extern "C" {
#endif

enum D3D9CallKind
{
    D3D9CallRenderState,
    D3D9CallSamplerState,
    D3D9CallTexture,
    D3D9CallStreamSource,
    D3D9CallIndices,
    D3D9CallDeclaration,
    D3D9CallFVF,
    D3D9CallVertexShader,
    D3D9CallPixelShader,
    D3D9CallVertexConstants,
    D3D9CallPixelConstants,
    D3D9CallDraw,
    D3D9CallKindCount
};

typedef struct D3D9CallCount
{
    long calls[D3D9CallKindCount];
    long held[D3D9CallKindCount];
} D3D9CallCount;

// device is an IDirect3DDevice9*.
void D3D9CallCountStart(void* device);
void D3D9CallCountStop(void);
// What was counted since the start or the last take; starts again at zero.
D3D9CallCount D3D9CallCountTake(void);

#ifdef __cplusplus
}
#endif
