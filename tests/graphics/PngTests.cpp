/*
 * Tests reading PNG files into bitmaps and writing bitmaps out again. The reading tests build
 * their files in memory, with Image describing the pixels, BuildPng encoding them and Decode
 * passing the result through a memory stream; damaged files are made by editing those bytes. The
 * saving tests write into a temporary directory and mostly judge the file by loading it again, so
 * they rely on the reader being right. Refused input is told apart by exception type, and for
 * oversized images by the message as well.
 */
#include "../core/IOTestSupport.h"
#include "../fuzz/PngChunks.h"
#include "../fuzz/PngEntryPoints.h"
#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "GraphicsTestSupport.h"
#include "IO/FileSystem.h"
#include "IO/MemoryStream.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zv::Bitmap;
using zv::PixelFormat;
using zv::Size;
using zv::fuzz::BuildPng;
using zv::fuzz::PngImage;

// Makes a string of raw bytes from numbers 0 to 255. Zero bytes are kept, which a string literal
// would end at.
std::string Rgb(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes) {
        text += static_cast<char>(b);
    }
    return text;
}

// The rows hold packed samples only, without filter bytes: a 2 x 2 RGBA image takes 2 * 2 * 4 = 16
// bytes.
PngImage Image(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType, std::string rows)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.bitDepth = bitDepth;
    image.colorType = colorType;
    image.rows = std::move(rows);
    return image;
}

PngImage PaletteImage(bool withTransparency)
{
    // The indexes 2, 0, 1 differ from the palette's order, so the pixels are blue, red, green and
    // a reader that ignored the indexes would show.
    PngImage image = Image(3, 1, 8, 3, Rgb({2, 0, 1}));
    image.palette = Rgb({255, 0, 0, 0, 255, 0, 0, 0, 255});
    if (withTransparency) {
        // The third entry has no alpha of its own: opaque.
        image.transparency = Rgb({10, 20});
    }
    return image;
}

// Goes through the stream constructor, so a refused file surfaces as the exception that
// constructor throws.
zv::RefPtr<Bitmap> Decode(const std::string& png)
{
    zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(png.data(), png.size(), false);
    return zv::NewObject<Bitmap>(stream.Get());
}

struct LoadCase
{
    const char* name;
    std::string png;
    int32_t format;
    Size size;
    std::vector<uint8_t> bytes;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's
// bytes.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class PngLoadTest : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(PngLoadTest, DecodesIntoTheEnginesFormats)
{
    const LoadCase& c = GetParam();
    const auto bitmap = Decode(c.png);
    EXPECT_EQ(c.format, bitmap->GetPixelFormat());
    EXPECT_EQ(c.size, bitmap->GetSize());
    // Loaded images have their top row first in memory, which the expected bytes rely on.
    EXPECT_FALSE(bitmap->IsUpFlow());
    EXPECT_EQ(c.bytes, zvtest::Bytes(*bitmap));
}

// RGB gains an alpha of 255, and palette images become RGBA. One-bit grey widens to 0 or 255 per
// pixel: 0xA0 is 10100000 and gives 255, 0, 255 and five zeros, then the top two bits of 0x40 give
// 0 and 255, the remaining six being padding.
INSTANTIATE_TEST_SUITE_P(
    Png, PngLoadTest,
    ::testing::Values(
        LoadCase{"Rgba", BuildPng(Image(2, 2, 8, 6, Rgb({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}))),
                 PixelFormat::R8G8B8A8, Size(2, 2), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        LoadCase{"Rgb", BuildPng(Image(2, 1, 8, 2, Rgb({1, 2, 3, 4, 5, 6}))), PixelFormat::R8G8B8A8, Size(2, 1),
                 {1, 2, 3, 255, 4, 5, 6, 255}},
        LoadCase{"PaletteWithTransparency", BuildPng(PaletteImage(true)), PixelFormat::R8G8B8A8, Size(3, 1),
                 {0, 0, 255, 255, 255, 0, 0, 10, 0, 255, 0, 20}},
        LoadCase{"PaletteOpaque", BuildPng(PaletteImage(false)), PixelFormat::R8G8B8A8, Size(3, 1),
                 {0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
        LoadCase{"OneBitGrey", BuildPng(Image(10, 1, 1, 0, Rgb({0xA0, 0x40}))), PixelFormat::A8, Size(10, 1),
                 {255, 0, 255, 0, 0, 0, 0, 0, 0, 255}},
        LoadCase{"Grey", BuildPng(Image(3, 1, 8, 0, Rgb({0, 77, 255}))), PixelFormat::A8, Size(3, 1), {0, 77, 255}}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

std::string Truncated()
{
    const std::string png = BuildPng(Image(16, 16, 8, 6, std::string(16 * 16 * 4, '\x5A')));
    // Twenty bytes take away the closing 12-byte IEND chunk and the last 8 bytes of the chunk
    // before it.
    return png.substr(0, png.size() - 20);
}

std::string BadHeaderChecksum()
{
    std::string png = BuildPng(Image(1, 1, 8, 6, Rgb({1, 2, 3, 4})));
    // The signature takes 8 bytes, then come length 4, type 4 and header data 13, so byte 29 is
    // the first of the header's checksum.
    png[29] = static_cast<char>(png[29] ^ 1);
    return png;
}

// A header that claims far more rows than its few bytes could hold.
std::string HugeClaim()
{
    PngImage image = Image(1, 1, 8, 6, Rgb({1, 2, 3, 4}));
    std::string png = BuildPng(image);
    std::string header;
    zv::fuzz::AppendUInt32(header, 100000);
    zv::fuzz::AppendUInt32(header, 100000);
    header += Rgb({8, 6, 0, 0, 0});
    // The old header chunk ends at 8 + 4 + 4 + 13 + 4 = 33. Only it is replaced, and the tiny
    // image data behind it stays.
    return png.substr(0, 8) + zv::fuzz::Chunk("IHDR", header) + png.substr(33);
}

// Valid PNG files of kinds the engine does not load and plainly broken ones must raise the same
// exception type, so a caller has one thing to catch.
TEST(Png, RefusesWhatItDoesNotTake)
{
    // Grey with a transparency chunk is refused, although plain grey loads as A8.
    PngImage greyWithKey = Image(2, 1, 8, 0, Rgb({1, 2}));
    greyWithKey.transparency = Rgb({0, 1});
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"sixteen-bit RGB", BuildPng(Image(1, 1, 16, 2, std::string(6, '\x10')))},
        {"grey with alpha", BuildPng(Image(1, 1, 8, 4, Rgb({1, 2})))},
        {"grey with a transparency key", BuildPng(greyWithKey)},
        {"truncated", Truncated()},
        {"bad header checksum", BadHeaderChecksum()},
        {"huge claim", HugeClaim()},
        {"three bytes", "\x89PN"},
        {"another signature", "GIF89a\x01\x00\x01\x00"},
        {"signature only", zv::fuzz::PngSignature()},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Decode(c.bytes), zv::InvalidFormatException) << c.name;
    }
}

TEST(Png, AFailingStreamRaisesItsOwnException)
{
    const std::string png = BuildPng(Image(4, 4, 8, 6, std::string(64, '\x33')));
    const auto* data = reinterpret_cast<const uint8_t*>(png.data());
    // The faults fall in the 8-byte signature, at the start of the header data at byte 16, and in
    // the checksum just before the 12-byte IEND chunk, so that reading fails early and late.
    for (size_t faultAt : {size_t(2), size_t(16), png.size() - 14}) {
        zv::RefPtr<zv::fuzz::FaultingStream> stream(new zv::fuzz::FaultingStream(data, png.size(), faultAt), false);
        // The stream's own exception type must come through the decoder, not be turned into a
        // format error.
        EXPECT_THROW(Bitmap bitmap(stream.Get()), zv::fuzz::StreamFault) << faultAt;
        // Whatever references the failed constructor took on the stream must have been given back;
        // only the test's own is left.
        EXPECT_EQ(1, stream->GetReferenceCount());
    }
}

// A flat two-colour picture stored with one bit per pixel: the smallest
// file for its size, and 32 times its rows once expanded to RGBA.
std::string FlatBitImage(uint32_t width, uint32_t height)
{
    PngImage image = Image(width, height, 1, 3, std::string());
    image.palette = Rgb({0, 0, 0, 255, 255, 255});
    // The row size follows from the width and depth already set above. Zero bits make every pixel
    // palette entry 0, black.
    image.rows.assign(zv::fuzz::PngRowBytes(image) * height, '\0');
    return BuildPng(image);
}

TEST(Png, SizesNoTextureTakesAreRefusedBeforeDecoding)
{
    // 16384 x 16384 in about 32 KB would be 1 GiB of RGBA pixels.
    const std::string huge = FlatBitImage(16384, 16384);
    // Makes sure the file is really small: its rows take 2048 * 16384 bytes, 32 MiB, before
    // compression.
    EXPECT_LT(huge.size(), 40000u);
    struct Case
    {
        const char* name;
        std::string png;
        std::string message;
    };
    // The first two stay within the side limit and fail on decoded size, 8192 * 8192 * 4 =
    // 268435456 bytes. The last two would decode into little and fail on a single side of 16385.
    // As all raise one type, the message tells which check refused them.
    const Case cases[] = {
        {"1-bit 16384 x 16384", huge,
         "A PNG image of 16384 x 16384 pixels would decode into 1073741824 bytes from a file of " +
             std::to_string(huge.size()) + " bytes"},
        {"1-bit 8192 x 8192", FlatBitImage(8192, 8192), "8192 x 8192 pixels would decode into 268435456 bytes"},
        {"wider than a texture", BuildPng(Image(16385, 1, 8, 0, std::string(16385, '\x7F'))),
         "A PNG image of 16385 x 1 pixels is larger than the largest texture, 16384 x 16384."},
        {"taller than a texture", BuildPng(Image(1, 16385, 8, 0, std::string(16385, '\x7F'))),
         "1 x 16385 pixels is larger than the largest texture"},
    };
    for (const Case& c : cases) {
        // Stays in place when nothing is thrown, so the search below fails with a readable text.
        std::string message = "nothing raised";
        try {
            Decode(c.png);
        } catch (const zv::InvalidFormatException& e) {
            message = e.GetMessage();
        }
        EXPECT_NE(std::string::npos, message.find(c.message)) << c.name << ": " << message;
    }

    // At the limit, and a flat bit image of 16 MiB, still load.
    const auto wide = Decode(BuildPng(Image(16384, 1, 8, 0, std::string(16384, '\x7F'))));
    // A side of exactly 16384 is allowed.
    EXPECT_EQ(Size(16384, 1), wide->GetSize());
    const auto flat = Decode(FlatBitImage(2048, 2048));
    EXPECT_EQ(Size(2048, 2048), flat->GetSize());
    // The last pixel shows that decoding reached the end: palette entry 0 with full alpha.
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 255}), zvtest::PixelBytes(*flat, 2047, 2047));
}

TEST(Png, NullArgumentsAndMissingFiles)
{
    // The casts choose between the stream and the path constructor, which a bare null would leave
    // ambiguous.
    EXPECT_THROW(Bitmap(static_cast<zv::Stream*>(nullptr)), zv::ArgumentException);
    EXPECT_THROW(Bitmap(static_cast<const char*>(nullptr)), zv::ArgumentException);
    zvtest::TempDirectory directory;
    const std::string missing = directory.Path("missing.png");
    EXPECT_THROW(Bitmap bitmap(missing.c_str()), zv::FileNotFoundException);
    const auto bitmap = zvtest::MakeBitmap(1, 1, PixelFormat::R8G8B8A8);
    EXPECT_THROW(bitmap->Save(nullptr), zv::ArgumentException);
}

// A name with 日本 where the code page holds it, else with an accented
// letter, so that every code page the tests run in sees a name beyond ASCII.
std::string NonAsciiName(const char* suffix)
{
    const zv::WChar* candidates[] = {ZV_W("\x65E5\x672C"), ZV_W("\x00E9t\x00E9")};
    for (const zv::WChar* candidate : candidates) {
        const zv::StringW wide(candidate);
        const zv::String narrow = wide.ToStringA();
        // A character the code page lacks does not survive the way there and back, so only a name
        // that does is used.
        if (narrow.ToStringW() == wide) {
            return std::string(narrow.c_str()) + suffix;
        }
    }
    // Reached when neither candidate survives; the test then runs with an ASCII name.
    return std::string("plain") + suffix;
}

class PngSaveTest : public ::testing::Test
{
protected:
    // Writes and reads by the same path, so a test compares what came back with what it saved.
    zv::RefPtr<Bitmap> SaveAndLoad(const Bitmap& bitmap, const std::string& name)
    {
        const std::string path = mDirectory.Path(name);
        bitmap.Save(path.c_str());
        return zv::NewObject<Bitmap>(path.c_str());
    }

    zvtest::TempDirectory mDirectory;
};

TEST_F(PngSaveTest, RoundTripsRgba)
{
    const auto bitmap = zvtest::MakeBitmap(3, 2, PixelFormat::R8G8B8A8);
    for (int i = 0; i < 6; ++i) {
        // The first pixel has alpha 0 but blue 255, so colour under full transparency must survive
        // too; the last, i = 5, is (200, 7, 250, 250) at x = 2, y = 1.
        bitmap->SetPixel(i % 3, i / 3, zv::Color(static_cast<uint8_t>(i * 40), 7, static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 50)));
    }
    const auto loaded = SaveAndLoad(*bitmap, "rgba.png");
    EXPECT_TRUE(loaded->Equals(bitmap.Get()));
}

TEST_F(PngSaveTest, OpaqueBlueFirstPixelsAndUpFlowRows)
{
    const auto bitmap = zvtest::MakeBitmap(1, 2, PixelFormat::B8G8R8X8, true);
    // The unused fourth byte is 0 here and must come back as alpha 255, while blue and red change
    // places: 4, 5, 6 is read as 6, 5, 4.
    const uint8_t bytes[8] = {1, 2, 3, 0, 4, 5, 6, 0};
    bitmap->CopyRawData(bytes, 8);
    const auto loaded = SaveAndLoad(*bitmap, "bgrx.png");
    // The last memory row of an up-flow bitmap is the image's first.
    EXPECT_EQ(std::vector<uint8_t>({6, 5, 4, 255, 3, 2, 1, 255}), zvtest::Bytes(*loaded));
}

TEST_F(PngSaveTest, NonAsciiFileName)
{
    const auto bitmap = zvtest::MakeBitmap(2, 1, PixelFormat::B8G8R8A8);
    bitmap->SetPixel(1, 0, zv::Color(9, 8, 7, 6));
    const std::string name = NonAsciiName(".png");
    const auto loaded = SaveAndLoad(*bitmap, name);
    // The BGRA bitmap comes back in RGBA order, and the pixel that was never set reads as four
    // zeros.
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 0, 0, 9, 8, 7, 6}), zvtest::Bytes(*loaded));
    // Asks for the file by name as well, since saving and loading could agree on a wrongly
    // converted one.
    EXPECT_TRUE(zv::FileSystem::ExistsFile(mDirectory.Path(name).c_str()));
}

TEST_F(PngSaveTest, FormatsWithoutRgbaFormRaiseAndWriteNothing)
{
    for (int32_t format : {PixelFormat::A1, PixelFormat::A8, PixelFormat::R8G8B8X8, PixelFormat::R32G32B32A32_Float,
                           PixelFormat::Unknown}) {
        const std::string path = mDirectory.Path("refused.png");
        EXPECT_THROW(zvtest::MakeBitmap(1, 1, format)->Save(path.c_str()), zv::InvalidFormatException) << format;
        // The format has to be refused before the file is created, or an empty one would be left
        // behind.
        EXPECT_FALSE(zvtest::FileExists(path));
    }
}

TEST_F(PngSaveTest, UnwritablePathsRaiseIOException)
{
    const auto bitmap = zvtest::MakeBitmap(1, 1, PixelFormat::R8G8B8A8);
    // The parent directory does not exist, and saving must not create it.
    const std::string noDirectory = mDirectory.Path("absent") + static_cast<char>(zv::PathTraits::DirectorySeparatorChar) + "x.png";
    EXPECT_THROW(bitmap->Save(noDirectory.c_str()), zv::IOException);
    // The path names an existing directory, which cannot be opened as a file.
    EXPECT_THROW(bitmap->Save(mDirectory.Path().c_str()), zv::IOException);
    // libpng refuses an empty image while writing; the file is closed.
    const std::string empty = mDirectory.Path("empty.png");
    EXPECT_THROW(zvtest::MakeBitmap(0, 0, PixelFormat::R8G8B8A8)->Save(empty.c_str()), zv::IOException);
    // On Windows an open handle can keep a file from being deleted, so this also checks that the
    // failed save closed it.
    zv::FileSystem::Delete(empty.c_str());
    EXPECT_FALSE(zvtest::FileExists(empty));
}

}  // namespace
