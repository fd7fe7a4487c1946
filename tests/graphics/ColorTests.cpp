/*
 * Checks the byte and float colour types, the tone type and the HSV conversion against exact
 * values. Parsing picks a form from the length of the text, and a bad digit is treated differently
 * from a text of no known form. Bytes turn into floats through a table of rounded values, while
 * floats turn back by truncation, so the two directions have separate cases. The clamping
 * operations change the object they are called on, and their tests check the result after each
 * step.
 */
#include "Base/Exception.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"
#include "Graphics/HSVColor.h"
#include "Graphics/ToneF.h"
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zv::Color;
using zv::ColorF;

TEST(Color, ParsesEveryFormByLength)
{
    struct Case
    {
        const char* text;
        Color expected;
    };
    // A short digit is doubled: a becomes 0xAA, 170. In the forms with alpha it comes first, so
    // #8abc has alpha 0x88, 136. #12345 is read as the four-digit form, with 1 as alpha and the 5
    // dropped.
    const Case cases[] = {
        {"#abc", Color(170, 187, 204, 255)},
        {"#8abc", Color(170, 187, 204, 136)},
        {"#123456", Color(0x12, 0x34, 0x56, 255)},
        {"#80123456", Color(0x12, 0x34, 0x56, 0x80)},
        {"#FfFfFf", Color(255, 255, 255, 255)},
        // Characters beyond the form the length selects are ignored.
        {"#12345", Color(0x22, 0x33, 0x44, 0x11)},
        {"#1234567", Color(0x12, 0x34, 0x56, 255)},
        {"#123456789", Color(0x34, 0x56, 0x78, 0x12)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Color::Parse(c.text)) << c.text;
        Color parsed;
        EXPECT_TRUE(Color::TryParse(c.text, &parsed)) << c.text;
        EXPECT_EQ(c.expected, parsed) << c.text;
    }
}

TEST(Color, RefusesTextThatIsNoColour)
{
    for (const char* text : {"#12", "123456", "", "abcd", "#"}) {
        // The preset value shows that a refused text leaves the output alone. TryParse answers
        // false here, while Parse throws for the same text.
        Color untouched(1, 2, 3, 4);
        EXPECT_FALSE(Color::TryParse(text, &untouched)) << text;
        EXPECT_EQ(Color(1, 2, 3, 4), untouched) << text;
        EXPECT_THROW(Color::Parse(text), zv::InvalidFormatException) << text;
    }
    // A bad digit raises from both.
    for (const char* text : {"#12g", "#12345z", "#x2345678"}) {
        // The bad digit may come last, as in #12g, and the output must still be unwritten: no
        // channel is stored before all are read.
        Color untouched(1, 2, 3, 4);
        EXPECT_THROW(Color::TryParse(text, &untouched), zv::InvalidFormatException) << text;
        EXPECT_EQ(Color(1, 2, 3, 4), untouched) << text;
        EXPECT_THROW(Color::Parse(text), zv::InvalidFormatException) << text;
    }
}

TEST(Color, NamedColoursAreTheWebOnes)
{
    EXPECT_EQ(Color(0, 128, 0, 255), Color::Green);
    EXPECT_EQ(Color(128, 128, 128, 255), Color::Gray);
    EXPECT_EQ(Color(105, 105, 105, 255), Color::DimGray);
    EXPECT_EQ(Color(128, 0, 0, 255), Color::Maroon);
    EXPECT_EQ(Color(128, 0, 128, 255), Color::Purple);
    EXPECT_EQ(Color(240, 248, 255, 255), Color::AliceBlue);
    EXPECT_EQ(Color(154, 205, 50, 255), Color::YellowGreen);
    EXPECT_EQ(Color::Aqua, Color::Cyan);
    EXPECT_EQ(Color(0, 0, 0, 0), Color::Transparent);
    EXPECT_EQ(Color(255, 255, 255, 0), Color::TransparentWhite);
}

TEST(ColorF, ConstantsDifferFromTheByteColoursWhereSaid)
{
    // The float constants are not the byte ones converted: green is 1 here, but the byte Green is
    // 128.
    EXPECT_EQ(ColorF(0, 1, 0, 1), ColorF::Green);
    EXPECT_EQ(ColorF(0.25f, 0.25f, 0.25f, 1), ColorF::DimGray);
    EXPECT_EQ(ColorF(0.5f, 0.5f, 0.5f, 1), ColorF::Gray);
    EXPECT_EQ(ColorF(1, 1, 1, 0), ColorF::TransparentWhite);
    EXPECT_EQ(ColorF(0, 0, 0, 1), ColorF::Black);
}

TEST(ColorF, BytesConvertThroughTheSixDigitTable)
{
    const ColorF c(Color(128, 0, 255, 26));
    // The comparison is exact on purpose. 128/255 is 0.50196078, and dividing in float would not
    // give the table's 0.501961.
    EXPECT_EQ(0.501961f, c.r);
    EXPECT_EQ(0.0f, c.g);
    EXPECT_EQ(1.0f, c.b);
    EXPECT_EQ(0.101961f, c.a);
    EXPECT_EQ(0.00392157f, ColorF(Color(1, 1, 1, 1)).r);
}

TEST(ColorF, ToColorTruncatesAndKeepsTheLowBits)
{
    struct Case
    {
        float channel;
        uint8_t expected;
    };
    // Each channel is multiplied by 255, truncated and cut to its low eight bits. 1.5 gives 382,
    // and 382 - 256 is 126; -0.5 gives -127, which wraps to 129; 2.0 gives 510, which wraps to
    // 254.
    const Case cases[] = {
        {0.5f, 127}, {1.0f, 255}, {0.0f, 0}, {1.5f, 126}, {0.999f, 254}, {-0.5f, 129}, {2.0f, 254},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Color(c.expected, c.expected, c.expected, 255), ColorF(c.channel, c.channel, c.channel, 1).ToColor())
            << c.channel;
    }
}

TEST(ColorF, ClampsAndLerp)
{
    ColorF c(0.5f, 0.25f, 1.0f, 0.75f);
    // Red doubles to exactly 1, green to 0.5, and blue and alpha reach 2 and 1.5 before they are
    // cut to 1.
    c.MultiplyClamp(ColorF(2, 2, 2, 2));
    EXPECT_EQ(ColorF(1.0f, 0.5f, 1.0f, 1.0f), c);
    // Red falls to -1 and is raised to 0, blue rises to 1.5 and is cut to 1, and green and alpha
    // land in range.
    c.AddClamp(ColorF(-2, -0.25f, 0.5f, -1));
    EXPECT_EQ(ColorF(0.0f, 0.25f, 1.0f, 0.0f), c);
    EXPECT_EQ(ColorF(0.5f, 1.5f, 0.0f, 1.0f), ColorF::Lerp(ColorF(0, 1, 0, 1), ColorF(1, 2, 0, 1), 0.5f));
    // The amount is not limited to 0 to 1: an amount of 2 carries red past its end value to 2.
    EXPECT_EQ(ColorF(2.0f, 0.0f, 0.0f, 1.0f), ColorF::Lerp(ColorF(0, 0, 0, 1), ColorF(1, 0, 0, 1), 2.0f));
    const zv::Vector4 v = ColorF(0.1f, 0.2f, 0.3f, 0.4f).ToVector4();
    EXPECT_EQ(0.1f, v.X);
    EXPECT_EQ(0.4f, v.W);
    EXPECT_EQ(ColorF(0.1f, 0.2f, 0.3f, 0.9f), ColorF(ColorF(0.1f, 0.2f, 0.3f, 0.4f), 0.9f));
}

TEST(ToneF, AddClampStopsAtBothEnds)
{
    zv::ToneF tone(0.5f, 0.5f, 0.5f, 0.5f);
    // Red reaches 1.5 and is cut to 1; green reaches -0.5 and is raised to 0.
    tone.AddClamp(zv::ToneF(1.0f, -1.0f, 0.25f, 0.0f));
    EXPECT_EQ(zv::ToneF(1.0f, 0.0f, 0.75f, 0.5f), tone);
    EXPECT_EQ(zv::ToneF(), zv::ToneF::Zero);
}

TEST(HSVColor, IntegerConversion)
{
    struct Case
    {
        zv::HSVColor hsv;
        Color expected;
    };
    // Hue is in degrees, the other fields in bytes. Hue 30 is halfway through the first 60-degree
    // sector, so green is half of 255, rounded up to 128. Hue 360 is not wrapped round to 0: it
    // gives black and keeps its alpha of 77.
    const Case cases[] = {
        {{0, 0, 200, 255}, Color(200, 200, 200, 255)},
        {{120, 255, 255, 255}, Color(0, 255, 0, 255)},
        {{30, 255, 255, 255}, Color(255, 128, 0, 255)},
        {{360, 255, 255, 77}, Color(0, 0, 0, 77)},
        {{0, 255, 255, 255}, Color(255, 0, 0, 255)},
        {{240, 255, 255, 10}, Color(0, 0, 255, 10)},
        {{300, 255, 255, 255}, Color(255, 0, 255, 255)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, c.hsv.ToColor()) << c.hsv.h;
    }
    EXPECT_EQ(ColorF(Color(0, 255, 0, 255)), zv::HSVColor(120, 255, 255, 255).ToColorF());
}

}  // namespace
