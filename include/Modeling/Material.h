#pragma once

#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

namespace zv {

// One material of a model. A plain value: a copy shares the shader and
// textures (each copy holds a reference).
struct Material
{
    ColorF Diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    ColorF Ambient{0.0f, 0.0f, 0.0f, 0.0f};
    ColorF Specular{0.5f, 0.5f, 0.5f, 0.5f};
    ColorF Emissive{0.0f, 0.0f, 0.0f, 0.0f};
    float Power = 50.0f;
    RefPtr<zv::Shader> Shader;
    RefPtr<zv::Texture> Texture;
    RefPtr<zv::Texture> ToonTexture;
    RefPtr<zv::Texture> SphereTexture;
    ColorF EdgeColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorF SecondColor{0.0f, 0.0f, 0.0f, 1.0f};
    int Flags = 0;
    ColorF ExtraValues[3] = {};
    int ExtraIntegers[2] = {0, 0};
};

}  // namespace zv
