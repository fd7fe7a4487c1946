// GeometryRenderer (HLSL:DX9)
// Lines and squares of the rendering context, and its full-target blits.
// Direct3D 9 reads the HLSL block; OpenGL reads the two GLSL blocks.

#ifdef ZV_HLSL_DX9

float4x4 g_worldMatrix;
float4x4 g_viewProjMatrix;
float2   g_pixelStep;

texture g_texture;
sampler2D g_texSampler = sampler_state
{
    texture = <g_texture>;
    MINFILTER = NONE;
    MAGFILTER = NONE;
};

struct VS_OUTPUT
{
    float4 Pos   : POSITION;
    float4 Color : COLOR0;
    float2 TexUV : TEXCOORD0;
};

VS_OUTPUT vsBasic(
    float3 inPos   : POSITION,
    float4 inColor : COLOR0,
    float2 inUV    : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Pos = mul(float4(inPos, 1.0), g_worldMatrix);
    o.Pos = mul(o.Pos, g_viewProjMatrix);
    o.Pos.x -= g_pixelStep.x;
    o.Pos.y += g_pixelStep.y;
    o.Color = inColor;
    o.TexUV = inUV;
    return o;
}

float4 psBasic(
    float4 inColor : COLOR0,
    float2 inUV    : TEXCOORD0) : COLOR0
{
    return tex2D(g_texSampler, inUV) * inColor;
}

technique MainDraw
{
    pass P0
    {
        VertexShader = compile vs_2_0 vsBasic();
        PixelShader  = compile ps_2_0 psBasic();
    }
}

#endif

// The matrices arrive with the engine's rows as rows, so the vertex goes
// on the left, as in the HLSL block.
#ifdef ZV_GLSL_VERTEX_Main
#version 120
uniform mat4 g_worldMatrix;
uniform mat4 g_viewProjMatrix;
attribute vec3 zv_Vertex0;
attribute vec4 zv_Color0;
attribute vec2 zv_MultiTexCoord0;
varying vec4 vColor;
varying vec2 vTexUV;
void main()
{
    gl_Position = vec4(zv_Vertex0, 1.0) * g_worldMatrix * g_viewProjMatrix;
    vColor = zv_Color0;
    vTexUV = vec2(zv_MultiTexCoord0.x, 1.0 - zv_MultiTexCoord0.y);
}
#endif

#ifdef ZV_GLSL_FRAGMENT_Main
#version 120
uniform sampler2D g_texture;
varying vec4 vColor;
varying vec2 vTexUV;
void main()
{
    gl_FragColor = texture2D(g_texture, vTexUV) * vColor;
}
#endif
