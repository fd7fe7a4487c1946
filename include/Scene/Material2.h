#pragma once

#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Graphics/ToneF.h"
#include "Math/Matrix.h"
#include "Reflection/ReflectionObject.h"

#include <cstdint>

namespace zv {

class Shader;
class Texture;

namespace detail {
// The type identifier of zv::MmdMaterial.
constexpr int32_t MmdMaterialTypeId = 12345;
}  // namespace detail

// The values any visual node draws a subset with: opacity, colour scale,
// blend colour, tone, texture, UV transform and effect. Holds a reference
// to its texture and effect.
class Material2 : public tr::ReflectionObject
{
public:
    explicit Material2(int32_t materialTypeId);
    ~Material2() override;

    int32_t GetMaterialTypeId() const { return mMaterialTypeId; }

    void SetOpacity(float opacity) { mOpacity = opacity; }
    float GetOpacity() const { return mOpacity; }
    void SetColorScale(const ColorF& color) { mColorScale = color; }
    const ColorF& GetColorScale() const { return mColorScale; }
    void SetBlendColor(const ColorF& color) { mBlendColor = color; }
    const ColorF& GetBlendColor() const { return mBlendColor; }
    void SetTone(const ToneF& tone) { mTone = tone; }
    const ToneF& GetTone() const { return mTone; }
    void SetUVTransform(const Matrix& transform) { mUVTransform = transform; }
    const Matrix& GetUVTransform() const { return mUVTransform; }

    // Each takes a reference to the new object and releases the previous.
    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return mTexture.Get(); }
    void SetShader(Shader* shader);
    Shader* GetShader() const { return mShader.Get(); }

private:
    int32_t mMaterialTypeId;
    float mOpacity = 1.0f;
    ColorF mColorScale;
    ColorF mBlendColor;
    ToneF mTone;
    RefPtr<Texture> mTexture;
    Matrix mUVTransform;
    RefPtr<Shader> mShader;
};

}  // namespace zv
