#include "Engine/EngineDiagViewer.h"

#include "Engine/EngineManager.h"
#include "FakeFrameClock.h"
#include "GeometryTestSupport.h"
#include "Graphics/BlendMode.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/Device/ScopedDeviceOverride.h"
#include "Graphics/DrawingContextImpl.h"
#include "Graphics/GeometryRenderer.h"
#include "Graphics/RenderState.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/TextRendererCore.h"
#include "Graphics/VertexBuffer.h"
#include "Recording/RecordingGraphicsDevice.h"
#include "TextRendererShaderText.h"
#include "TextSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

using zv::GraphicsRenderingType;

zvtest::EffectDescription TextEffect()
{
    using zv::ShaderVariableType;
    zvtest::EffectDescription effect;
    effect.variables = {
        {"g_worldMatrix", "", {ShaderVariableType::Matrix, 4, 4, 0}, {}},
        {"g_viewProjMatrix", "", {ShaderVariableType::Matrix, 4, 4, 0}, {}},
        {"g_tone", "", {ShaderVariableType::Vector, 1, 4, 0}, {}},
        {"g_texture", "", {ShaderVariableType::DeviceTexture, 0, 0, 0}, {}},
    };
    effect.techniques = {{"Main", {"Main"}}};
    return effect;
}

// The whole engine over a recording device that knows the painter and text
// effects, in both rendering modes.
class EngineDiagPanelDrawsTest : public ::testing::TestWithParam<GraphicsRenderingType>
{
protected:
    void SetUp() override
    {
        mOverride = std::make_unique<zv::Driver::detail::ScopedDeviceOverride>(
            [this](zv::GraphicsAPI api, const zv::Driver::DeviceCreationParameters& parameters) {
                auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>(api);
                device->Initialize(parameters.backBufferSize);
                device->AddEffect(zvtest::PainterText(), zvtest::PainterEffect());
                device->AddEffect(std::string(zv::detail::TextRendererShaderText, zv::detail::TextRendererShaderTextSize),
                                  TextEffect());
                device->SetRefuseIndexLocks(false);
                mDevice = device;
                return zv::RefPtr<zv::Driver::IGraphicsDevice>(device);
            });
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Game";
        settings.mainWindowSize = zv::Size(320, 240);
        settings.mainBackBufferSize = zv::Size(320, 240);
        settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
        settings.renderingType = GetParam();
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(nullptr, mEngine->GetDiagViewer());
    }

    void TearDown() override
    {
        mUIFont = nullptr;
        mEngine = nullptr;
        mDevice = nullptr;
        mOverride.reset();
    }

    zv::GraphicsManager* Graphics() const { return mEngine->GetGraphicsManager(); }
    zv::GraphicsContext* Context() const { return Graphics()->GetGraphicsContext(); }

    // Leaves the context as a UI element drawn at (40, 50) would.
    void DrawAsTheUIWould()
    {
        mUIFont = zv::BitmapFont::CreateBuiltInBitmapFont(Graphics()->GetFontManager());
        Context()->SetTransform(zv::Matrix::Translation(40, 50, 0));
        Context()->SetBlendMode(zv::BlendMode::Add);
        Context()->SetOpacity(0.75f);
        Context()->SetBrush(zv::ColorBrush::Red);
        Context()->SetFont(mUIFont.Get());
    }

    // One frame; the calls the device saw in it.
    std::vector<zvtest::DriverCall> RunFrame()
    {
        mDevice->ClearCalls();
        EXPECT_TRUE(mEngine->UpdateFrame());
        if (zv::RenderingThread* thread = Graphics()->GetRenderingThread()) {
            thread->WaitIdle();
        }
        return mDevice->GetCalls();
    }

    FakeFrameClock mClock;
    std::unique_ptr<zv::Driver::detail::ScopedDeviceOverride> mOverride;
    zv::RefPtr<zvtest::RecordingGraphicsDevice> mDevice;
    zv::RefPtr<zv::EngineManager> mEngine;
    zv::RefPtr<zv::BitmapFont> mUIFont;
};

struct PanelDraw
{
    std::string pass;
    int primitives;
    bool operator==(const PanelDraw& other) const { return pass == other.pass && primitives == other.primitives; }
};

std::ostream& operator<<(std::ostream& out, const PanelDraw& draw)
{
    return out << draw.pass << ":" << draw.primitives;
}

// The draws after the last depth-only clear, each with the pass applied
// last before it.
std::vector<PanelDraw> DrawsAfterDepthClear(const std::vector<zvtest::DriverCall>& calls)
{
    size_t from = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].name == "Renderer.Clear" && calls[i].arguments.rfind("2,", 0) == 0) {
            from = i + 1;
        }
    }
    std::vector<PanelDraw> draws;
    std::string pass;
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].name == "ShaderPass.Apply") {
            pass = calls[i].arguments;
        } else if (calls[i].name == "Renderer.DrawPrimitive" || calls[i].name == "Renderer.DrawPrimitiveIndexed") {
            const std::string& text = calls[i].arguments;
            draws.push_back({pass, std::stoi(text.substr(text.rfind(',') + 1))});
        }
    }
    return draws;
}

int CountDraws(const std::vector<zvtest::DriverCall>& calls)
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const zvtest::DriverCall& call) {
        return call.name == "Renderer.DrawPrimitive" || call.name == "Renderer.DrawPrimitiveIndexed";
    }));
}

template<typename TVertex>
std::vector<TVertex> FirstVertices(zv::Driver::IVertexBuffer* buffer, int count)
{
    const auto* vertices = static_cast<const TVertex*>(buffer->Lock());
    std::vector<TVertex> copy(vertices, vertices + count);
    buffer->Unlock();
    return copy;
}

// The smallest rectangle around four vertices' positions.
template<typename TVertex>
zv::RectF Bounds(const TVertex* quad, const zv::Vector3& (*position)(const TVertex&))
{
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    for (int i = 0; i < 4; ++i) {
        const zv::Vector3& p = position(quad[i]);
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    return zv::RectF(left, top, right - left, bottom - top);
}

const zv::Vector3& GeometryPosition(const zv::detail::DrawingContextImpl::Vertex& v)
{
    return v.position;
}

const zv::Vector3& TextPosition(const zv::detail::TextRendererCore::Vertex& v)
{
    return v.Position;
}

TEST_P(EngineDiagPanelDrawsTest, ThePanelDrawsInOrderLastInTheFrame)
{
    mEngine->GetDiagViewer()->SetVisible(true);
    for (int frame = 0; frame < 2; ++frame) {
        DrawAsTheUIWould();
        const std::vector<zvtest::DriverCall> calls = RunFrame();

        // Both rectangles in one draw, then one text draw per string: two
        // triangles a character, the figures reading 0.0 before the first
        // window of frames.
        const std::vector<PanelDraw> expected = {
            {"P0", 4}, {"Main", 2 * 10}, {"Main", 2 * 17}, {"Main", 2 * 21}, {"Main", 2 * 17}};
        EXPECT_EQ(expected, DrawsAfterDepthClear(calls)) << "frame " << frame;

        using GeometryVertex = zv::detail::DrawingContextImpl::Vertex;
        const auto geometry = FirstVertices<GeometryVertex>(
            Context()->GetGeometryRenderer()->GetImplementation()->GetVertexBuffer(), 8);
        EXPECT_EQ(zv::RectF(8, 8, 300, 300), Bounds(&geometry[0], &GeometryPosition)) << "the body first";
        EXPECT_EQ(zv::RectF(8, 8, 300, 20), Bounds(&geometry[4], &GeometryPosition)) << "then the caption";
        for (int i = 0; i < 8; ++i) {
            const float level = i < 4 ? 105.0f / 255.0f : 0.0f;
            EXPECT_NEAR(level, geometry[i].color.r, 1e-3f) << i;
            EXPECT_NEAR(level, geometry[i].color.b, 1e-3f) << i << ": the UI's red brush is not the panel's";
            EXPECT_FLOAT_EQ(0.5f, geometry[i].color.a) << i;
        }

        // The last string, " / Capacity : 0.0", starts at (174, 80).
        auto* core = static_cast<zv::detail::TextSystem*>(Graphics()->GetTextSystem())->GetTextRendererCore();
        const auto text = FirstVertices<zv::detail::TextRendererCore::Vertex>(
            core->GetVertexBuffer()->GetDeviceObject(), 4);
        const zv::RectF cell = Bounds(&text[0], &TextPosition);
        EXPECT_NEAR(174.0f, cell.x, 0.5f);
        EXPECT_NEAR(80.0f, cell.y, 0.5f);
    }

    mEngine->GetDiagViewer()->SetVisible(false);
    EXPECT_EQ(0, CountDraws(RunFrame())) << "a hidden panel draws nothing";
}

TEST_P(EngineDiagPanelDrawsTest, ThePanelDrawsUnderItsOwnStateAndPutsBackTheUIs)
{
    ASSERT_TRUE(mEngine->BeginRendering());
    Context()->Set2DRenderingMode(-1.0f, 1.0f);
    DrawAsTheUIWould();
    const zv::RenderState uiRenderState = Context()->GetRenderState();
    mEngine->GetDiagViewer()->Render(Context());
    mEngine->EndRendering();
    if (zv::RenderingThread* thread = Graphics()->GetRenderingThread()) {
        thread->WaitIdle();
    }

    // The state the panel's batch drew with.
    const zv::detail::DrawingContextImpl::State& drawn =
        Context()->GetGeometryRenderer()->GetImplementation()->GetState();
    EXPECT_EQ(zv::Matrix::Identity, drawn.transform) << "not under the UI element's translation";
    EXPECT_EQ(0.5f, drawn.opacity);

    EXPECT_EQ(zv::Matrix::Translation(40, 50, 0), Context()->GetTransform());
    EXPECT_TRUE(uiRenderState == Context()->GetRenderState()) << "the UI's Add blending is back";
    EXPECT_EQ(0.75f, Context()->GetOpacity());
    EXPECT_EQ(zv::ColorBrush::Red, Context()->GetBrush());
    EXPECT_EQ(mUIFont.Get(), Context()->GetFont());
}

// The main viewport clears its layer and the depth buffer and then covers
// every pixel of the back buffer: a clear of the back buffer before it
// would only be overwritten. The user interface and the panel clear depth.
TEST_P(EngineDiagPanelDrawsTest, AFrameClearsColourOnceAndDepthForEachOverlay)
{
    mEngine->GetDiagViewer()->SetVisible(true);
    for (int frame = 0; frame < 2; ++frame) {
        std::vector<std::string> clears;
        for (const zvtest::DriverCall& call : RunFrame()) {
            if (call.name == "Renderer.Clear") {
                clears.push_back(call.arguments.substr(0, call.arguments.find(',')));
            }
        }
        EXPECT_EQ(clears, (std::vector<std::string>{"7", "2", "2"})) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(BothModes, EngineDiagPanelDrawsTest,
                         ::testing::Values(GraphicsRenderingType::Immediate, GraphicsRenderingType::Threaded),
                         [](const ::testing::TestParamInfo<GraphicsRenderingType>& info) {
                             return info.param == GraphicsRenderingType::Immediate ? "Immediate" : "Threaded";
                         });

}  // namespace
