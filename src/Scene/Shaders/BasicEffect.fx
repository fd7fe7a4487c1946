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
// point-sampled; Direct3D 9's half-pixel shift lines them up with its
// pixels, while OpenGL samples texel centres at pixel centres without it.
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
    xlv_TEXCOORD0 = zv_MultiTexCoord0;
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
// The shaders are assembly, which every D3DX assembles; the build compiles
// this part into BasicEffect.fxo, which the Direct3D 9 device loads.
row_major float4x4 gWorldMatrix : WORLD;
row_major float4x4 g2DProjMatrix : VIEWPROJECTION;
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

technique MainDraw
{
    pass P0
    {
        VertexShaderConstant4[0] = <gWorldMatrix>;
        VertexShaderConstant4[4] = <g2DProjMatrix>;
        VertexShaderConstantF[8] = <gViewportSize>;
        PixelShaderConstantF[0] = <gOpacity>;
        PixelShaderConstant1[1] = <gColorScale>;
        PixelShaderConstant1[2] = <gBlendColor>;
        PixelShaderConstant1[3] = <gTone>;
        Sampler[0] = (gTexSampler);
        VertexShader = asm
        {
            vs_2_0
            dcl_position v0
            dcl_color v1
            dcl_texcoord v2
            def c9, 0.5, 0.5, 0, 0
            // (position, 1) x world x view-projection; the matrices' rows
            // are c0-c3 and c4-c7.
            mul r0, v0.x, c0
            mad r0, v0.y, c1, r0
            mad r0, v0.z, c2, r0
            add r0, r0, c3
            mul r1, r0.x, c4
            mad r1, r0.y, c5, r1
            mad r1, r0.z, c6, r1
            mad r1, r0.w, c7, r1
            mov oPos, r1
            // Texels line up with the pixels half a pixel on.
            rcp r2.x, c8.x
            rcp r2.y, c8.y
            mad oT0.xy, r2, c9, v2
            mov oD0, v1
        };
        PixelShader = asm
        {
            ps_2_0
            dcl v0
            dcl t0.xy
            dcl_2d s0
            def c4, 0.208012, 0.586611, 0.114478, 1
            // material = (colour scale rgb, its alpha x opacity); c =
            // texel x material x colour, blended towards the blend colour
            // by its alpha, then toned as the text renderer does.
            texld r0, t0, s0
            mov r1.xyz, c1
            mul r1.w, c1.w, c0.x
            mul r0, r0, r1
            mul r0, r0, v0
            lrp r2.xyz, c2.w, c2, r0
            mov r2.w, r0.w
            dp3 r1.x, r2, c4
            mul r1.x, r1.x, c3.w
            add r3.x, c4.w, -c3.w
            mad r2.xyz, r2, r3.x, r1.x
            add r2.xyz, r2, c3
            mov oC0, r2
        };
    }
}
#endif
