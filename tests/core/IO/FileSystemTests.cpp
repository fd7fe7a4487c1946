/*
 * Calls the static functions of zv::FileSystem on real files and checks the results, the exception
 * types and what is left on disk. The fixture supplies a temporary directory and helpers that
 * return full paths, which the tests pass on in narrow form or convert to wide strings for the
 * second set of overloads. Failure cases also confirm that files which should survive still hold
 * their old bytes. The tests for error mapping, seek arithmetic and short reads do without the
 * fixture because they need no directory of their own.
 */
#include "IO/FileSystem.h"

#include "Base/Exception.h"
#include "IO/PathName.h"
#include "IOTestSupport.h"
#include "LinkSupport.h"
#include "Text/Encoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

class FileSystemTest : public ::testing::Test
{
protected:
    // Only builds a name inside the temporary directory and creates nothing, so tests also use it
    // for paths that must be missing.
    std::string Path(const std::string& name) const { return mDirectory.Path(name); }
    // The parent directory has to exist already; tests with nested names call MakeDirectory for it
    // first.
    std::string MakeFile(const std::string& name, const std::string& bytes = "data")
    {
        const std::string path = Path(name);
        zvtest::WriteFileBytes(path, bytes);
        return path;
    }
    // Relies on CreateDirectory, itself under test, which also makes missing parents. A name such
    // as "root/a/b" therefore needs one call, and a fault in CreateDirectory would fail many tests
    // at once.
    std::string MakeDirectory(const std::string& name)
    {
        const std::string path = Path(name);
        zv::FileSystem::CreateDirectory(path.c_str());
        return path;
    }

    zvtest::TempDirectory mDirectory;
};

// Turns the message into a std::string so that tests can search it for a part and need not match
// the whole text.
std::string MessageOf(const zv::Exception& exception)
{
    return exception.GetMessage();
}

TEST_F(FileSystemTest, ExistenceTestsTellFilesFromDirectories)
{
    const std::string file = MakeFile("a.txt");
    const std::string directory = MakeDirectory("sub");
    EXPECT_TRUE(zv::FileSystem::ExistsFile(file.c_str()));
    EXPECT_FALSE(zv::FileSystem::ExistsFile(directory.c_str()));
    // Empty and null paths are plain "no" answers for the existence tests, whereas deletes, copies
    // and GetFileSize throw for them.
    EXPECT_FALSE(zv::FileSystem::ExistsFile(""));
    EXPECT_FALSE(zv::FileSystem::ExistsFile(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(zv::FileSystem::ExistsFile(Path("missing").c_str()));
    EXPECT_TRUE(zv::FileSystem::ExistsDirectory(directory.c_str()));
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(file.c_str()));
    // A path of 300 characters is an error and not a "no": the caller learns that the question
    // could not be asked.
    EXPECT_THROW(zv::FileSystem::ExistsFile(std::string(300, 'a').c_str()), zv::OutOfRangeException);

    // The wide overloads must give the same answers for the same file.
    const zv::StringW wide = zv::String(file.c_str()).ToStringW();
    EXPECT_TRUE(zv::FileSystem::ExistsFile(wide.c_str()));
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(wide.c_str()));
}

TEST_F(FileSystemTest, FailuresMapToTheEngineExceptions)
{
    const std::string missing = Path("missing.txt");
    try {
        // FAIL is reached only if Delete returns normally. The message is searched for the path so
        // that a caller can tell which file was meant.
        zv::FileSystem::Delete(missing.c_str());
        FAIL() << "deleting a missing file succeeded";
    } catch (const zv::FileNotFoundException& exception) {
        EXPECT_NE(std::string::npos, MessageOf(exception).find(missing));
    }

    const std::string source = MakeFile("source.txt", "new");
    const std::string dest = MakeFile("dest.txt", "old");
    try {
        // With overwrite off the copy must stop before it touches the destination, which is why
        // the old bytes are read back below. The message names the source path, not the file that
        // is in the way.
        zv::FileSystem::Copy(source.c_str(), dest.c_str(), false);
        FAIL() << "copying over an existing file succeeded";
    } catch (const zv::IOException& exception) {
        EXPECT_NE(std::string::npos, MessageOf(exception).find("File exists : " + source)) << MessageOf(exception);
    }
    EXPECT_EQ("old", zvtest::ReadFileBytes(dest));
    zv::FileSystem::Copy(source.c_str(), dest.c_str(), true);
    EXPECT_EQ("new", zvtest::ReadFileBytes(dest));

    const std::string directory = MakeDirectory("sub");
    try {
        // Delete is for files only; a directory is refused as unauthorized access and not removed,
        // even when it is empty as here.
        zv::FileSystem::Delete(directory.c_str());
        FAIL() << "deleting a directory as a file succeeded";
    } catch (const zv::IOException& exception) {
        EXPECT_NE(std::string::npos, MessageOf(exception).find("Unauthorized access : " + directory));
    }
    EXPECT_THROW(zv::FileSystem::GetAttribute(missing.c_str()), zv::FileNotFoundException);
    // A missing source is reported as such even though the destination exists and may be
    // overwritten.
    EXPECT_THROW(zv::FileSystem::Copy(missing.c_str(), dest.c_str(), true), zv::FileNotFoundException);
}

TEST(FileSystem, MapsEachErrorCodeThroughOneTable)
{
    // Pairs an error number with the text expected for it; the path "p" has to appear after the
    // colon.
    struct Case
    {
        uint32_t code;
        const char* message;
    };
    const Case messages[] = {
        {5, "Unauthorized access : p"}, {15, "Drive not found : p"}, {80, "File exists : p"},
        {183, "Already exists : p"},    {206, "Path too long : p"},
    };
    for (const Case& c : messages) {
        try {
            // These codes share the IOException type and are told apart by their message alone.
            zv::FileSystem::MapWin32Error(c.code, "p");
        } catch (const zv::IOException& exception) {
            EXPECT_NE(std::string::npos, MessageOf(exception).find(c.message)) << c.code;
        }
    }
    // Codes 2 and 3 have exception types of their own, so callers can catch a missing file apart
    // from a missing directory. The second call goes through the wide overload.
    EXPECT_THROW(zv::FileSystem::MapWin32Error(2, "p"), zv::FileNotFoundException);
    EXPECT_THROW(zv::FileSystem::MapWin32Error(3, ZV_W("p")), zv::DirectoryNotFoundException);
    try {
        zv::FileSystem::MapWin32Error(1234, "p");
    } catch (const zv::Win32Exception& exception) {
        // A code outside the mappings above keeps its number, so the caller can still read the
        // original cause.
        EXPECT_EQ(1234u, exception.GetErrorCode());
    }
}

TEST_F(FileSystemTest, AttributesReadAndWrite)
{
    const std::string file = MakeFile("a.txt");
    EXPECT_EQ(zv::FileAttribute::Normal, zv::FileSystem::GetAttribute(file.c_str()));
    // A directory is tested for its flag and not for equality, since it may carry other attributes
    // as well.
    EXPECT_TRUE(zv::FileSystem::GetAttribute(MakeDirectory("d").c_str()).TestFlag(zv::FileAttribute::Directory));
    zv::FileSystem::SetAttribute(file.c_str(), zv::FileAttribute(zv::FileAttribute::ReadOnly));
    EXPECT_TRUE(zv::FileSystem::GetAttribute(file.c_str()).TestFlag(zv::FileAttribute::ReadOnly));
    // Setting Normal replaces the earlier value, which clears ReadOnly. It also leaves the file
    // deletable on Windows, where a read-only file cannot be removed.
    zv::FileSystem::SetAttribute(file.c_str(), zv::FileAttribute(zv::FileAttribute::Normal));
    EXPECT_FALSE(zv::FileSystem::GetAttribute(file.c_str()).TestFlag(zv::FileAttribute::ReadOnly));
    EXPECT_THROW(zv::FileSystem::SetAttribute(Path("missing").c_str(), zv::FileAttribute()), zv::FileNotFoundException);
}

TEST_F(FileSystemTest, WholeFileReadsAndWrites)
{
    // An empty file is valid input and yields a buffer of size zero, not an error.
    EXPECT_EQ(0u, zv::FileSystem::ReadAllBytes(MakeFile("empty", "").c_str()).GetSize());
    // The explicit length of 3 keeps the zero byte in the middle; built from the literal alone,
    // the string would end after "a".
    const std::string path = MakeFile("bytes", std::string("a\0b", 3));
    const zv::ByteBuffer bytes = zv::FileSystem::ReadAllBytes(path.c_str());
    ASSERT_EQ(3u, bytes.GetSize());
    EXPECT_EQ(0, std::memcmp(bytes.GetConstData(), "a\0b", 3));
    EXPECT_EQ(3, zv::FileSystem::GetFileSize(path.c_str()));
    EXPECT_THROW(zv::FileSystem::ReadAllBytes(Path("missing").c_str()), zv::FileNotFoundException);
    EXPECT_THROW(zv::FileSystem::ReadAllBytes(zv::String(Path("missing").c_str()).ToStringW().c_str()),
                 zv::FileNotFoundException);
    EXPECT_THROW(zv::FileSystem::GetFileSize(Path("missing").c_str()), zv::FileNotFoundException);
    // A null path is a misuse of the call and gets ArgumentException, apart from the missing file
    // above.
    EXPECT_THROW(zv::FileSystem::GetFileSize(static_cast<const char*>(nullptr)), zv::ArgumentException);

    // Two of the three characters are written over a three-byte file. Reading back exactly "xy"
    // shows that the count is respected and that the old third byte is gone.
    zv::FileSystem::WriteAllBytes(path.c_str(), "xyz", 2);
    EXPECT_EQ("xy", zvtest::ReadFileBytes(path));

    // UTF-8 text decodes to the system code page when no encoding is given.
    const std::string utf8 = MakeFile("text", "caf\xC3\xA9\r\n");
    // The expected text is converted from a wide string at run time, so the comparison follows
    // whatever code page the system uses.
    const zv::String expected = zv::StringW(ZV_W("caf\x00E9\r\n")).ToStringA();
    EXPECT_EQ(expected, zv::FileSystem::ReadAllText(utf8.c_str()));
    // In Shift JIS these two bytes form the single character U+3042. With the encoding passed in,
    // ReadAllText must decode them as that and not as UTF-8.
    const std::string shiftJis = MakeFile("sjis", "\x82\xA0");
    EXPECT_EQ(zv::StringW(ZV_W("\x3042")).ToStringA(),
              zv::FileSystem::ReadAllText(shiftJis.c_str(), zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS)));

    // The file holds the text's bytes in the encoding, no terminator.
    zv::FileSystem::WriteAllText(path.c_str(), zv::String("ab"));
    EXPECT_EQ(std::string("ab", 2), zvtest::ReadFileBytes(path));
    // Each character takes two bytes with the low byte first, and no byte order mark is written:
    // "ab" becomes exactly four bytes.
    zv::FileSystem::WriteAllText(path.c_str(), zv::String("ab"), zv::Encoding::GetUTF16Encoding());
    EXPECT_EQ(std::string("a\0b\0", 4), zvtest::ReadFileBytes(path));
}

TEST_F(FileSystemTest, CreateDirectoryMakesEachMissingParentOnce)
{
    const std::string x = MakeDirectory("x");
    // Creating a directory that exists already is accepted without an exception.
    zv::FileSystem::CreateDirectory(x.c_str());
    const std::string deep = x + "/y/z";
    // Both y and z are missing, so the parent has to be created before the child.
    zv::FileSystem::CreateDirectory(deep.c_str());
    EXPECT_TRUE(zv::FileSystem::ExistsDirectory((x + "/y").c_str()));
    EXPECT_TRUE(zv::FileSystem::ExistsDirectory(deep.c_str()));

    // A trailing separator names the same directory, created once.
    const std::string trailing = x + "/q/r/";
    zv::FileSystem::CreateDirectory(trailing.c_str());
    EXPECT_TRUE(zv::FileSystem::ExistsDirectory(trailing.c_str()));
    // Backslashes and doubled separators count as one separator each, so the path names the same
    // place as x/w/v.
    zv::FileSystem::CreateDirectory((x + "\\w\\\\v\\\\").c_str());
    EXPECT_TRUE(zv::FileSystem::ExistsDirectory((x + "/w/v").c_str()));

    const std::string file = MakeFile("file");
    // A file stands where a parent directory is needed; it cannot be replaced by a directory, so
    // the call throws.
    EXPECT_THROW(zv::FileSystem::CreateDirectory((file + "/sub").c_str()), zv::IOException);
    const zv::StringW wide = zv::String((x + "/wide/er").c_str()).ToStringW();
    zv::FileSystem::CreateDirectory(wide.c_str());
    EXPECT_TRUE(zv::FileSystem::ExistsDirectory(wide.c_str()));
}

TEST_F(FileSystemTest, RecursiveDeleteRemovesNestedAndHiddenEntries)
{
    const std::string root = MakeDirectory("root");
    MakeDirectory("root/a/b");
    MakeFile("root/a/b/f.txt");
    MakeFile("root/top.txt");
    const std::string hidden = MakeDirectory("root/.hidden");
    // The entry is hidden in both senses, by its leading dot as on POSIX systems and by the
    // attribute as on Windows. A listing that passed over hidden entries would leave it behind,
    // and the removal of the root would then fail.
    zv::FileSystem::SetAttribute(hidden.c_str(), zv::FileAttribute(zv::FileAttribute::Hidden));
    MakeFile("root/.hidden/inner.txt");
    // Confirms that the attribute took effect; otherwise the delete below would not meet a hidden
    // entry at all.
    EXPECT_TRUE(zv::FileSystem::GetAttribute(hidden.c_str()).TestFlag(zv::FileAttribute::Hidden));

    // Without recursion a filled directory is refused and left as it is, so the same call can be
    // repeated below to read the error code.
    EXPECT_THROW(zv::FileSystem::DeleteDirectory(root.c_str(), false), zv::Win32Exception);
    try {
        zv::FileSystem::DeleteDirectory(root.c_str(), false);
    } catch (const zv::Win32Exception& exception) {
        EXPECT_EQ(145u, exception.GetErrorCode());  // ERROR_DIR_NOT_EMPTY on both targets
    }
    zv::FileSystem::DeleteDirectory(root.c_str(), true);
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(root.c_str()));
    // The tree is gone by now, and deleting a missing directory is an error even with recursion
    // on.
    EXPECT_THROW(zv::FileSystem::DeleteDirectory(root.c_str(), true), zv::Win32Exception);
}

TEST_F(FileSystemTest, RecursiveDeleteRemovesLinksButNotTheirTargets)
{
    // The target sits beside the tree and not in it, so it can vanish only if the delete follows
    // the link.
    const std::string outside = MakeDirectory("outside");
    const std::string kept = MakeFile("outside/keep.txt", "precious");
    const std::string tree = MakeDirectory("tree");
    MakeFile("tree/own.txt");
    const std::string link = Path("tree/link");
    // Making links may need rights or file system support that the machine lacks; the test is then
    // skipped, not failed.
    if (!zvtest::CreateDirectoryLink(outside, link)) {
        GTEST_SKIP() << "directory links cannot be made here";
    }
    // Reaching the file through the link proves that the link works. With a dead link the target
    // would survive whatever the delete did.
    ASSERT_TRUE(zv::FileSystem::ExistsFile((link + "/keep.txt").c_str()));

    zv::FileSystem::DeleteDirectory(tree.c_str(), true);
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(tree.c_str()));
    EXPECT_EQ("precious", zvtest::ReadFileBytes(kept));

    // A link given as the directory itself is removed, its target kept.
    const std::string second = Path("second");
    // The first link could be made, so a failure here is a real error and no reason to skip.
    ASSERT_TRUE(zvtest::CreateDirectoryLink(outside, second));
    zv::FileSystem::DeleteDirectory(second.c_str(), true);
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(second.c_str()));
    EXPECT_EQ("precious", zvtest::ReadFileBytes(kept));
}

TEST_F(FileSystemTest, CopyDirectoryKeepsExistingFilesWithoutOverwrite)
{
    MakeDirectory("src/sub");
    MakeFile("src/a.txt", "new a");
    MakeFile("src/b.txt", "new b");
    MakeFile("src/sub/c.txt", "new c");
    MakeDirectory("dst");
    // The same name exists on both sides with different text, so the content shows which copy won.
    MakeFile("dst/a.txt", "old a");

    // With both flags off, a.txt keeps its old text without an exception, the absent b.txt is
    // added, and the subdirectory is left out.
    zv::FileSystem::CopyDirectory(Path("src").c_str(), Path("dst").c_str(), false, false);
    EXPECT_EQ("old a", zvtest::ReadFileBytes(Path("dst/a.txt")));
    EXPECT_EQ("new b", zvtest::ReadFileBytes(Path("dst/b.txt")));
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(Path("dst/sub").c_str()));

    // With both flags on, the existing file is replaced and the subdirectory is created and
    // filled.
    zv::FileSystem::CopyDirectory(Path("src").c_str(), Path("dst").c_str(), true, true);
    EXPECT_EQ("new a", zvtest::ReadFileBytes(Path("dst/a.txt")));
    EXPECT_EQ("new c", zvtest::ReadFileBytes(Path("dst/sub/c.txt")));

    EXPECT_THROW(zv::FileSystem::CopyDirectory(Path("none").c_str(), Path("dst2").c_str(), false, true),
                 zv::IOException);
    // The destination has a directory named a.txt where the source has a file of that name. This
    // clash has an exception type of its own, even with both flags on.
    MakeDirectory("clash/a.txt");
    EXPECT_THROW(zv::FileSystem::CopyDirectory(Path("src").c_str(), Path("clash").c_str(), true, true),
                 zv::NotImplementedException);
}

TEST_F(FileSystemTest, NonAsciiNamesInTheSystemCodePage)
{
    const std::string name = zvtest::NonAsciiName("");
    const std::string directory = Path(name);
    zv::FileSystem::CreateDirectory(directory.c_str());
    // The name is used for the directory and again for the file, so both parts of the path hold
    // non-ASCII characters.
    const std::string file = directory + "/" + name + ".txt";
    zv::FileSystem::WriteAllBytes(file.c_str(), "abc", 3);
    EXPECT_TRUE(zv::FileSystem::ExistsFile(file.c_str()));
    EXPECT_EQ(3, zv::FileSystem::GetFileSize(file.c_str()));
    // Splitting must happen at the separator between the two uses of the name and leave the bytes
    // of each intact.
    const zv::PathName path(file.c_str());
    EXPECT_EQ(name + ".txt", path.GetFileName().c_str());
    EXPECT_EQ(zv::PathName(directory.c_str()), path.GetParent());

    // The file was created through the narrow functions; finding it by the converted wide path
    // shows that both forms reach the same name on disk.
    const zv::StringW wideFile = zv::String(file.c_str()).ToStringW();
    EXPECT_TRUE(zv::FileSystem::ExistsFile(wideFile.c_str()));
    EXPECT_EQ(3u, zv::FileSystem::ReadAllBytes(wideFile.c_str()).GetSize());
    const zv::StringW copy = zv::String((file + ".copy").c_str()).ToStringW();
    zv::FileSystem::Copy(wideFile.c_str(), copy.c_str(), false);
    EXPECT_TRUE(zv::FileSystem::ExistsFile((file + ".copy").c_str()));

    zv::FileSystem::DeleteDirectory(directory.c_str(), true);
    EXPECT_FALSE(zv::FileSystem::ExistsDirectory(directory.c_str()));
}

TEST(FileSystem, SeekPointsAreClamped)
{
    // The arguments are position, length, offset and origin. 8 + 3 = 11 is cut to the length 10, 0
    // - 5 is raised to 0, and 10 - 1 = 9 is already in range and stays.
    EXPECT_EQ(10, zv::FileSystem::CalculateSeekPoint(8, 10, 3, zv::SeekOrigin::Current));
    EXPECT_EQ(0, zv::FileSystem::CalculateSeekPoint(8, 10, -5, zv::SeekOrigin::Begin));
    EXPECT_EQ(9, zv::FileSystem::CalculateSeekPoint(8, 10, -1, zv::SeekOrigin::End));
    // The same answer is expected on each target, since no platform branch surrounds this line.
    EXPECT_EQ(zv::CaseSensitivity::CaseInsensitive, zv::FileSystem::GetFileSystemCaseSensitivity());
}

}  // namespace

namespace {

// Runs a body with the current directory set to a directory of the test's
// own, so that an empty path resolved against it can reach nothing else.
class CurrentDirectoryScope
{
public:
    // The old directory is stored in the initializer list, before the body changes it; saving it
    // afterwards would record the new one.
    explicit CurrentDirectoryScope(const std::string& path) : mPrevious(std::filesystem::current_path())
    {
        std::filesystem::current_path(path);
    }
    // Runs when the test body ends, also on an early return. The scope is a local of that body, so
    // the directory stops being current before the fixture's mDirectory is torn down.
    ~CurrentDirectoryScope() { std::filesystem::current_path(mPrevious); }

private:
    std::filesystem::path mPrevious;
};

}  // namespace

TEST_F(FileSystemTest, EmptyPathsAreRefusedByEveryDeleteAndCopy)
{
    const std::string file = MakeFile("kept.txt");
    const std::string directory = MakeDirectory("kept");
    MakeFile("kept/inner.txt");
    // From here on a path wrongly taken as the current directory would hit kept.txt and kept,
    // which serve as bait and are checked at the end.
    const CurrentDirectoryScope scope(mDirectory.Path());
    const zv::StringW wideFile = zv::String(file.c_str()).ToStringW();
    const zv::StringW wideDirectory = zv::String(directory.c_str()).ToStringW();
    // A typed variable makes the calls below pick the wide overloads.
    const zv::WChar* wideEmpty = ZV_W("");
    struct Case
    {
        const char* name;
        // The lambdas have different types and captures; std::function lets them share one array.
        std::function<void()> call;
    };
    const Case cases[] = {
        {"DeleteDirectory", [] { zv::FileSystem::DeleteDirectory("", true); }},
        {"DeleteDirectory wide", [&] { zv::FileSystem::DeleteDirectory(wideEmpty, true); }},
        {"DeleteDirectory null", [] { zv::FileSystem::DeleteDirectory(static_cast<const char*>(nullptr), false); }},
        {"CopyDirectory from", [&] { zv::FileSystem::CopyDirectory("", directory.c_str(), true, true); }},
        {"CopyDirectory to", [&] { zv::FileSystem::CopyDirectory(directory.c_str(), "", true, true); }},
        {"CopyDirectory wide from",
         [&] { zv::FileSystem::CopyDirectory(wideEmpty, wideDirectory.c_str(), true, true); }},
        {"CopyDirectory wide to",
         [&] { zv::FileSystem::CopyDirectory(wideDirectory.c_str(), wideEmpty, false, true); }},
        {"Delete", [] { zv::FileSystem::Delete(""); }},
        {"Delete wide", [&] { zv::FileSystem::Delete(wideEmpty); }},
        {"Copy from", [&] { zv::FileSystem::Copy("", file.c_str(), true); }},
        {"Copy to", [&] { zv::FileSystem::Copy(file.c_str(), "", true); }},
        {"Copy wide to", [&] { zv::FileSystem::Copy(wideFile.c_str(), wideEmpty, true); }},
    };
    for (const Case& c : cases) {
        // The case name is printed on failure, as the line number is the same for all of them.
        EXPECT_THROW(c.call(), zv::ArgumentException) << c.name;
    }
    // An exception alone is not enough: a call might delete first and throw later, so the files
    // must still be there.
    EXPECT_TRUE(zv::FileSystem::ExistsFile(file.c_str()));
    EXPECT_TRUE(zv::FileSystem::ExistsFile(Path("kept/inner.txt").c_str()));
}

// A file whose reported size is larger than what can be read from it, as a
// file that shrinks during the read: the kernel's attribute files report a
// page and hold a few bytes. Windows runs under Wine here, which shows the
// same file on its Z: drive.
TEST(FileSystem, ReadAllBytesRefusesAShortRead)
{
#if defined(_WIN32)
    const char* path = "Z:\\sys\\devices\\system\\cpu\\online";
#else
    const char* path = "/sys/devices/system/cpu/online";
#endif
    FILE* probe = std::fopen(path, "rb");
    if (probe == nullptr) {
        GTEST_SKIP() << "no attribute file at " << path;
    }
    // Takes the size from the open handle, as a figure to compare with what can really be read.
    const int64_t size = zv::FileSystem::GetFileSize(probe);
    char buffer[64];
    const size_t readable = std::fread(buffer, 1, sizeof(buffer), probe);
    std::fclose(probe);
    // The test makes sense only if the file promises more than it delivers: 4096 reported and 4
    // read goes on, 4 and 4 is skipped.
    if (size <= static_cast<int64_t>(readable)) {
        GTEST_SKIP() << "the file reports " << size << " bytes and holds " << readable;
    }
    // Fewer bytes than reported must raise an error; a buffer of the reported size would otherwise
    // end in bytes that never came from the file.
    EXPECT_THROW(zv::FileSystem::ReadAllBytes(path), zv::IOException);
    EXPECT_THROW(zv::FileSystem::ReadAllBytes(zv::String(path).ToStringW().c_str()), zv::IOException);
}
