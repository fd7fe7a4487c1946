/*
 * Draws squares, a textured square, a blit and a line through the rendering context and checks the
 * resulting pixels one by one. Each case calls Reset, queues its drawing and then calls ReadBack,
 * which flushes, reads the target into mPixels and opens the renderer again for the next case. The
 * checks then look only at mPixels. The same cases run for each graphics API and rendering mode,
 * so ReadBack evens out differences in row order and channel order.
 */
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/PrimitiveRenderer.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/ScopedTextureLock.h"
#include "Graphics/Texture2D.h"
#include "IO/FileManager.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <tuple>

namespace {

using zv::ColorF;
using zv::RefPtr;
using zv::Size;
using zv::Vector2;
using zv::Vector3;

// Edge length in pixels of the window, the back buffer and each render target.
constexpr int Side = 64;

// Channels are ints so that differences between them can go below zero.
struct Rgba
{
    int r, g, b, a;
};

// The device and whether rendering is threaded.
using Param = std::tuple<zv::GraphicsAPI, bool>;

// The rendering context of a graphics manager over the device of the
// parameter (OpenGL; Direct3D 9 on Windows), in its rendering mode, drawing
// into a render target with a projection of one unit per pixel, y down.
class GLPrimitiveRendererTest : public ::testing::TestWithParam<Param>
{
protected:
    // The cases are plain methods rather than tests of their own, so that a single test can run
    // them all on one device.
    void SquareInEitherCornerOrderCoversExactlyItsPixels();
    void TexturedSquareShowsTexelTimesColourAndTheDummyTheColour();
    void BltCopiesOneTargetOntoAnother();
    void LineUnderATranslatedViewLandsWhereTheMatrixPutsIt();

    void SetUp() override
    {
        zv::PlatformManager::ConfigData platform;
        platform.mainWindowSettings.title = "Primitive renderer";
        platform.mainWindowSettings.clientSize = Size(Side, Side);
        mPlatform->Initialize(platform);
        mFiles = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = std::get<0>(GetParam());
        config.renderingType =
            std::get<1>(GetParam()) ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.mainWindow = mPlatform->GetMainWindow();
        config.backBufferSize = Size(Side, Side);
        config.fileManager = mFiles.Get();
        mManager = zv::NewObject<zv::GraphicsManager>();
        try {
            mManager->Initialize(config);
        } catch (const zv::Exception& e) {
            // Leaves SetUp early with no target; TearDown still finalises the manager.
            FAIL() << "the manager failed at " << e.GetSourceFilePath() << ":" << e.GetSourceFileLine() << ": "
                   << e.GetMessage();
        }
        mTarget = NewTarget();
        // Opens the renderer for the first case. ReadBack closes and reopens it, so each case
        // finds it open.
        mManager->GetRenderer()->Begin();
    }

    // Each case starts on a black target with the view of one unit per
    // pixel, no texture and the default states.
    void Reset()
    {
        // Bound first, because the Clear at the end acts on the current target.
        Context()->SetRenderTarget(0, mTarget.Get());
        Context()->ResetStates();
        Context()->SetViewProjection(zv::Matrix::Identity, zv::Matrix::Ortho2DLH(Side, Side, 0.0f, 1.0f));
        Context()->GetPrimitiveRenderer()->SetTexture(nullptr);
        Context()->Clear(zv::ClearFlags::All, ColorF(0.0f, 0.0f, 0.0f, 1.0f));
    }

    void TearDown() override
    {
        // Released while the manager it was initialised with still exists.
        mTarget = nullptr;
        // Null if SetUp stopped before the manager was made.
        if (mManager) {
            mManager->Finalize();
            mManager = nullptr;
        }
        mFiles = nullptr;
        mPlatform->Finalize();
    }

    zv::RenderingContext* Context() const { return mManager->GetRenderingContext(); }

    RefPtr<zv::RenderTarget> NewTarget()
    {
        auto target = zv::NewObject<zv::RenderTarget>();
        target->Initialize(mManager.Get(), Size(Side, Side), 1, zv::TextureFormat::R8G8B8A8);
        return target;
    }

    // Corners from the left-top one down the left side (counter-clockwise
    // on the screen, as the scene's sprites give them) or along the top.
    void Square(float left, float top, float right, float bottom, const ColorF& colour, bool counterClockwise = true)
    {
        const Vector3 corners[4] = {Vector3(left, top, 0), Vector3(left, bottom, 0), Vector3(right, bottom, 0),
                                    Vector3(right, top, 0)};
        // Texture coordinates in the order of the corners, with v growing downwards like y.
        const Vector2 uvs[4] = {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)};
        // Both orders start at the left-top corner; the second visits the others backwards, which
        // reverses the winding.
        const int order[2][4] = {{0, 1, 2, 3}, {0, 3, 2, 1}};
        const int* o = order[counterClockwise ? 0 : 1];
        Context()->DrawSquare(corners[o[0]], uvs[o[0]], colour, corners[o[1]], uvs[o[1]], colour, corners[o[2]],
                              uvs[o[2]], colour, corners[o[3]], uvs[o[3]], colour);
    }

    // Draws what is pending and reads the target back; row 0 is the top
    // (an OpenGL target's bitmap holds its rows bottom-up, a Direct3D 9 one
    // its channels blue first).
    void ReadBack(zv::RenderTarget* target)
    {
        // Queued primitives have to be drawn, and the renderer closed, before the target is locked
        // for reading.
        Context()->Flush();
        mManager->GetRenderer()->End();
        zv::ScopedTextureLock lock(target);
        zv::Bitmap* bitmap = lock.GetBitmap();
        const bool bgr = bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8A8;
        // Only these two layouts are understood below; any other would be read with its channels
        // mixed up.
        ASSERT_TRUE(bgr || bitmap->GetPixelFormat() == zv::PixelFormat::R8G8B8A8);
        const uint8_t* bytes = bitmap->GetBitmapBuffer().GetData();
        for (int y = 0; y < Side; ++y) {
            // With bottom-up rows, screen row 0 is stored as row 63.
            const int row = bitmap->IsUpFlow() ? Side - 1 - y : y;
            for (int x = 0; x < Side; ++x) {
                // Takes rows as 64 pixels of 4 bytes without padding: stored row 1, x = 2 starts
                // at (64 + 2) * 4 = 264.
                const uint8_t* p = bytes + (static_cast<size_t>(row) * Side + x) * 4;
                // Alpha is the fourth byte in both layouts; only red and blue change places.
                mPixels[y][x] = bgr ? Rgba{p[2], p[1], p[0], p[3]} : Rgba{p[0], p[1], p[2], p[3]};
            }
        }
        mManager->GetRenderer()->Begin();
    }

    static bool Near(const Rgba& pixel, int r, int g, int b)
    {
        // Allows 2 steps per channel for rounding, and leaves alpha out of the comparison.
        return std::abs(pixel.r - r) <= 2 && std::abs(pixel.g - g) <= 2 && std::abs(pixel.b - b) <= 2;
    }

    // The pixels inside [left, right) × [top, bottom) against inside and
    // everything else against outside; a few of the wrong ones are named.
    std::string Mismatches(int left, int top, int right, int bottom, const Rgba& inside, const Rgba& outside)
    {
        // Stays empty when all pixels match, so callers compare the result with "" and get the
        // description as the failure message.
        std::ostringstream text;
        int wrong = 0;
        for (int y = 0; y < Side; ++y) {
            for (int x = 0; x < Side; ++x) {
                // The right and bottom edges are exclusive: 8 to 24 covers columns 8 to 23, which
                // is 16 pixels.
                const bool in = x >= left && x < right && y >= top && y < bottom;
                const Rgba& want = in ? inside : outside;
                if (!Near(mPixels[y][x], want.r, want.g, want.b)) {
                    // Counts every wrong pixel but spells out only the first four.
                    if (++wrong <= 4) {
                        text << " (" << x << ", " << y << ") is " << mPixels[y][x].r << "," << mPixels[y][x].g << ","
                             << mPixels[y][x].b << ";";
                    }
                }
            }
        }
        if (wrong > 0) {
            text << " " << wrong << " wrong pixels\n";
            // Sketches the target with every second row, 32 lines of 64 characters. Each pixel
            // shows its first channel above 128 in the order red, green, blue, so white appears as
            // R.
            for (int y = 0; y < Side; y += 2) {
                for (int x = 0; x < Side; ++x) {
                    text << (mPixels[y][x].r > 128 ? 'R' : mPixels[y][x].g > 128 ? 'G' : mPixels[y][x].b > 128 ? 'B' : '.');
                }
                text << "\n";
            }
        }
        return text.str();
    }

    RefPtr<zv::PlatformManager> mPlatform = zv::NewObject<zv::PlatformManager>();
    RefPtr<zv::FileManager> mFiles;
    RefPtr<zv::GraphicsManager> mManager;
    RefPtr<zv::RenderTarget> mTarget;
    // Filled by ReadBack as [y][x] with row 0 at the top; it keeps the last picture until the next
    // call.
    Rgba mPixels[Side][Side] = {};
};

void GLPrimitiveRendererTest::SquareInEitherCornerOrderCoversExactlyItsPixels()
{
    Reset();
    // Both windings: nothing is culled.
    Context()->SetCulling(zv::CullingMode::None);
    for (bool counterClockwise : {true, false}) {
        // Clears between the two windings, so that the first square cannot stand in for a missing
        // second one.
        Context()->Clear(zv::ClearFlags::All, ColorF(0.0f, 0.0f, 0.0f, 1.0f));
        Square(8.0f, 12.0f, 24.0f, 40.0f, ColorF(1.0f, 0.0f, 0.0f, 1.0f), counterClockwise);
        ReadBack(mTarget.Get());
        EXPECT_EQ(Mismatches(8, 12, 24, 40, Rgba{255, 0, 0, 255}, Rgba{0, 0, 0, 255}), "")
            << (counterClockwise ? "one way round" : "the other way round");
    }
}

void GLPrimitiveRendererTest::TexturedSquareShowsTexelTimesColourAndTheDummyTheColour()
{
    Reset();
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(4, 4);
    {
        // The lock ends with this block, so the texture is filled and unlocked before anything
        // draws with it.
        zv::ScopedTextureLock lock(texture.Get());
        lock.GetBitmap()->Clear(zv::Color(200, 100, 50, 255));
    }
    mManager->GetRenderer()->End();
    mManager->GetRenderer()->Begin();
    Context()->GetPrimitiveRenderer()->SetTexture(texture.Get());
    // The texel 200, 100, 50 times 0.5, 1, 1 gives the 100, 100, 50 expected below.
    Square(0.0f, 0.0f, 32.0f, 32.0f, ColorF(0.5f, 1.0f, 1.0f, 1.0f));
    // Draws the first square while its texture is still set.
    Context()->Flush();
    Context()->GetPrimitiveRenderer()->SetTexture(nullptr);
    // With no texture the colour comes through unchanged: 0.25, 0.5 and 1 times 255 are about 64,
    // 128 and 255.
    Square(32.0f, 32.0f, 64.0f, 64.0f, ColorF(0.25f, 0.5f, 1.0f, 1.0f));
    ReadBack(mTarget.Get());
    EXPECT_TRUE(Near(mPixels[16][16], 100, 100, 50))
        << mPixels[16][16].r << "," << mPixels[16][16].g << "," << mPixels[16][16].b;
    EXPECT_TRUE(Near(mPixels[48][48], 64, 128, 255))
        << mPixels[48][48].r << "," << mPixels[48][48].g << "," << mPixels[48][48].b;
    // The row comes first in the index, so this is x = 16, y = 48, in the lower left quarter that
    // neither square touches.
    EXPECT_TRUE(Near(mPixels[48][16], 0, 0, 0)) << "outside both squares";
}

void GLPrimitiveRendererTest::BltCopiesOneTargetOntoAnother()
{
    Reset();
    Context()->Clear(zv::ClearFlags::All, ColorF(0.0f, 0.0f, 1.0f, 1.0f));
    // Placed off centre on purpose: upside down, rows 8 to 28 would land on 36 to 56 and fail the
    // check.
    Square(4.0f, 8.0f, 20.0f, 28.0f, ColorF(0.0f, 1.0f, 0.0f, 1.0f));
    RefPtr<zv::RenderTarget> copy = NewTarget();
    Context()->Blt(mTarget.Get(), copy.Get());
    // Reads the copy, not the target that was drawn into.
    ReadBack(copy.Get());
    EXPECT_EQ(Mismatches(4, 8, 20, 28, Rgba{0, 255, 0, 255}, Rgba{0, 0, 255, 255}), "")
        << "the copy is upright and complete";
    // Blt draws into another target, but has to leave the caller's one bound afterwards.
    EXPECT_EQ(Context()->GetRenderTarget(0), mTarget.Get());
}

void GLPrimitiveRendererTest::LineUnderATranslatedViewLandsWhereTheMatrixPutsIt()
{
    Reset();
    // The translation serves as the view matrix and moves everything 20 pixels to the right.
    Context()->SetViewProjection(zv::Matrix::Translation(20.0f, 0.0f, 0.0f),
                                 zv::Matrix::Ortho2DLH(Side, Side, 0.0f, 1.0f));
    const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
    // x = 10.5 is the middle of a pixel column; moved by 20 it becomes 30.5, the middle of column
    // 30, so rounding cannot push the line into a neighbouring one.
    Context()->DrawLine(Vector3(10.5f, 0.0f, 0.0f), white, Vector3(10.5f, 64.0f, 0.0f), white);
    ReadBack(mTarget.Get());
    // Three rows well away from the ends of the line.
    for (int y : {8, 32, 56}) {
        EXPECT_TRUE(Near(mPixels[y][30], 255, 255, 255)) << "moved by 20: row " << y;
        EXPECT_TRUE(Near(mPixels[y][10], 0, 0, 0)) << "not where it was: row " << y;
    }
}

// Builds names such as OpenGLThreaded. googletest wants them unique and made of letters, digits
// and underscores, so the parts are joined without a separator.
std::string ParamName(const ::testing::TestParamInfo<Param>& info)
{
    return std::string(std::get<0>(info.param) == zv::GraphicsAPI::OpenGL ? "OpenGL" : "Direct3D9") +
           (std::get<1>(info.param) ? "Threaded" : "Immediate");
}

// One device per API and mode: under Wine each window costs seconds.
TEST_P(GLPrimitiveRendererTest, EachDrawLandsOnItsPixels)
{
    // The order is free, since each case begins with Reset and so drops the culling, view or
    // texture set by the one before.
    SquareInEitherCornerOrderCoversExactlyItsPixels();
    TexturedSquareShowsTexelTimesColourAndTheDummyTheColour();
    BltCopiesOneTargetOntoAnother();
    LineUnderATranslatedViewLandsWhereTheMatrixPutsIt();
}

// One API combined with both values of Bool() gives two runs, immediate and threaded.
INSTANTIATE_TEST_SUITE_P(OpenGL, GLPrimitiveRendererTest,
                         ::testing::Combine(::testing::Values(zv::GraphicsAPI(zv::GraphicsAPI::OpenGL)),
                                            ::testing::Bool()),
                         ParamName);
#if defined(_WIN32)
// Only Windows builds have this device, so elsewhere these two runs do not exist.
INSTANTIATE_TEST_SUITE_P(Direct3D9, GLPrimitiveRendererTest,
                         ::testing::Combine(::testing::Values(zv::GraphicsAPI(zv::GraphicsAPI::DirectX9)),
                                            ::testing::Bool()),
                         ParamName);
#endif

}  // namespace
