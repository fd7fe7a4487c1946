#include "ZVManager.h"

#include <gtest/gtest.h>

namespace {

using zv::capi::ZVManager;

TEST(SettingsHandOver, ArchivesAndTheirPasswordsLeaveTheRecordOnceTheEngineHasThem)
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

    EXPECT_EQ(0, manager.GetSettings().archiveFileEntryList.GetCount());

    manager.Terminate();
    EXPECT_EQ(nullptr, manager.GetEngine());
}

}  // namespace
