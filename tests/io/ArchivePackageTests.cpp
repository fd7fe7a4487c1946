/*
 * Writes packages with ArchiveWriter into temporary folders, opens them through Archive or
 * FileManager, and checks what can be read and what is refused. A package data/pack.dat serves its
 * entries as if they lay in a folder data/pack. Tests that damage a package rely on its layout: 32
 * bytes at the front, then for each entry a 16-byte header, the name and the data, both filled up
 * to 16-byte blocks, and last a 16-byte block with the entry count. Offsets in these tests are
 * worked out from that layout, so a change of format means changing them too.
 */
#include "ArchiveTestSupport.h"

#include "Base/Exception.h"
#include "IO/Archive.h"
#include "IO/FileManager.h"

#include <gtest/gtest.h>

#include "ArchiveFormat.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using iotest::Bytes;
using iotest::Name;
using iotest::TempDirectory;
using iotest::W;

// The name goes to the writer as given, so tests can also store names that the reader has to leave
// out.
struct PackageEntry
{
    Name name;
    Bytes data;
};

// Writes data/pack.dat with the entries under the password.
std::string WritePackage(const TempDirectory& dir, const std::vector<PackageEntry>& entries,
                         const std::string& password, const std::string& name = "data/pack.dat")
{
    // Entries are stored in the order given, which decides which of two equal paths is served.
    zvpack::ArchiveWriter writer;
    for (const PackageEntry& entry : entries) {
        writer.AddEntry(entry.name, entry.data);
    }
    dir.WriteBytes(name, writer.Build(password));
    return dir.Path(name);
}

zv::RefPtr<zv::FileManager> MakeManager(zv::FileAccessPriority priority)
{
    zv::FileManager::ConfigData data;
    data.accessPriority = priority;
    return zv::NewObject<zv::FileManager>(data);
}

// One read through the file manager: the query path (below the temporary
// folder), where the read starts, how much it asks for, and the entry bytes
// it must return from that position on.
struct ReadCase
{
    const char* label;
    const char* path;
    int64_t seekTo;
    size_t count;
    // Points at a local of the test, which has to outlive the table; the same goes for path where
    // it is built at run time.
    const Bytes* entry;
    size_t expectedCount;
};

// The parameter is the password the package is written with.
class ArchiveReadTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ArchiveReadTest, EntriesReadBackThroughTheFileManager)
{
    const std::string writePassword = GetParam();
    // Opened with a password whose first 16 bytes match: the rest does
    // not take part in the key.
    const std::string openPassword = writePassword.size() > 16 ? writePassword.substr(0, 16) + "QRST" : writePassword;
    const Bytes five = iotest::MakeBytes("hello");
    const Bytes forty = iotest::Pattern(40);
    const Bytes empty;
    const Bytes afterEmpty = iotest::Pattern(33, 9);
    const Bytes eight = iotest::MakeBytes("eight units");
    const Bytes nine = iotest::MakeBytes("nine units");
    const Bytes image = iotest::Pattern(300, 5);
    const Bytes foreign = iotest::MakeBytes("beyond ASCII");
    const Name foreignName = iotest::NonAsciiName();
    // Stops the test if the helper found no name to use, since the last case would then check
    // nothing.
    ASSERT_FALSE(foreignName.empty());

    TempDirectory dir;
    WritePackage(dir,
                 {{W("five.bin"), five},
                  {W("forty.bin"), forty},
                  {W("empty.bin"), empty},
                  {W("after.bin"), afterEmpty},
                  {W("12345678"), eight},
                  {W("123456789"), nine},
                  {W("img\\a.png"), image},
                  {foreignName, foreign}},
                 writePassword);
    // Nothing is written to a real data/pack folder, so the reads below can be served by the
    // package alone.
    zv::RefPtr<zv::FileManager> manager = MakeManager(zv::FileAccessPriority::ArchiveOnly);
    manager->RegisterArchive(zv::PathName(dir.Path("data/pack.dat").c_str()), zv::String(openPassword.c_str()));

    const std::string foreignPath = "data/pack/" + iotest::Narrow(foreignName);
    // Expected counts are what is left of the entry, cut to the request: 40 bytes read from 35
    // leave 5, and 300 read from 17 leave 283. Ten bytes from 14 cover 14 to 23 and so cross the
    // block border at 16, which means deciphering two blocks for one read.
    const ReadCase cases[] = {
        {"5-byte entry read past its end", "data/pack/five.bin", 0, 100, &five, 5},
        {"10 bytes at 14 span two blocks", "data/pack/forty.bin", 14, 10, &forty, 10},
        {"a read from inside the last block", "data/pack/forty.bin", 35, 16, &forty, 5},
        {"zero-length entry", "data/pack/empty.bin", 0, 16, &empty, 0},
        {"entry after the empty one's padding block", "data/pack/after.bin", 0, 64, &afterEmpty, 33},
        {"name of 8 units, one block", "data/pack/12345678", 0, 64, &eight, eight.size()},
        {"name of 9 units, two blocks", "data/pack/123456789", 0, 64, &nine, nine.size()},
        {"other case and separators", "DATA/PACK/IMG/A.PNG", 0, 1000, &image, 300},
        {"a step undone by ..", "data/pack/sub/../img/a.png", 17, 1000, &image, 283},
        {"name beyond ASCII", foreignPath.c_str(), 0, 64, &foreign, foreign.size()},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string path = dir.Path() + "/" + c.path;
        ASSERT_TRUE(manager->ExistsFile(path.c_str()));
        zv::RefPtr<zv::Stream> stream = manager->CreateFileStream(path.c_str(), false);
        EXPECT_TRUE(stream->CanRead());
        EXPECT_FALSE(stream->CanWrite());
        EXPECT_EQ(static_cast<int64_t>(c.entry->size()), stream->GetLength());
        stream->Seek(c.seekTo, zv::SeekOrigin::Begin);
        // Filled with a pattern, so bytes that the read claims but did not write do not pass as
        // zeros.
        Bytes got(c.count + 1, 0xEE);
        ASSERT_EQ(c.expectedCount, stream->Read(got.data(), c.count));
        got.resize(c.expectedCount);
        EXPECT_EQ(Bytes(c.entry->begin() + c.seekTo, c.entry->begin() + c.seekTo + c.expectedCount), got);
        // The position moves by the bytes delivered, not by the bytes asked for.
        EXPECT_EQ(static_cast<int64_t>(c.seekTo + c.expectedCount), stream->GetPosition());

        uint8_t byte = 0;
        // Reading at the end gives 0 and is no error. The longest entry has 300 bytes, so a step
        // of 1000 either way leaves every entry and shows the clamping.
        stream->Seek(0, zv::SeekOrigin::End);
        EXPECT_EQ(0u, stream->Read(&byte, 1)) << "at the end";
        stream->Seek(-1000, zv::SeekOrigin::Current);
        EXPECT_EQ(0, stream->GetPosition()) << "clamped to the start";
        stream->Seek(1000, zv::SeekOrigin::Begin);
        EXPECT_EQ(static_cast<int64_t>(c.entry->size()), stream->GetPosition()) << "clamped to the end";
    }
}

INSTANTIATE_TEST_SUITE_P(Passwords, ArchiveReadTest, ::testing::Values("", "0123456789abcdefXYZW"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not be empty, so the parameter itself cannot serve
                             // as the name.
                             return std::string(info.param).empty() ? std::string("NoPassword")
                                                                    : std::string("Password20");
                         });

TEST(ArchivePackage, PlainPackageHoldsItsBytesUnenciphered)
{
    TempDirectory dir;
    const Bytes data = iotest::MakeBytes("readable in the file");
    const std::string path = WritePackage(dir, {{W("a.txt"), data}}, "");
    std::string contents;
    {
        // The block closes this stream before the archive opens the same file.
        std::ifstream input(path, std::ios::binary);
        contents.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    }
    EXPECT_NE(std::string::npos, contents.find("readable in the file"));

    zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
    archive->Open(zv::PathName(path.c_str()), zv::String(""));
    zv::RefPtr<zv::Stream> stream;
    ASSERT_TRUE(archive->TryCreateStream(zv::PathName((dir.Path() + "/data/pack/a.txt").c_str()), &stream, true));
    EXPECT_EQ(data, iotest::ReadAll(*stream));
}

TEST(ArchivePackage, CountZeroOpensWithNoEntries)
{
    TempDirectory dir;
    // The package consists of the front blocks and the count block alone, the smallest that still
    // opens.
    const std::string path = WritePackage(dir, {}, "secret");
    zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
    archive->Open(zv::PathName(path.c_str()), zv::String("secret"));
    EXPECT_TRUE(archive->GetEntries().empty());
    EXPECT_FALSE(archive->ExistsFile(zv::PathName((dir.Path() + "/data/pack/a").c_str())));
}

TEST(ArchivePackage, StreamOutlivesTheFileManager)
{
    TempDirectory dir;
    const Bytes data = iotest::Pattern(100);
    WritePackage(dir, {{W("a.bin"), data}}, "pw");
    // Declared outside the block so that it is the only thing left once the manager is gone. The
    // stream has to keep alive whatever it reads from.
    zv::RefPtr<zv::Stream> stream;
    {
        zv::RefPtr<zv::FileManager> manager = MakeManager(zv::FileAccessPriority::ArchiveFirst);
        manager->RegisterArchive(zv::PathName(dir.Path("data/pack.dat").c_str()), zv::String("pw"));
        stream = manager->CreateFileStream((dir.Path() + "/data/pack/a.bin").c_str());
    }
    EXPECT_EQ(data, iotest::ReadAll(*stream));
}

// Every refusal leaves the search list as it was: the plain file system.
TEST(ArchivePackage, PackagesThatCannotOpenAreNotRegistered)
{
    // Sets up one real package, a text file long enough to reach the magic check, and a folder.
    // The cases below fail on these in different ways, and a folder is reported like a missing
    // file.
    TempDirectory dir;
    WritePackage(dir, {{W("a.txt"), iotest::MakeBytes("a")}}, "right");
    dir.WriteFile("data/notpack.dat", "this is not a package, just some longer text");
    dir.WriteFile("data/dirpack/x.txt", "x");
    struct Case
    {
        const char* label;
        const char* package;
        const char* password;
        // A predicate, because the cases differ in exception class and in the text they look for.
        std::function<bool(const zv::Exception&)> expected;
    };
    // Each message names the package it is about.
    auto names = [&](const zv::Exception& e, const char* package) {
        // Looks for the full path, so the bare file name in the message would not be enough.
        return std::string(e.GetMessage()).find(dir.Path(package)) != std::string::npos;
    };
    const Case cases[] = {
        {"missing package", "data/missing.dat", "",
         [&](const zv::Exception& e) {
             return dynamic_cast<const zv::FileNotFoundException*>(&e) != nullptr && names(e, "data/missing.dat");
         }},
        {"a directory", "data/dirpack", "",
         [&](const zv::Exception& e) {
             return dynamic_cast<const zv::FileNotFoundException*>(&e) != nullptr && names(e, "data/dirpack");
         }},
        {"wrong magic", "data/notpack.dat", "",
         [&](const zv::Exception& e) {
             return dynamic_cast<const zv::InvalidFormatException*>(&e) != nullptr && names(e, "data/notpack.dat");
         }},
        {"wrong password", "data/pack.dat", "wrong",
         [](const zv::Exception& e) {
             return dynamic_cast<const zv::InvalidFormatException*>(&e) != nullptr &&
                    std::string(e.GetMessage()).find("invalid archive key.") != std::string::npos;
         }},
        {"no password for an enciphered package", "data/pack.dat", "",
         [](const zv::Exception& e) {
             return std::string(e.GetMessage()).find("invalid archive key.") != std::string::npos;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new manager for each case, so that a list changed by one case cannot hide in the next.
        zv::RefPtr<zv::FileManager> manager = MakeManager(zv::FileAccessPriority::ArchiveOnly);
        try {
            manager->RegisterArchive(zv::PathName(dir.Path(c.package).c_str()), zv::String(c.password));
            // Records the failure without leaving the try block; the checks of the list below
            // still run.
            ADD_FAILURE() << "registered";
        } catch (const zv::Exception& e) {
            EXPECT_TRUE(c.expected(e)) << e.GetMessage();
        }
        // The one remaining item is the plain file system, and the lookup that follows shows that
        // it still answers.
        ASSERT_EQ(1, manager->GetArchiveList().GetCount());
        EXPECT_TRUE(manager->ExistsFile(dir.Path("data/notpack.dat").c_str())) << "the plain file system stays";
    }
}

// Names that would reach outside the package's directory, that name the
// directory itself or that the system code page cannot hold are left out;
// the other entries serve, and of two entries with one path the first. (A
// name that is no UTF-16 or holds a NUL is damage, refused below.)
TEST(ArchivePackage, UnusableNamesAreLeftOutAndTheRestServes)
{
    // The unusable names come first, so the reader has to step over their data to reach the good
    // ones. "C:drive.txt" has no separator but still names a drive, "a/.." comes back to the
    // package's own directory, and "GOOD.TXT" is the same path as "good.txt" because case does not
    // count.
    std::vector<PackageEntry> entries = {
        {W("../escape.txt"), iotest::MakeBytes("escaped")},
        {W("sub/../../escape2.txt"), iotest::MakeBytes("escaped")},
        {W("/rooted.txt"), iotest::MakeBytes("rooted")},
        {W("C:drive.txt"), iotest::MakeBytes("drive")},
        {W("C:\\drive2.txt"), iotest::MakeBytes("drive")},
        {W("a/.."), iotest::MakeBytes("the directory")},
        {W(""), iotest::MakeBytes("no name")},
        {W("good.txt"), iotest::MakeBytes("good")},
        {W("GOOD.TXT"), iotest::MakeBytes("second")},
        {W("sub/ok.txt"), iotest::MakeBytes("ok")},
    };
    // A character the system code page lacks: Thai in 1252 and 932 (UTF-8
    // holds every character).
    for (const Name& candidate : {Name{0x0E01, '.', 't'}}) {
        const zv::StringW wide(candidate.c_str());
        bool used = false;
        zv::String narrow;
        try {
            // The flag tells that a character had to be replaced. A replaced character and an
            // exception both mean that the code page cannot hold the name.
            narrow.AssignCStr(wide.c_str(), wide.GetLength(), &used);
        } catch (const zv::EncodingException&) {
            used = true;
        }
        // Where the code page does hold the character the entry is not added, so the number of
        // usable entries is 2 either way.
        if (used) {
            entries.push_back({candidate, iotest::MakeBytes("unheld")});
            break;
        }
    }
    TempDirectory dir;
    WritePackage(dir, entries, "pw");
    zv::RefPtr<zv::FileManager> manager = MakeManager(zv::FileAccessPriority::ArchiveOnly);
    manager->RegisterArchive(zv::PathName(dir.Path("data/pack.dat").c_str()), zv::String("pw"));

    // The cast is unchecked and relies on the registered package being at the front of the list.
    const zv::Archive* archive = static_cast<const zv::Archive*>(manager->GetArchiveList()[0].Get());
    // Just good.txt and sub/ok.txt remain.
    EXPECT_EQ(2u, archive->GetEntries().size());
    const std::string base = dir.Path() + "/data/pack/";
    // Would read "second" if the later entry had replaced the earlier one.
    EXPECT_EQ("good", iotest::ReadText(*manager->CreateFileStream((base + "good.txt").c_str())));
    EXPECT_EQ("ok", iotest::ReadText(*manager->CreateFileStream((base + "sub/ok.txt").c_str())));
    for (const char* outside : {"data/escape.txt", "escape2.txt", "data/pack"}) {
        EXPECT_FALSE(manager->ExistsFile((dir.Path() + "/" + outside).c_str())) << outside;
    }
}

// Packages damaged in their table: each bound is checked against the file
// before anything is sought or allocated.
TEST(ArchivePackage, DamagedTablesAreRefused)
{
    zvpack::ArchiveWriter writer;
    writer.AddEntry(W("first.bin"), iotest::Pattern(20));
    writer.AddEntry(W("second.bin"), iotest::Pattern(5));
    // Taken before enciphering, so that fields can be changed at known offsets. The image has 192
    // bytes: 32 at the front, 80 for the first entry (16 header, 32 name, 32 data), 64 for the
    // second (16, 32, 16) and 16 for the count block.
    const Bytes good = writer.BuildPlain();
    const size_t countAt = good.size() - 16;
    const size_t firstHeader = 32;
    // "first.bin" is 9 units: a full name block, then 2 units and padding.
    const size_t firstName = firstHeader + 16;
    // Overwrites a 32-bit field: the name length is at offset 0 of an entry header, the data size
    // at 4, and the count at the start of the last block.
    auto put = [](Bytes& image, size_t at, uint32_t value) {
        zv::ArchiveFormat::WriteUInt32(image.data() + at, value);
    };
    // Changes one 16-bit unit of the first name, low byte first; units run from 0 to 8, so unit 8
    // is the final "n".
    auto putUnit = [&](Bytes& image, size_t unit, uint16_t value) {
        image[firstName + 2 * unit] = static_cast<uint8_t>(value);
        image[firstName + 2 * unit + 1] = static_cast<uint8_t>(value >> 8);
    };
    struct Case
    {
        const char* label;
        // Changes the plain image in place and may also shorten it.
        std::function<void(Bytes&)> damage;
        const char* expectedText;  // in the message; null for an I/O failure
    };
    // Two sizes are chosen to wrap: 0x80000000 units times 2 bytes, and 0xFFFFFFF5 rounded up to a
    // multiple of 16, both give 2^32, which is 0 in 32 bits and would pass a careless check.
    // Entries count from 0, so a count of 3 fails at "entry 2", where the count block itself is
    // read as a header. A count of 1 leaves the second entry's bytes unaccounted for. The byte at
    // offset 18 of the name is the first one after its 9 units.
    const Case cases[] = {
        {"name length past the file", [&](Bytes& b) { put(b, firstHeader, 0x7FFFFFFF); }, "entry 0"},
        {"name length whose byte count overflows 32 bits", [&](Bytes& b) { put(b, firstHeader, 0x80000000u); },
         "entry 0"},
        {"data size past the file", [&](Bytes& b) { put(b, firstHeader + 4, 0x10000); }, "first.bin"},
        {"data size whose padding overflows 32 bits", [&](Bytes& b) { put(b, firstHeader + 4, 0xFFFFFFF5u); },
         "first.bin"},
        {"count beyond what the file can hold", [&](Bytes& b) { put(b, countAt, 0x7FFFFFFF); }, "count"},
        {"negative count", [&](Bytes& b) { put(b, countAt, 0xFFFFFFFFu); }, "count"},
        {"one entry more than written", [&](Bytes& b) { put(b, countAt, 3); }, "entry 2"},
        {"cut after the first entry, count kept",
         [&](Bytes& b) {
             // Keeps the second entry's header and name, not its data.
             Bytes cut(b.begin(), b.begin() + 32 + 80 + 48);
             cut.insert(cut.end(), b.end() - 16, b.end());
             b = cut;
         },
         "second.bin"},
        {"cut inside the key block", [](Bytes& b) { b.resize(20); }, nullptr},
        {"cut to the two first blocks", [](Bytes& b) { b.resize(32); }, "count"},
        {"one entry fewer than written", [&](Bytes& b) { put(b, countAt, 1); }, "before the entry count"},
        {"a reserved byte of the count block", [&](Bytes& b) { b[countAt + 9] = 0x40; }, "count block"},
        {"a reserved byte of an entry header", [&](Bytes& b) { b[firstHeader + 12] = 1; }, "header of entry 0"},
        {"a name longer than its length", [&](Bytes& b) { b[firstName + 18] = 'x'; }, "entry 0 runs past its length"},
        {"a NUL inside a name", [&](Bytes& b) { putUnit(b, 3, 0); }, "NUL"},
        {"a high surrogate alone", [&](Bytes& b) { putUnit(b, 1, 0xD800); }, "not UTF-16"},
        {"a low surrogate alone", [&](Bytes& b) { putUnit(b, 8, 0xDC00); }, "not UTF-16"},
        {"a high surrogate at the end", [&](Bytes& b) { putUnit(b, 8, 0xDBFF); }, "not UTF-16"},
    };
    for (const char* password : {"", "s3cretPassw0rd"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (*password ? " (enciphered)" : " (plain)"));
            // Each case starts from the intact image, since the damage is done in place.
            Bytes image = good;
            c.damage(image);
            // Enciphering comes after the damage, so that the reader deciphers exactly the damaged
            // fields and both passwords lead to the same messages. Damage done after it would turn
            // whole blocks into noise instead.
            zvpack::ArchiveWriter::Encipher(image, password);
            TempDirectory dir;
            dir.WriteBytes("bad.dat", image);
            zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
            try {
                archive->Open(zv::PathName(dir.Path("bad.dat").c_str()), zv::String(password));
                // Reached only if the damage went unnoticed.
                ADD_FAILURE() << "opened";
            } catch (const zv::InvalidFormatException& e) {
                // A case without expected text must end in the I/O failure below; a format error
                // there is the wrong kind.
                ASSERT_NE(nullptr, c.expectedText) << e.GetMessage();
                const std::string message = e.GetMessage();
                EXPECT_NE(std::string::npos, message.find(c.expectedText)) << message;
                EXPECT_NE(std::string::npos, message.find("bad.dat")) << "names the package: " << message;
                // The password must not show up in a message that may end in a log.
                EXPECT_EQ(std::string::npos, message.find("s3cret")) << message;
            } catch (const zv::IOException& e) {
                // The reverse check: damage that can be described must not come out as a bare read
                // failure.
                EXPECT_EQ(nullptr, c.expectedText) << e.GetMessage();
            }
        }
    }
}

// One flipped byte in an enciphered block deciphers the whole block to
// noise: in a header, the count block or a name block with padding the
// package is refused at once, naming it, instead of opening with its files
// missing.
TEST(ArchivePackage, AFlippedByteOfAnEncipheredTableIsRefused)
{
    zvpack::ArchiveWriter writer;
    writer.AddEntry(W("img/a.png"), iotest::Pattern(40));
    writer.AddEntry(W("b.txt"), iotest::Pattern(3));
    const Bytes plain = writer.BuildPlain();
    Bytes good = plain;
    // Enciphered first and changed afterwards, the opposite order to the damaged tables above,
    // because the noise is what is tested here.
    zvpack::ArchiveWriter::Encipher(good, "key");
    struct Case
    {
        const char* label;
        // Offset into the enciphered image. The first entry takes 16 + 32 + 48 = 96 bytes, as its
        // 40 data bytes fill three blocks, so the second header starts at 128 and the change falls
        // on 129. The second name block starts at 64 and is hit at 69. The full first name block
        // is not among the cases: it has no padding to give the noise away.
        size_t at;
    };
    // "img/a.png" is 9 units: its second name block holds 2 units and
    // padding.
    const Case cases[] = {
        {"the first header", 32 + 3},
        {"the name block with padding", 32 + 16 + 16 + 5},
        {"the second header", 32 + 16 + 32 + 48 + 1},
        {"the count block", good.size() - 16 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Bytes image = good;
        // Flips a single bit, the smallest change there is.
        image[c.at] ^= 0x10;
        TempDirectory dir;
        dir.WriteBytes("flipped.dat", image);
        zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
        try {
            archive->Open(zv::PathName(dir.Path("flipped.dat").c_str()), zv::String("key"));
            ADD_FAILURE() << "opened with " << archive->GetEntries().size() << " entries";
        } catch (const zv::InvalidFormatException& e) {
            // Which check trips depends on the noise, so only the package name is looked for.
            EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find("flipped.dat")) << e.GetMessage();
        }
    }
}

// A package cut short after it was opened: the read fails instead of
// returning bytes it does not have.
TEST(ArchivePackage, ShortReadAfterOpenRaises)
{
    TempDirectory dir;
    // Far beyond what the C runtime has buffered while the table was read.
    const std::string path = WritePackage(dir, {{W("a.bin"), iotest::Pattern(100000)}}, "pw");
    zv::RefPtr<zv::Archive> archive = zv::NewObject<zv::Archive>();
    // Opened before the cut, so the table in memory still promises the full 100000 bytes.
    archive->Open(zv::PathName(path.c_str()), zv::String("pw"));
    std::error_code error;
    // The overload with an error code does not throw. A system that refuses to cut an open file
    // makes the test skip, not fail.
    std::filesystem::resize_file(path, 50000, error);
    if (error) {
        GTEST_SKIP() << "an open file cannot be cut here: " << error.message();
    }
    zv::RefPtr<zv::Stream> stream;
    // Still succeeds after the cut, because the entry is found in the table read earlier.
    ASSERT_TRUE(archive->TryCreateStream(zv::PathName((dir.Path() + "/data/pack/a.bin").c_str()), &stream, false));
    uint8_t buffer[200];
    // Position 90000 lies past the cut at 50000 but within the entry, and so do the 200 bytes
    // asked for. The end of the entry therefore cannot explain a short read, and returning fewer
    // bytes would pass the damage off as a normal end.
    stream->Seek(90000, zv::SeekOrigin::Begin);
    EXPECT_THROW(stream->Read(buffer, sizeof(buffer)), zv::IOException);
}

}  // namespace
