/*
 * Checks that text drawn on a Texture2D ends up as the same pixels the bitmap text renderer
 * produces directly. The fixture joins a text system to the graphics manager, builds the reference
 * picture on a plain bitmap, and reads the device texture back after the recorded work has run. A
 * test then compares the two pictures for both kinds of font, and again after a change of device
 * when not threaded. The other test covers draws that must be refused with an exception.
 */
#include "FontTestSupport.h"
#include "FrontEndFixture.h"
#include "TextDrawSupport.h"

#include "Base/Exception.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/BitmapTextRenderer.h"
#include "Graphics/Text/FreeTypeFont.h"
#include "Graphics/Text/GlyphRun.h"
#include "Graphics/Texture2D.h"

#include <gtest/gtest.h>

namespace {

using zv::RefPtr;

// A graphics manager over the recording driver with the text system handed
// to it, as the engine's start-up does.
class TextureTextTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        mText = zv::detail::CreateTextSystem();
        // Initialize comes first because it creates the font manager that the next lines register
        // the font data with.
        mText->Initialize(mFiles.Get());
        const zvtest::Bytes sans = zvtest::DejaVuSans();
        mText->GetFontManager()->RegisterFontData(sans.data(), sans.size());
        mManager->SetTextSystem(mText.get());
    }
    void TearDown() override
    {
        // The graphics manager was given only a raw pointer, so it is detached before the text
        // system is finalized and later destroyed with the fixture.
        mManager->SetTextSystem(nullptr);
        mText->Finalize();
        FrontEndTest::TearDown();
    }
    // What the renderer draws of text into a bitmap of the texture's size.
    RefPtr<zv::Bitmap> Expected(const zv::Size& size, const char* text, zv::Font* font, const zv::Rect& rect,
                                int alignment, int stroke)
    {
        auto bitmap = zvtest::MakeTarget(size.width, size.height);
        // The same colour the test clears its texture to, since the comparison covers the
        // background as well as the glyphs.
        bitmap->Clear(zv::Color(10, 20, 30, 255));
        RefPtr<zv::GlyphRun> run(new zv::GlyphRun(), false);
        run->Initialize(mText->GetFontManager());
        run->SetFont(font);
        run->SetText(text);
        RefPtr<zv::BitmapTextRenderer> renderer(new zv::BitmapTextRenderer(), false);
        renderer->Initialize(mText->GetFontManager());
        renderer->SetAreaBox(rect);
        renderer->SetTextAlignment(alignment);
        renderer->DrawGlyphRun(bitmap.Get(), run.Get(), Fill, Stroke, stroke);
        return bitmap;
    }
    // The device texture's pixels, as the rendering side holds them.
    RefPtr<zv::Bitmap> DevicePixels(zv::Texture2D* texture)
    {
        // The draws are only recorded until this runs, so locking earlier could read pixels from
        // before them.
        RunRecorded();
        zv::Driver::ScopedTextureLock lock(texture->GetDeviceObject());
        const zv::Bitmap* locked = lock.GetBitmap();
        EXPECT_EQ(zv::PixelFormat::R8G8B8A8, locked->GetPixelFormat());
        EXPECT_EQ(texture->GetSize(), locked->GetSize());
        auto copy = zvtest::MakeTarget(texture->GetSize().width, texture->GetSize().height);
        // A raw copy converts nothing and takes its length from the target, so format and size
        // have to match as checked above.
        copy->CopyRawData(locked->GetBitmapBuffer().GetConstData(), copy->GetByteCount());
        return copy;
    }

    const zv::Color Fill{250, 200, 0, 255};
    const zv::Color Stroke{0, 0, 250, 255};
    std::unique_ptr<zv::detail::ITextSystem> mText;
};

TEST_P(TextureTextTest, TheTextureHoldsTheRunTheRendererDraws)
{
    RefPtr<zv::FreeTypeFont> sans(new zv::FreeTypeFont(mText->GetFontManager()), false);
    sans->SetName("DejaVu Sans");
    sans->SetSize(14);
    sans->SetAntiAlias(true);
    auto bitmapFont = zv::BitmapFont::CreateBuiltInBitmapFont(mText->GetFontManager());
    struct Case
    {
        // Not owned: sans and bitmapFont hold the references and outlive the list of cases.
        zv::Font* font;
        const char* text;
        zv::Rect rect;
        int alignment;
        int stroke;
    };
    // Between them the cases vary the font kind, the alignment and the stroke width, including 0
    // for no stroke. The first has a line break, and the second has a rectangle covering the whole
    // 96 by 48 texture.
    const std::vector<Case> cases = {
        {sans.Get(), "Wave\nTo", zv::Rect(3, 2, 90, 40), zv::TextAlignment::Center, 2},
        {sans.Get(), "AV", zv::Rect(0, 0, 96, 48), zv::TextAlignment::Right, 0},
        {bitmapFont.Get(), "Hi!", zv::Rect(5, 5, 60, 20), zv::TextAlignment::Left, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(96, 48);
        texture->Clear(zv::Color(10, 20, 30, 255));
        texture->DrawText(c.text, c.rect, c.font, Fill, Stroke, c.stroke, c.alignment);
        const auto expected = Expected(texture->GetSize(), c.text, c.font, c.rect, c.alignment, c.stroke);
        // Two blank pictures would also be equal, so the reference must contain some ink.
        EXPECT_GE(zvtest::InkBounds(expected.Get()).width, 1);
        EXPECT_TRUE(expected->Equals(DevicePixels(texture.Get()).Get()));
        if (!Threaded()) {
            // The drawing outlives a change of device.
            mManager->ChangeDevice(nullptr);
            // The new device starts without the old one's textures, so matching pixels here must
            // have been supplied again from what the texture kept.
            mManager->ChangeDevice(zv::NewObject<zvtest::RecordingGraphicsDevice>().Get());
            EXPECT_TRUE(expected->Equals(DevicePixels(texture.Get()).Get()));
        }
    }
    EXPECT_EQ(zv::Size(18, 15), bitmapFont->GetTextSize("ABC"));
}

TEST_P(TextureTextTest, WithoutPixelsOrATextSystemTexturesRefuseText)
{
    // The text system is still set here, so the refusal comes from the float format.
    RefPtr<zv::Texture2D> floats = zv::Texture2D::Create(8, 8, zv::TextureFormat::R32_Float);
    EXPECT_THROW(floats->DrawText("A", zv::Rect(0, 0, 8, 8), nullptr, Fill, Stroke, 0, zv::TextAlignment::Left),
                 zv::InvalidOperationException);
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(8, 8);
    // This texture has the default format, so the missing text system is what makes the draw
    // throw.
    mManager->SetTextSystem(nullptr);
    EXPECT_THROW(texture->DrawText("A", zv::Rect(0, 0, 8, 8), nullptr, Fill, Stroke, 0, zv::TextAlignment::Left),
                 zv::InvalidOperationException);
    // With the text system back, the draw gets as far as the alignment; Justify then fails with a
    // different exception type.
    mManager->SetTextSystem(mText.get());
    EXPECT_THROW(
        texture->DrawText("A", zv::Rect(0, 0, 8, 8), nullptr, Fill, Stroke, 0, zv::TextAlignment::Justify),
        zv::NotImplementedException);
    // The failed draw released its lock.
    texture->Clear(zv::Color(0, 0, 0, 0));
}

// Each test runs once with false and once with true as its parameter.
INSTANTIATE_TEST_SUITE_P(Modes, TextureTextTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
