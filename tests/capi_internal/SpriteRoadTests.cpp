#include "SpriteRoad.h"
#include "ZVManager.h"

#include <gtest/gtest.h>

namespace {

using zv::capi::ZVManager;

// The plain C program runs on the default device, which is Direct3D 9 on
// Windows; here the same source runs on OpenGL on both targets.
TEST(SpriteRoadTest, TwoSpritesReachTheWindowOnOpenGL)
{
    ZVManager::GetInstance().GetSettings().graphicsAPI = zv::GraphicsAPI::OpenGL;
    EXPECT_EQ(RunSpriteRoad(0), 0);
    ZVManager::GetInstance().GetSettings() = zv::detail::EngineSettings();
}

}  // namespace
