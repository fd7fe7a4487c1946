/*
 * Checks the path functions that work on raw character pointers, lengths and caller-owned buffers.
 * The typed tests run the same tables for every character type in the shared list: cases are
 * written as narrow literals and converted to the tested type where they are used. The fixture's
 * helper supplies a fixed current directory, so the canonical results do not depend on where the
 * tests run. Narrow text in a double-byte code page has a fixture of its own, which skips its test
 * when the system uses another code page.
 */
#include "IO/PathTraits.h"

#include "Base/Exception.h"
#include "IOTestSupport.h"
#include "TextTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zvtest::Lit;
using zvtest::N;

// Instantiated once for each character type. Test bodies see that type as TypeParam and reach the
// helper through this, because the base class depends on the template parameter.
template <typename TChar>
class PathTraitsTest : public ::testing::Test
{
protected:
    using Text = std::basic_string<TChar>;

    // The canonical form with the current directory 'C:\w'; the result is
    // the same on both targets but for the separator written.
    static Text Canonical(const char* path, const char* currentDirectory = "C:\\w")
    {
        // The element beyond MaxPath leaves room for the terminator.
        TChar out[zv::PathTraits::MaxPath + 1];
        // Both converted strings are temporaries that live until the end of this statement, so
        // their pointers stay valid throughout the call.
        zv::PathTraits::CanonicalizePath(Lit<TChar>(path).c_str(), out, Lit<TChar>(currentDirectory).c_str());
        return Text(out);
    }
};

TYPED_TEST_SUITE(PathTraitsTest, zvtest::CharTypes);

TYPED_TEST(PathTraitsTest, CanonicalizesUnderTheCurrentDirectory)
{
    struct Case
    {
        const char* path;
        const char* expected;
    };
    // For ..\..\..\q the first parent segment removes w and the other two find nothing left to
    // remove, which leaves C: and q. A trailing separator is kept, and a lone dot gives the
    // current directory with a separator, while a bare C: gains none. A path that starts with a
    // slash takes no drive from the current directory.
    const Case cases[] = {
        {"a\\.\\b", "C:|w|a|b"},
        {"C:/x/y/../z/", "C:|x|z|"},
        {"C:\\x\\\\y", "C:|x|y"},
        {"C:\\..\\a", "C:|a"},
        {"..\\..\\..\\q", "C:|q"},
        {"x/", "C:|w|x|"},
        {".", "C:|w|"},
        {"C:", "C:"},
        {"C:\\x\\..", "C:|"},
        {"/tmp/./a//b/..", "|tmp|a|"},
        {"/../etc", "|etc"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(N<TypeParam>(c.expected), this->Canonical(c.path)) << c.path;
    }
    // A current directory that ends with its separator gives no double one.
    EXPECT_EQ(N<TypeParam>("C:|a"), this->Canonical("a", "C:\\"));
}

TYPED_TEST(PathTraitsTest, CanonicalFormRefusesWhatDoesNotFit)
{
    // A single segment of 300 characters cannot get shorter by resolving, so the call has to throw
    // instead of cutting the name.
    const std::string longName(300, 'n');
    TypeParam out[zv::PathTraits::MaxPath + 1];
    EXPECT_THROW(zv::PathTraits::CanonicalizePath(Lit<TypeParam>(("C:\\" + longName).c_str()).c_str(), out),
                 zv::OutOfRangeException);
    // Long input that resolves to a short path is fine.
    const std::string resolved = "C:\\" + std::string(250, 'n') + "\\" + std::string(250, 'm') + "\\..\\..\\a";
    // The input is 512 characters long, but both long names are cancelled by the parent segments.
    // The limit must therefore apply to the result, not to the input or to the text held before
    // those segments are reached.
    zv::PathTraits::CanonicalizePath(Lit<TypeParam>(resolved.c_str()).c_str(), out);
    EXPECT_EQ(N<TypeParam>("C:|a"), std::basic_string<TypeParam>(out));
    // The cast gives the template a character type to deduce, which a bare nullptr could not.
    EXPECT_THROW(zv::PathTraits::CanonicalizePath(static_cast<const TypeParam*>(nullptr), out), zv::ArgumentException);
}

TYPED_TEST(PathTraitsTest, RelativePathsBothWaysAndAcrossDrives)
{
    struct Case
    {
        const char* from;
        const char* to;
        const char* expected;
    };
    // Segments are compared whole, so C:/ab and C:/abc share only the drive and give ../abc. From
    // C:/a/b to C:/a/c the common part is C:/a, which takes one step up and then c. Equal paths
    // give a dot, not empty text, and trailing separators add no segment. The steps are joined
    // with forward slashes.
    const Case cases[] = {
        {"C:/a", "C:/a/b/c", "b/c"},
        {"C:/a/b/c", "C:/a", "../.."},
        {"C:/a/b", "C:/a/c", "../c"},
        {"C:/a", "D:/a", "D:/a"},
        {"C:/a", "C:/a", "."},
        {"C:\\a\\", "C:/A/b/", "b"},
        {"C:/ab", "C:/abc", "../abc"},
        {"C:\\x\\y", "C:\\", "../.."},
    };
    for (const Case& c : cases) {
        // A length of -1 means that the text runs to its terminator.
        const zv::GenericString<TypeParam> relative = zv::PathTraits::GetRelativePath(
            Lit<TypeParam>(c.from).c_str(), -1, Lit<TypeParam>(c.to).c_str(), -1, zv::CaseSensitivity::CaseInsensitive);
        EXPECT_EQ(Lit<TypeParam>(c.expected), relative.c_str()) << c.from << " -> " << c.to;
    }
    // Once case counts, a and A are different directories, so the route climbs out of both x and a
    // before entering A/x.
    const zv::GenericString<TypeParam> caseSensitive = zv::PathTraits::GetRelativePath(
        Lit<TypeParam>("C:/a/x").c_str(), -1, Lit<TypeParam>("C:/A/x").c_str(), -1, zv::CaseSensitivity::CaseSensitive);
    EXPECT_EQ(Lit<TypeParam>("../../A/x"), caseSensitive.c_str());
}

TYPED_TEST(PathTraitsTest, CombinesByTheCombinationRule)
{
    struct Case
    {
        const char* base;
        const char* relative;
        const char* expected;
    };
    // A base that ends with either kind of separator keeps the one it has, and an empty base adds
    // none. A second part with a drive or a leading slash replaces the base. A leading backslash
    // does not make a path absolute here, so \x.png is joined like any other name.
    const Case cases[] = {
        {"dir", "a.png", "dir|a.png"},
        {"dir/", "a.png", "dir/a.png"},
        {"dir\\", "a.png", "dir\\a.png"},
        {"", "a.png", "a.png"},
        {"dir", "C:\\x.png", "C:\\x.png"},
        {"dir", "/x.png", "/x.png"},
        {"dir", "\\x.png", "dir|\\x.png"},
    };
    for (const Case& c : cases) {
        TypeParam out[zv::PathTraits::MaxPath + 1];
        // A failed call leaves nothing worth comparing in the buffer, so the test stops here
        // instead of reading it.
        ASSERT_EQ(0, zv::PathTraits::Combine(Lit<TypeParam>(c.base).c_str(), -1, Lit<TypeParam>(c.relative).c_str(),
                                              -1, out, zv::PathTraits::MaxPath + 1))
            << c.base;
        EXPECT_EQ(N<TypeParam>(c.expected), std::basic_string<TypeParam>(out)) << c.base << " + " << c.relative;
    }
    // Joining dir and a.png takes nine characters and a terminator, too many for six elements.
    // Joining dir and a takes five and the terminator, which fits exactly.
    TypeParam small[6];
    EXPECT_EQ(1, zv::PathTraits::Combine(Lit<TypeParam>("dir").c_str(), -1, Lit<TypeParam>("a.png").c_str(), -1,
                                          small, 6));
    EXPECT_EQ(0, zv::PathTraits::Combine(Lit<TypeParam>("dir").c_str(), -1, Lit<TypeParam>("a").c_str(), -1, small,
                                          6));
    // A null argument is reported through the return value here, whereas canonicalizing a null
    // path throws.
    EXPECT_EQ(1, zv::PathTraits::Combine(static_cast<const TypeParam*>(nullptr), -1, Lit<TypeParam>("a").c_str(), -1,
                                          small, 6));
}

TYPED_TEST(PathTraitsTest, ComparesIgnoringCaseAndSeparators)
{
    EXPECT_TRUE(zv::PathTraits::Equals(Lit<TypeParam>("A/B.png").c_str(), Lit<TypeParam>("a\\b.PNG").c_str()));
    // The leading dot segment must be resolved before the texts are compared, or the two would
    // differ in their first segment.
    EXPECT_TRUE(zv::PathTraits::Equals(Lit<TypeParam>("a/b.png").c_str(), Lit<TypeParam>(".\\A\\B.PNG").c_str()));
    EXPECT_LT(zv::PathTraits::Compare(Lit<TypeParam>("a/b").c_str(), Lit<TypeParam>("a/c").c_str()), 0);
    EXPECT_GT(zv::PathTraits::Compare(Lit<TypeParam>("a/c").c_str(), Lit<TypeParam>("a/b").c_str()), 0);
    // A path that is a prefix of another sorts before it.
    EXPECT_LT(zv::PathTraits::Compare(Lit<TypeParam>("a/b").c_str(), Lit<TypeParam>("a/bc").c_str()), 0);
    EXPECT_EQ(0, zv::PathTraits::CompareCanonical(Lit<TypeParam>("C:\\X/y").c_str(), Lit<TypeParam>("c:/x\\Y").c_str()));
}

TYPED_TEST(PathTraitsTest, QueriesOfParentsNamesAndExtensions)
{
    struct DirectoryCase
    {
        const char* path;
        const char* parent;
    };
    const DirectoryCase directories[] = {
        {"C:\\a\\b.txt", "C:\\a"}, {"C:\\b.txt", "C:\\"}, {"b.txt", ""}, {"C:", "C:"}, {"/x", "/"}, {"a/b/", "a/b"},
    };
    for (const DirectoryCase& c : directories) {
        // The text is held in a named variable so that it outlives the view, which is read through
        // a begin pointer and a length.
        const auto path = Lit<TypeParam>(c.path);
        const auto view = zv::PathTraits::GetDirectoryPath(path.c_str());
        EXPECT_EQ(Lit<TypeParam>(c.parent), std::basic_string<TypeParam>(view.GetBegin(), view.GetLength())) << c.path;
    }

    const auto path = Lit<TypeParam>("C:\\dir.d/x.tar.gz");
    EXPECT_EQ(Lit<TypeParam>("x.tar.gz"), zv::PathTraits::GetFileName(path.c_str()));
    // A colon ends a directory part just as a slash does, and the last one decides.
    EXPECT_EQ(Lit<TypeParam>("y"), zv::PathTraits::GetFileName(Lit<TypeParam>("C:x:y").c_str()));
    TypeParam buffer[zv::PathTraits::MaxPath + 1];
    zv::PathTraits::GetFileNameWithoutExtension(path.c_str(), buffer);
    EXPECT_EQ(Lit<TypeParam>("x.tar"), std::basic_string<TypeParam>(buffer));
    zv::PathTraits::GetExtension(path.c_str(), buffer);
    EXPECT_EQ(Lit<TypeParam>(".gz"), std::basic_string<TypeParam>(buffer));

    struct ExtensionCase
    {
        const char* path;
        const char* withDot;
        const char* withoutDot;
    };
    // Just the last dot of the last segment counts, so x.tar.gz gives .gz and a.b/c gives nothing.
    // A dot with nothing after it is no extension, even when the dot is asked for.
    const ExtensionCase extensions[] = {
        {"x.tar.gz", ".gz", "gz"}, {"x.", "", ""}, {"a.b/c", "", ""}, {"noext", "", ""}, {".cfg", ".cfg", "cfg"},
    };
    for (const ExtensionCase& c : extensions) {
        const auto text = Lit<TypeParam>(c.path);
        zv::GenericStringRef<TypeParam> view;
        zv::PathTraits::GetExtension(text.c_str(), true, &view);
        EXPECT_EQ(Lit<TypeParam>(c.withDot), std::basic_string<TypeParam>(view.GetBegin(), view.GetLength())) << c.path;
        zv::PathTraits::GetExtension(text.c_str(), false, &view);
        EXPECT_EQ(Lit<TypeParam>(c.withoutDot), std::basic_string<TypeParam>(view.GetBegin(), view.GetLength()))
            << c.path;
    }
}

TYPED_TEST(PathTraitsTest, AbsoluteRootAndSeparatorTests)
{
    EXPECT_TRUE(zv::PathTraits::IsAbsolutePath(Lit<TypeParam>("/x").c_str()));
    // A drive with its colon is enough to make a path absolute, even without a separator after it.
    EXPECT_TRUE(zv::PathTraits::IsAbsolutePath(Lit<TypeParam>("C:x").c_str()));
    EXPECT_FALSE(zv::PathTraits::IsAbsolutePath(Lit<TypeParam>("\\x").c_str()));
    // The length limits the test to ab, so the colon just behind it must not be read.
    EXPECT_FALSE(zv::PathTraits::IsAbsolutePath(Lit<TypeParam>("ab:c").c_str(), 2));
    EXPECT_THROW(zv::PathTraits::IsAbsolutePath(static_cast<const TypeParam*>(nullptr)), zv::ArgumentException);
    // A root is a drive letter and a colon with at most one separator behind them.
    for (const char* root : {"C:", "C:\\", "C:/"}) {
        EXPECT_TRUE(zv::PathTraits::IsRootPath(Lit<TypeParam>(root).c_str())) << root;
    }
    for (const char* other : {"C:\\a", "C", "\\", "C:\\\\"}) {
        EXPECT_FALSE(zv::PathTraits::IsRootPath(Lit<TypeParam>(other).c_str())) << other;
    }
    EXPECT_TRUE(zv::PathTraits::EndWithSeparator(Lit<TypeParam>("a/").c_str()));
    EXPECT_FALSE(zv::PathTraits::EndWithSeparator(Lit<TypeParam>("a/").c_str(), 1));
    EXPECT_FALSE(zv::PathTraits::EndWithSeparator(Lit<TypeParam>("").c_str()));

    auto text = Lit<TypeParam>("a/b\\c");
    // Separators are replaced in place, so the function needs a writable string and not a literal.
    zv::PathTraits::NormalizeSeparator(&text[0]);
    EXPECT_EQ(N<TypeParam>("a|b|c"), text);
}

// Shift_JIS has trail bytes 0x5C (backslash) and 0x41 to 0x7A (letters).
// Scanned byte by byte, the name below would split at its trail bytes, and
// two different characters would compare equal once the trail byte of one
// was upper-cased. This runs where the system code page is 932.
class DoubleBytePathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Converting one known character probes the code page: its bytes are 95 5C only under
        // Shift_JIS. Skipping during set-up keeps the test body from running at all.
        const zv::String table = zv::StringW(ZV_W("\x8868")).ToStringA();
        if (std::string(table.c_str()) != "\x95\x5C") {
            GTEST_SKIP() << "the system code page is not Shift_JIS";
        }
    }
};

TEST_F(DoubleBytePathTest, TrailBytesAreNeitherSeparatorsNorCaseFolded)
{
    const std::string name = zv::StringW(ZV_W("\x8868\x793A\x30BD.txt")).ToStringA().c_str();  // 95 5C 8E A6 83 5C
    const std::string path = "C:\\data\\" + name;
    // The last 5C byte stands right before the dot, so a scan by bytes would return .txt as the
    // file name.
    EXPECT_EQ(name, zv::PathTraits::GetFileName(path.c_str()));
    const auto directory = zv::PathTraits::GetDirectoryPath(path.c_str());
    EXPECT_EQ("C:\\data", std::string(directory.GetBegin(), directory.GetLength()));
    const std::string soDirectory = zv::StringW(ZV_W("C:\\\x30BD")).ToStringA().c_str();  // ends with 83 5C
    EXPECT_FALSE(zv::PathTraits::EndWithSeparator(soDirectory.c_str()));

    char canonical[zv::PathTraits::MaxPath + 1];
    // The parent segment has to cancel the whole directory name, although the last byte of that
    // name equals a backslash.
    zv::PathTraits::CanonicalizePath((soDirectory + "\\..\\" + name).c_str(), canonical);
    EXPECT_EQ("C:" + std::string(1, zv::PathTraits::DirectorySeparatorChar) + name, canonical);

    // 83 61 and 83 41 are two katakana, not one letter in two cases.
    const std::string di = zv::StringW(ZV_W("\x30C2.txt")).ToStringA().c_str();
    const std::string a = zv::StringW(ZV_W("\x30A2.txt")).ToStringA().c_str();
    // The comparison proves something only if the trail byte really is 61, which upper-casing by
    // bytes would turn into the 41 of the other name.
    ASSERT_EQ("\x83\x61.txt", di);
    EXPECT_FALSE(zv::PathTraits::Equals(("C:\\" + di).c_str(), ("C:\\" + a).c_str()));
    EXPECT_TRUE(zv::PathTraits::Equals(("C:\\" + di).c_str(), ("c:/" + di).c_str()));
}

// In Latin-1 0xE9 and 0xC9 are the small and capital forms of one accented letter, so folding
// beyond ASCII would make them equal.
TEST(PathTraits, NonAsciiBytesCompareWithoutCaseFolding)
{
    // Bytes above 0x7F are negative chars; they must compare as they are.
    EXPECT_NE(0, zv::PathTraits::CompareCanonical("C:\\\xE9", "C:\\\xC9"));
    // As a signed char 0xE9 is -23 and sorts below the letter a. Read as unsigned it would be 233
    // and sort above it.
    EXPECT_LT(zv::PathTraits::CompareCanonical("C:\\\xE9", "C:\\a"), 0);
}

}  // namespace
