// The sprite renderer's effect: one HLSL effect for Direct3D 9 and one
// GLSL program for OpenGL, in one text.

#ifdef ZV_HLSL_DX9
float4x4 gViewProjMatrix;
float2 gViewportSize;

// Direct3D 9 samples texel centres half a pixel off.
static float2 gViewportOffset = float2(0.5, 0.5) / gViewportSize;

texture2D gMaterialTexture;
sampler2D gTexSampler = sampler_state
{
    texture = <gMaterialTexture>;
    MINFILTER = NONE;
    MAGFILTER = NONE;
};

struct VS_OUTPUT
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
    float2 TexUV : TEXCOORD0;
};

VS_OUTPUT vsBasic(float3 inPos : POSITION, float4 inColor : COLOR0, float2 inUV : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Pos = mul(float4(inPos, 1.0), gViewProjMatrix);
    o.Pos.x -= gViewportOffset.x;
    o.Pos.y += gViewportOffset.y;
    o.Color = inColor;
    o.TexUV = inUV;
    return o;
}

float4 psBasic(float4 inColor : COLOR0, float2 inUV : TEXCOORD0) : COLOR0
{
    return tex2D(gTexSampler, inUV) * inColor;
}

technique MainDraw
{
    pass P0
    {
        VertexShader = compile vs_2_0 vsBasic();
        PixelShader = compile ps_2_0 psBasic();
    }
}
#endif

#ifdef ZV_GLSL_VERTEX_Main
uniform mat4 gViewProjMatrix;
attribute vec3 zv_Vertex;
attribute vec4 zv_Color0;
attribute vec2 zv_MultiTexCoord0;
varying vec4 v_Color;
varying vec2 v_TexUV;

void main()
{
    gl_Position = vec4(zv_Vertex, 1.0) * gViewProjMatrix;
    v_Color = zv_Color0;
    v_TexUV = zv_MultiTexCoord0;
}
#endif

#ifdef ZV_GLSL_FRAGMENT_Main
uniform sampler2D gMaterialTexture;
varying vec4 v_Color;
varying vec2 v_TexUV;

void main()
{
    gl_FragColor = texture2D(gMaterialTexture, v_TexUV) * v_Color;
}
#endif
