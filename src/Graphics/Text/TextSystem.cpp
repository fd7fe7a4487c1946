#include "TextSystem.h"

#include "Base/Exception.h"
#include "Graphics/Text/FreeTypeFont.h"

namespace zv::detail {

std::unique_ptr<ITextSystem> CreateTextSystem()
{
    return std::make_unique<TextSystem>();
}

TextSystem::~TextSystem()
{
    Finalize();
}

void TextSystem::Initialize(FileManager* fileManager)
{
    if (!mFontManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is initialised already"));
    }
    RefPtr<FontManager> manager(new FontManager(), false);
    manager->Initialize(fileManager);
    mFontManager = manager;
}

void TextSystem::Finalize()
{
    if (!mFontManager.IsNull()) {
        mFontManager->Finalize();
        mFontManager = nullptr;
    }
}

RefPtr<Font> TextSystem::MakeFont()
{
    if (mFontManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is not initialised"));
    }
    return RefPtr<Font>(new FreeTypeFont(mFontManager.Get()), false);
}

}  // namespace zv::detail
