#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Brush/Brush.h"

namespace zv {

class Texture;

// A fill with a framed part of a texture. The drawing code maps the source
// rectangle as a texture brush does; the frame settings travel with the
// brush's description for the code that will read them.
class FrameTextureBrush : public Brush
{
public:
    static constexpr int32_t TypeNumber = 3;

    FrameTextureBrush();
    ~FrameTextureBrush() override;

    // A missing or undecodable file raises what the texture raises.
    static RefPtr<FrameTextureBrush> Create(const char* filePath);
    static RefPtr<FrameTextureBrush> Create(Texture* texture);

    void SetTexture(Texture* texture);

    Texture* GetTexture() const { return mTexture.Get(); }
    const Rect& GetSourceRect() const { return mSourceRect; }
    const Rect& GetFrameRect() const { return mFrameRect; }
    int32_t GetFrameValue() const { return mFrameValue; }
    int32_t GetFrameOption() const { return mFrameOption; }
    int32_t GetType() const override { return TypeNumber; }

private:
    RefPtr<Texture> mTexture;
    Rect mSourceRect;
    Rect mFrameRect;
    int32_t mFrameValue;
    int32_t mFrameOption;
};

}  // namespace zv
