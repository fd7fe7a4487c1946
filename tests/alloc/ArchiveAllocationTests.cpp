/*
 * Writes a small package to a temporary directory, then opens and reads it repeatedly while one
 * chosen allocation fails. Each run condenses what it read, or the refusal it met, into a text
 * digest that is compared with that of an undisturbed run. Whatever the test itself needs during a
 * run is set up beforehand or kept in fixed storage, so that the counted allocations belong to the
 * engine calls and the arguments built for them.
 */
#include "FailingAllocator.h"

#include "ArchiveWriter.h"

#include "Base/Exception.h"
#include "IO/Archive.h"
#include "IO/FileManager.h"
#include "IO/PathTraits.h"
#include "IO/Stream.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <typeinfo>
#include <vector>

// Opening a package and reading every entry with the first, the second, ...
// allocation failing: each run ends with the clean run's result (its
// refusal included, for a damaged package) or with std::bad_alloc /
// zv::OutOfMemoryException, and gives back every block it took.

namespace {

using Bytes = std::vector<uint8_t>;

struct PackageCase
{
    const char* name;
    const char* password;
    std::function<Bytes()> makeImage;
};

// Bytes wrap at 256: index 16 gives 208 + 1 = 209, index 20 gives 260 + 1 = 261, stored as 5.
Bytes Pattern(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 16);
    }
    return bytes;
}

// The entries cover a short one, one in a subdirectory, an empty one and one whose name climbs out
// of its directory.
zvpack::ArchiveWriter SampleWriter()
{
    zvpack::ArchiveWriter writer;
    writer.AddEntry({'a', '.', 't', 'x', 't'}, Pattern(5));
    writer.AddEntry({'s', 'u', 'b', '/', 'b', '.', 'b', 'i', 'n'}, Pattern(70));
    writer.AddEntry({'e', 'm', 'p', 't', 'y'}, Bytes());
    writer.AddEntry({'.', '.', '/', 'o', 'u', 't'}, Pattern(3));
    return writer;
}

const PackageCase kCases[] = {
    {"Enciphered", "secret", [] { return SampleWriter().Build("secret"); }},
    {"Plain", "", [] { return SampleWriter().Build(""); }},
    {"DamagedCount", "",
     [] {
         Bytes image = SampleWriter().BuildPlain();
         image[image.size() - 16] = 0x40;  // more entries than written
         return image;
     }},
};

// Fixed storage: nothing is allocated for it while a failure is armed.
struct RunResult
{
    bool outOfMemory = false;
    bool failed = false;
    char digest[512] = {};
    long allocations = 0;
    long liveBlockDelta = 0;
};

void Append(char* digest, const char* format, unsigned long a, unsigned long b)
{
    // Appends behind the existing text. The 512 must equal the size of RunResult::digest; snprintf
    // cuts off what does not fit and still terminates the text.
    const size_t used = std::char_traits<char>::length(digest);
    std::snprintf(digest + used, 512 - used, format, a, b);
}

class ArchiveAllocationTest : public ::testing::TestWithParam<PackageCase>
{
protected:
    // Throws once before any run, so that what the first exception loads for the whole process is
    // not counted as a block left behind.
    static void SetUpTestSuite()
    {
        try {
            ZV_THROW(zv::InvalidOperationException("Loads the back-trace symbols."));
        } catch (const zv::InvalidOperationException&) {
        }
    }

    void SetUp() override
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        // The case name and the clock value keep the directories of different cases and test runs
        // apart.
        mDirectory = std::filesystem::temp_directory_path() /
                     (std::string("zvalloc-archive-") + GetParam().name + "-" + std::to_string(stamp));
        std::filesystem::create_directories(mDirectory);
        mPackage = (mDirectory / "pack.dat").string();
        const Bytes image = GetParam().makeImage();
        std::FILE* file = std::fopen(mPackage.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fwrite(image.data(), 1, image.size(), file);
        std::fclose(file);
        // Sized here, outside the counted part of Run, and larger than the biggest entry of 70
        // bytes, so one read can take an entry whole.
        mBuffer.resize(256);
    }

    void TearDown() override
    {
        std::error_code error;
        // With the error code overload, a directory that cannot be removed does not throw out of
        // the teardown.
        std::filesystem::remove_all(mDirectory, error);
    }

    // Makes one full pass with allocation failAt failing; 0 lets every allocation through.
    RunResult Run(long failAt)
    {
        RunResult result;
        zvtest::FailingAllocator failing(failAt);
        try {
            // Declared inside the try block, so the archive and its streams are released on every
            // way out before the live blocks are counted below.
            zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
            archive->Open(zv::PathName(mPackage.c_str()), zv::String(GetParam().password));
            for (const auto& item : archive->GetEntries()) {
                zv::RefPtr<zv::Stream> stream;
                archive->TryCreateStream(item.first, &stream, false);
                const size_t read = stream->Read(mBuffer.data(), mBuffer.size());
                unsigned long sum = 0;
                for (size_t i = 0; i < read; ++i) {
                    // Order matters to this sum: the bytes 0, 13, 26 give 0, then 13, then 13 * 31
                    // + 26 = 429, and the digest gains "3:429 ".
                    sum = sum * 31 + mBuffer[i];
                }
                Append(result.digest, "%lu:%lu ", static_cast<unsigned long>(read), sum);
            }
        } catch (const std::bad_alloc&) {
            result.outOfMemory = true;
        } catch (const zv::OutOfMemoryException&) {
            result.outOfMemory = true;
        } catch (const zv::Exception& e) {
            // The refusal is added behind the entries already read, so both the point of failure
            // and the exception's type must match the clean run.
            const size_t used = std::char_traits<char>::length(result.digest);
            std::snprintf(result.digest + used, sizeof(result.digest) - used, "refused: %s", typeid(e).name());
        }
        result.allocations = failing.GetAllocationCount();
        result.liveBlockDelta = failing.GetLiveBlockDelta();
        result.failed = failing.HasFailed();
        return result;
    }

    std::filesystem::path mDirectory;
    std::string mPackage;
    Bytes mBuffer;
};

TEST_P(ArchiveAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    // The first run is discarded: it may create objects that stay for the whole process, which
    // would distort the count of the second.
    Run(0);
    const RunResult clean = Run(0);
    ASSERT_FALSE(clean.outOfMemory);
    ASSERT_GT(clean.allocations, 0);
    // An empty digest would mean that nothing was read or refused, and the comparisons below would
    // prove nothing.
    ASSERT_STRNE("", clean.digest);
    EXPECT_EQ(0, clean.liveBlockDelta);
    RecordProperty("allocations", static_cast<int>(clean.allocations));
    // Handling a failure may allocate more than the clean run did, so the loop may go past the
    // clean count: 100 allocations allow 464 runs.
    const long limit = clean.allocations * 4 + 64;
    long failAt = 1;
    for (; failAt <= limit; ++failAt) {
        const RunResult run = Run(failAt);
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " of " + std::to_string(clean.allocations));
        if (!run.outOfMemory) {
            EXPECT_STREQ(clean.digest, run.digest) << "a run with a failed allocation read something else";
        } else {
            EXPECT_TRUE(run.failed);
        }
        EXPECT_EQ(0, run.liveBlockDelta) << "blocks left behind";
        // A run in which nothing failed means failAt has passed the last allocation, so every
        // position has been tried. The loop also stops at the first failed check.
        if (::testing::Test::HasFailure() || !run.failed) {
            break;
        }
    }
    // Running through every attempt leaves failAt at limit + 1, which fails here.
    EXPECT_LT(failAt, limit);
}

INSTANTIATE_TEST_SUITE_P(alloc, ArchiveAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PackageCase>& info) { return info.param.name; });

}  // namespace
