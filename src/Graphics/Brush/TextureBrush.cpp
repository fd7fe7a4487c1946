/*
 * Creates texture brushes and swaps their texture, with files loaded as R8G8B8A8 and stored
 * through SetTexture.
 */
#include "Graphics/Brush/TextureBrush.h"

#include "Graphics/Texture2D.h"

namespace zv {

TextureBrush::TextureBrush() : mSourceRect(WholeTexture), mOption(0) {}

TextureBrush::~TextureBrush() = default;

RefPtr<TextureBrush> TextureBrush::Create(const StringRef& filePath)
{
    RefPtr<Texture2D> texture = Texture2D::Create(filePath, TextureFormat::R8G8B8A8, 1);
    RefPtr<TextureBrush> brush(new TextureBrush(), false);
    brush->SetTexture(texture.Get());
    return brush;
}

// Only the texture changes; the source rectangle and option stay as set. If loading throws, the
// previous texture remains in place.
void TextureBrush::LoadTexture(const char* filePath)
{
    RefPtr<Texture2D> texture = Texture2D::Create(StringRef(filePath), TextureFormat::R8G8B8A8, 1);
    SetTexture(texture.Get());
}

void TextureBrush::SetTexture(Texture* texture)
{
    mTexture = texture;
}

}  // namespace zv
