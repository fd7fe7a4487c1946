// The geometry renderer's painter: vertex colour times the texel of the
// brush's texture (the white dummy texture when the brush has none).
#ifdef ZV_HLSL_DX9
// The shaders are assembly, which every D3DX assembles; the build compiles
// this part into Painter.fxo, which the Direct3D 9 device loads.
row_major float4x4 g_worldMatrix;
row_major float4x4 g_viewProjMatrix;
float2 g_pixelStep;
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
            texld r0, t0, s0
            mul r0, r0, v0
            mov oC0, r0
        };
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
