// The text renderer's effect: atlas texel times vertex colour, then the
// tone. One text for both back ends; each reads only its own blocks.
#ifdef ZV_HLSL_DX9
float4x4 g_worldMatrix;
float4x4 g_viewProjMatrix;
float2 g_pixelStep;
float4 g_tone;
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

VSOutput vsBasic(float3 pos : POSITION, float4 color : COLOR0, float2 texUV : TEXCOORD0)
{
    VSOutput o;
    o.Pos = mul(mul(float4(pos, 1.0f), g_worldMatrix), g_viewProjMatrix);
    // Direct3D 9 samples texel centres half a pixel off.
    o.Pos.x -= g_pixelStep.x;
    o.Pos.y += g_pixelStep.y;
    o.Color = color;
    o.TexUV = texUV;
    return o;
}

float4 psBasic(float4 color : COLOR0, float2 texUV : TEXCOORD0) : COLOR0
{
    float4 c = tex2D(g_texSampler, texUV) * color;
    float y = (0.208012 * c.r + 0.586611 * c.g + 0.114478 * c.b) * g_tone.w;
    c.rgb = (c.rgb * (1.0 - g_tone.w)) + y + g_tone.rgb;
    return c;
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
uniform mat4 g_worldMatrix;
uniform mat4 g_viewProjMatrix;
attribute vec3 zv_Vertex;
attribute vec4 zv_Color0;
attribute vec2 zv_MultiTexCoord0;
varying vec4 v_Color;
varying vec2 v_TexUV;
void main()
{
    // The engine's row-vector matrices arrive transposed: multiply from the
    // left, as the engine does.
    gl_Position = vec4(zv_Vertex, 1.0) * g_worldMatrix * g_viewProjMatrix;
    v_Color = zv_Color0;
    v_TexUV = zv_MultiTexCoord0;
}
#endif

#ifdef ZV_GLSL_FRAGMENT_Main
#version 120
uniform vec4 g_tone;
uniform sampler2D g_texture;
varying vec4 v_Color;
varying vec2 v_TexUV;
void main()
{
    vec4 c = texture2D(g_texture, v_TexUV) * v_Color;
    float y = (0.208012 * c.r + 0.586611 * c.g + 0.114478 * c.b) * g_tone.w;
    c.rgb = (c.rgb * (1.0 - g_tone.w)) + y + g_tone.rgb;
    gl_FragColor = c;
}
#endif
