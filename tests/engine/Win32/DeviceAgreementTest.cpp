// Direct3D 9 samples and rasterises half a pixel away from OpenGL; the
// built-in effects shift their positions for it. The same sprite and the
// same lines, drawn by each device into a render target, land on the same
// pixels.
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "FakeFrameClock.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SpriteRenderer.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int Side = 64;

// Red, green and blue of every pixel, row by row from the top.
std::vector<int> Draw(zv::GraphicsAPI api)
{
    // Each call builds an engine of its own and destroys it on return, so the two devices are
    // never alive together. Everything but the graphics API is the same in both calls.
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.mainWindowTitle = "Device agreement";
    settings.graphicsAPI = api;
    settings.renderingType = zv::GraphicsRenderingType::Immediate;
    // Declared before the engine, which is given its address, so that it is destroyed after it.
    FakeFrameClock clock;
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    engine->InitializeGraphicsManager();
    zv::GraphicsManager* graphics = engine->GetGraphicsManager();
    zv::RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(Side, Side));
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(8, 8);
    {
        zv::Bitmap* bitmap = texture->Lock();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bitmap->SetPixel(x, y, zv::Color(uint8_t(x * 32), uint8_t(y * 32), uint8_t(255 - x * 16), 255));
            }
        }
        texture->Unlock();
    }
    // One unit is one pixel, so the centre of pixel (x, y) lies at (x + 0.5, y + 0.5).
    const zv::Matrix projection = zv::Matrix::Ortho2DLH(float(Side), float(Side), 0.0f, 1.0f);
    zv::Details::Renderer* renderer = graphics->GetRenderer();
    renderer->Begin();
    zv::RenderingContext* context = graphics->GetRenderingContext();
    context->SetRenderTarget(0, target.Get());
    context->SetDepthBuffer(nullptr);
    // Lines and sprite under the default states, culling included.
    context->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1));
    context->SetViewProjection(zv::Matrix::Identity, projection);
    const zv::ColorF white(1, 1, 1, 1);
    // Along pixel centres, across and down.
    context->DrawLine(zv::Vector3(4.5f, 40.5f, 0), white, zv::Vector3(60.5f, 40.5f, 0), white);
    context->DrawLine(zv::Vector3(50.5f, 2.5f, 0), white, zv::Vector3(50.5f, 60.5f, 0), white);
    // The lines are sent off before the sprite renderer starts drawing to the same target.
    context->Flush();
    zv::RefPtr<zv::SpriteRenderer> sprites = zv::SpriteRenderer::Create(graphics, 4);
    sprites->SetViewProjMatrix(zv::Matrix::Identity, projection);
    sprites->SetViewPixelSize(zv::Size(Side, Side));
    // Covers x 16 to 23 and y 8 to 15, clear of the lines in row 40 and column 50.
    sprites->DrawRequest2D(zv::Vector3(16, 8, 0), zv::Vector3(), zv::Vector2(8, 8), texture.Get(),
                           zv::RectF(0, 0, 8, 8), nullptr);
    sprites->Flush();
    graphics->SwitchActiveContext(nullptr);
    renderer->End();

    zv::Bitmap* bitmap = target->Lock();
    // Byte order and row direction can differ between the devices. Both are evened out here, so
    // the two results can be compared index by index.
    const bool bgr = bitmap->GetPixelFormat() == zv::PixelFormat::B8G8R8A8;
    const uint8_t* bytes = bitmap->GetBitmapBuffer().GetConstData();
    std::vector<int> pixels;
    for (int y = 0; y < Side; ++y) {
        const int row = bitmap->IsUpFlow() ? Side - 1 - y : y;
        for (int x = 0; x < Side; ++x) {
            const uint8_t* p = bytes + (static_cast<size_t>(row) * Side + x) * 4;
            pixels.insert(pixels.end(), {bgr ? p[2] : p[0], p[1], bgr ? p[0] : p[2]});
        }
    }
    target->Unlock();
    // The context still has the local target in slot 0; binding the back buffer replaces it before
    // the target is released on return.
    graphics->GetRenderingContext()->SetRenderTarget(0, graphics->GetMainSwapChain()->GetBackBuffer());
    return pixels;
}

TEST(DeviceAgreementTest, TheSameSpriteAndLinesLandOnTheSamePixelsOnBothDevices)
{
    const std::vector<int> openGL = Draw(zv::GraphicsAPI::OpenGL);
    const std::vector<int> direct3D = Draw(zv::GraphicsAPI::DirectX9);
    // The loop below indexes both vectors by the size of the first.
    ASSERT_EQ(openGL.size(), direct3D.size());
    int lit = 0;
    int differing = 0;
    // Three ints make a pixel: i = 7830 is pixel 2610, which is x = 50, y = 40.
    for (size_t i = 0; i < openGL.size(); i += 3) {
        const int pixel = static_cast<int>(i / 3);
        // Counts the pixels OpenGL drew, before the skip below, so the line's end pixels are
        // included.
        lit += openGL[i] + openGL[i + 1] + openGL[i + 2] > 0 ? 1 : 0;
        // The two rasterisers take a vertical line's end pixels by rules of
        // their own (which end is kept follows each one's y axis).
        if (pixel % Side == 50 && (pixel / Side <= 2 || pixel / Side >= 60)) {
            // This leaves out rows 0 to 2 and 60 to 63 of column 50; the rest of the vertical line
            // is still compared.
            continue;
        }
        bool same = true;
        for (size_t c = 0; c < 3; ++c) {
            // One step per channel is allowed, since the devices may round a colour differently.
            same = same && std::abs(openGL[i + c] - direct3D[i + c]) <= 1;
        }
        // The increment runs only for a pixel that differs. The first eight are printed, and the
        // count goes on for the check below.
        if (!same && ++differing <= 8) {
            ADD_FAILURE() << "at " << pixel % Side << "," << pixel / Side << ": OpenGL " << openGL[i] << " "
                          << openGL[i + 1] << " " << openGL[i + 2] << ", Direct3D 9 " << direct3D[i] << " "
                          << direct3D[i + 1] << " " << direct3D[i + 2];
        }
    }
    EXPECT_EQ(0, differing);
    // Two black targets would agree as well, so enough must be lit: 64 sprite pixels, whose blue
    // is at least 143, and 56 for the line across. The line down is 58 long and shares one pixel
    // with it, leaving 57; asking for 55 allows for its ends.
    EXPECT_GE(lit, 64 + 56 + 55) << "the sprite and the lines show";
}

}  // namespace
