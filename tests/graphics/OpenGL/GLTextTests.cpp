/*
 * Draws the same word twice, once on a graphics device into a render target and once on the CPU
 * into a bitmap, and compares the two pixel by pixel. SetUp builds the window, the text system
 * with one registered font, and then the graphics manager that uses both; TearDown takes them down
 * in reverse. DrawOnDevice and DrawOnCpu share the font and the picture size, and Compare returns
 * the worst channel difference. One test compares a single frame, the other repeats the comparison
 * after the manager has been moved to a second device.
 */
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "FontTestSupport.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Renderer.h"
#include "Graphics/Text/BitmapTextRenderer.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/GlyphRun.h"
#include "IO/FileManager.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

// Text drawn on a device through the graphics context, against the bitmap
// text renderer's drawing of the same run, for each graphics API (Direct3D
// 9 only on Windows) and rendering mode (true: threaded).
class GLTextTest : public ::testing::TestWithParam<std::tuple<int32_t, bool>>
{
protected:
    // Size of both pictures. Compare also uses Width as the row length of both, so the two drawing
    // methods must keep to it.
    static constexpr int Width = 96;
    static constexpr int Height = 48;

    void SetUp() override
    {
        const zv::GraphicsAPI api(std::get<0>(GetParam()));
        zv::PlatformManager::ConfigData platform;
        platform.mainWindowSettings.title = "OpenGL text";
        platform.mainWindowSettings.clientSize = zv::Size(64, 48);
        try {
            mPlatform->Initialize(platform);
        } catch (const zv::Exception& e) {
            // FAIL returns from SetUp at once, so mText stays null, which is how TearDown knows
            // that nothing else was built.
            FAIL() << "no window: " << e.GetMessage();
        }
        mFiles = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        // The text system comes before the graphics manager, whose configuration takes a pointer
        // to it.
        mText = zv::detail::CreateTextSystem();
        mText->Initialize(mFiles.Get());
        const zvtest::Bytes sans = zvtest::DejaVuSans();
        mText->GetFontManager()->RegisterFontData(sans.data(), sans.size());
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = api;
        config.renderingType =
            std::get<1>(GetParam()) ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.mainWindow = mPlatform->GetMainWindow();
        config.backBufferSize = zv::Size(64, 48);
        config.fileManager = mFiles.Get();
        config.textSystem = mText.get();
        mManager = zv::NewObject<zv::GraphicsManager>();
        mManager->Initialize(config);
        mFont = mText->MakeFont();
        // The font is looked up by name, so this has to be the family name of the font data
        // registered above.
        mFont->SetName("DejaVu Sans");
        mFont->SetSize(16);
    }

    void TearDown() override
    {
        // SetUp stopped at the window; there is no font, manager or text system to finalize.
        if (!mText) {
            return;
        }
        // The order is the reverse of SetUp: the font goes before the text system that made it,
        // and the manager before the text system and file manager it was given as plain pointers.
        mFont = nullptr;
        if (mManager) {
            mManager->Finalize();
            mManager = nullptr;
        }
        mText->Finalize();
        mFiles = nullptr;
        mPlatform->Finalize();
    }

    // One frame of text into a render target, read back.
    zv::RefPtr<zv::Bitmap> DrawOnDevice(const char* text, const zv::PointF& at)
    {
        zv::RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(Width, Height));
        zv::Details::Renderer* renderer = mManager->GetRenderer();
        zv::GraphicsContext* context = mManager->GetGraphicsContext();
        renderer->Begin();
        // The target is set on the renderer and on the context too, as the text is drawn through
        // the context while the frame is opened and closed on the renderer.
        renderer->SetRenderTarget(0, target.Get());
        context->SetRenderTarget(0, target.Get());
        context->SetDepthBuffer(nullptr);
        context->SetDepthTestEnabled(false);
        context->SetAlphaTestEnabled(false);
        // Alpha blending over opaque black makes white text come out as grey levels of its
        // coverage, the same picture DrawOnCpu starts from.
        context->SetBlendMode(zv::BlendMode::Alpha);
        context->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1));
        context->Set2DRenderingMode(0.0f, 1.0f);
        context->SetFont(mFont.Get());
        context->DrawText(text, at);
        // Drawing has to be flushed, and the context made inactive, before End closes the frame
        // that is read back below.
        context->Flush();
        mManager->SwitchActiveContext(nullptr);
        renderer->End();
        zv::Bitmap* locked = target->Lock();
        // The locked bitmap belongs to the target, so its pixels are copied before Unlock. The
        // copy takes over size, format and row direction; Compare needs the last to find its rows.
        // Passing false makes the pointer adopt the reference that new already holds.
        zv::RefPtr<zv::Bitmap> copy(
            new zv::Bitmap(locked->GetSize(), locked->GetPixelFormat(), locked->IsUpFlow()), false);
        copy->CopyRawData(locked->GetBitmapBuffer().GetConstData(), copy->GetByteCount());
        target->Unlock();
        // Direct3D 9 has no frame without target 0: the back buffer again.
        renderer->SetRenderTarget(0, mManager->GetMainSwapChain()->GetBackBuffer());
        return copy;
    }

    // The reference picture: white text on opaque black in R8G8B8A8, laid out by a glyph run from
    // the same font object that DrawOnDevice uses.
    zv::RefPtr<zv::Bitmap> DrawOnCpu(const char* text, const zv::Point& at)
    {
        zv::RefPtr<zv::Bitmap> bitmap(new zv::Bitmap(zv::Size(Width, Height), zv::PixelFormat::R8G8B8A8), false);
        bitmap->Clear(zv::Color(0, 0, 0, 255));
        zv::RefPtr<zv::GlyphRun> run(new zv::GlyphRun(), false);
        run->Initialize(mText->GetFontManager());
        run->SetFont(mFont.Get());
        run->SetText(text);
        zv::BitmapTextRenderer* renderer = mText->GetBitmapTextRenderer();
        renderer->SetAreaBox(zv::Rect(at.x, at.y, Width, Height));
        renderer->SetTextAlignment(zv::TextAlignment(zv::TextAlignment::Left));
        renderer->DrawGlyphRun(bitmap.Get(), run.Get(), zv::Color(255, 255, 255, 255), zv::Color(0, 0, 0, 0), 0);
        return bitmap;
    }

    // The largest channel difference; inked counts the reference's lit
    // pixels.
    static int Compare(const zv::Bitmap* device, const zv::Bitmap* cpu, int* inked)
    {
        // The target's rows run bottom-up when the device says so.
        const bool upFlow = device->IsUpFlow();
        int worst = 0;
        *inked = 0;
        for (int y = 0; y < Height; ++y) {
            // For an up-flow bitmap, picture row 0 is memory row 47 and row 47 is memory row 0.
            const int deviceRow = upFlow ? Height - 1 - y : y;
            for (int x = 0; x < Width; ++x) {
                // Four bytes per pixel and no padding between rows: x = 2 in row 1 starts at (96 +
                // 2) * 4 = 392.
                const uint8_t* d = device->GetBitmapBuffer().GetConstData() + (size_t(deviceRow) * Width + x) * 4;
                const uint8_t* c = cpu->GetBitmapBuffer().GetConstData() + (size_t(y) * Width + x) * 4;
                // Only the three colour channels are compared; alpha may differ.
                for (int i = 0; i < 3; ++i) {
                    worst = std::max(worst, std::abs(int(d[i]) - int(c[i])));
                }
                *inked += c[0] > 128 ? 1 : 0;
            }
        }
        return worst;
    }

    // Made together with the fixture, so that SetUp can call Initialize on it at once; the members
    // below stay null until SetUp fills them.
    zv::RefPtr<zv::PlatformManager> mPlatform = zv::NewObject<zv::PlatformManager>();
    zv::RefPtr<zv::FileManager> mFiles;
    std::unique_ptr<zv::detail::ITextSystem> mText;
    zv::RefPtr<zv::GraphicsManager> mManager;
    zv::RefPtr<zv::Font> mFont;
};

TEST_P(GLTextTest, HelloOnTheDeviceMatchesTheBitmapTextRenderer)
{
    const zv::RefPtr<zv::Bitmap> cpu = DrawOnCpu("Hello", zv::Point(10, 20));
    int inked = 0;
    // One step per channel is allowed for rounding differences between the device's blending and
    // the CPU's.
    EXPECT_LE(Compare(DrawOnDevice("Hello", zv::PointF(10, 20)).Get(), cpu.Get(), &inked), 1);
    // Two blank pictures would match as well, so the reference must show more than 50 bright
    // pixels.
    EXPECT_GT(inked, 50) << "the reference shows the text";
}

// The text core's shader, buffers and atlas come over to a second device
// of the same API and draw there as they did on the first.
TEST_P(GLTextTest, HelloIsTheSameAfterADeviceChange)
{
    if (std::get<1>(GetParam())) {
        GTEST_SKIP() << "the device changes only without a rendering thread";
    }
    // Drawn once and kept as the reference for both devices.
    const zv::RefPtr<zv::Bitmap> cpu = DrawOnCpu("Hello", zv::Point(10, 20));
    int inked = 0;
    EXPECT_LE(Compare(DrawOnDevice("Hello", zv::PointF(10, 20)).Get(), cpu.Get(), &inked), 1);
    zv::Driver::DeviceCreationParameters parameters;
    // The second device is made for the same window and back buffer size as the first.
    parameters.mainWindow = mPlatform->GetMainWindow();
    parameters.backBufferSize = zv::Size(64, 48);
    const zv::RefPtr<zv::Driver::IGraphicsDevice> next =
        zv::Driver::DriverTable::CreateDevice(zv::GraphicsAPI(std::get<0>(GetParam())), parameters);
    mManager->ChangeDevice(next.Get());
    // Without this check the frames below could still come from the first device and pass.
    ASSERT_EQ(next.Get(), mManager->GetGraphicsDevice());
    // The second frame shows that drawing the first one on the new device left its state usable.
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_LE(Compare(DrawOnDevice("Hello", zv::PointF(10, 20)).Get(), cpu.Get(), &inked), 1) << "frame " << frame;
        EXPECT_GT(inked, 50) << "the reference shows the text";
    }
}

// GoogleTest needs a unique name of letters and digits for each parameter, for example
// OpenGLThreaded for (OpenGL, true).
std::string ParamName(const ::testing::TestParamInfo<std::tuple<int32_t, bool>>& info)
{
    return std::string(std::get<0>(info.param) == zv::GraphicsAPI::OpenGL ? "OpenGL" : "DirectX9") +
           (std::get<1>(info.param) ? "Threaded" : "Immediate");
}

// Bool() supplies false and true, so each API runs once immediate and once threaded.
INSTANTIATE_TEST_SUITE_P(OpenGL, GLTextTest,
                         ::testing::Combine(::testing::Values(zv::GraphicsAPI::OpenGL), ::testing::Bool()), ParamName);
#if defined(_WIN32)
INSTANTIATE_TEST_SUITE_P(Direct3D9, GLTextTest,
                         ::testing::Combine(::testing::Values(zv::GraphicsAPI::DirectX9), ::testing::Bool()),
                         ParamName);
#endif

}  // namespace
