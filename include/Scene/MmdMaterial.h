#pragma once

#include "Scene/Material2.h"

#include <cstdint>

namespace zv {

// The material of MMD-style models, and the only kind the engine creates:
// lighting colours and power, toon and sphere textures, toon and edge
// colours.
class MmdMaterial : public Material2
{
public:
    MmdMaterial();
    ~MmdMaterial() override;

    void SetDiffuse(const ColorF& color) { mDiffuse = color; }
    const ColorF& GetDiffuse() const { return mDiffuse; }
    void SetAmbient(const ColorF& color) { mAmbient = color; }
    const ColorF& GetAmbient() const { return mAmbient; }
    void SetSpecular(const ColorF& color) { mSpecular = color; }
    const ColorF& GetSpecular() const { return mSpecular; }
    void SetEmissive(const ColorF& color) { mEmissive = color; }
    const ColorF& GetEmissive() const { return mEmissive; }
    void SetPower(float power) { mPower = power; }
    float GetPower() const { return mPower; }
    void SetToonColor(const ColorF& color) { mToonColor = color; }
    const ColorF& GetToonColor() const { return mToonColor; }
    void SetEdgeColor(const ColorF& color) { mEdgeColor = color; }
    const ColorF& GetEdgeColor() const { return mEdgeColor; }

    // As SetTexture: a reference to the new texture, the previous released.
    void SetToonTexture(Texture* texture);
    Texture* GetToonTexture() const { return mToonTexture.Get(); }
    void SetSphereTexture(Texture* texture);
    Texture* GetSphereTexture() const { return mSphereTexture.Get(); }

private:
    ColorF mDiffuse;
    ColorF mAmbient;
    ColorF mSpecular;
    ColorF mEmissive;
    float mPower = 50.0f;
    RefPtr<Texture> mToonTexture;
    RefPtr<Texture> mSphereTexture;
    ColorF mToonColor;
    ColorF mEdgeColor;
};

}  // namespace zv
