// Sprites drawn by the engine's device into a render target and read back:
// OpenGL on both systems and Direct3D 9 on Windows, in both rendering
// modes.
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "EngineDevices.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/BitmapPainter.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderState.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SpriteRenderer.h"
#include "Graphics/Texture2D.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Side of the square target in pixels. At() also uses it as the row length, with four bytes per
// pixel and no padding between rows.
constexpr int Side = 64;

// Ints rather than bytes, so that ExpectNear() can subtract two channels and get a negative
// result.
struct Rgba
{
    int r, g, b, a;
};


// Render() draws into mTarget and copies the result to mBytes, and At() and ExpectNear() read that
// copy, so they describe the latest Render() only. The four checks share one engine, target and
// sprite renderer: each sets mState before drawing, and one that changes the view has to put the
// 2D view back.
class SpriteReadBackTest : public ::testing::TestWithParam<enginetest::DeviceCase>
{
protected:
    void ATexturedSpriteIsPixelExact();
    void HalfTransparentWhiteOverBlackIsHalfGrey();
    void AnUntexturedSpriteShowsItsCornerColours();
    void A3DSpriteShowsFromTheSideItFaces();

    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Sprite read-back";
        settings.graphicsAPI = GetParam().api;
        settings.renderingType = GetParam().mode;
        // With false the pointer takes over the reference that Create() returns instead of adding
        // another, which would keep the engine alive after TearDown().
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->InitializeGraphicsManager();
        mGraphics = mEngine->GetGraphicsManager();
        // A fatal failure here skips the test body, so the checks never run with a null mGraphics;
        // TearDown() still runs.
        ASSERT_NE(mGraphics, nullptr);
        mTarget = zv::RenderTarget::Create(zv::Size(Side, Side));
        mSprites = zv::SpriteRenderer::Create(mGraphics, 16);
        Set2DView();
        mSprites->SetViewPixelSize(zv::Size(Side, Side));
    }

    void Set2DView()
    {
        // One unit is one pixel with y going down, so a sprite at (16, 8) starts at pixel (16, 8).
        mSprites->SetViewProjMatrix(zv::Matrix::Identity,
                                    zv::Matrix::Ortho2DLH(float(Side), float(Side), -1.0f, 1.0f));
    }

    void TearDown() override
    {
        // The sprite renderer and the target were made from the engine's graphics, so they are
        // released before the engine.
        mSprites = nullptr;
        mTarget = nullptr;
        mEngine = nullptr;
    }

    // Draws what draw requests on a black target and reads it back.
    template<typename Draw>
    void Render(const Draw& draw)
    {
        zv::Details::Renderer* renderer = mGraphics->GetRenderer();
        renderer->Begin();
        renderer->SetRenderTarget(0, mTarget.Get());
        renderer->SetDepthBuffer(nullptr);
        renderer->SetViewport(zv::Rect(0, 0, Side, Side));
        renderer->Clear(zv::ClearFlags::Color, zv::ColorF(0.0f, 0.0f, 0.0f, 1.0f));
        mSprites->SetRenderState(mState);
        draw();
        // Requests are gathered until Flush(), so it has to come before End() and before the
        // target is locked.
        mSprites->Flush();
        renderer->End();
        zv::Bitmap* pixels = Lock();
        const uint8_t* bytes = pixels->GetBitmapBuffer().GetConstData();
        // The bytes belong to the locked bitmap, so they are copied out before Unlock().
        mBytes.assign(bytes, bytes + pixels->GetByteCount());
        // The byte order and the row order depend on the device; both are kept for At() to undo.
        mBgr = pixels->GetPixelFormat() == zv::PixelFormat::B8G8R8A8 ||
               pixels->GetPixelFormat() == zv::PixelFormat::B8G8R8X8;
        mUpFlow = pixels->IsUpFlow();
        mTarget->Unlock();
    }

    // The rendering thread's failure as its own class, if it failed.
    zv::Bitmap* Lock()
    {
        try {
            return mTarget->Lock();
        } catch (const zv::InvalidOperationException&) {
            // With a rendering thread, a failure there surfaces here as an
            // InvalidOperationException. RethrowFailure() brings out the thread's own exception;
            // if there is no thread or it has not failed, the caught one goes on.
            if (zv::RenderingThread* thread = mGraphics->GetRenderingThread()) {
                thread->RethrowFailure();
            }
            throw;
        }
    }

    // y counts down from the top; OpenGL's render targets read back bottom
    // row first.
    Rgba At(int x, int y)
    {
        // With rows stored bottom first, y = 8 is found in row 64 - 1 - 8 = 55.
        const int row = mUpFlow ? Side - 1 - y : y;
        const uint8_t* p = mBytes.data() + (static_cast<size_t>(row) * Side + static_cast<size_t>(x)) * 4;
        if (mBgr) {
            return {p[2], p[1], p[0], p[3]};
        }
        return {p[0], p[1], p[2], p[3]};
    }

    // Compares red, green and blue, each within the tolerance; alpha is not compared. A tolerance
    // of 0 asks for exact equality.
    void ExpectNear(int x, int y, Rgba want, int tolerance)
    {
        const Rgba got = At(x, y);
        EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                    std::abs(got.b - want.b) <= tolerance)
            << "at " << x << "," << y << ": " << got.r << " " << got.g << " " << got.b << ", want " << want.r << " "
            << want.g << " " << want.b;
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::GraphicsManager* mGraphics = nullptr;
    zv::RefPtr<zv::RenderTarget> mTarget;
    zv::RefPtr<zv::SpriteRenderer> mSprites;
    // The sprite renderer's default state, culling included.
    zv::RenderState mState;
    std::vector<uint8_t> mBytes;
    bool mBgr = false;
    bool mUpFlow = false;
};

void SpriteReadBackTest::ATexturedSpriteIsPixelExact()
{
    // Back to the default state, whatever an earlier check left in mState.
    mState = zv::RenderState();
    // 8 x 8 texels of distinct colours, drawn one texel per pixel.
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(8, 8);
    {
        zv::Bitmap* bitmap = texture->Lock();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Red and green run from 0 to 224 in steps of 32 and blue from 255 down to 143, so
                // no value wraps and a shifted or mirrored sprite cannot match.
                bitmap->SetPixel(x, y, zv::Color(uint8_t(x * 32), uint8_t(y * 32), uint8_t(255 - x * 16), 255));
            }
        }
        texture->Unlock();
    }
    Render([&] {
        mSprites->DrawRequest2D(zv::Vector3(16, 8, 0), zv::Vector3(), zv::Vector2(8, 8), texture.Get(),
                                zv::RectF(0, 0, 8, 8), nullptr);
    });
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            ExpectNear(16 + x, 8 + y, {x * 32, y * 32, 255 - x * 16, 255}, 0);
        }
    }
    // The sprite covers x 16 to 23 and y 8 to 15. The pixels just left, right and below must keep
    // the clear colour, which catches a sprite that is one pixel off or too large.
    ExpectNear(15, 8, {0, 0, 0, 255}, 0);
    ExpectNear(24, 8, {0, 0, 0, 255}, 0);
    ExpectNear(16, 16, {0, 0, 0, 255}, 0);
}

void SpriteReadBackTest::HalfTransparentWhiteOverBlackIsHalfGrey()
{
    mState = zv::RenderState();
    mState.AlphaBlendEnabled = true;
    mState.SourceBlend = zv::BlendFactor::SourceAlpha;
    mState.DestinationBlend = zv::BlendFactor::InverseSourceAlpha;
    Render([&] {
        // Without a texture the colour alone is drawn. Its alpha is 128 / 255, so white over black
        // gives 255 * 128 / 255 = 128; the tolerance of 1 below leaves room for rounding.
        mSprites->DrawRequest2D(zv::Vector3(4, 4, 0), zv::Vector3(), zv::Vector2(16, 16), nullptr, zv::RectF(),
                                zv::ColorF(zv::Color(255, 255, 255, 128)));
    });
    ExpectNear(12, 12, {128, 128, 128, 255}, 1);
    ExpectNear(2, 2, {0, 0, 0, 255}, 0);
}

void SpriteReadBackTest::AnUntexturedSpriteShowsItsCornerColours()
{
    mState = zv::RenderState();
    // In the order top left, top right, bottom left, bottom right, as the expectations below show.
    const zv::ColorF corners[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
    Render([&] {
        mSprites->DrawRequest2D(zv::Vector3(8, 8, 0), zv::Vector3(), zv::Vector2(32, 32), nullptr, zv::RectF(),
                                corners);
    });
    // Each corner pixel is within a sixteenth of its corner's colour.
    ExpectNear(8, 8, {255, 0, 0, 255}, 16);
    // The sprite spans pixels 8 to 39. A corner pixel's centre is half a pixel in from both edges,
    // 1/64 of the side each way, so a channel is off by about 8 at most.
    ExpectNear(39, 8, {0, 255, 0, 255}, 16);
    ExpectNear(8, 39, {0, 0, 255, 255}, 16);
    ExpectNear(39, 39, {255, 255, 255, 255}, 16);
    ExpectNear(7, 7, {0, 0, 0, 255}, 0);
    ExpectNear(40, 40, {0, 0, 0, 255}, 0);
}

void SpriteReadBackTest::A3DSpriteShowsFromTheSideItFaces()
{
    mState = zv::RenderState();
    // The 3D scene's camera: 20 units in front of the origin, looking at it
    // from the negative z side.
    mSprites->SetViewProjMatrix(
        zv::Matrix::LookAtLH(zv::Vector3(0, 0, -20), zv::Vector3(0, 0, 0), zv::Vector3(0, 1, 0)),
        zv::Matrix::PerspectiveFovLH(0.785398f, 1.0f, 0.3f, 1000.0f));
    Render([&] {
        // Left: the plane seen from the negative side; right: from the
        // positive one, so its back faces the camera.
        mSprites->DrawRequest3D(zv::Vector3(-4, 0, 0), zv::Vector3(), zv::Vector2(4, 4), nullptr, zv::RectF(),
                                zv::ColorF(1, 1, 1, 1), zv::SpriteCoord::PlaneZInverse);
        mSprites->DrawRequest3D(zv::Vector3(4, 0, 0), zv::Vector3(), zv::Vector2(4, 4), nullptr, zv::RectF(),
                                zv::ColorF(1, 1, 1, 1), zv::SpriteCoord::PlaneZ);
    });
    // The sprites are already flushed, so this does not touch them; it restores the view that the
    // other checks rely on.
    Set2DView();
    // At distance 20 this field of view shows about 8.28 units each side of the middle, or 3.9
    // pixels per unit. Thirteen pixels is then roughly 3.4 units, well inside sprites that reach
    // from 2 to 6 units off centre.
    ExpectNear(Side / 2 - 13, Side / 2, {255, 255, 255, 255}, 0);
    // The default state culls back faces, so the right sprite leaves the target black.
    ExpectNear(Side / 2 + 13, Side / 2, {0, 0, 0, 255}, 0);
    ExpectNear(Side / 2, Side / 2, {0, 0, 0, 255}, 0);
}

// One engine per device and mode: under Wine each window costs seconds.
TEST_P(SpriteReadBackTest, EachSpriteLandsOnItsPixels)
{
    // A failed expectation does not end a check, so the later ones still run; an exception ends
    // them all.
    ATexturedSpriteIsPixelExact();
    HalfTransparentWhiteOverBlackIsHalfGrey();
    AnUntexturedSpriteShowsItsCornerColours();
    A3DSpriteShowsFromTheSideItFaces();
}

INSTANTIATE_TEST_SUITE_P(Devices, SpriteReadBackTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

}  // namespace
