// The sprite renderer's effect: one HLSL effect for Direct3D 9 and one
// GLSL program for OpenGL, in one text.

#ifdef ZV_HLSL_DX9
// The shaders are assembly, which every D3DX assembles; the build compiles
// this part into SpriteRenderer.fxo, which the Direct3D 9 device loads.
row_major float4x4 gViewProjMatrix;
float2 gViewportSize;
texture2D gMaterialTexture;
sampler2D gTexSampler = sampler_state
{
    texture = <gMaterialTexture>;
    MINFILTER = NONE;
    MAGFILTER = NONE;
};

technique MainDraw
{
    pass P0
    {
        VertexShaderConstant4[0] = <gViewProjMatrix>;
        VertexShaderConstantF[4] = <gViewportSize>;
        Sampler[0] = (gTexSampler);
        VertexShader = asm
        {
            vs_2_0
            dcl_position v0
            dcl_color v1
            dcl_texcoord v2
            // (position, 1) x view-projection; the matrix's rows are c0-c3.
            mul r0, v0.x, c0
            mad r0, v0.y, c1, r0
            mad r0, v0.z, c2, r0
            add r0, r0, c3
            // Direct3D 9's pixel centres lie half a pixel left of and above
            // OpenGL's: the position moves by that, 1 / viewport size in
            // clip units, times w.
            rcp r1.x, c4.x
            rcp r1.y, c4.y
            mul r1.xy, r1, r0.w
            add r0.x, r0.x, -r1.x
            add r0.y, r0.y, r1.y
            mov oPos, r0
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
