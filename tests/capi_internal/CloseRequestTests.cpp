/*
 * Drives the engine's main loop with native close and quit requests and checks that it reports its
 * end without destroying the window. A request is posted first and takes effect in the next
 * ZVEngine_UpdateFrame, which then answers false. The fixture ends the engine before it restores
 * the shared settings.
 */
#include "NativeRequests.h"
#include "ZVManager.h"

#include "Engine/EngineManager.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformSupport.h"
#include "ZarvecC.h"

#include <gtest/gtest.h>

namespace {

using zv::capi::ZVManager;

class CloseRequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVManager::GetInstance().GetSettings().engineLogEnabled = false;
    }
    void TearDown() override
    {
        ZVEngine_Terminate();
        ZVManager::GetInstance().GetSettings().windowSystem = 0;
        ZVManager::GetInstance().GetSettings().graphicsAPI = zv::detail::EngineSettings().graphicsAPI;
    }

    // Works only while a started engine has its platform manager and main window, as the pointers
    // are followed unchecked.
    void* MainWindowHandle()
    {
        zv::EngineManager* engine = ZVManager::GetInstance().GetEngine();
        return zv::PlatformSupport::GetWindowHandle(engine->GetPlatformManager()->GetMainWindow());
    }
};

TEST_F(CloseRequestTest, CloseOrQuitEndsTheEngineAndTheWindowStays)
{
    struct Case
    {
        const char* what;
        void (*request)(void* nativeHandle);
    };
    const Case cases[] = {
        {"close request", [](void* handle) { capitest::PostCloseRequest(handle); }},
        {"quit message", [](void*) { capitest::PostQuit(); }},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ZV_OK, ZVEngine_Initialize()) << c.what;
        ZVBool goesOn = ZV_FALSE;
        ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
        EXPECT_EQ(ZV_TRUE, goesOn) << c.what;

        // Taken before the request, so the same handle can be tested for existence after the loop
        // has ended.
        void* handle = MainWindowHandle();
        c.request(handle);
        ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
        EXPECT_EQ(ZV_FALSE, goesOn) << c.what;
        ZVBool requested = ZV_FALSE;
        ASSERT_EQ(ZV_OK, ZVEngine_IsEndRequested(&requested));
        EXPECT_EQ(ZV_TRUE, requested) << c.what;
        EXPECT_TRUE(capitest::WindowExists(handle)) << c.what;
        // Ends the engine inside the loop, so the second case starts with a new window and no end
        // request left from the first.
        ZVEngine_Terminate();
    }
}

TEST_F(CloseRequestTest, UnknownWindowSystemIsAnArgumentErrorWithoutWindow)
{
    // The engine object remains after the refusal, while its platform manager must be gone both
    // from the engine and from the singleton.
    ZVManager::GetInstance().GetSettings().windowSystem = 2;
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVEngine_Initialize());
    ASSERT_NE(nullptr, ZVManager::GetInstance().GetEngine());
    EXPECT_EQ(nullptr, ZVManager::GetInstance().GetEngine()->GetPlatformManager()) << "nothing is left half-made";
    EXPECT_EQ(nullptr, zv::PlatformManager::GetInstance(nullptr));
}

}  // namespace
