#ifdef ZV_FXC_METADATA
{"vertexShaders": ["vs"], "pixelShaders": ["ps"],
 "techniques": [
  {"name": "MainTec", "passes": [{"name": "P0", "vertexShader": "vs", "pixelShader": "ps",
    "annotations": [{"type": "string", "name": "Script", "value": "Draw=Geometry;"}]}],
   "annotations": [{"type": "string", "name": "MMDPass", "value": "object"},
                   {"type": "string", "name": "Subset", "value": "0-2,5"},
                   {"type": "bool", "name": "UseTexture", "value": "true"},
                   {"type": "string", "name": "Script", "value": "RenderColorTarget0=;Pass=P0;"}]}],
 "parameters": [
  {"name": "gWVP", "semantic": "WORLDVIEWPROJECTION"},
  {"name": "gLightVP", "semantic": "viewprojection", "annotations": [{"type": "string", "name": "Object", "value": "Light"}]},
  {"name": "gDiffuse", "semantic": "DIFFUSE", "annotations": [{"type": "string", "name": "Object", "value": "Geometry"}]},
  {"name": "gLightPos", "semantic": "POSITION", "annotations": [{"type": "string", "name": "Object", "value": "Light"}]},
  {"name": "gSelfZ", "semantic": "CONTROLOBJECT", "annotations": [{"type": "string", "name": "name", "value": "(self)"}, {"type": "string", "name": "item", "value": "Z"}]},
  {"name": "gBone", "semantic": "CONTROLOBJECT", "annotations": [{"type": "string", "name": "name", "value": "model"}, {"type": "string", "name": "item", "value": "head"}]},
  {"name": "gTime", "semantic": "TIME"},
  {"name": "gMouse", "semantic": "MOUSEPOSITION"},
  {"name": "gTexture", "semantic": "MATERIALTEXTURE"},
  {"name": "gGlobal", "semantic": "STANDARDSGLOBAL", "annotations": [{"type": "string", "name": "ScriptClass", "value": "sceneorobject"}, {"type": "string", "name": "ScriptOrder", "value": "standard"}]}
 ]}
#endif
#ifdef ZV_GLSL_VERTEX_vs
uniform mat4 gWVP;
uniform mat4 gLightVP;
uniform vec3 gLightPos[3];
uniform float gSelfZ;
uniform mat4 gBone;
uniform float gTime;
uniform vec2 gMouse;
uniform float gGlobal;
void main() { gl_Position = gWVP * vec4(gLightPos[0] * gSelfZ * gTime, 1.0); }
#endif
#ifdef ZV_GLSL_FRAGMENT_ps
uniform vec4 gDiffuse;
uniform sampler2D gTexture;
uniform sampler2D gOther;
void main() { gl_FragColor = gDiffuse * texture2D(gTexture, vec2(0.5)) + texture2D(gOther, vec2(0.0)); }
#endif
