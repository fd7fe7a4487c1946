#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Brush/Brush.h"
#include "Text/StringRef.h"

namespace zv {

class Texture;

// A fill with a part of a texture; the source rectangle is clamped to the
// texture when drawn, so the default stands for the whole texture.
class TextureBrush : public Brush
{
public:
    static constexpr int32_t TypeNumber = 2;
    static constexpr Rect WholeTexture = Rect(0, 0, 2147483647, 2147483647);

    TextureBrush();
    ~TextureBrush() override;

    // The texture is loaded through the default graphics manager; a missing
    // or undecodable file raises what the texture raises, and no brush is
    // made.
    static RefPtr<TextureBrush> Create(const StringRef& filePath);
    void LoadTexture(const char* filePath);

    // Takes the new texture before letting the old one go, so setting the
    // held texture again keeps it alive.
    void SetTexture(Texture* texture);
    void SetSourceRect(const Rect& rect) { mSourceRect = rect; }

    Texture* GetTexture() const { return mTexture.Get(); }
    const Rect& GetSourceRect() const { return mSourceRect; }
    int32_t GetOption() const { return mOption; }
    int32_t GetType() const override { return TypeNumber; }

private:
    RefPtr<Texture> mTexture;
    Rect mSourceRect;
    int32_t mOption;
};

}  // namespace zv
