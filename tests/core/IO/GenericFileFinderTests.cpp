/*
 * Lists directories through zv::GenericFileFinder and zv::DirectoryUtils::GetAllFiles and compares
 * the full paths they return. Directory order is not fixed, so the helpers ListAll and Sorted
 * collect the results and sort them before any comparison. Narrow and wide finders go through the
 * same template and end up as std::string, so their lists can be compared directly. Searches that
 * cannot start are checked by exception type and error code. The final test searches the file
 * system root, reached through an empty path.
 */
#include "IO/GenericFileFinder.h"

#include "Base/Exception.h"
#include "IO/DirectoryUtils.h"
#include "IO/FileSystem.h"
#include "IOTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The finder stands on its first entry as soon as it is constructed, so IsWorking is asked before
// Next is called. Calling Next first would lose an entry.
template <typename TChar>
std::vector<std::string> ListAll(const std::basic_string<TChar>& directory)
{
    std::vector<std::string> paths;
    for (zv::GenericFileFinder<TChar> finder(directory.c_str()); finder.IsWorking(); finder.Next()) {
        paths.push_back(finder.GetCurrent().ToStdString());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Copies the engine's array into a sorted vector, the form in which the expected lists are
// written.
std::vector<std::string> Sorted(const zv::Array<zv::String>& files)
{
    std::vector<std::string> paths;
    for (int i = 0; i < files.GetCount(); ++i) {
        paths.push_back(files.GetAt(i).c_str());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

class FileFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mData = mDirectory.Path("data");
        // Creating data/sub also creates data, which must exist before the two files can be
        // written. The subdirectory stays empty so that tests can use it as the empty case.
        zv::FileSystem::CreateDirectory((mData + "/sub").c_str());
        zvtest::WriteFileBytes(mData + "/a.txt", "a");
        zvtest::WriteFileBytes(mData + "/b.png", "b");
    }

    zvtest::TempDirectory mDirectory;
    std::string mData;
};

TEST_F(FileFinderTest, ListsFilesAndDirectoriesWithoutDotEntries)
{
    // The finder joins directory and entry with the platform's separator, so the expected paths
    // use it too and not a fixed slash.
    const std::string separator(1, zv::PathTraits::DirectorySeparatorChar);
    EXPECT_EQ((std::vector<std::string>{mData + separator + "a.txt", mData + separator + "b.png",
                                        mData + separator + "sub"}),
              ListAll(mData));
    // A directory that ends with a separator is joined without another.
    EXPECT_EQ((std::vector<std::string>{mData + "/a.txt", mData + "/b.png", mData + "/sub"}), ListAll(mData + "/"));
    const zv::StringW wide = zv::String(mData.c_str()).ToStringW();
    EXPECT_EQ(ListAll(mData), ListAll(std::basic_string<zv::WChar>(wide.c_str())));

    // The finder skips the dot entries, so an empty directory leaves it not working from the
    // start. A further Next returns false and changes nothing.
    zv::GenericFileFinder<char> empty((mData + "/sub").c_str());
    EXPECT_FALSE(empty.IsWorking());
    EXPECT_FALSE(empty.Next());
    EXPECT_FALSE(empty.IsWorking());
}

// Both targets report a missing directory as Windows does: the path was
// not found.
TEST_F(FileFinderTest, AMissingDirectoryIsAPathNotFound)
{
    const std::string missing = mData + "/missing";
    // Runs a search and returns its error code, or 0 if nothing was thrown; an exception of
    // another type passes through and fails the test. The 0u keeps both returns at one type, which
    // the lambda needs to deduce its result.
    const auto codeOf = [](auto search) {
        try {
            search();
        } catch (const zv::Win32Exception& exception) {
            return exception.GetErrorCode();
        }
        return 0u;
    };
    const uint32_t pathNotFound = 3;
    // The finder is built only for the exception from its constructor, since the search begins
    // there.
    EXPECT_EQ(pathNotFound, codeOf([&] { zv::GenericFileFinder<char> finder(missing.c_str()); }));
    const zv::StringW wide = zv::String(missing.c_str()).ToStringW();
    EXPECT_EQ(pathNotFound, codeOf([&] { zv::GenericFileFinder<zv::WChar> finder(wide.c_str()); }));
    EXPECT_EQ(pathNotFound, codeOf([&] { zv::DirectoryUtils::GetAllFiles(missing.c_str(), "*.txt"); }));
}

TEST_F(FileFinderTest, AMissingDirectoryCannotBeSearched)
{
    EXPECT_THROW(zv::GenericFileFinder<char>((mData + "/missing").c_str()), zv::Win32Exception);
    EXPECT_THROW(zv::DirectoryUtils::GetAllFiles((mData + "/missing").c_str(), "*.txt"), zv::Win32Exception);
    // Two lengths fail in different ways: 300 characters as out of range, 258 as a bad argument.
    // Neither gets as far as reporting a missing directory.
    EXPECT_THROW(zv::GenericFileFinder<char>(std::string(300, 'a').c_str()), zv::OutOfRangeException);
    EXPECT_THROW(zv::GenericFileFinder<char>(std::string(258, 'a').c_str()), zv::ArgumentException);
}

TEST_F(FileFinderTest, GetAllFilesMatchesThePatternAndSkipsDirectories)
{
    const std::string separator(1, zv::PathTraits::DirectorySeparatorChar);
    EXPECT_EQ((std::vector<std::string>{mData + separator + "a.txt"}),
              Sorted(zv::DirectoryUtils::GetAllFiles(mData.c_str(), "*.txt")));
    // A null pattern lets both files through, but sub is still left out because only files are
    // returned.
    EXPECT_EQ((std::vector<std::string>{mData + separator + "a.txt", mData + separator + "b.png"}),
              Sorted(zv::DirectoryUtils::GetAllFiles(mData.c_str(), nullptr)));
    // A pattern without a match gives an empty array, unlike a missing directory, which throws.
    EXPECT_TRUE(zv::DirectoryUtils::GetAllFiles(mData.c_str(), "*.none").IsEmpty());
}

TEST_F(FileFinderTest, NonAsciiEntries)
{
    const std::string name = zvtest::NonAsciiName(".txt");
    zvtest::WriteFileBytes(mData + "/sub/" + name, "x");
    const std::string separator(1, zv::PathTraits::DirectorySeparatorChar);
    // The subdirectory was empty before, so the list must hold exactly the one new entry with its
    // name unchanged.
    EXPECT_EQ((std::vector<std::string>{mData + "/sub" + separator + name}), ListAll(mData + "/sub"));
    const zv::StringW wide = zv::String((mData + "/sub").c_str()).ToStringW();
    EXPECT_EQ(ListAll(mData + "/sub"), ListAll(std::basic_string<zv::WChar>(wide.c_str())));
}

}  // namespace

namespace {

// The root holds entries on every system; an empty path searches it.
template <typename TChar>
void ExpectRootEntriesJoinedToTheRoot()
{
    // A zero-terminated array works for either character type, where a string literal would fix
    // the type.
    const TChar empty[] = {0};
    zv::GenericFileFinder<TChar> finder(empty);
    ASSERT_TRUE(finder.IsWorking());
    // Three entries are enough to see how paths are joined, and the limit keeps the test
    // independent of the root's size.
    for (int i = 0; i < 3 && finder.IsWorking(); ++i, finder.Next()) {
        const std::string path = finder.GetCurrent().ToStdString();
        // Must come before path[0] is looked at; the ASSERT leaves the helper if the path is
        // empty.
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(path[0] == '/' || path[0] == '\\') << path;
        // A path can begin with a separator and still be joined wrongly, so each one must also
        // lead to something that exists.
        EXPECT_TRUE(zv::FileSystem::ExistsFile(path.c_str()) || zv::FileSystem::ExistsDirectory(path.c_str())) << path;
    }
}

}  // namespace

TEST(FileFinder, EntriesOfTheRootAreJoinedToTheRoot)
{
    ExpectRootEntriesJoinedToTheRoot<char>();
    ExpectRootEntriesJoinedToTheRoot<zv::WChar>();
}
