// A 2D sprite as large as the window, drawn by the engine's frames through
// the scene's basic effect on OpenGL and read back from the screen.
#include "Engine/EngineManager.h"

#include "ClientScreen.h"
#include "EngineFrames.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/Texture2D.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"
#include "Scene/Sprite2D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

// Every texel differs from its neighbours in each channel that moves along
// that axis, so a shift by one texel anywhere shows.
zv::Color Texel(int x, int y)
{
    return zv::Color(static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 13), static_cast<uint8_t>((x + y) * 5),
                     255);
}

// The effect samples alike in both rendering modes: the default one runs.
class EngineSpritePixelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Sprite pixels";
        settings.mainWindowSize = zv::Size(Width, Height);
        settings.mainBackBufferSize = zv::Size(Width, Height);
        settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
    }

    void RunFrames(int count)
    {
        enginetest::RunFrames(*mEngine, mClock, count);
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
};

TEST_F(EngineSpritePixelsTest, GrabAWindowSizedBackgroundMatchesTexelForTexel)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(Width, Height);
    zv::Bitmap* surface = texture->Lock();
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            surface->SetPixel(x, y, Texel(x, y));
        }
    }
    texture->Unlock();
    zv::RefPtr<zv::Sprite2D> sprite = zv::Sprite2D::Create(texture.Get());
    RunFrames(3);

    const std::vector<screentest::Rgb> screen =
        screentest::GrabClientArea(mEngine->GetPlatformManager()->GetMainWindow(), 0, 0, Width, Height);
    ASSERT_EQ(screen.size(), static_cast<size_t>(Width) * Height);
    int wrong = 0;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            const screentest::Rgb& got = screen[static_cast<size_t>(y) * Width + static_cast<size_t>(x)];
            const zv::Color want = Texel(x, y);
            if (got.r != want.r || got.g != want.g || got.b != want.b) {
                if (++wrong <= 5) {
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows " << got.r << " " << got.g << " " << got.b
                                  << ", texel " << int(want.r) << " " << int(want.g) << " " << int(want.b);
                }
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "pixels that do not show their own texel";
}

}  // namespace
