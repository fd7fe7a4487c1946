/*
 * Exercises the path class in its narrow and wide forms, from plain text handling up to queries
 * that touch the disk. The first tests work on text alone and compare exact strings, because a
 * path keeps the spelling it was given until a call rewrites it. The comparison tests show when
 * two spellings count as one path, which is what lets a path serve as a map key. The later tests
 * ask the file system about the current directory, the executable, unique names and special
 * folders. They write only under a temporary directory or the system's temporary folder, and no
 * test relies on another.
 */
#include "IO/PathName.h"

#include "IO/FileSystem.h"
#include "IOTestSupport.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using zvtest::N;

TEST(PathName, KeepsItsTextAndCombinesWithABase)
{
    // The doubled separator, the dot segment and the upper-case extension all survive, since
    // construction does not canonicalize.
    const zv::PathName raw("a//b/./C.PNG");
    EXPECT_STREQ("a//b/./C.PNG", raw.c_str());
    EXPECT_EQ(N<char>("dir|a.png"), zv::PathName(zv::PathName("dir"), "a.png").c_str());
    // A separator goes in only where the base lacks one. With an empty base none is added either,
    // as that would turn a relative name into a rooted one.
    EXPECT_STREQ("dir/a.png", zv::PathName(zv::PathName("dir/"), zv::String("a.png")).c_str());
    EXPECT_STREQ("a.png", zv::PathName(zv::PathName(), zv::StringRef("a.png")).c_str());
    EXPECT_STREQ("/x.png", zv::PathName(zv::PathName("dir"), zv::PathName("/x.png")).c_str());

    zv::PathName path("base");
    path.Append("sub");
    // The path is base and destination at once, so its old text must still be readable while the
    // new text is built.
    path.AssignUnderBasePath(path, "leaf");
    EXPECT_EQ(N<char>("base|sub|leaf"), path.c_str());
    // The length takes the first three of six characters, and the former text is replaced rather
    // than extended.
    path.Assign("abcdef", 3);
    EXPECT_STREQ("abc", path.c_str());
}

TEST(PathName, ConvertsBetweenCharacterTypes)
{
    const zv::PathNameW wide("dir/a.png");
    EXPECT_EQ(zvtest::Lit<zv::WChar>("dir/a.png"), wide.c_str());
    EXPECT_EQ("dir/a.png", wide.ToStdString());
    // The name has to come back byte for byte after going from narrow to wide and back again.
    const std::string name = zvtest::NonAsciiName(".txt");
    const zv::PathNameW nonAscii(name.c_str());
    EXPECT_EQ(name, zv::PathName(nonAscii.GetString()).ToStdString());
}

TEST(PathName, ParentsExtensionsAndSeparators)
{
    struct Case
    {
        const char* path;
        const char* parent;
        const char* withoutExtension;
        const char* changed;
    };
    const Case cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "C:\\a\\b", "C:\\a\\b.png"},
        {"C:\\b.txt", "C:\\", "C:\\b", "C:\\b.png"},
        {"b.txt", "", "b", "b.png"},
        {"C:", "C:", "C:", "C:.png"},
        {"dir.old/file", "dir.old", "dir.old/file", "dir.old/file.png"},
        {"a/b.tar.gz", "a", "a/b.tar", "a/b.tar.png"},
        {".cfg", "", "", ".cfg.png"},
    };
    for (const Case& c : cases) {
        const zv::PathName path(c.path);
        EXPECT_STREQ(c.parent, path.GetParent().c_str()) << c.path;
        EXPECT_STREQ(c.withoutExtension, path.GetWithoutExtension().c_str()) << c.path;
        EXPECT_STREQ(c.changed, path.ChangeExtension("png").c_str()) << c.path;
    }
    // A null or empty extension drops the old one together with its dot, and a dot given by the
    // caller is not doubled.
    EXPECT_STREQ("a/b", zv::PathName("a/b.jpg").ChangeExtension(nullptr).c_str());
    EXPECT_STREQ("a/b.png", zv::PathName("a/b.jpg").ChangeExtension(".png").c_str());
    EXPECT_STREQ("a/b", zv::PathName("a/b.jpg").ChangeExtension("").c_str());
    EXPECT_STREQ("a.b/c.png", zv::PathName("a.b/c").ChangeExtension("png").c_str());

    EXPECT_TRUE(zv::PathName("a.PNG").CheckExt("png"));
    // Only the end of the text is compared, without asking for a dot, so apng passes as well.
    EXPECT_TRUE(zv::PathName("apng").CheckExt("png"));
    EXPECT_FALSE(zv::PathName("a.png.bak").CheckExt("png"));
    EXPECT_STREQ("gz", zv::String(zv::PathName("x.tar.gz").GetExtension(false)).c_str());
    EXPECT_STREQ("b", zv::PathName("a/b.tar").GetFileNameWithoutExtension().c_str());
    EXPECT_STREQ("b.tar", zv::PathName("a/b.tar").GetFileName().c_str());

    EXPECT_EQ(N<char>("dir|"), zv::PathName("dir").GetWithEndSeparator().c_str());
    EXPECT_STREQ("dir/", zv::PathName("dir/").GetWithEndSeparator().c_str());
    // Empty text stays empty, because a lone separator would name the root.
    EXPECT_STREQ("", zv::PathName("").GetWithEndSeparator().c_str());
    EXPECT_TRUE(zv::PathName("C:/").IsRoot());
    EXPECT_TRUE(zv::PathName("C:/x").IsAbsolute());
    EXPECT_FALSE(zv::PathName("x").IsAbsolute());
}

TEST(PathName, EqualityAndOrderIgnoreCaseAndSeparators)
{
    EXPECT_EQ(zv::PathName("A/B.png"), zv::PathName("a\\b.PNG"));
    EXPECT_TRUE(zv::PathName("a/b.png") == ".\\A\\B.PNG");
    EXPECT_TRUE(zv::PathName("a/b.png") == zv::String("a/./b.png"));
    EXPECT_NE(zv::PathName("a/b"), zv::PathName("a/c"));
    EXPECT_TRUE(zv::PathName("a/b") < zv::PathName("a/c"));

    // A map keyed by path finds a file under any spelling of its path.
    std::map<zv::PathName, int> map;
    map[zv::PathName("Data/Tex.png")] = 7;
    // The lookup relies on the less-than operator alone, so it succeeds only if neither key sorts
    // before the other. For that the parent segment has to be resolved first, turning
    // data\x\..\TEX.PNG into data\TEX.PNG.
    EXPECT_EQ(1u, map.count(zv::PathName("data\\x\\..\\TEX.PNG")));
}

TEST(PathName, MakeRelativeAndCanonicalForm)
{
    // The object is the starting directory and the argument is the target. Across drives no
    // relative route exists, so the target comes back whole.
    EXPECT_STREQ("b/c", zv::PathName("C:/a").MakeRelative(zv::PathName("C:/a/b/c")).c_str());
    EXPECT_STREQ("../..", zv::PathName("C:/a/b/c").MakeRelative(zv::PathName("C:/a")).c_str());
    EXPECT_STREQ("D:/a", zv::PathName("C:/a").MakeRelative(zv::PathName("D:/a")).c_str());
    EXPECT_EQ(N<char>("C:|x|z|"), zv::PathName("C:/x/y/../z/").CanonicalizePath().c_str());

    const zv::PathName current = zv::PathName::GetCurrentDirectory();
    EXPECT_TRUE(current.IsAbsolute());
    EXPECT_TRUE(current.ExistsDirectory());
    // A relative name resolves against the process's current directory, so joining that directory
    // by hand must give the same result.
    EXPECT_EQ(zv::PathName(current, "x").CanonicalizePath(), zv::PathName("x").CanonicalizePath());
    EXPECT_TRUE(zv::PathName::GetExecutablePath().ExistsFile());
    EXPECT_TRUE(zv::PathNameW::GetExecutablePath().ExistsFile());
}

TEST(PathName, UniquePathCountsUpPastExistingFiles)
{
    const zv::PathName tmp(N<char>("C:|tmp").c_str());
    // The name is the prefix, the given number and a counter that starts at 1, so shot, 777 and 1
    // make shot7771.png. A null prefix or extension adds nothing.
    EXPECT_EQ(N<char>("C:|tmp|shot7771.png"), zv::PathName::GetUniqueFilePathInDirectory(tmp, "shot", ".png", 777).c_str());
    EXPECT_EQ(N<char>("C:|tmp|7771"), zv::PathName::GetUniqueFilePathInDirectory(tmp, nullptr, nullptr, 777).c_str());

    zvtest::TempDirectory directory;
    zvtest::WriteFileBytes(directory.Path("shot7771.png"), "x");
    // A directory of the next name does not count as taken.
    std::filesystem::create_directory(directory.Path("shot7772.png"));
    const zv::PathName base(directory.Path().c_str());
    EXPECT_EQ(zv::PathName(base, "shot7772.png"), zv::PathName::GetUniqueFilePathInDirectory(base, "shot", ".png", 777));
    const zv::PathNameW wideBase(directory.Path().c_str());
    const zv::PathNameW wide = zv::PathNameW::GetUniqueFilePathInDirectory(wideBase, ZV_W("shot"), ZV_W(".png"), 777);
    EXPECT_EQ(zv::PathNameW(wideBase, ZV_W("shot7772.png")), wide);
    const zv::String name = zv::PathName::GetUniqueFileNameInDirectory(base, "zv", ".txt");
    // No number was passed, so just the prefix can be foreseen. Searching backwards from position
    // 0 tests that the name begins with it.
    EXPECT_EQ(0, std::string(name.c_str()).rfind("zv", 0));
}

TEST(PathName, SpecialFolderWithAChildIsCreatedOnRequest)
{
    const zv::PathName temp = zv::PathName::GetSpecialFolderPath(zv::SpecialFolder::Temporary);
    ASSERT_FALSE(temp.IsEmpty());
    EXPECT_TRUE(temp.ExistsDirectory());

    // The clock value keeps the name from matching a folder left by an earlier run, since the next
    // check needs the folder to be absent.
    const std::string child = "zvio-special-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    // With 0 as the last argument a missing child gives an empty path, and with 1 the child is
    // created.
    EXPECT_TRUE(zv::PathName::GetSpecialFolderPath(zv::SpecialFolder::Temporary, child.c_str(), 0).IsEmpty());
    const zv::PathName created = zv::PathName::GetSpecialFolderPath(zv::SpecialFolder::Temporary, child.c_str(), 1);
    EXPECT_EQ(zv::PathName(temp, child.c_str()), created);
    EXPECT_TRUE(created.ExistsDirectory());
    // This folder lies outside any temporary directory object, so the test has to remove it
    // itself.
    zv::FileSystem::DeleteDirectory(created.c_str(), false);
}

}  // namespace
