// The default scenes' sprites drawn by the engine's frames with their
// neighbours batched and each on its own, on every device and in both
// rendering modes: the main viewport's layer reads back the same bytes.
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "EngineDevices.h"
#include "EngineFrames.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Texture2D.h"
#include "Graphics/Viewport.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/Sprite2D.h"
#include "Scene/Sprite3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int Width = 160;
constexpr int Height = 120;

class SceneBatchReadBackTest : public ::testing::TestWithParam<enginetest::DeviceCase>
{
protected:
    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Scene batches";
        settings.mainWindowSize = zv::Size(Width, Height);
        settings.mainBackBufferSize = zv::Size(Width, Height);
        settings.graphicsAPI = GetParam().api;
        settings.renderingType = GetParam().mode;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, mEngine->GetGraphicsManager());
        ASSERT_NE(nullptr, mEngine->GetSceneGraphManager());
    }

    void TearDown() override
    {
        mSprites.clear();
        mSprites3D.clear();
        mEngine = nullptr;
    }

    static zv::RefPtr<zv::Texture2D> Pattern(int width, int height, int seed)
    {
        zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(width, height);
        zv::Bitmap* bitmap = texture->Lock();
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Some texels half transparent, so that the order of
                // overlapping sprites shows.
                bitmap->SetPixel(x, y,
                                 zv::Color(uint8_t(x * 37 + seed), uint8_t(y * 53 + seed * 3), uint8_t((x ^ y) * 29),
                                           uint8_t((x + y) % 3 == 0 ? 128 : 255)));
            }
        }
        texture->Unlock();
        return texture;
    }

    // One frame of the engine; the main viewport's layer, row by row from
    // the top, red, green and blue.
    std::vector<uint8_t> Frame()
    {
        enginetest::RunFrames(*mEngine, mClock, 1);
        zv::GraphicsManager* graphics = mEngine->GetGraphicsManager();
        zv::RenderTarget* layer = graphics->GetMainViewport()->GetPrimaryLayerTarget();
        zv::Bitmap* bitmap = layer->Lock();
        const bool bgr = bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8A8 ||
                         bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8X8;
        const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
        std::vector<uint8_t> pixels;
        for (int y = 0; y < Height; ++y) {
            const int row = bitmap->IsUpFlow() ? Height - 1 - y : y;
            for (int x = 0; x < Width; ++x) {
                const uint8_t* p = bytes + (static_cast<size_t>(row) * Width + static_cast<size_t>(x)) * 4;
                pixels.push_back(bgr ? p[2] : p[0]);
                pixels.push_back(p[1]);
                pixels.push_back(bgr ? p[0] : p[2]);
            }
        }
        layer->Unlock();
        return pixels;
    }

    zv::Sprite2D* Add2D(zv::Texture2D* texture, float x, float y)
    {
        mSprites.push_back(zv::Sprite2D::Create(texture));
        mSprites.back()->SetPosition(zv::Vector3(x, y, 0));
        return mSprites.back().Get();
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    std::vector<zv::RefPtr<zv::Sprite2D>> mSprites;
    std::vector<zv::RefPtr<zv::Sprite3D>> mSprites3D;
};

TEST_P(SceneBatchReadBackTest, BatchedAndSingleDrawsGiveTheSameBytes)
{
    zv::RefPtr<zv::Texture2D> a = Pattern(8, 8, 0);
    zv::RefPtr<zv::Texture2D> b = Pattern(12, 6, 90);
    // Runs of alike sprites overlapping each other, broken by another
    // texture, colour, opacity, source rectangle, size and no texture; some
    // turned and scaled, some at fractions of a pixel, one of a higher
    // priority and one hidden.
    for (int i = 0; i < 24; ++i) {
        Add2D(a.Get(), float(4 + (i % 8) * 6), float(4 + (i / 8) * 5));
    }
    Add2D(b.Get(), 10, 10);
    for (int i = 0; i < 6; ++i) {
        Add2D(a.Get(), 60.5f + float(i) * 3.25f, 8.25f + float(i) * 2.5f);
    }
    Add2D(a.Get(), 70, 30)->SetColorScale(zv::ColorF(1.0f, 0.5f, 0.25f, 1.0f));
    Add2D(a.Get(), 74, 32)->SetColorScale(zv::ColorF(1.0f, 0.5f, 0.25f, 1.0f));
    Add2D(a.Get(), 78, 34)->SetOpacity(0.5f);
    Add2D(a.Get(), 82, 36)->SetSrcRect(zv::Rect(2, 2, 4, 4));
    Add2D(a.Get(), 86, 38)->SetSize(zv::SizeF(20, 10));
    Add2D(nullptr, 90, 40)->SetSize(zv::SizeF(6, 6));
    for (int i = 0; i < 5; ++i) {
        zv::Sprite2D* turned = Add2D(a.Get(), 20.0f + float(i) * 14.0f, 70.0f);
        turned->SetRotation(zv::Quaternion::RotationAxis(zv::Vector3(0, 0, 1), 0.3f * float(i + 1)));
        turned->SetScale(zv::Vector3(1.5f, 0.75f + 0.25f * float(i), 1.0f));
        turned->SetCenter(zv::Vector3(4, 4, 0));
    }
    Add2D(a.Get(), 8, 8)->SetPriority(1);
    Add2D(a.Get(), 30, 30)->SetVisible(false);
    // The 3D scene's camera looks from (0, 0, -20) at the origin.
    for (int i = 0; i < 6; ++i) {
        mSprites3D.push_back(zv::Sprite3D::Create(4, 4, b.Get()));
        mSprites3D.back()->SetPosition(zv::Vector3(-7.0f + float(i) * 2.5f, -4.0f, float(i % 3) * 0.5f));
    }
    mSprites3D.push_back(zv::Sprite3D::Create(3, 3, a.Get()));
    mSprites3D.back()->SetRotation(zv::Quaternion::RotationAxis(zv::Vector3(0, 1, 0), 0.6f));
    mSprites3D.back()->SetPosition(zv::Vector3(5, -4, -1));

    zv::SceneGraphManager* scene = mEngine->GetSceneGraphManager();
    ASSERT_TRUE(scene->IsNodeBatchingEnabled());
    // The first frames of a new window may see it settle (its size, its
    // first events): the compared ones come after.
    for (int i = 0; i < 3; ++i) {
        Frame();
    }
    const std::vector<uint8_t> batched = Frame();
    scene->SetNodeBatchingEnabled(false);
    const std::vector<uint8_t> single = Frame();
    scene->SetNodeBatchingEnabled(true);
    ASSERT_EQ(batched.size(), single.size());

    int differing = 0;
    int drawn = 0;
    for (size_t i = 0; i < batched.size(); i += 3) {
        const int x = int(i / 3) % Width;
        const int y = int(i / 3) / Width;
        // The viewport's background is white.
        if (single[i] != 255 || single[i + 1] != 255 || single[i + 2] != 255) {
            ++drawn;
        }
        if (batched[i] != single[i] || batched[i + 1] != single[i + 1] || batched[i + 2] != single[i + 2]) {
            if (++differing <= 5) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": batched " << int(batched[i]) << " "
                              << int(batched[i + 1]) << " " << int(batched[i + 2]) << ", one by one " << int(single[i])
                              << " " << int(single[i + 1]) << " " << int(single[i + 2]);
            }
        }
    }
    EXPECT_EQ(differing, 0) << "pixels that differ";
    EXPECT_GT(drawn, 1500) << "the sprites cover a good part of the layer";
    EXPECT_EQ(Frame(), batched) << "batching on again";
}

INSTANTIATE_TEST_SUITE_P(Devices, SceneBatchReadBackTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

}  // namespace
