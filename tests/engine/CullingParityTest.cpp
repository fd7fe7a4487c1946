// Which triangles each culling mode discards, drawn through the engine's
// contexts into a render target, into the back buffer and through a render
// target blitted onto the back buffer, on each device of the system and in
// both rendering modes. Direct3D 9 decides the winding on the screen: Back
// discards the triangles wound clockwise there, Front those wound
// counter-clockwise; OpenGL must keep exactly the same ones.
#include "Engine/EngineManager.h"

#include "ClientScreen.h"
#include "EngineDevices.h"
#include "EngineFrames.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"
#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Platform/PlatformManager.h"
#include "Scene/Sprite2D.h"
#include "Scene/Sprite3D.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using zv::ColorF;
using zv::Vector2;
using zv::Vector3;

// Wider than the narrowest window Windows makes with a caption.
constexpr int Side = 128;
constexpr float ShapeSize = 24.0f;
constexpr zv::CullingMode Modes[] = {zv::CullingMode::None, zv::CullingMode::Front, zv::CullingMode::Back};

const char* ModeName(zv::CullingMode mode)
{
    switch (mode) {
    case zv::CullingMode::None:
        return "None";
    case zv::CullingMode::Front:
        return "Front";
    case zv::CullingMode::Back:
        return "Back";
    }
    return "?";
}

// One row per shape, one column per culling mode: a square of the rendering
// context (two triangles) or a triangle of the graphics context, wound
// clockwise or counter-clockwise on the screen (y grows downward).
struct Shape
{
    const char* name;
    bool square;
    bool clockwise;
    int top;
};

constexpr Shape Shapes[] = {
    {"square, clockwise", true, true, 4},
    {"square, counter-clockwise", true, false, 36},
    {"triangle, clockwise", false, true, 68},
    {"triangle, counter-clockwise", false, false, 100},
};

int ColumnLeft(int column)
{
    return 8 + column * 40;
}

bool Kept(zv::CullingMode mode, bool clockwise)
{
    return mode == zv::CullingMode::None || (mode == zv::CullingMode::Front && clockwise) ||
           (mode == zv::CullingMode::Back && !clockwise);
}

// Red, green and blue of every pixel, rows from the top.
using Pixels = std::vector<screentest::Rgb>;

class CullingParityTest : public ::testing::TestWithParam<enginetest::DeviceCase>
{
protected:
    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Culling parity";
        settings.mainWindowSize = zv::Size(Side, Side);
        settings.mainBackBufferSize = zv::Size(Side, Side);
        settings.graphicsAPI = GetParam().api;
        settings.renderingType = GetParam().mode;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, Graphics());
        mTarget = zv::RenderTarget::Create(zv::Size(Side, Side));
    }

    void TearDown() override
    {
        if (zv::GraphicsManager* graphics = mEngine ? Graphics() : nullptr) {
            zv::RenderTarget* back = graphics->GetMainSwapChain()->GetBackBuffer();
            graphics->GetRenderingContext()->SetRenderTarget(0, back);
            graphics->GetGraphicsContext()->SetRenderTarget(0, back);
        }
        mTarget = nullptr;
        mEngine = nullptr;
    }

    zv::GraphicsManager* Graphics() const { return mEngine->GetGraphicsManager(); }

    // One frame of the device, as the engine's frames bracket their draws.
    void Frame(const std::function<void()>& draw)
    {
        zv::Details::Renderer* renderer = Graphics()->GetRenderer();
        renderer->Begin();
        draw();
        Graphics()->SwitchActiveContext(nullptr);
        renderer->End();
    }

    // The table on black, every shape white, through both contexts.
    void DrawTable(zv::RenderTarget* target)
    {
        zv::GraphicsContext* painter = Graphics()->GetGraphicsContext();
        painter->SetRenderTarget(0, target);
        painter->SetDepthBuffer(nullptr);
        painter->SetDepthTestEnabled(false);
        painter->Clear(zv::ClearFlags::Color, ColorF(0, 0, 0, 1));
        painter->Set2DRenderingMode(-1.0f, 1.0f);
        zv::RenderingContext* rendering = Graphics()->GetRenderingContext();
        rendering->SetRenderTarget(0, target);
        rendering->SetDepthBuffer(nullptr);
        rendering->SetDepthTestEnabled(false);
        rendering->SetViewProjection(zv::Matrix::Identity,
                                     zv::Matrix::Ortho2DLH(float(Side), float(Side), -1.0f, 1.0f));
        const ColorF white(1, 1, 1, 1);
        for (int column = 0; column < 3; ++column) {
            for (const Shape& shape : Shapes) {
                const float l = float(ColumnLeft(column));
                const float t = float(shape.top);
                const float r = l + ShapeSize;
                const float b = t + ShapeSize;
                if (shape.square) {
                    rendering->SetCulling(Modes[column]);
                    // Corners in order around the square, either way.
                    const Vector3 corners[4] = {{l, t, 0}, shape.clockwise ? Vector3(r, t, 0) : Vector3(l, b, 0),
                                                {r, b, 0}, shape.clockwise ? Vector3(l, b, 0) : Vector3(r, t, 0)};
                    rendering->DrawSquare(corners[0], Vector2(), white, corners[1], Vector2(), white, corners[2],
                                          Vector2(), white, corners[3], Vector2(), white);
                } else {
                    painter->SetCulling(Modes[column]);
                    const Vector3 second = shape.clockwise ? Vector3(r, t, 0) : Vector3(l, b, 0);
                    const Vector3 third = shape.clockwise ? Vector3(l, b, 0) : Vector3(r, t, 0);
                    painter->DrawTriangle(Vector3(l, t, 0), white, second, white, third, white);
                }
            }
        }
        painter->Flush();
    }

    Pixels ReadBack(zv::RenderTarget* target)
    {
        zv::Bitmap* bitmap = target->Lock();
        const bool bgr = bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8A8;
        const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
        Pixels pixels;
        for (int y = 0; y < Side; ++y) {
            // OpenGL keeps a render target's bottom row first.
            const int row = bitmap->IsUpFlow() ? Side - 1 - y : y;
            for (int x = 0; x < Side; ++x) {
                const uint8_t* p = bytes + (static_cast<size_t>(row) * Side + static_cast<size_t>(x)) * 4;
                pixels.push_back({bgr ? p[2] : p[0], p[1], bgr ? p[0] : p[2]});
            }
        }
        target->Unlock();
        return pixels;
    }

    Pixels PresentAndGrab()
    {
        Graphics()->GetMainSwapChain()->Present();
        enginetest::Settle(*mEngine);
        return screentest::GrabClientArea(mEngine->GetPlatformManager()->GetMainWindow(), 0, 0, Side, Side);
    }

    // Inside each shape (clear of its edges) and around it.
    static void ExpectTable(const Pixels& pixels, const std::string& where)
    {
        ASSERT_EQ(pixels.size(), static_cast<size_t>(Side) * Side) << where;
        auto lit = [&](int x, int y) {
            const screentest::Rgb& p = pixels[static_cast<size_t>(y) * Side + static_cast<size_t>(x)];
            return p.r > 128 && p.g > 128 && p.b > 128;
        };
        for (int column = 0; column < 3; ++column) {
            for (const Shape& shape : Shapes) {
                const int l = ColumnLeft(column);
                const bool kept = Kept(Modes[column], shape.clockwise);
                // Near the corner every shape has: the top-left one.
                EXPECT_EQ(kept, lit(l + 4, shape.top + 4))
                    << where << ": " << shape.name << " under " << ModeName(Modes[column]);
                EXPECT_FALSE(lit(l - 4, shape.top + 4)) << where << ": left of " << shape.name;
            }
        }
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::RefPtr<zv::RenderTarget> mTarget;
};

TEST_P(CullingParityTest, EachModeDiscardsTheSameWindingInARenderTarget)
{
    Frame([&] { DrawTable(mTarget.Get()); });
    ExpectTable(ReadBack(mTarget.Get()), "render target");
}

TEST_P(CullingParityTest, GrabEachModeDiscardsTheSameWindingOnTheWindow)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    zv::RenderTarget* back = Graphics()->GetMainSwapChain()->GetBackBuffer();
    // Wine shows a new window's first frame late.
    Frame([&] { DrawTable(back); });
    PresentAndGrab();
    Frame([&] { DrawTable(back); });
    ExpectTable(PresentAndGrab(), "back buffer");

    // A render target shown through the frame: blitted under the default
    // states, which discard nothing of the full-target quad.
    Frame([&] {
        DrawTable(mTarget.Get());
        zv::RenderingContext* rendering = Graphics()->GetRenderingContext();
        rendering->SetRenderTarget(0, back);
        rendering->ResetStates();
        rendering->Clear(zv::ClearFlags::Color, ColorF(0, 0, 0, 1));
        rendering->Blt(mTarget.Get(), back);
    });
    ExpectTable(PresentAndGrab(), "render target blitted onto the back buffer");
}

// The scene's sprites are visual nodes, drawn under the node's own record:
// culling Back. Each shows from the side it faces.
TEST_P(CullingParityTest, GrabTheScenesSpritesShowFromTheSideTheyFace)
{
    if (!screentest::CanGrabScreen()) {
        GTEST_SKIP() << "this window system shows nothing";
    }
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(4, 4);
    {
        zv::Bitmap* bitmap = texture->Lock();
        bitmap->Clear(zv::Color(255, 0, 0, 255));
        texture->Unlock();
    }
    zv::RefPtr<zv::Sprite2D> flat = zv::Sprite2D::Create(texture.Get());
    flat->SetSize(zv::SizeF(24, 16));
    flat->SetPosition(Vector3(52, 100, 0));
    // The 3D camera looks from (0, 0, -20) at the origin: a 3D sprite (seen
    // unmirrored from the negative z side) faces it; the same sprite turned
    // half round shows its back.
    zv::RefPtr<zv::Sprite3D> facing = zv::Sprite3D::Create(6, 6, texture.Get());
    facing->SetPosition(Vector3(-6, 4, 0));
    zv::RefPtr<zv::Sprite3D> away = zv::Sprite3D::Create(6, 6, texture.Get());
    away->SetPosition(Vector3(6, 4, 0));
    away->SetRotation(zv::Quaternion::RotationAxis(Vector3(0, 1, 0), 3.14159265f));
    enginetest::RunFrames(*mEngine, mClock, 3);
    const Pixels pixels = screentest::GrabClientArea(mEngine->GetPlatformManager()->GetMainWindow(), 0, 0, Side, Side);
    ASSERT_EQ(pixels.size(), static_cast<size_t>(Side) * Side);
    auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y) * Side + static_cast<size_t>(x)]; };
    auto red = [&](int x, int y) { return at(x, y).r > 200 && at(x, y).g < 60 && at(x, y).b < 60; };
    EXPECT_TRUE(red(64, 108)) << "the 2D sprite";
    EXPECT_TRUE(red(Side / 2 - 33, Side / 2 - 22)) << "the 3D sprite facing the camera";
    EXPECT_FALSE(red(Side / 2 + 33, Side / 2 - 22)) << "the 3D sprite turning its back";
    EXPECT_FALSE(red(Side / 2, Side / 2)) << "between them";
}

INSTANTIATE_TEST_SUITE_P(Devices, CullingParityTest, ::testing::ValuesIn(enginetest::AllDevices()),
                         enginetest::DeviceName);

}  // namespace
