// The text renderer's effect: atlas texel times vertex colour, then the
// tone. One text for both back ends; each reads only its own blocks.
#ifdef ZV_HLSL_DX9
// The shaders are assembly, which every D3DX assembles; the build compiles
// this part into TextRenderer.fxo, which the Direct3D 9 device loads.
row_major float4x4 g_worldMatrix;
row_major float4x4 g_viewProjMatrix;
float2 g_pixelStep;
float4 g_tone;
texture g_texture;
sampler g_texSampler = sampler_state
{
    texture = <g_texture>;
    MINFILTER = NONE;
    MAGFILTER = NONE;
};

technique MainDraw
{
    pass P0
    {
        VertexShaderConstant4[0] = <g_worldMatrix>;
        VertexShaderConstant4[4] = <g_viewProjMatrix>;
        VertexShaderConstantF[8] = <g_pixelStep>;
        PixelShaderConstant1[0] = <g_tone>;
        Sampler[0] = (g_texSampler);
        VertexShader = asm
        {
            vs_2_0
            dcl_position v0
            dcl_color v1
            dcl_texcoord v2
            def c9, 2, 2, 0, 0
            // (position, 1) x world x view-projection; the matrices' rows are
            // c0-c3 and c4-c7.
            mul r0, v0.x, c0
            mad r0, v0.y, c1, r0
            mad r0, v0.z, c2, r0
            add r0, r0, c3
            mul r1, r0.x, c4
            mad r1, r0.y, c5, r1
            mad r1, r0.z, c6, r1
            mad r1, r0.w, c7, r1
            // Direct3D 9's pixel centres lie half a pixel left of and above
            // OpenGL's: the position moves by that, twice the pixel step
            // (half a pixel's width in clip units), times w.
            mul r2.xy, c8, c9
            mul r2.xy, r2, r1.w
            add r1.x, r1.x, -r2.x
            add r1.y, r1.y, r2.y
            mov oPos, r1
            mov oD0, v1
            mov oT0.xy, v2
        };
        PixelShader = asm
        {
            ps_2_0
            dcl v0
            dcl t0.xy
            dcl_2d s0
            def c1, 0.208012, 0.586611, 0.114478, 1
            // c = texel x colour; its grey y = luminance x tone.w; then
            // c.rgb = c.rgb x (1 - tone.w) + y + tone.rgb.
            texld r0, t0, s0
            mul r0, r0, v0
            dp3 r1.x, r0, c1
            mul r1.x, r1.x, c0.w
            add r2.x, c1.w, -c0.w
            mad r0.xyz, r0, r2.x, r1.x
            add r0.xyz, r0, c0
            mov oC0, r0
        };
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
