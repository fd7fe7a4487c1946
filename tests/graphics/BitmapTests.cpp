/*
 * Pins down how a bitmap stores its pixels: byte counts, construction checks, writes, conversion,
 * flipping, comparison and the serialised form. Tests write through the bitmap and then look at
 * its raw bytes in stored order, which makes row direction, channel order and padding visible.
 * Several refused calls are followed by a check that nothing changed. The serialised block is a
 * 21-byte header followed by the pixel bytes: width, height, pitch and format take 4 bytes each,
 * the up-flow flag 1 and the byte count 4. The serialisation tests rely on these offsets.
 */
#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using zv::Bitmap;
using zv::Color;
using zv::PixelFormat;
using zv::Size;
using zvtest::Bytes;
using zvtest::MakeBitmap;

TEST(Bitmap, ByteCountsPerFormat)
{
    // Indexed by the numeric value of the format, so the order must follow PixelFormat. The array
    // needs an entry for each value below Count; with fewer, the loop would read past its end.
    // Format 3 takes 4 bytes, for example, so a 3 x 2 bitmap holds 24.
    const size_t perPixel[] = {0, 1, 1, 4, 4, 4, 4, 16};
    for (int32_t format = 0; format < PixelFormat::Count; ++format) {
        EXPECT_EQ(perPixel[format], Bitmap::GetPixelFormatByteCount(format)) << format;
        const auto bitmap = MakeBitmap(3, 2, format);
        EXPECT_EQ(perPixel[format] * 6, bitmap->GetByteCount()) << format;
        EXPECT_EQ(std::vector<uint8_t>(perPixel[format] * 6, 0), Bytes(*bitmap)) << format;
    }
    EXPECT_EQ(0u, Bitmap().GetByteCount());
}

TEST(Bitmap, SizesAreCheckedBeforeAllocating)
{
    EXPECT_THROW(Bitmap(Size(-1, 2), PixelFormat::A8), zv::ArgumentException);
    EXPECT_THROW(Bitmap(Size(2, -1), PixelFormat::R8G8B8A8), zv::ArgumentException);
    // INT_MAX * INT_MAX is about 2^62 pixels, and 16 bytes each makes about 2^66, more than a
    // 64-bit size_t can hold. The product has to be checked before it wraps to a small allocation.
    EXPECT_THROW(Bitmap::GetPixelFormatByteCount(PixelFormat::R32G32B32A32_Float, Size(INT_MAX, INT_MAX)),
                 zv::OverflowException);
    EXPECT_THROW(Bitmap(Size(INT_MAX, INT_MAX), PixelFormat::R32G32B32A32_Float), zv::OverflowException);
    // A shared buffer must hold the size's pixels.
    EXPECT_THROW(Bitmap(zv::ByteBuffer(15), Size(2, 2), PixelFormat::R8G8B8A8), zv::ArgumentException);
}

TEST(Bitmap, ClearPerFormat)
{
    struct Case
    {
        int32_t format;
        Color color;
        std::vector<uint8_t> firstPixel;
    };
    // The X formats store the colour's alpha of 40 in their fourth byte, where the painter would
    // make it 255. The float format takes the zero colour, while White raises below.
    const Case cases[] = {
        {PixelFormat::R8G8B8A8, Color(10, 20, 30, 40), {10, 20, 30, 40}},
        {PixelFormat::R8G8B8X8, Color(10, 20, 30, 40), {10, 20, 30, 40}},
        {PixelFormat::B8G8R8A8, Color(10, 20, 30, 40), {30, 20, 10, 40}},
        {PixelFormat::B8G8R8X8, Color(10, 20, 30, 40), {30, 20, 10, 40}},
        // The coverage formats keep their bytes for any colour but zero.
        {PixelFormat::A8, Color(0, 0, 0, 1), {7}},
        {PixelFormat::A8, Color(0, 0, 0, 0), {0}},
        {PixelFormat::A1, Color(255, 255, 255, 255), {7}},
        {PixelFormat::R32G32B32A32_Float, Color(0, 0, 0, 0), std::vector<uint8_t>(16, 0)},
    };
    for (const Case& c : cases) {
        const auto bitmap = MakeBitmap(3, 2, c.format);
        // Starting from 7 tells a Clear that leaves the bytes alone from one that writes 0.
        std::memset(bitmap->GetBitmapBuffer().GetData(), 7, bitmap->GetByteCount());
        bitmap->Clear(c.color);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(c.firstPixel, zvtest::PixelBytes(*bitmap, x, y)) << c.format;
            }
        }
    }
    EXPECT_THROW(MakeBitmap(1, 1, PixelFormat::R32G32B32A32_Float)->Clear(Color::White), zv::NotImplementedException);
    EXPECT_THROW(MakeBitmap(1, 1, PixelFormat::Unknown)->Clear(Color::White), zv::NotImplementedException);
}

TEST(Bitmap, FillAlphaTakesTheFormatsWithAFourthByteOfAlpha)
{
    // The two X formats are not treated alike: B8G8R8X8 takes the value, while R8G8B8X8 raises in
    // the second loop. The colour bytes stay 0 where the fill is accepted.
    for (int32_t format : {PixelFormat::R8G8B8A8, PixelFormat::B8G8R8A8, PixelFormat::B8G8R8X8}) {
        const auto bitmap = MakeBitmap(2, 2, format);
        bitmap->FillAlpha(200);
        EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 200}), zvtest::PixelBytes(*bitmap, 1, 1)) << format;
    }
    for (int32_t format : {PixelFormat::A8, PixelFormat::R8G8B8X8, PixelFormat::R32G32B32A32_Float}) {
        const auto bitmap = MakeBitmap(2, 2, format);
        EXPECT_THROW(bitmap->FillAlpha(200), zv::InvalidFormatException) << format;
        EXPECT_EQ(std::vector<uint8_t>(bitmap->GetByteCount(), 0), Bytes(*bitmap));
    }
}

TEST(Bitmap, ConvertPixelFormatTable)
{
    const uint8_t input[8] = {0x44, 0x33, 0x22, 0x11, 1, 2, 3, 4};
    struct Case
    {
        int32_t from;
        int32_t to;
        std::vector<uint8_t> expected;
    };
    // The three rows with differing formats exchange bytes 0 and 2 of each pixel and keep byte 3,
    // so 1, 2, 3, 4 becomes 3, 2, 1, 4. Equal formats are copied straight through.
    const Case cases[] = {
        {PixelFormat::B8G8R8X8, PixelFormat::R8G8B8A8, {0x22, 0x33, 0x44, 0x11, 3, 2, 1, 4}},
        {PixelFormat::B8G8R8A8, PixelFormat::R8G8B8A8, {0x22, 0x33, 0x44, 0x11, 3, 2, 1, 4}},
        {PixelFormat::R8G8B8A8, PixelFormat::B8G8R8A8, {0x22, 0x33, 0x44, 0x11, 3, 2, 1, 4}},
        {PixelFormat::A8, PixelFormat::A8, {0x44, 0x33, 0x22, 0x11, 1, 2, 3, 4}},
        {PixelFormat::R8G8B8X8, PixelFormat::R8G8B8X8, {0x44, 0x33, 0x22, 0x11, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> output(8, 0xEE);
        Bitmap::ConvertPixelFormat(input, 8, c.from, output.data(), 8, c.to);
        EXPECT_EQ(c.expected, output) << c.from << " to " << c.to;
    }
    // Conversion is not symmetric: B8G8R8X8 to R8G8B8A8 is allowed above, but R8G8B8A8 to B8G8R8X8
    // is not. An equal pixel size is not enough either, as the first pair shows.
    const int32_t refused[][2] = {
        {PixelFormat::R8G8B8X8, PixelFormat::R8G8B8A8},
        {PixelFormat::R8G8B8A8, PixelFormat::B8G8R8X8},
        {PixelFormat::A8, PixelFormat::R8G8B8A8},
        {PixelFormat::R32G32B32A32_Float, PixelFormat::R8G8B8A8},
        {PixelFormat::A1, PixelFormat::A8},
    };
    for (const auto& pair : refused) {
        // 0xEE serves as a marker: a byte written before the exception would show.
        std::vector<uint8_t> output(8, 0xEE);
        EXPECT_THROW(Bitmap::ConvertPixelFormat(input, 8, pair[0], output.data(), 8, pair[1]),
                     zv::InvalidFormatException);
        EXPECT_EQ(std::vector<uint8_t>(8, 0xEE), output);
    }
    // The input must hold what is written.
    std::vector<uint8_t> output(8, 0xEE);
    EXPECT_THROW(Bitmap::ConvertPixelFormat(input, 4, PixelFormat::B8G8R8A8, output.data(), 8, PixelFormat::R8G8B8A8),
                 zv::ArgumentException);
    // The size rule holds for a straight copy too, where the input is only one byte short. Both
    // refusals must come before the first write, which the marker bytes confirm.
    EXPECT_THROW(Bitmap::ConvertPixelFormat(input, 7, PixelFormat::A8, output.data(), 8, PixelFormat::A8),
                 zv::ArgumentException);
    EXPECT_EQ(std::vector<uint8_t>(8, 0xEE), output);
}

TEST(Bitmap, SetPixelHonoursUpFlowAndChannelOrder)
{
    const auto down = MakeBitmap(2, 3, PixelFormat::B8G8R8A8);
    down->SetPixel(1, 0, Color(1, 2, 3, 4));
    EXPECT_EQ(std::vector<uint8_t>({3, 2, 1, 4}), zvtest::PixelBytes(*down, 1, 0));
    // In an up-flow bitmap y = 0 is the last stored row, so with height 3 the pixel lands in row 3
    // - 1 - 0 = 2. PixelBytes counts stored rows and does not turn y around.
    const auto up = MakeBitmap(2, 3, PixelFormat::R8G8B8X8, true);
    up->SetPixel(1, 0, Color(1, 2, 3, 4));
    EXPECT_EQ(std::vector<uint8_t>({1, 2, 3, 4}), zvtest::PixelBytes(*up, 1, 2));
}

// With assertions on, EXPECT_DEBUG_DEATH runs the statement in a child process and expects it to
// die with the given text. With NDEBUG it runs the statement in this process, so the zero check
// after the group then shows that the misused calls return without writing. GoogleTest runs suites
// whose names end in DeathTest first.
TEST(BitmapDeathTest, MisusedWritesStopDebugBuildsAndWriteNothing)
{
    const auto bitmap = MakeBitmap(2, 2, PixelFormat::R8G8B8A8);
    EXPECT_DEBUG_DEATH(bitmap->SetPixel(2, 0, Color::White), "x < mSize.width");
    EXPECT_DEBUG_DEATH(bitmap->SetPixel(0, -1, Color::White), "0 <= y");
    EXPECT_DEBUG_DEATH(MakeBitmap(2, 2, PixelFormat::A8)->SetPixel(0, 0, Color::White), "IsFourByteFormat");
    const uint8_t data[16] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    // CopyRawData expects exactly the bitmap's 2 * 2 * 4 = 16 bytes. A count that is too short
    // stops a debug build, while one that is too long raises in either build.
    EXPECT_DEBUG_DEATH(bitmap->CopyRawData(data, 15), "<= byteCount");
    EXPECT_EQ(std::vector<uint8_t>(16, 0), Bytes(*bitmap));
    const uint8_t tooMany[17] = {};
    EXPECT_THROW(bitmap->CopyRawData(tooMany, 17), zv::ArgumentException);
    bitmap->CopyRawData(data, 16);
    EXPECT_EQ(std::vector<uint8_t>(16, 9), Bytes(*bitmap));
}

TEST(Bitmap, FlipVerticalExchangesRows)
{
    const auto bitmap = MakeBitmap(2, 3, PixelFormat::A8, true);
    const uint8_t rows[6] = {1, 2, 3, 4, 5, 6};
    bitmap->CopyRawData(rows, 6);
    // The rows trade places in memory and the up-flow flag stays set, so the picture is turned
    // over for a reader that honours the flag. With three rows the middle one keeps its place.
    bitmap->FlipVertical();
    EXPECT_EQ(std::vector<uint8_t>({5, 6, 3, 4, 1, 2}), Bytes(*bitmap));
    EXPECT_TRUE(bitmap->IsUpFlow());
    const auto rgba = MakeBitmap(1, 2, PixelFormat::R8G8B8A8);
    rgba->SetPixel(0, 0, Color(1, 2, 3, 4));
    rgba->FlipVertical();
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 0, 1, 2, 3, 4}), Bytes(*rgba));
    EXPECT_THROW(MakeBitmap(1, 2, PixelFormat::R32G32B32A32_Float)->FlipVertical(), zv::NotImplementedException);
}

TEST(Bitmap, EqualsComparesSizeFormatAndBytesButNotUpFlow)
{
    const auto a = MakeBitmap(2, 2, PixelFormat::R8G8B8A8);
    const auto b = MakeBitmap(2, 2, PixelFormat::R8G8B8A8, true);
    EXPECT_TRUE(a->Equals(b.Get()));
    EXPECT_FALSE(a->Equals(MakeBitmap(2, 2, PixelFormat::B8G8R8A8).Get()));
    // 4 x 1 and 2 x 2 both hold 16 zero bytes here, so only the size comparison tells them apart.
    EXPECT_FALSE(a->Equals(MakeBitmap(4, 1, PixelFormat::R8G8B8A8).Get()));
    EXPECT_FALSE(a->Equals(nullptr));
    b->SetPixel(0, 0, Color(0, 0, 0, 1));
    EXPECT_FALSE(a->Equals(b.Get()));
}

TEST(Bitmap, SharedBuffersDetachOnWrite)
{
    zv::ByteBuffer buffer(8);
    const auto bitmap = zv::NewObject<Bitmap>(buffer, Size(2, 1), PixelFormat::R8G8B8A8);
    // The constructor shares the buffer's storage without copying it. The first write must give
    // the bitmap storage of its own, or the pixel would show up in the caller's buffer as well.
    EXPECT_TRUE(bitmap->GetBitmapBuffer().SharesCoreWith(buffer));
    bitmap->SetPixel(0, 0, Color(1, 2, 3, 4));
    EXPECT_FALSE(bitmap->GetBitmapBuffer().SharesCoreWith(buffer));
    EXPECT_EQ(0, buffer[0]);
}

TEST(Bitmap, SerialisesToTheFlatBlock)
{
    const auto bitmap = MakeBitmap(2, 2, PixelFormat::R8G8B8A8, true);
    for (int i = 0; i < 4; ++i) {
        bitmap->SetPixel(i % 2, i / 2, Color(static_cast<uint8_t>(i), 1, 2, 3));
    }
    ASSERT_EQ(37u, bitmap->GetSerializeSize());
    std::vector<uint8_t> block(37, 0xEE);
    bitmap->Serialize(block.data());
    // In little-endian order: width 2, height 2, pitch 0 for rows without padding, format 3,
    // up-flow 1 and byte count 16. Together with the 16 pixel bytes this makes the 37 checked
    // above.
    const uint8_t head[21] = {2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 16, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(head, block.data(), 21));
    EXPECT_EQ(0, std::memcmp(bitmap->GetBitmapBuffer().GetConstData(), block.data() + 21, 16));

    Bitmap copied;
    copied.Deserialize(block.data(), false);
    EXPECT_TRUE(copied.Equals(bitmap.Get()));
    EXPECT_TRUE(copied.IsUpFlow());
    Bitmap referring;
    // With true the bitmap points into the block instead of copying it, so block must outlive
    // referring.
    referring.Deserialize(block.data(), true);
    EXPECT_EQ(block.data() + 21, referring.GetBitmapBuffer().GetConstData());

    uint8_t header[17] = {};
    // The separate header ends before the byte count, 21 - 4 = 17 bytes, because this form of
    // Deserialize takes the count as an argument. It can only refer to the data; asking it for a
    // copy raises.
    bitmap->GetSerializeHeader(header);
    EXPECT_EQ(0, std::memcmp(head, header, 17));
    Bitmap apart;
    EXPECT_THROW(apart.Deserialize(header, block.data() + 21, 16, false), zv::NotImplementedException);
    apart.Deserialize(header, block.data() + 21, 16, true);
    EXPECT_TRUE(apart.Equals(bitmap.Get()));
}

TEST(Bitmap, SerialisedRectangleCarriesItsOwnSizeAndReadsBack)
{
    const auto bitmap = MakeBitmap(3, 3, PixelFormat::B8G8R8A8);
    bitmap->SetPixel(1, 1, Color(1, 2, 3, 4));
    bitmap->SetPixel(2, 1, Color(5, 6, 7, 8));
    bitmap->SetPixel(1, 2, Color(9, 10, 11, 12));
    // Reaches past the 3 x 3 bitmap and is cut to 2 x 2. The header has to carry the cut size, or
    // the block could not be read back.
    const zv::Rect rect(1, 1, 5, 5);
    ASSERT_EQ(21u + 16u, bitmap->GetSerializeSize(rect));
    std::vector<uint8_t> block(bitmap->GetSerializeSize(rect));
    bitmap->Serialize(block.data(), rect);
    Bitmap part;
    part.Deserialize(block.data(), false);
    EXPECT_EQ(Size(2, 2), part.GetSize());
    // The last four zeros are pixel (2, 2), which was not set.
    EXPECT_EQ(std::vector<uint8_t>({3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 0, 0, 0, 0}), Bytes(part));

    const auto single = MakeBitmap(2, 2, PixelFormat::R8G8B8A8);
    // Only pixel (1, 1) of the smaller bitmap is left, so the size is 21 + 4 = 25. A rectangle
    // wholly outside still produces a header, with no pixels after it.
    EXPECT_EQ(25u, single->GetSerializeSize(rect));
    EXPECT_EQ(21u, single->GetSerializeSize(zv::Rect(5, 5, 2, 2)));
}

TEST(Bitmap, SerialisedRectanglesAtTheIntEdges)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    const auto bitmap = MakeBitmap(4, 4, PixelFormat::R8G8B8A8);
    for (int i = 0; i < 16; ++i) {
        bitmap->SetPixel(i % 4, i / 4, Color(static_cast<uint8_t>(i), 0, 0, 0));
    }
    struct Case
    {
        zv::Rect rect;
        zv::Rect packed;
    };
    const Case cases[] = {
        {zv::Rect(1, 1, Max, Max), zv::Rect(1, 1, 3, 3)},
        {zv::Rect(0, 0, Max, Max), zv::Rect(0, 0, 4, 4)},
        {zv::Rect(-1, 2, Max, Max), zv::Rect(0, 2, 4, 2)},
        {zv::Rect(Min, Min, Max, Max), zv::Rect(0, 0, 0, 0)},
        {zv::Rect(Max, Max, Max, Max), zv::Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const size_t size = bitmap->GetSerializeSize(c.rect);
        EXPECT_EQ(21u + 4u * static_cast<size_t>(c.packed.width * c.packed.height), size) << c.rect.x;
        std::vector<uint8_t> block(size);
        bitmap->Serialize(block.data(), c.rect);
        // Walks the packed pixels row by row and compares the red byte, which holds the pixel's
        // index. For (-1, 2, Max, Max) the packed part starts at (0, 2), so pixel 5 is (1, 3) and
        // must hold 3 * 4 + 1 = 13. An empty part skips the loop, so the division by a zero width
        // is not reached.
        for (int k = 0; k < c.packed.width * c.packed.height; ++k) {
            const int x = c.packed.x + k % c.packed.width;
            const int y = c.packed.y + k / c.packed.width;
            EXPECT_EQ(y * 4 + x, block[21 + 4 * static_cast<size_t>(k)]) << c.rect.x << " pixel " << k;
        }
    }
}

TEST(Bitmap, DeserializeRefusesAHeaderThatDoesNotDescribeItsData)
{
    struct Case
    {
        const char* name;
        int32_t width, height, pitch, format, byteCount;
    };
    // Formats 2, 3 and 7 take 1, 4 and 16 bytes per pixel, and 8 is the first value past the
    // table. The byte count must match exactly: 2 x 2 in format 3 needs 16 and gets 15, while in
    // format 2 it needs 4 and gets 5. A pitch of 4 is too short for two pixels of 4 bytes.
    const Case cases[] = {
        {"format past the table", 1, 1, 0, 8, 4},
        {"negative format", 1, 1, 0, -1, 4},
        {"negative width", -1, 1, 0, 3, 4},
        {"negative height", 1, -4, 0, 3, 4},
        {"negative pitch", 1, 1, -4, 3, 4},
        {"pitch shorter than a row", 2, 1, 4, 3, 4},
        {"byte count too small", 2, 2, 0, 3, 15},
        {"byte count too large", 2, 2, 0, 2, 5},
        {"negative byte count", 0, 0, 0, 2, -1},
        {"size past the addressable", INT_MAX, INT_MAX, 0, 7, 4},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> block(21 + 64, 0);
        // The offsets follow the flat header. Byte 16, the up-flow flag, stays 0.
        std::memcpy(block.data(), &c.width, 4);
        std::memcpy(block.data() + 4, &c.height, 4);
        std::memcpy(block.data() + 8, &c.pitch, 4);
        std::memcpy(block.data() + 12, &c.format, 4);
        std::memcpy(block.data() + 17, &c.byteCount, 4);
        Bitmap bitmap;
        EXPECT_THROW(bitmap.Deserialize(block.data(), false), zv::InvalidFormatException) << c.name;
        // A refused header must leave the bitmap empty, not holding the size it was just given.
        EXPECT_EQ(Size(0, 0), bitmap.GetSize()) << c.name;
        // The second form takes the count as a size_t, where -1 would become a huge positive
        // value, so the negative case is left out.
        if (c.byteCount >= 0) {
            EXPECT_THROW(bitmap.Deserialize(block.data(), block.data() + 21, static_cast<size_t>(c.byteCount), true),
                         zv::InvalidFormatException)
                << c.name;
        }
    }
}

// Glyph images come with their own row length.
TEST(Bitmap, APitchSeparatesRowsInEveryOperation)
{
    uint8_t glyph[3 * 4] = {1, 2, 3, 0xAA, 4, 5, 6, 0xBB, 7, 8, 9, 0xCC};
    Bitmap bitmap(glyph, Size(3, 3), PixelFormat::A8, 4);
    EXPECT_EQ(12u, bitmap.GetByteCount());
    EXPECT_EQ(4u, bitmap.GetRowByteCount());
    bitmap.FlipVertical();
    // The flip writes into the caller's array and moves whole rows, padding included: 0xCC comes
    // to index 3 along with 7, 8, 9. The second flip restores the original order.
    EXPECT_EQ(7, glyph[0]);
    EXPECT_EQ(0xCC, glyph[3]);
    EXPECT_EQ(1, glyph[8]);
    bitmap.FlipVertical();

    // Padding is serialised too, 3 rows of 4 bytes, and the pitch travels in the header so that
    // the copy has the same layout. Serialising only a rectangle of a padded bitmap raises.
    ASSERT_EQ(21u + 12u, bitmap.GetSerializeSize());
    std::vector<uint8_t> block(bitmap.GetSerializeSize());
    bitmap.Serialize(block.data());
    Bitmap copy;
    copy.Deserialize(block.data(), false);
    EXPECT_EQ(4, copy.GetPitch());
    EXPECT_TRUE(copy.Equals(&bitmap));
    EXPECT_THROW(bitmap.GetSerializeSize(zv::Rect(1, 0, 2, 3)), zv::NotImplementedException);

    uint8_t rgba[2 * 12] = {};
    Bitmap padded(rgba, Size(2, 2), PixelFormat::R8G8B8A8, 12);
    padded.Clear(Color(1, 2, 3, 4));
    padded.SetPixel(1, 1, Color(9, 9, 9, 9));
    // Clear and SetPixel leave the padding, bytes 8 to 11 and 20 to 23, at 0. Pixel (1, 1) starts
    // at 1 * 12 + 1 * 4 = 16.
    const uint8_t expected[24] = {1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4, 9, 9, 9, 9, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(expected, rgba, 24));

    uint8_t tooNarrow[4] = {};
    // A row of 3 one-byte pixels needs a pitch of at least 3. This constructor refuses 0 as well,
    // although the serialised header uses 0 for rows without padding.
    EXPECT_THROW(Bitmap(tooNarrow, Size(3, 1), PixelFormat::A8, 2), zv::ArgumentException);
    EXPECT_THROW(Bitmap(tooNarrow, Size(3, 1), PixelFormat::A8, 0), zv::ArgumentException);
}

}  // namespace
