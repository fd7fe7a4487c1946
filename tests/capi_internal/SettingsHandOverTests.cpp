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
    const auto& engineCopy = manager.GetEngine()->GetConfigData().archiveFileEntryList;
    ASSERT_EQ(1, engineCopy.GetCount());
    EXPECT_STREQ("secret", engineCopy[0].password.c_str());

    manager.Terminate();
    EXPECT_EQ(nullptr, manager.GetEngine());
    const auto& kept = manager.GetSettings().archiveFileEntryList;
    ASSERT_EQ(1, kept.GetCount());
    EXPECT_STREQ("data.zva", kept[0].filePath.c_str());
    EXPECT_STREQ("secret", kept[0].password.c_str());
    manager.GetSettings() = zv::detail::EngineSettings();
}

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
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    std::string Path(const char* name) const { return (mPath / name).string(); }

private:
    std::filesystem::path mPath;
};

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
    const std::string entryPath = dir.Path("pack") + "/a.txt";

    ZVConfig_SetEngineLogEnabled(ZV_TRUE);
    ZVConfig_SetFileAccessPriority(2);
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

    std::ifstream log("zvlog.txt", std::ios::binary);
    const std::string logText((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::string::npos, logText.find(password));
    ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
}

// A package that cannot be registered ends the start-up with its failure.
TEST(SettingsHandOver, AFailedRegistrationEndsTheStartUp)
{
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    ZVConfig_RegisterArchive("no such package.zva", "x");
    EXPECT_EQ(ZV_ERR_FILE_NOT_FOUND, ZVEngine_Initialize());
    ZVEngine_Terminate();
    ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
}

}  // namespace
