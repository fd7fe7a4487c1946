/*
 * Draws simple shapes through the graphics context into a small render target and checks the
 * pixels they cover, on each device and in both rendering modes. Draw does the common work: it
 * clears the target to black, sets up 2D drawing, calls the shape's function and turns the
 * read-back into one pixel layout whatever the device stores. The shape methods then look at
 * single pixels or at the covered area. They run one after another on the same engine and context,
 * so state left by one would reach the next.
 */
#include "Engine/EngineManager.h"

#include "Base/Exception.h"
#include "EngineDevices.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/ColorF.h"
#include "Graphics/GeometryRenderer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using zv::ColorF;
using zv::RectF;
using zv::Vector3;

constexpr int TargetWidth = 64;
// The path below spells this height out as 48.0f and samples row 46, so a change here has to be
// made there too.
constexpr int TargetHeight = 48;

using GeometryCase = enginetest::DeviceCase;

// The graphics context's geometry read back from a render target, on each
// device of the system and in both rendering modes.
class EngineGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
protected:
    void ATranslatedRectangleCoversExactlyItsPixels();
    void ALongPathDrawsWhole();
    void ALineShowsAlongItsLength();
    void DrawTextureShowsOnlyTheSourceTexel();

    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Engine geometry";
        settings.mainWindowSize = zv::Size(TargetWidth, TargetHeight);
        settings.mainBackBufferSize = zv::Size(TargetWidth, TargetHeight);
        settings.graphicsAPI = GetParam().api;
        settings.renderingType = GetParam().mode;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, mEngine->GetGraphicsManager());
        mTarget = zv::RenderTarget::Create(zv::Size(TargetWidth, TargetHeight));
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp has failed, so the engine or its graphics manager may be
        // null here.
        if (zv::GraphicsManager* graphics = mEngine ? mEngine->GetGraphicsManager() : nullptr) {
            graphics->GetGraphicsContext()->SetRenderTarget(0, graphics->GetMainSwapChain()->GetBackBuffer());
        }
        mTarget = nullptr;
        mEngine = nullptr;
    }

    // Draws on a black target and returns its pixels as 0xRRGGBBAA, row by
    // row from the top.
    std::vector<uint32_t> Draw(const std::function<void(zv::GraphicsContext*)>& draw)
    {
        zv::GraphicsManager* graphics = mEngine->GetGraphicsManager();
        zv::GraphicsContext* context = graphics->GetGraphicsContext();
        // Drawn within the renderer's bracket, as a frame draws: Direct3D 9
        // takes the renderer's states when it begins.
        zv::Details::Renderer* renderer = graphics->GetRenderer();
        renderer->Begin();
        context->SetRenderTarget(0, mTarget.Get());
        context->SetDepthTestEnabled(false);
        context->Clear(zv::ClearFlags::Color, ColorF(0, 0, 0, 1));
        context->Set2DRenderingMode(-1.0f, 1.0f);
        draw(context);
        // Sends out shapes still waiting in a batch while the target is set and the bracket is
        // open.
        context->Flush();
        graphics->SwitchActiveContext(nullptr);
        renderer->End();
        zv::Bitmap* bitmap = mTarget->Lock();
        std::vector<uint32_t> pixels;
        const uint8_t* data = bitmap->GetBitmapBuffer().GetData();
        // OpenGL keeps a render target's bottom row first, Direct3D 9 its
        // channels blue first.
        const bool bottomUp = bitmap->IsUpFlow();
        const bool bgr = bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8A8;
        for (int i = 0; i < TargetWidth * TargetHeight; ++i) {
            const int row = bottomUp ? TargetHeight - 1 - i / TargetWidth : i / TargetWidth;
            const uint8_t* p = data + (static_cast<size_t>(row) * TargetWidth + i % TargetWidth) * 4;
            const uint32_t r = bgr ? p[2] : p[0];
            const uint32_t b = bgr ? p[0] : p[2];
            // Opaque red stored blue first is the bytes 0, 0, 255, 255: r takes p[2] = 255 and b
            // takes p[0] = 0, which gives 0xFF0000FF, the same value as from a red-first device.
            pixels.push_back(r << 24 | static_cast<uint32_t>(p[1]) << 16 | b << 8 | p[3]);
        }
        mTarget->Unlock();
        return pixels;
    }

    static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y)
    {
        return pixels[static_cast<size_t>(y) * TargetWidth + x];
    }

    // The smallest rectangle holding every pixel that is not black.
    static zv::Rect Covered(const std::vector<uint32_t>& pixels)
    {
        // The bounds start inside out, so the first lit pixel sets all four, and a right of -1
        // afterwards means none was lit. Both ends are inclusive, hence the + 1: columns 15 to 34
        // give a width of 20. Alpha is masked out because the black clear is itself opaque.
        int left = TargetWidth, top = TargetHeight, right = -1, bottom = -1;
        for (int y = 0; y < TargetHeight; ++y) {
            for (int x = 0; x < TargetWidth; ++x) {
                if ((At(pixels, x, y) & 0xFFFFFF00u) != 0) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return right < 0 ? zv::Rect() : zv::Rect(left, top, right - left + 1, bottom - top + 1);
    }

    // Complements Covered, which gives the same rectangle for a shape with holes: the shape is
    // solid only if this count equals the rectangle's area.
    static int CountLit(const std::vector<uint32_t>& pixels)
    {
        int count = 0;
        for (uint32_t pixel : pixels) {
            count += (pixel & 0xFFFFFF00u) != 0 ? 1 : 0;
        }
        return count;
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::RefPtr<zv::RenderTarget> mTarget;
};

void EngineGeometryTest::ATranslatedRectangleCoversExactlyItsPixels()
{
    const auto pixels = Draw([](zv::GraphicsContext* context) {
        context->SetTransform(zv::Matrix::Translation(15, 15, 0));
        context->DrawRectangle(RectF(0, 0, 20, 10), ColorF(1, 1, 1, 1));
        // Set back for the next shape on this context. It happens before Draw flushes, so the
        // rectangle must keep the transform that was in force when it was drawn.
        context->SetTransform(zv::Matrix::Identity);
    });
    EXPECT_EQ(zv::Rect(15, 15, 20, 10), Covered(pixels));
    EXPECT_EQ(20 * 10, CountLit(pixels));
    EXPECT_EQ(0xFFFFFFFFu, At(pixels, 15, 15));
}

void EngineGeometryTest::ALongPathDrawsWhole()
{
    // 700 segments zig-zagging down the target: 4,200 stroke vertices.
    const auto pixels = Draw([](zv::GraphicsContext* context) {
        context->SetBrush(zv::ColorBrush::Red);
        // The vertices are white, so the red found in the picture has to come from the brush.
        context->MoveTo(Vector3(10, 0, 0), ColorF(1, 1, 1, 1));
        for (int i = 1; i <= 700; ++i) {
            const float x = i % 2 == 0 ? 10.0f : 50.0f;
            // Each segment moves down by 48 / 700, about 0.07 of a pixel, so row 46 is crossed by
            // roughly segments 671 to 685. It stays black if the end of the path is dropped, for
            // instance when a vertex buffer fills up.
            context->LineTo(Vector3(x, static_cast<float>(i) * 48.0f / 700.0f, 0), ColorF(1, 1, 1, 1));
        }
        context->SetBrush(nullptr);
    });
    // The last segments reach the bottom rows.
    EXPECT_EQ(0xFF0000FFu, At(pixels, 30, 46));
    EXPECT_EQ(0xFF0000FFu, At(pixels, 30, 2));
}

void EngineGeometryTest::ALineShowsAlongItsLength()
{
    const auto pixels = Draw([](zv::GraphicsContext* context) {
        // The context has no line call: its geometry renderer draws it.
        context->SwitchActiveRendererPloxy(context->GetGeometryRenderer());
        context->GetGeometryRenderer()->DrawLine(Vector3(8, 24, 0), Vector3(56, 24, 0), ColorF(0, 1, 0, 1));
    });
    // Samples x = 8, 16, 24, 32, 40 and 48; the end point at 56 is left out. The two black pixels
    // below lie before the line's start and well above it.
    for (int x = 8; x < 56; x += 8) {
        EXPECT_EQ(0x00FF00FFu, At(pixels, x, 24)) << x;
    }
    EXPECT_EQ(0x000000FFu, At(pixels, 4, 24));
    EXPECT_EQ(0x000000FFu, At(pixels, 32, 10));
}

void EngineGeometryTest::DrawTextureShowsOnlyTheSourceTexel()
{
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(2, 1);
    const uint8_t texels[8] = {255, 0, 0, 255, 0, 0, 255, 255};
    texture->SetSubData(zv::Point(0, 0), texels);
    const auto pixels = Draw([&](zv::GraphicsContext* context) {
        // The source is the right-hand, blue texel alone, stretched to 32 x 32 pixels. Filtering
        // that reached into the red texel would tint the left side.
        context->DrawTexture(RectF(16, 8, 32, 32), texture.Get(), zv::Rect(1, 0, 1, 1), ColorF(1, 1, 1, 1));
    });
    EXPECT_EQ(zv::Rect(16, 8, 32, 32), Covered(pixels));
    // The covered area runs from 16 to 47 across and 8 to 39 down, so these are two opposite
    // corners, the middle and a point by the lower left corner.
    for (const auto& xy : {std::pair<int, int>(16, 8), {47, 39}, {32, 24}, {17, 38}}) {
        EXPECT_EQ(0x0000FFFFu, At(pixels, xy.first, xy.second)) << xy.first << "," << xy.second;
    }
}

// One engine per device and mode: under Wine each window costs seconds.
TEST_P(EngineGeometryTest, EachShapeLandsOnItsPixels)
{
    // The shapes use no fatal checks, so one that fails does not keep the following ones from
    // running.
    ATranslatedRectangleCoversExactlyItsPixels();
    ALongPathDrawsWhole();
    ALineShowsAlongItsLength();
    DrawTextureShowsOnlyTheSourceTexel();
}

INSTANTIATE_TEST_SUITE_P(Devices, EngineGeometryTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

}  // namespace
