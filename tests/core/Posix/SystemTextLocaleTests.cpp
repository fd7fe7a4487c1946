#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Base/Logger.h"
#include "IO/FileSystem.h"
#include "IO/GenericFileFinder.h"
#include "Text/Encoding.h"
#include "Text/Win32CodePageEncoding.h"

#include "IOTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// The system code page of the Linux target is the locale's codeset, read
// once per process. A test of another codeset therefore builds that locale
// into a private folder and runs the cases below (disabled in an ordinary
// run) in a child process under it.
namespace {

const zv::WChar Nihon[] = {0x65E5, 0x672C, 0};  // 日本
const char NihonEucJp[] = "\xC6\xFC\xCB\xDC";

bool HasLocaleCompiler()
{
    return std::system("command -v localedef >/dev/null 2>&1") == 0;
}

std::string Quoted(const std::string& text)
{
    return "'" + text + "'";
}

// Builds the locale from the system's sources into folder/name; false when
// localedef fails.
bool BuildLocale(const std::string& folder, const char* charmap, const std::string& name)
{
    const std::string command = "localedef --no-warnings=ascii -i ja_JP -f " + std::string(charmap) + " " +
                                Quoted(folder + "/" + name) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs this test program under the locale with the given filter and returns
// what it printed; the exit status goes to `status`.
std::string RunUnderLocale(const zvtest::TempDirectory& directory, const std::string& locale,
                           const std::string& filter, int* status)
{
    // glibc keeps the LOCPATH list it parsed for the life of the process.
    zvtest::WriteFileBytes(directory.Path("lsan.supp"), "leak:__argz_add_sep\n");
    const std::string output = directory.Path("child.txt");
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string command = "env LOCPATH=" + Quoted(directory.Path("locales")) + " LC_ALL=" + locale +
                                " LSAN_OPTIONS=suppressions=" + Quoted(directory.Path("lsan.supp")) +
                                " " + Quoted(program) + " --gtest_also_run_disabled_tests --gtest_filter=" +
                                Quoted(filter) + " >" + Quoted(output) + " 2>&1";
    *status = std::system(command.c_str());
    return zvtest::ReadFileBytes(output);
}

struct LocaleRun
{
    const char* charmap;
    const char* locale;
    const char* filter;
    const char* mustPass;
};

const LocaleRun LocaleRuns[] = {
    {"EUC-JP", "ja_JP.EUC-JP", "SystemTextUnderLocale.DISABLED_EucJp*", "SystemTextUnderLocale.DISABLED_EucJp"},
    // 0x5C is a trail byte of many Shift_JIS characters; the path tests
    // that skip elsewhere run here.
    {"SHIFT_JIS", "ja_JP.SJIS", "DoubleBytePathTest.*:SystemTextUnderLocale.DISABLED_ShiftJis*",
     "DoubleBytePathTest.TrailBytesAreNeitherSeparatorsNorCaseFolded"},
};

TEST(SystemTextLocale, EveryTextAgreesUnderADoubleByteLocale)
{
    if (!HasLocaleCompiler()) {
        GTEST_SKIP() << "localedef is not installed, so no other locale can be built";
    }
    for (const LocaleRun& run : LocaleRuns) {
        SCOPED_TRACE(run.locale);
        zvtest::TempDirectory directory;
        std::filesystem::create_directories(directory.Path("locales"));
        if (!BuildLocale(directory.Path("locales"), run.charmap, run.locale)) {
            GTEST_SKIP() << "localedef could not build " << run.locale;
        }
        int status = 0;
        const std::string output = RunUnderLocale(directory, run.locale, run.filter, &status);
        EXPECT_EQ(0, status) << output;
        EXPECT_NE(std::string::npos, output.find(std::string("[       OK ] ") + run.mustPass)) << output;
        EXPECT_EQ(std::string::npos, output.find("[  SKIPPED ]")) << output;
    }
}

std::vector<std::string> ListNarrow(const std::string& directory)
{
    std::vector<std::string> names;
    for (zv::GenericFileFinder<char> finder(directory.c_str()); finder.IsWorking(); finder.Next()) {
        names.push_back(zv::PathTraits::GetFileName(finder.GetCurrent().c_str()));
    }
    return names;
}

TEST(SystemTextUnderLocale, DISABLED_EucJpStringsPathsLogAndExceptionsShareTheBytes)
{
    const auto* system = static_cast<const zv::Win32CodePageEncoding*>(zv::Encoding::GetSystemMultiByteEncoding());
    EXPECT_EQ(20932u, system->GetCodePage());

    // Strings.
    const zv::String narrow = zv::StringW(Nihon).ToStringA();
    ASSERT_EQ(std::string(NihonEucJp), narrow.c_str());
    EXPECT_TRUE(zv::String(NihonEucJp).ToStringW() == zv::StringW(Nihon));

    // Paths: a file made by its narrow name is the one its wide name finds,
    // and the name on disk is those bytes.
    zvtest::TempDirectory directory;
    const std::string file = directory.Path(std::string(NihonEucJp) + ".txt");
    zvtest::WriteFileBytes(file, "x");
    EXPECT_TRUE(zv::FileSystem::ExistsFile(file.c_str()));
    const zv::StringW wideFile = zv::String(directory.Path().c_str()).ToStringW() + ZV_W("/") + Nihon + ZV_W(".txt");
    EXPECT_TRUE(zv::FileSystem::ExistsFile(wideFile.c_str()));
    EXPECT_EQ(std::vector<std::string>{std::string(NihonEucJp) + ".txt"}, ListNarrow(directory.Path()));
    zv::GenericFileFinder<zv::WChar> wideFinder(zv::String(directory.Path().c_str()).ToStringW().c_str());
    ASSERT_TRUE(wideFinder.IsWorking());
    EXPECT_TRUE(zv::StringW(zv::PathTraits::GetFileName(wideFinder.GetCurrent().c_str())) ==
                zv::StringW(Nihon) + ZV_W(".txt"));

    // The log writes wide text in the same bytes.
    const std::string log = directory.Path("log.txt");
    ASSERT_TRUE(zv::Logger::Initialize(log.c_str()));
    zv::Logger::WriteLine(ZV_W("%ls"), Nihon);
    zv::Logger::Initialize("");
    EXPECT_NE(std::string::npos, zvtest::ReadFileBytes(log).find(NihonEucJp));

    // An exception's message: its built-in line and its wide text.
    const zv::ArgumentException exception(ZV_W("%ls"), Nihon);
    const std::string builtIn = zv::InternalResource::GetString(zv::InternalResource::ArgumentError);
    EXPECT_EQ(builtIn + "\n" + NihonEucJp + "\n", exception.GetMessage());
    const zv::WChar argumentText[] = {0x5F15, 0x6570, 0x306B, 0x7121, 0x52B9, 0x306A, 0x5024, 0x304C,
                                      0x6E21, 0x3055, 0x308C, 0x307E, 0x3057, 0x305F, 0x3002, 0};
    EXPECT_TRUE(zv::String(builtIn.c_str()).ToStringW() == zv::StringW(argumentText));
}

TEST(SystemTextUnderLocale, DISABLED_ShiftJisStringsAndPathsShareTheBytes)
{
    const auto* system = static_cast<const zv::Win32CodePageEncoding*>(zv::Encoding::GetSystemMultiByteEncoding());
    EXPECT_EQ(932u, system->GetCodePage());

    // 表 is 95 5C: the file keeps its one name, and no folder appears.
    zvtest::TempDirectory directory;
    const std::string name = zv::StringW(ZV_W("\x8868.txt")).ToStringA().c_str();
    ASSERT_EQ("\x95\x5C.txt", name);
    const std::string file = directory.Path(name);
    zv::FileSystem::WriteAllBytes(file.c_str(), "x", 1);
    EXPECT_EQ(std::vector<std::string>{name}, ListNarrow(directory.Path()));
    EXPECT_TRUE(std::filesystem::is_regular_file(directory.Path(name)));
}

}  // namespace
