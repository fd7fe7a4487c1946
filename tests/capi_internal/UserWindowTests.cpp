/*
 * Hands a window made by the test to the engine and checks on the screen that the engine's picture
 * appears in it. The handle goes into the settings before initialisation, a few frames are run,
 * and two client pixels are read while the engine is still up. The settings belong to the
 * process-wide manager, so the defaults are put back before the colours are judged.
 */
#include "UserWindow.h"
#include "ZarvecC.h"
#include "ZVManager.h"

#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using zv::capi::ZVManager;

struct Rgb
{
    // No colour component is -1, so a value that was never read cannot pass for a real one.
    int r = -1;
    int g = -1;
    int b = -1;
};

// An application's own window handed to the engine: the engine draws into
// it instead of making a window of its own. A red sprite at the top left
// over the viewport's white, in a window that starts black.
TEST(UserWindowStartUp, TheEngineDrawsIntoTheCallersWindow)
{
    capitest::UserWindow window(160, 120);
    const std::string png =
        (std::filesystem::temp_directory_path() /
         ("zvuserwin-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".png"))
            .string();
    {
        // 16 by 16 pixels at the top left cover client pixel (4, 4) and leave (100, 80) to the
        // viewport.
        zv::Bitmap bitmap(zv::Size(16, 16), zv::PixelFormat::R8G8B8A8);
        bitmap.Clear(zv::Color(255, 0, 0, 255));
        bitmap.Save(png.c_str());
    }
    zv::detail::EngineSettings& settings = ZVManager::GetInstance().GetSettings();
    settings.engineLogEnabled = false;
    settings.renderingType = zv::GraphicsRenderingType::Immediate;
    settings.mainBackBufferSize = zv::Size(160, 120);
    ZVConfig_SetUserWindowHandle(window.GetHandle());

    ASSERT_EQ(ZV_OK, ZVEngine_Initialize());
    ZVHandle texture = 0;
    ZVHandle sprite = 0;
    ASSERT_EQ(ZV_OK, ZVTexture2D_CreateFromFile(png.c_str(), &texture));
    ASSERT_EQ(ZV_OK, ZVSprite2D_CreateFromTexture(texture, &sprite));
    Rgb inside;
    Rgb outside;
    for (int frame = 0; frame < 4; ++frame) {
        ZVBool goesOn = ZV_FALSE;
        ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&goesOn));
        window.Pump();
    }
    ASSERT_TRUE(window.Grab(4, 4, &inside.r, &inside.g, &inside.b));
    ASSERT_TRUE(window.Grab(100, 80, &outside.r, &outside.g, &outside.b));
    ZVEngine_Terminate();
    settings = zv::detail::EngineSettings();
    std::remove(png.c_str());

    EXPECT_EQ(255, inside.r);
    EXPECT_EQ(0, inside.g);
    EXPECT_EQ(0, inside.b);
    EXPECT_EQ(255, outside.r) << "the viewport's white, not the window's black";
    EXPECT_EQ(255, outside.g);
    EXPECT_EQ(255, outside.b);
}

}  // namespace
