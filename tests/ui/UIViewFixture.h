#pragma once

#include "UI/UIContext.h"
#include "UI/UILayoutView.h"
#include "UI/UIMainWindow.h"
#include "UI/UIManager.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace uitest {

// The UI manager only keeps these; no test reaches through them.
template <typename T>
T* FakePointer(int which)
{
    static char storage[3];
    return reinterpret_cast<T*>(&storage[which]);
}

inline zv::detail::UIManager::Settings FakeSettings()
{
    zv::detail::UIManager::Settings settings;
    settings.graphicsManager = FakePointer<zv::GraphicsManager>(0);
    settings.assetsManager = FakePointer<zv::AssetsManager>(1);
    settings.mainWindow = FakePointer<zv::PlatformWindow>(2);
    return settings;
}

// A UI manager with its main view on a clock the test moves.
class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mManager = zv::RefPtr<zv::detail::UIManager>(new zv::detail::UIManager(), false);
        mManager->Initialize(FakeSettings());
        View()->SetTickSource([this] { return mNow; });
    }
    void TearDown() override { mManager->Finalize(); }

    zv::UILayoutView* View() const { return mManager->GetMainWindow()->GetMainUIContext()->GetMainWindowView(); }

    zv::RefPtr<zv::detail::UIManager> mManager;
    uint64_t mNow = 10000;
};

}  // namespace uitest
