/*
 * Calls the configuration functions without starting an engine and reads the results from the
 * settings record in ZVManager. The first test pairs a call with a predicate on the record, and
 * the second follows the growing archive list. The record is shared by the whole process, so both
 * tests assign a fresh EngineSettings at their end.
 */
#include "ZarvecC/ZVConfig.h"
#include "ZVManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using zv::capi::ZVManager;
using zv::detail::EngineSettings;

// Each configuration function writes its own field of the record, with its
// arguments in order; the record is put back to its defaults afterwards.
TEST(ConfigRecord, EachFunctionWritesItsField)
{
    struct Case
    {
        const char* name;
        std::function<void()> configure;
        std::function<bool(const EngineSettings&)> written;
    };
    int window = 0;
    // The cases share one record with no reset between them, so their order counts: "log off"
    // comes first, and "log on" then has to turn a false flag to true instead of finding it set
    // already.
    const std::vector<Case> cases = {
        {"log off", [] { ZVConfig_SetEngineLogEnabled(ZV_FALSE); },
         [](const EngineSettings& s) { return !s.engineLogEnabled; }},
        {"log on by any non-zero value", [] { ZVConfig_SetEngineLogEnabled(static_cast<ZVBool>(2)); },
         [](const EngineSettings& s) { return s.engineLogEnabled; }},
        {"priority", [] { ZVConfig_SetFileAccessPriority(7); },
         [](const EngineSettings& s) { return static_cast<int>(s.fileAccessPriority) == 7; }},
        {"window", [&] { ZVConfig_SetUserWindowHandle(reinterpret_cast<intptr_t>(&window)); },
         [&](const EngineSettings& s) { return s.userMainWindow == &window; }},
        {"sound cache", [] { ZVConfig_SetSoundCacheSize(8, 4096); },
         [](const EngineSettings& s) {
             return s.soundCacheCapacity.objectCount == 8 && s.soundCacheCapacity.memorySize == 4096;
         }},
        {"music mode", [] { ZVConfig_SetDirectMusicMode(2); },
         [](const EngineSettings& s) { return s.directMusicMode == 2; }},
        {"reverb", [] { ZVConfig_SetDirectMusicReverbLevel(0.25f); },
         [](const EngineSettings& s) { return s.directMusicReverbLevel == 0.25f; }},
    };
    EngineSettings& record = ZVManager::GetInstance().GetSettings();
    for (const Case& c : cases) {
        c.configure();
        EXPECT_TRUE(c.written(record)) << c.name;
    }
    // The record holds the address of the local variable window by now, which must not stay there
    // once the test returns.
    record = EngineSettings();
}

TEST(ConfigRecord, ArchivesAreAppendedInCallOrder)
{
    ZVConfig_RegisterArchive("first.zva", "one");
    ZVConfig_RegisterArchive("second.zva", nullptr);
    ZVConfig_RegisterArchive("first.zva", "one");  // no test for duplicates

    EngineSettings& record = ZVManager::GetInstance().GetSettings();
    const auto& archives = record.archiveFileEntryList;
    // Fatal on a mismatch, because the lines below index entries 0 to 2.
    ASSERT_EQ(3, archives.GetCount());
    EXPECT_STREQ("first.zva", archives[0].filePath.c_str());
    EXPECT_STREQ("one", archives[0].password.c_str());
    EXPECT_STREQ("second.zva", archives[1].filePath.c_str());
    EXPECT_TRUE(archives[1].password.IsEmpty()) << "a null password is an empty one";
    EXPECT_STREQ("first.zva", archives[2].filePath.c_str());
    // Drops the three registrations; a later start-up in this process would otherwise try to open
    // archives that do not exist.
    record = EngineSettings();
}

}  // namespace
