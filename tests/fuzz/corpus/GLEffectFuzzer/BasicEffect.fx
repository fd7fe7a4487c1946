#ifdef ZV_FXC_METADATA
{
    "vertexShaders": ["vsBasic"],
    "pixelShaders": ["psBasic"],
    "techniques": [
        {"name": "MainDraw", "passes": [{"name": "P0", "vertexShader": "vsBasic", "pixelShader": "psBasic"}]}
    ],
    "parameters": [
        {"name": "gWorldMatrix", "semantic": "WORLD"},
        {"name": "g2DProjMatrix", "semantic": "VIEWPROJECTION"},
        {"name": "gViewportSize", "semantic": "VIEWPORTPIXELSIZE"},
        {"name": "gOpacity", "semantic": "OPACITY"},
        {"name": "gColorScale", "semantic": "COLORSCALE"},
        {"name": "gBlendColor", "semantic": "BLENDCOLOR"},
        {"name": "gTone", "semantic": "TONE"},
        {"name": "gMaterialTexture", "semantic": "MATERIALTEXTURE",
         "samplerStatus": {"MAGFILTER": "NONE", "MINFILTER": "NONE"}}
    ]
}
#endif

// The scene graphs' basic effect: a node's texture times its material
// colour and vertex colour, then the blend colour and the tone. Texels are
// point-sampled; the half-pixel shift lines them up with the pixels.
// The matrices arrive with the engine's rows as rows, so the vertex goes on
// the left, as in the HLSL block.
#ifdef ZV_GLSL_VERTEX_vsBasic
#version 120
uniform mat4 gWorldMatrix;
uniform mat4 g2DProjMatrix;
uniform vec2 gViewportSize;
attribute vec3 zv_Vertex;
attribute vec4 zv_Color0;
attribute vec2 zv_MultiTexCoord0;
varying vec2 xlv_TEXCOORD0;
varying vec4 xlv_COLOR0;
void main()
{
    gl_Position = vec4(zv_Vertex, 1.0) * gWorldMatrix * g2DProjMatrix;
    xlv_TEXCOORD0 = zv_MultiTexCoord0 + vec2(0.5, 0.5) / gViewportSize;
    xlv_COLOR0 = zv_Color0;
}
#endif

#ifdef ZV_GLSL_FRAGMENT_psBasic
#version 120
uniform float gOpacity;
uniform vec4 gColorScale;
uniform vec4 gBlendColor;
uniform vec4 gTone;
uniform sampler2D gMaterialTexture;
varying vec2 xlv_TEXCOORD0;
varying vec4 xlv_COLOR0;
void main()
{
    vec4 material = vec4(gColorScale.rgb, gColorScale.a * gOpacity);
    vec4 c = texture2D(gMaterialTexture, xlv_TEXCOORD0) * material * xlv_COLOR0;
    c.rgb = mix(c.rgb, gBlendColor.rgb, gBlendColor.a);
    float y = (0.208012 * c.r + 0.586611 * c.g + 0.114478 * c.b) * gTone.w;
    c.rgb = c.rgb * (1.0 - gTone.w) + y + gTone.rgb;
    gl_FragColor = c;
}
#endif

#ifdef ZV_HLSL_DX9
#line 1 "BasicEffect.fx"
float4x4 gWorldMatrix    : WORLD;
float4x4 g2DProjMatrix   : VIEWPROJECTION;
float2   gViewportSize   : VIEWPORTPIXELSIZE;
float    gOpacity        : OPACITY;
float4   gColorScale     : COLORSCALE;
float4   gBlendColor     : BLENDCOLOR;
float4   gTone           : TONE;
texture  gMaterialTexture : MATERIALTEXTURE;

sampler gTexSampler = sampler_state
{
    texture = <gMaterialTexture>;
    MINFILTER = NONE;
    MAGFILTER = NONE;
};

struct VS_OUTPUT
{
    float4 Pos   : POSITION;
    float2 TexUV : TEXCOORD0;
    float4 Color : COLOR0;
};

VS_OUTPUT vsBasic(float3 inPos : POSITION, float4 inColor : COLOR0, float2 inUV : TEXCOORD0)
{
    VS_OUTPUT o;
    o.Pos = mul(float4(inPos, 1.0), gWorldMatrix);
    o.Pos = mul(o.Pos, g2DProjMatrix);
    o.TexUV = inUV + (float2(0.5, 0.5) / gViewportSize);
    o.Color = inColor;
    return o;
}

float4 psBasic(float2 inUV : TEXCOORD0, float4 inColor : COLOR0) : COLOR0
{
    float4 material = float4(gColorScale.rgb, gColorScale.a * gOpacity);
    float4 c = tex2D(gTexSampler, inUV) * material * inColor;
    c.rgb = lerp(c.rgb, gBlendColor.rgb, gBlendColor.a);
    float y = (0.208012 * c.r + 0.586611 * c.g + 0.114478 * c.b) * gTone.w;
    c.rgb = (c.rgb * (1.0 - gTone.w)) + y + gTone.rgb;
    return c;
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
