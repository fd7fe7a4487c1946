// The geometry renderer's painter: vertex colour times the texel of the
// brush's texture (the white dummy texture when the brush has none).
#ifdef ZV_HLSL_DX9
float4x4 g_worldMatrix;
float4x4 g_viewProjMatrix;
float2 g_pixelStep;
texture g_texture;
sampler g_texSampler = sampler_state
{
    texture = <g_texture>;
    MINFILTER = NONE;
    MAGFILTER = NONE;
};

struct VSOutput
{
    float4 Pos : POSITION;
    float4 Color : COLOR0;
    float2 TexUV : TEXCOORD0;
};

VSOutput vsBasic(float3 inPos : POSITION, float4 inColor : COLOR0, float2 inUV : TEXCOORD0)
{
    VSOutput o;
    o.Pos = mul(float4(inPos, 1.0f), g_worldMatrix);
    o.Pos = mul(o.Pos, g_viewProjMatrix);
    // Direct3D 9 samples pixel centres half a pixel off.
    o.Pos.x -= g_pixelStep.x;
    o.Pos.y += g_pixelStep.y;
    o.Color = inColor;
    o.TexUV = inUV;
    return o;
}

float4 psBasic(float4 inColor : COLOR0, float2 inUV : TEXCOORD0) : COLOR0
{
    return tex2D(g_texSampler, inUV) * inColor;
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
#version 120
// Matrices arrive with the engine's rows, so vectors multiply from the left.
uniform mat4 g_worldMatrix;
uniform mat4 g_viewProjMatrix;
attribute vec3 zv_Vertex0;
attribute vec4 zv_Color0;
attribute vec2 zv_MultiTexCoord0;
varying vec4 v_Color;
varying vec2 v_TexUV;
void main()
{
    gl_Position = vec4(zv_Vertex0, 1.0) * g_worldMatrix * g_viewProjMatrix;
    v_Color = zv_Color0;
    v_TexUV = zv_MultiTexCoord0;
}
#endif

#ifdef ZV_GLSL_FRAGMENT_Main
#version 120
uniform sampler2D g_texture;
varying vec4 v_Color;
varying vec2 v_TexUV;
void main()
{
    gl_FragColor = texture2D(g_texture, v_TexUV) * v_Color;
}
#endif
