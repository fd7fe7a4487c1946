#pragma once

#include "Graphics/ITextSystem.h"
#include "Graphics/Text/FontManager.h"

namespace zv::detail {

// The text library's side of the graphics layer's seam: it makes the font
// manager and ends it.
class TextSystem : public ITextSystem
{
public:
    TextSystem() = default;
    ~TextSystem() override;

    void Initialize(FileManager* fileManager) override;
    void Finalize() override;
    FontManager* GetFontManager() const override { return mFontManager.Get(); }
    RefPtr<Font> MakeFont() override;

private:
    RefPtr<FontManager> mFontManager;
};

}  // namespace zv::detail
