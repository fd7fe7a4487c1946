/*
 * Builds brushes that pair a texture with a source rectangle and frame settings. Creating from a
 * path loads the texture first, then takes the same route as creating from an existing one; both
 * end in SetTexture.
 */
#include "Graphics/Brush/FrameTextureBrush.h"

#include "Graphics/Brush/TextureBrush.h"
#include "Graphics/Texture2D.h"

namespace zv {

// A new brush covers the whole texture and has a zero-sized frame rectangle.
FrameTextureBrush::FrameTextureBrush()
    : mSourceRect(TextureBrush::WholeTexture), mFrameRect(0, 0, 0, 0), mFrameValue(8), mFrameOption(0)
{
}

FrameTextureBrush::~FrameTextureBrush() = default;

RefPtr<FrameTextureBrush> FrameTextureBrush::Create(const char* filePath)
{
    RefPtr<Texture2D> texture = Texture2D::Create(StringRef(filePath), TextureFormat::R8G8B8A8, 1);
    return Create(texture.Get());
}

RefPtr<FrameTextureBrush> FrameTextureBrush::Create(Texture* texture)
{
    RefPtr<FrameTextureBrush> brush(new FrameTextureBrush(), false);
    brush->SetTexture(texture);
    return brush;
}

void FrameTextureBrush::SetTexture(Texture* texture)
{
    mTexture = texture;
}

}  // namespace zv
