/*
 * Runs a file manager against real files in a temporary directory and checks which source answers
 * a lookup: the plain file system or a registered package. Copies of the same file carry different
 * text ("directory", "package"), so the text read back from CreateFileStream tells where it came
 * from. The search test writes its files and packages first, then registers them one at a time and
 * compares the search list after each step. The other tests cover the forms a path may take,
 * matching without case, and the exceptions for missing files and null paths.
 */
#include "ArchiveTestSupport.h"

#include "Base/Exception.h"
#include "IO/Archive.h"
#include "IO/FileManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using iotest::TempDirectory;
using iotest::W;

// Takes an int, not the enum, so that the search test can also pass 7, a value that has no name of
// its own there.
zv::RefPtr<zv::FileManager> MakeManager(int priority)
{
    zv::FileManager::ConfigData data;
    data.accessPriority = static_cast<zv::FileAccessPriority>(priority);
    return zv::NewObject<zv::FileManager>(data);
}

// The search list as letters: D the plain file system, A and B the
// packages in registration order.
std::string Layout(const zv::FileManager& manager, const zv::IArchive* first)
{
    std::string layout;
    for (const zv::RefPtr<zv::IArchive>& source : manager.GetArchiveList()) {
        // The type check comes first, so the plain file system is 'D' whatever first is. A package
        // is 'A' when it is the very object first points to and 'B' otherwise; with a null first
        // each package would show as 'B'. A list of package a followed by the plain file system
        // gives "AD".
        layout += dynamic_cast<const zv::DummyArchive*>(source.Get()) != nullptr ? 'D'
                  : source.Get() == first                                         ? 'A'
                                                                                  : 'B';
    }
    return layout;
}

// A file in both the directory and package A, a file only in the directory
// and one only in package B, looked up before and after registering.
TEST(FileManagerSearch, OrderFollowsThePriority)
{
    // One priority with the search list expected at three moments: before registering, after the
    // first package and after the second. plainFoundAfter tells whether a file that no package
    // holds can still be found once a package is registered.
    struct Case
    {
        int priority;
        const char* layoutBefore;
        const char* layoutAfterOne;
        const char* layoutAfterTwo;
        const char* bothFrom;  // who answers for the file in both places
        bool plainFoundAfter;
    };
    // Priority 0 puts packages before the plain file system, 1 puts them behind it, and 2 drops
    // the plain file system once a package arrives. Packages keep their registration order in each
    // row, so the second one under priority 0 goes between A and D: "ABD", not "BAD".
    const Case cases[] = {
        {0, "D", "AD", "ABD", "package", true},
        {1, "D", "DA", "DAB", "directory", true},
        {2, "D", "A", "AB", "package", false},
        {7, "D", "A", "AB", "package", false},  // any other value is ArchiveOnly
    };
    TempDirectory dir;
    dir.WriteFile("data/pack/both.txt", "directory");
    dir.WriteFile("data/pack/plain.txt", "plain");
    {
        // Both packages stand for the folder data/pack, since the file name without its extension
        // is the folder its entries appear in. That is how data/pack/both.txt can come from the
        // directory, pack.dat or pack.b. The string given to Write has to be given again to
        // RegisterArchive.
        zvpack::ArchiveWriter a;
        a.AddEntry(W("both.txt"), iotest::MakeBytes("package"));
        a.Write(dir.Path("data/pack.dat"), "a");
        zvpack::ArchiveWriter b;
        b.AddEntry(W("onlyb.txt"), iotest::MakeBytes("b"));
        b.AddEntry(W("both.txt"), iotest::MakeBytes("second package"));
        b.Write(dir.Path("data/pack.b"), "b");
    }
    const std::string both = dir.Path() + "/data/pack/both.txt";
    const std::string plain = dir.Path() + "/data/pack/plain.txt";
    const std::string onlyB = dir.Path() + "/data/pack/onlyb.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE("priority " + std::to_string(c.priority));
        zv::RefPtr<zv::FileManager> manager = MakeManager(c.priority);
        // Even the rows that end up without D start with it, so until a package is registered the
        // directory answers under every priority.
        EXPECT_EQ(c.layoutBefore, Layout(*manager, nullptr));
        EXPECT_TRUE(manager->ExistsFile(plain.c_str())) << "before any registration";
        EXPECT_EQ("directory", iotest::ReadText(*manager->CreateFileStream(both.c_str())));

        manager->RegisterArchive(zv::PathName(dir.Path("data/pack.dat").c_str()), zv::String("a"));
        // The package's place in the list depends on the priority: index 0 for 0, 2 and 7, index 1
        // for 1. It is therefore found by type. The raw pointer is kept for comparing identities
        // in Layout and is not dereferenced.
        const zv::IArchive* first = nullptr;
        for (const zv::RefPtr<zv::IArchive>& source : manager->GetArchiveList()) {
            if (dynamic_cast<const zv::Archive*>(source.Get()) != nullptr) {
                first = source.Get();
            }
        }
        EXPECT_EQ(c.layoutAfterOne, Layout(*manager, first));
        EXPECT_EQ(c.bothFrom, iotest::ReadText(*manager->CreateFileStream(both.c_str())));
        EXPECT_EQ(c.plainFoundAfter, manager->ExistsFile(plain.c_str()));

        manager->RegisterArchive(zv::PathName(dir.Path("data/pack.b").c_str()), zv::String("b"));
        EXPECT_EQ(c.layoutAfterTwo, Layout(*manager, first));
        EXPECT_EQ(c.bothFrom, iotest::ReadText(*manager->CreateFileStream(both.c_str())))
            << "the earlier package wins";
        // onlyb.txt is in the second package alone, so the search has to go on after a miss in the
        // first one and, under priorities 0 and 1, must not be stopped by the directory lacking
        // it.
        EXPECT_EQ("b", iotest::ReadText(*manager->CreateFileStream(onlyB.c_str())));
    }
}

// Narrow text, wide text and PathName are separate overloads; each has to lead to the same file,
// with a name beyond ASCII so that a wrong conversion between them shows.
TEST(FileManagerSearch, AllPathFormsReachThePlainFileSystem)
{
    TempDirectory dir;
    const std::string name = iotest::Narrow(iotest::NonAsciiName());
    // The name is empty when the code page can hold none of the candidates; the test then stops
    // here instead of going on with the path of the folder itself.
    ASSERT_FALSE(name.empty());
    dir.WriteFile("sub/" + name, "wide");
    zv::RefPtr<zv::FileManager> manager = MakeManager(1);
    // Lookups take the path as given; opening canonicalises it first, so
    // that a step into a folder that does not exist can be undone.
    const std::string existing = dir.Path() + "/sub/" + name;
    // The folder "other" is never created, so the opens below succeed only if "other/.." is folded
    // away before the disk is asked.
    const std::string narrow = dir.Path() + "/other/../sub/" + name;
    const zv::StringW wide = zv::String(narrow.c_str()).ToStringW();
    const zv::PathName value(narrow.c_str());

    EXPECT_TRUE(manager->ExistsFile(existing.c_str()));
    EXPECT_TRUE(manager->ExistsFile(zv::String(existing.c_str()).ToStringW().c_str()));
    EXPECT_TRUE(manager->ExistsFile(zv::PathName(existing.c_str())));
    EXPECT_EQ("wide", iotest::ReadText(*manager->CreateFileStream(narrow.c_str(), true)));
    EXPECT_EQ("wide", iotest::ReadText(*manager->CreateFileStream(wide.c_str(), false)));
    EXPECT_EQ("wide", iotest::ReadText(*manager->CreateFileStream(value, true)));
    EXPECT_FALSE(manager->ExistsFile((dir.Path() + "/sub").c_str())) << "a directory is no file";
}

// Paths ignore case in the directory as they do in packages, on every
// target: the name as written wins, and a step that is not there as
// written is matched without case.
TEST(FileManagerSearch, PlainFilesAreFoundWhateverTheCaseOfTheirPath)
{
    TempDirectory dir;
    dir.WriteFile("plain.txt", "plain");
    dir.WriteFile("data/pack/both.txt", "directory");
    {
        zvpack::ArchiveWriter package;
        package.AddEntry(W("both.txt"), iotest::MakeBytes("package"));
        package.Write(dir.Path("data/pack.dat"), "a");
    }
    zv::RefPtr<zv::FileManager> manager = MakeManager(1);
    // The package holds the same path as the directory but stands behind it in the search. If the
    // directory missed a path because of its case, the package could answer and the text would be
    // "package", which the expected "directory" below rules out.
    manager->RegisterArchive(zv::PathName(dir.Path("data/pack.dat").c_str()), zv::String("a"));
    // The last row mixes both separators and steps back out of a folder that exists. It has to
    // exist, because ExistsFile takes the path without canonicalising it.
    const struct
    {
        const char* asked;
        const char* text;
    } cases[] = {
        {"/PLAIN.TXT", "plain"},
        {"/Plain.txt", "plain"},
        {"/Data/Pack/Both.txt", "directory"},
        {"/DATA/PACK/BOTH.TXT", "directory"},
        {"\\DATA\\pack\\../Pack/both.TXT", "directory"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Path() + c.asked;
        EXPECT_TRUE(manager->ExistsFile(path.c_str())) << c.asked;
        EXPECT_EQ(c.text, iotest::ReadText(*manager->CreateFileStream(path.c_str(), true))) << c.asked;
        EXPECT_EQ(c.text, iotest::ReadText(*manager->CreateFileStream(zv::String(path.c_str()).ToStringW().c_str())))
            << c.asked;
    }
    // Case is ignored but the whole name still has to match; a longer name that begins with an
    // existing one is not found.
    EXPECT_FALSE(manager->ExistsFile((dir.Path() + "/PLAIN.TXT.bak").c_str()));
    EXPECT_FALSE(manager->ExistsFile((dir.Path() + "/DATA").c_str())) << "a directory is no file";
    // A second file that differs only in case (written around the engine,
    // whose own writes would find the first) is taken as written.
    FILE* capital = std::fopen((dir.Path() + "/Plain.txt").c_str(), "wb");
    ASSERT_NE(capital, nullptr);
    std::fputs("capital", capital);
    std::fclose(capital);
    // Where the disk itself ignores case, the fopen above has overwritten plain.txt, this reads
    // "capital" and the checks are skipped. Otherwise there are two files, and PLAIN.TXT matches
    // neither as written. "Plain.txt" is then chosen, as 'P' (0x50) sorts before 'p' (0x70).
    if (iotest::ReadText(*manager->CreateFileStream((dir.Path() + "/plain.txt").c_str())) == "plain") {
        EXPECT_EQ("capital", iotest::ReadText(*manager->CreateFileStream((dir.Path() + "/Plain.txt").c_str())));
        EXPECT_EQ("capital", iotest::ReadText(*manager->CreateFileStream((dir.Path() + "/PLAIN.TXT").c_str())))
            << "of several matches, the first in byte order";
    }
}

TEST(FileManagerSearch, MissingFileNamesTheCanonicalPathVerbatim)
{
    TempDirectory dir;
    zv::RefPtr<zv::FileManager> manager = MakeManager(1);
    // The "%d %s" in the name would be altered if the path were ever used as a format string while
    // the message is built. The "step/.." part makes the canonical path differ from the one asked
    // for.
    const std::string path = dir.Path() + "/step/../100%d %s.txt";
    const std::string canonical = zv::PathName(path.c_str()).CanonicalizePath().c_str();
    ASSERT_EQ(std::string::npos, canonical.find("step"));
    EXPECT_FALSE(manager->ExistsFile(path.c_str()));
    // The exception is caught by hand because its message is examined. An open that succeeds is
    // recorded as a failure, and an exception of another type leaves the test and fails it too.
    try {
        manager->CreateFileStream(path.c_str());
        ADD_FAILURE() << "opened";
    } catch (const zv::FileNotFoundException& e) {
        EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find(canonical)) << e.GetMessage();
    }
}

TEST(FileManagerSearch, NullPathsAreArgumentErrors)
{
    zv::RefPtr<zv::FileManager> manager = MakeManager(1);
    // The casts choose between the narrow and wide overloads; a bare nullptr would fit both.
    EXPECT_THROW(manager->ExistsFile(static_cast<const char*>(nullptr)), zv::ArgumentException);
    EXPECT_THROW(manager->ExistsFile(static_cast<const zv::WChar*>(nullptr)), zv::ArgumentException);
    EXPECT_THROW(manager->CreateFileStream(static_cast<const char*>(nullptr)), zv::ArgumentException);
    EXPECT_THROW(manager->CreateFileStream(static_cast<const zv::WChar*>(nullptr)), zv::ArgumentException);
    EXPECT_THROW(manager->RequestASyncTask(nullptr), zv::ArgumentException);
}

}  // namespace
