/*
 * Checks colour and texture brushes: their type numbers, default values, colour conversion and the
 * references they hold. The colour tests read the shared static brushes and need no graphics
 * device. The texture tests that make a real texture or load a file run on the front-end fixture,
 * once for each value of its bool parameter. There, reference counts show who keeps a texture
 * alive, and a failed load has to leave the brush without one.
 */
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/Brush/FrameTextureBrush.h"
#include "Graphics/Brush/TextureBrush.h"
#include "Graphics/Color.h"
#include "Graphics/Texture2D.h"

#include <gtest/gtest.h>

namespace {

using zv::ColorBrush;
using zv::ColorF;
using zv::Rect;
using zv::RefPtr;

TEST(ColorBrushTest, ByteColoursGoThroughTheFloatTable)
{
    ColorBrush brush(zv::Color(255, 0, 0, 128));
    EXPECT_EQ(1, brush.GetType());
    EXPECT_FLOAT_EQ(1.0f, brush.GetColor().r);
    EXPECT_FLOAT_EQ(0.0f, brush.GetColor().g);
    EXPECT_FLOAT_EQ(0.0f, brush.GetColor().b);
    // The byte 128 becomes 128/255, about 0.501961. The tolerance allows for rounding in the last
    // digits.
    EXPECT_NEAR(0.501961f, brush.GetColor().a, 1e-6);
    EXPECT_EQ(ColorF(0.1f, 0.2f, 0.3f, 0.4f), ColorBrush(0.1f, 0.2f, 0.3f, 0.4f).GetColor());
}

TEST(ColorBrushTest, StaticBrushesHoldTheirColours)
{
    const struct
    {
        ColorBrush* brush;
        ColorF color;
    } cases[] = {
        {ColorBrush::White, ColorF(1, 1, 1, 1)},       {ColorBrush::Black, ColorF(0, 0, 0, 1)},
        {ColorBrush::Gray, ColorF(0.5f, 0.5f, 0.5f, 1)}, {ColorBrush::Red, ColorF(1, 0, 0, 1)},
        {ColorBrush::Green, ColorF(0, 1, 0, 1)},       {ColorBrush::Blue, ColorF(0, 0, 1, 1)},
        {ColorBrush::DimGray, ColorF(0.25f, 0.25f, 0.25f, 1)},
    };
    for (const auto& c : cases) {
        ASSERT_NE(nullptr, c.brush);
        EXPECT_EQ(c.color, c.brush->GetColor());
    }
}

TEST(ColorBrushTest, StaticBrushOutlivesReleasesBelowItsStart)
{
    {
        RefPtr<zv::Brush> held(ColorBrush::Blue, true);
        RefPtr<zv::Brush> second = held;
    }
    // A caller releasing references it never took must not free it.
    for (int i = 0; i < 3; ++i) {
        // Three releases with no matching reference would take an ordinary count below zero and
        // destroy the object, leaving the static pointer dangling for later users.
        ColorBrush::Blue->Release();
    }
    EXPECT_GE(ColorBrush::Blue->GetReferenceCount(), 1);
    RefPtr<zv::Brush> again(ColorBrush::Blue, true);
    EXPECT_EQ(ColorF(0, 0, 1, 1), static_cast<ColorBrush*>(again.Get())->GetColor());
}

TEST(TextureBrushTest, DefaultsAreTheWholeOfNoTexture)
{
    zv::TextureBrush brush;
    EXPECT_EQ(2, brush.GetType());
    EXPECT_EQ(nullptr, brush.GetTexture());
    // 2147483647 is the largest int, so the default source rectangle covers a texture of whatever
    // size is set later.
    EXPECT_EQ(Rect(0, 0, 2147483647, 2147483647), brush.GetSourceRect());
    EXPECT_EQ(0, brush.GetOption());

    zv::FrameTextureBrush frame;
    EXPECT_EQ(3, frame.GetType());
    EXPECT_EQ(nullptr, frame.GetTexture());
    EXPECT_EQ(Rect(0, 0, 2147483647, 2147483647), frame.GetSourceRect());
    EXPECT_EQ(Rect(0, 0, 0, 0), frame.GetFrameRect());
    EXPECT_EQ(8, frame.GetFrameValue());
    EXPECT_EQ(0, frame.GetFrameOption());
}

class TextureBrushDeviceTest : public zvtest::FrontEndTest
{
};

TEST_P(TextureBrushDeviceTest, SettingTheHeldTextureKeepsItAlive)
{
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(4, 4);
    zv::Texture2D* raw = texture.Get();
    RefPtr<zv::TextureBrush> brush(new zv::TextureBrush(), false);
    brush->SetTexture(raw);
    // Dropping the test's own reference leaves the brush as the only owner. If SetTexture released
    // the old texture before taking the new one, setting the same pointer again would destroy it.
    texture = nullptr;
    ASSERT_EQ(1, raw->GetReferenceCount());
    brush->SetTexture(raw);
    EXPECT_EQ(raw, brush->GetTexture());
    EXPECT_EQ(1, raw->GetReferenceCount());
    EXPECT_EQ(4, brush->GetTexture()->GetWidth());

    RefPtr<zv::FrameTextureBrush> frame = zv::FrameTextureBrush::Create(raw);
    frame->SetTexture(raw);
    // One reference belongs to the brush and one to the frame brush; setting the frame's own
    // texture again adds none.
    EXPECT_EQ(2, raw->GetReferenceCount());
}

TEST_P(TextureBrushDeviceTest, AMissingFileMakesNoBrush)
{
    EXPECT_THROW(zv::TextureBrush::Create(zv::StringRef("no-such-brush.png")), zv::FileNotFoundException);
    EXPECT_THROW(zv::FrameTextureBrush::Create("no-such-brush.png"), zv::FileNotFoundException);
    zv::TextureBrush brush;
    EXPECT_THROW(brush.LoadTexture("no-such-brush.png"), zv::FileNotFoundException);
    // The load throws before the brush changes, so it still holds no texture.
    EXPECT_EQ(nullptr, brush.GetTexture());
}

INSTANTIATE_TEST_SUITE_P(BothModes, TextureBrushDeviceTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
