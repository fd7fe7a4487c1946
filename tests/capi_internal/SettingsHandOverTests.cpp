/*
 * Checks how engine start-ups use the settings record of the process-wide ZVManager: archives
 * registered there reach the engine, outlive its termination and are registered again at the next
 * start. Real packages are written to a scratch directory, registered through the C functions and
 * read back through the running engine's file manager. Broken packages must instead yield the
 * expected result code and message. As the record is shared by the whole process, the tests
 * terminate the engine first and then assign a fresh EngineSettings, so no archive leaks into the
 * next start.
 */
#include "ZVManager.h"
#include "ZarvecC.h"

#include "ArchiveWriter.h"

#include "IO/FileManager.h"
#include "IO/Stream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

using zv::capi::ZVManager;

TEST(SettingsHandOver, TheRecordKeepsItsArchivesForTheNextStart)
{
    ZVManager& manager = ZVManager::GetInstance();
    manager.GetSettings().engineLogEnabled = false;
    zv::detail::EngineSettings::ArchiveFileEntry entry;
    entry.filePath = zv::PathName(zv::String("data.zva"));
    entry.password = zv::String("secret");
    manager.GetSettings().archiveFileEntryList.Add(entry);

    manager.PreInitialize();
    ASSERT_NE(nullptr, manager.GetEngine());
    // This reference points into the engine's own configuration, so it is used only before
    // Terminate; the checks after that go back to the manager's record.
    const auto& engineCopy = manager.GetEngine()->GetConfigData().archiveFileEntryList;
    ASSERT_EQ(1, engineCopy.GetCount());
    EXPECT_STREQ("secret", engineCopy[0].password.c_str());

    manager.Terminate();
    EXPECT_EQ(nullptr, manager.GetEngine());
    const auto& kept = manager.GetSettings().archiveFileEntryList;
    ASSERT_EQ(1, kept.GetCount());
    EXPECT_STREQ("data.zva", kept[0].filePath.c_str());
    EXPECT_STREQ("secret", kept[0].password.c_str());
    // Terminate leaves the record filled, as just checked, so it has to be emptied by hand for the
    // tests that follow.
    manager.GetSettings() = zv::detail::EngineSettings();
}

// Owns a temporary directory for one test and deletes it with its contents at scope exit. The
// clock stamp in the name keeps successive runs apart.
class ScratchDirectory
{
public:
    ScratchDirectory()
    {
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        mPath = std::filesystem::temp_directory_path() / ("zvcapi-" + std::to_string(stamp));
        std::filesystem::create_directories(mPath);
    }
    ~ScratchDirectory()
    {
        // With an error_code, remove_all reports a failed deletion instead of throwing out of the
        // destructor.
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::string Path(const char* name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

// Reads a whole file through the engine, so it needs a start-up that has succeeded and not yet
// been terminated. The string gets its full length first because Read fills it in place. Without a
// file manager it returns a marker text, which makes the caller's comparison fail with a readable
// value.
std::string ReadEntry(const std::string& path)
{
    zv::FileManager* files = ZVManager::GetInstance().RequireEngine().GetFileManager();
    if (files == nullptr) {
        return "<no file manager>";
    }
    zv::RefPtr<zv::Stream> stream = files->CreateFileStream(path.c_str());
    std::string text(static_cast<size_t>(stream->GetLength()), '\0');
    stream->Read(&text[0], text.size());
    return text;
}

// Configuration survives ZVEngine_Terminate: every start registers the
// same packages with their passwords, and the log never shows a password.
TEST(SettingsHandOver, PackagesServeAfterTerminateAndInitialize)
{
    ScratchDirectory dir;
    zvpack::ArchiveWriter writer;
    const std::string text = "from the package";
    writer.AddEntry(zvpack::ArchiveWriter::Name{'a', '.', 't', 'x', 't'},
                    std::vector<uint8_t>(text.begin(), text.end()));
    const char* password = "P4ssw0rd-never-logged";
    writer.Write(dir.Path("pack.zva"), password);
    // An entry is addressed as if the package were a folder named after it without the extension:
    // a.txt in pack.zva becomes pack/a.txt. No such folder is created on disk, so the text can
    // only come from the package.
    const std::string entryPath = dir.Path("pack") + "/a.txt";

    ZVConfig_SetEngineLogEnabled(ZV_TRUE);
    ZVConfig_SetFileAccessPriority(2);
    // Registered once, outside the loop: the second start and the audio-only one can find the
    // package only through the kept record.
    ZVConfig_RegisterArchive(dir.Path("pack.zva").c_str(), password);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1));
        ASSERT_EQ(ZV_OK, ZVEngine_Initialize());
        EXPECT_EQ(text, ReadEntry(entryPath));
        ZVEngine_Terminate();
    }
    ASSERT_EQ(ZV_OK, ZVEngine_InitializeAudio()) << "the audio-only start-up registers them too";
    EXPECT_EQ(text, ReadEntry(entryPath));
    ZVEngine_Terminate();

    // Read after the last Terminate, so the text covers all three starts.
    std::ifstream log("zvlog.txt", std::ios::binary);
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, logText.find(password));
    ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
}

// A package that cannot be registered ends the start-up with its failure,
// and the last error names the package (never its password).
TEST(SettingsHandOver, AFailedRegistrationEndsTheStartUpNamingThePackage)
{
    ScratchDirectory dir;
    zvpack::ArchiveWriter writer;
    writer.AddEntry(zvpack::ArchiveWriter::Name{'a', '.', 't', 'x', 't'}, std::vector<uint8_t>(40, 'a'));
    const char* password = "P4ssw0rd-never-shown";
    writer.Write(dir.Path("good.zva"), password);
    std::ifstream goodFile(dir.Path("good.zva"), std::ios::binary);
    const std::string good((std::istreambuf_iterator<char>(goodFile)), std::istreambuf_iterator<char>());
    // Returns the full path so that a table row can create its file in place. The temporary stream
    // closes at the end of its statement, so the file is complete before the path is used.
    auto writeFile = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir.Path(name), std::ios::binary) << bytes;
        return dir.Path(name);
    };
    // One broken registration: the package path and password to register, the result the start-up
    // must return, and a text the message must hold besides the path.
    struct Case
    {
        const char* label;
        std::string package;
        const char* password;
        ZVResult expected;
        const char* alsoInMessage;
    };
    const Case cases[] = {
        {"missing", dir.Path("no such package.zva"), password, ZV_ERR_FILE_NOT_FOUND, ""},
        {"not a package", writeFile("text.zva", "just some text, long enough for two blocks"), password,
         ZV_ERR_INVALID_FORMAT, "not an archive package"},
        {"wrong password", dir.Path("good.zva"), "wrong", ZV_ERR_INVALID_FORMAT, "invalid archive key."},
        // Its last block, the entry count, now holds enciphered data bytes:
        // a count far too large, which reads as the unsigned value it is.
        {"truncated", writeFile("cut.zva", good.substr(0, good.size() - 16)), password, ZV_ERR_INVALID_FORMAT,
         "does not fit the file"},
    };
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ZVConfig_RegisterArchive(c.package.c_str(), c.password);
        EXPECT_EQ(c.expected, ZVEngine_InitializeAudio());
        const char* message = nullptr;
        // Fetched before Terminate and copied into a string, so the checks work on the message of
        // this start-up.
        ZVError_GetLastErrorMessage(&message);
        ASSERT_NE(nullptr, message);
        const std::string text = message;
        EXPECT_NE(std::string::npos, text.find(c.package)) << text;
        EXPECT_NE(std::string::npos, text.find(c.alsoInMessage)) << text;
        // Looks for the password the good package was written with, not for c.password, which
        // differs in the wrong password case.
        EXPECT_EQ(std::string::npos, text.find(password)) << text;
        // A count such as 0xFFFFFFF0 printed as signed would show up as " -16". The hyphen in the
        // scratch directory's own name follows a letter, so it does not match.
        EXPECT_EQ(std::string::npos, text.find(" -")) << "no unsigned field shown negative: " << text;
        ZVEngine_Terminate();
        // Without the reset, the next case would still carry this broken package and could fail on
        // it instead of its own.
        ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
    }
}

}  // namespace
