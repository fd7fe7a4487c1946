/*
 * Builds packages by hand with an entry of 2 GiB or almost 4 GiB and checks what Archive does with
 * them. The writer places each header by its offset and leaves the large entry's data as a hole.
 * One package must open and read correctly beyond the 2 GiB mark, the other must be refused by
 * Open.
 */
#include "ArchiveTestSupport.h"

#include "ArchiveFormat.h"

#include "Base/Exception.h"
#include "IO/Archive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace {

using iotest::Bytes;

// A plain package whose first entry "a" holds firstSize zero bytes, left as
// a hole of the file, followed by entry "b" with 16 bytes of its own.
void WriteSparsePackage(const std::string& path, uint64_t firstSize, const Bytes& second)
{
    using zv::ArchiveFormat::DataAreaSize;
    // A 16-byte header with two 32-bit fields: 1 and the data size before an entry's name, or 2
    // and 0 to end the package.
    auto block = [](uint32_t first, uint32_t second) {
        Bytes bytes(16, 0);
        zv::ArchiveFormat::WriteUInt32(bytes.data(), first);
        zv::ArchiveFormat::WriteUInt32(bytes.data() + 4, second);
        return bytes;
    };
    Bytes name(16, 0);
    std::ofstream out(path, std::ios::binary);
    // Seeking past the end and writing there leaves a gap that reads as zeros, which is what forms
    // the data of "a".
    auto put = [&](uint64_t at, const Bytes& bytes) {
        out.seekp(static_cast<std::streamoff>(at));
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    Bytes head(16, 0);
    head[0] = 'z';
    head[1] = 'v';
    head[2] = 'a';
    head[3] = ' ';
    put(0, head);
    put(16, Bytes(std::begin(zv::ArchiveFormat::KeyCheck), std::end(zv::ArchiveFormat::KeyCheck)));
    put(32, block(1, static_cast<uint32_t>(firstSize)));
    name[0] = 'a';
    put(48, name);
    // The data of "a" starts at 64, after four 16-byte blocks: head, key check, entry header and
    // name.
    const uint64_t secondHeader = 64 + DataAreaSize(firstSize);
    put(secondHeader, block(1, static_cast<uint32_t>(second.size())));
    name[0] = 'b';
    put(secondHeader + 16, name);
    put(secondHeader + 32, second);
    put(secondHeader + 32 + DataAreaSize(second.size()), block(2, 0));
    ASSERT_TRUE(out.good());
}

// Offsets beyond 2 GiB are sought with 64 bits; the files are sparse, so
// nothing near their size is written.
TEST(LargePackage, EntryBeyondTwoGiBReads)
{
    iotest::TempDirectory dir;
    const std::string path = dir.Path("big.dat");
    const Bytes second = iotest::Pattern(16, 3);
    // 0x80000010 is 2 GiB plus 16 bytes, so the header of "b" lies beyond what a signed 32-bit
    // offset can express.
    WriteSparsePackage(path, 0x80000010u, second);
    zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
    archive->Open(zv::PathName(path.c_str()), zv::String(""));
    zv::RefPtr<zv::Stream> stream;
    ASSERT_TRUE(archive->TryCreateStream(zv::PathName((dir.Path() + "/big/b").c_str()), &stream, false));
    EXPECT_EQ(second, iotest::ReadAll(*stream));
    ASSERT_TRUE(archive->TryCreateStream(zv::PathName((dir.Path() + "/big/a").c_str()), &stream, false));
    // Exactly 16 bytes of "a" remain after this position.
    stream->Seek(0x80000000LL, zv::SeekOrigin::Begin);
    EXPECT_EQ(Bytes(16, 0), iotest::ReadAll(*stream));
}

TEST(LargePackage, EntriesPastFourGiBAreRefused)
{
    iotest::TempDirectory dir;
    const std::string path = dir.Path("huge.dat");
    // The size is 16 bytes short of 4 GiB and still fits its 32-bit field, but the 64 bytes before
    // the data push "b" past 4 GiB.
    WriteSparsePackage(path, 0xFFFFFFF0u, iotest::Pattern(16));
    zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
    try {
        archive->Open(zv::PathName(path.c_str()), zv::String(""));
        ADD_FAILURE() << "opened";
    } catch (const zv::InvalidFormatException& e) {
        EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find("4 GiB")) << e.GetMessage();
    }
}

}  // namespace
