#include "../core/IOTestSupport.h"
#include "../fuzz/PngChunks.h"
#include "AllocationLoop.h"
#include "FailingAllocator.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "IO/FileSystem.h"
#include "IO/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <ostream>
#include <string>

// The PNG reader and writer with the first, the second, ... allocation
// failing, until a run makes no failing allocation. libpng allocates
// through the engine's allocator too, so its failures are among them. Every
// run must end with the clean run's result (the refusal of a broken image
// included) or with std::bad_alloc / zv::OutOfMemoryException, give back
// every block, and leave the caller's stream with the references it had.

namespace {

using zv::fuzz::BuildPng;
using zv::fuzz::PngImage;

enum class Source
{
    Memory,
    File,
    Save,
};

struct PngCase
{
    const char* name;
    Source source;
    PngImage image;
    size_t cut;
};

void PrintTo(const PngCase& c, std::ostream* out)
{
    *out << c.name;
}

PngImage Image(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType)
{
    PngImage image;
    image.width = width;
    image.height = height;
    image.bitDepth = bitDepth;
    image.colorType = colorType;
    const size_t bytes = zv::fuzz::PngRowBytes(image) * height;
    for (size_t i = 0; i < bytes; ++i) {
        image.rows += static_cast<char>(i * 29 + 3);
    }
    if (colorType == 3) {
        for (int i = 0; i < 256 * 3; ++i) {
            image.palette += static_cast<char>(i);
        }
        image.transparency = std::string("\x00\x40\x80", 3);
    }
    return image;
}

const PngCase kCases[] = {
    {"Rgba", Source::Memory, Image(24, 16, 8, 6), 0},
    {"Rgb", Source::Memory, Image(24, 16, 8, 2), 0},
    {"PaletteWithTransparency", Source::Memory, Image(24, 16, 8, 3), 0},
    {"OneBitGrey", Source::Memory, Image(33, 5, 1, 0), 0},
    {"Truncated", Source::Memory, Image(24, 16, 8, 6), 30},
    {"RgbaFile", Source::File, Image(9, 7, 8, 6), 0},
    {"Save", Source::Save, Image(9, 7, 8, 6), 0},
};

class PngAllocationTest : public ::testing::TestWithParam<PngCase>
{
protected:
    void SetUp() override
    {
        const PngCase& c = GetParam();
        mPng = BuildPng(c.image);
        mPng.resize(mPng.size() - c.cut);
        mStream = zv::MemoryStream::Create(mPng.data(), mPng.size(), false);
        mFilePath = mDirectory.Path("image.png");
        mSavePath = mDirectory.Path("saved.png");
        zv::FileSystem::WriteAllBytes(mFilePath.c_str(), mPng.data(), mPng.size());
        if (c.source == Source::Save) {
            mDecoded = zv::NewObject<zv::Bitmap>(mStream.Get());
        }
    }

    void TearDown() override
    {
        mDecoded = nullptr;
        mStream = nullptr;
    }

    // Appends without allocating into a string with room reserved.
    static void Describe(const zv::Bitmap& bitmap, std::string& out)
    {
        char head[64];
        std::snprintf(head, sizeof(head), "%dx%d format %d:", bitmap.GetSize().width, bitmap.GetSize().height,
                      static_cast<int>(bitmap.GetPixelFormat()));
        out.append(head);
        out.append(reinterpret_cast<const char*>(bitmap.GetBitmapBuffer().GetConstData()), bitmap.GetByteCount());
    }

    // The decoded bitmap is described and released before the blocks are
    // counted.
    zvtest::RunResult Run(long failAt)
    {
        mStream->Seek(0, zv::SeekOrigin::Begin);
        const PngCase& c = GetParam();
        zvtest::RunResult result = zvtest::RunFailingAt(failAt, [&](std::string& digest) {
            try {
                if (c.source == Source::Save) {
                    mDecoded->Save(mSavePath.c_str());
                } else {
                    zv::RefPtr<zv::Bitmap> bitmap = c.source == Source::File
                                                        ? zv::NewObject<zv::Bitmap>(mFilePath.c_str())
                                                        : zv::NewObject<zv::Bitmap>(mStream.Get());
                    Describe(*bitmap, digest);
                }
            } catch (const zv::InvalidFormatException&) {
                digest.append("InvalidFormatException");
            }
        });
        if (result.outcome == zvtest::Outcome::Completed && c.source == Source::Save) {
            Describe(*zv::NewObject<zv::Bitmap>(mSavePath.c_str()), result.digest);
        }
        return result;
    }

    std::string mPng;
    zv::RefPtr<zv::MemoryStream> mStream;
    zv::RefPtr<zv::Bitmap> mDecoded;
    zvtest::TempDirectory mDirectory{"zvalloc-png-"};
    std::string mFilePath;
    std::string mSavePath;
};

TEST_P(PngAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    zvtest::RunResult clean;
    zvtest::ExpectEachFailingRun([this](long failAt) { return Run(failAt); },
                                 [this] { EXPECT_EQ(1, mStream->GetReferenceCount()); }, clean);
    if (!HasFatalFailure()) {
        RecordProperty("allocations", static_cast<int>(clean.allocations));
    }
}

INSTANTIATE_TEST_SUITE_P(alloc, PngAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PngCase>& info) { return std::string(info.param.name); });

// The image with one more chunk after its header.
std::string WithChunkAfterHeader(const PngImage& image, const std::string& chunk)
{
    std::string png = BuildPng(image);
    const size_t afterHeader = 8 + 12 + 13;
    return png.insert(afterHeader, chunk);
}

// Ancillary chunks that claim or inflate to far more than an image needs:
// the reader asks for no block near their size, and an image that is whole
// without them still loads.
TEST(PngChunkSizeTest, ChunksBeyondAnyImageNeedAskForNoBlockOfTheirSize)
{
    const PngImage image = Image(6, 2, 8, 6);
    std::string splt2GiB;
    zv::fuzz::AppendUInt32(splt2GiB, 0x7FFFFFFFu);
    splt2GiB += "sPLT";
    splt2GiB += std::string(8, 'B');
    const std::string inflatesTo24MiB =
        zv::fuzz::Chunk("zTXt", std::string("Comment\0\0", 9) + zv::fuzz::Deflate(std::string(24 << 20, 'z')));
    const struct
    {
        const char* name;
        std::string png;
        bool loads;
    } cases[] = {
        // libpng warns of the length and allocated all of it before reading.
        {"a palette suggestion of 2 GiB in a file of about 100 bytes", WithChunkAfterHeader(image, splt2GiB), false},
        {"a comment that inflates to 24 MiB", WithChunkAfterHeader(image, inflatesTo24MiB), true},
    };
    constexpr size_t MaxBlock = 16u << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zv::RefPtr<zv::MemoryStream> stream = zv::MemoryStream::Create(c.png.data(), c.png.size(), false);
        bool loaded = false;
        bool refused = false;
        size_t largest = 0;
        {
            zvtest::FailingAllocator counting(0);
            try {
                zv::RefPtr<zv::Bitmap> bitmap = zv::NewObject<zv::Bitmap>(stream.Get());
                loaded = bitmap->GetSize().width == 6 && bitmap->GetSize().height == 2;
            } catch (const zv::InvalidFormatException&) {
                refused = true;
            }
            largest = counting.GetLargestRequest();
        }
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(refused, !c.loads);
        EXPECT_LE(largest, MaxBlock);
    }
}

}  // namespace
