#include "ZarvecC.h"
#include "ZVManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

using zv::capi::ZVManager;

// A driver that lacks what the OpenGL device calls: the build registers
// this test again with Mesa told to offer less (MESA_GL_VERSION_OVERRIDE,
// MESA_EXTENSION_OVERRIDE) and ZV_EXPECT_MISSING naming what the start-up
// must report. Mesa reads those once per process, so it runs alone.
TEST(OldDriverStartUp, FailsNamingWhatTheDriverLacksAndFailsAgain)
{
    const char* missing = std::getenv("ZV_EXPECT_MISSING");
    if (missing == nullptr) {
        GTEST_SKIP() << "runs only with a driver told to offer less";
    }
    zv::detail::EngineSettings& settings = ZVManager::GetInstance().GetSettings();
    settings.engineLogEnabled = false;
    settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVEngine_Initialize());
        const char* message = nullptr;
        ZVError_GetLastErrorMessage(&message);
        ASSERT_NE(nullptr, message);
        EXPECT_NE(nullptr, std::strstr(message, missing)) << message;
        ZVBool goesOn = ZV_TRUE;
        EXPECT_EQ(ZV_ERR_INVALID_OPERATION, ZVEngine_UpdateFrame(&goesOn));
    }
    ZVEngine_Terminate();
    settings = zv::detail::EngineSettings();
}

}  // namespace
