/*
 * Checks that lines, squares, rectangles and blits are batched and turned into the right uploads,
 * shader settings and draw calls. Shapes collect in the core's batch until a flush, a change of
 * primitive kind or a full buffer sends them on. The tests then read the recording device's log or
 * the buffers themselves, and run the recorded commands first so that threaded mode has caught up.
 * Before the start the device is told what the built-in shader text compiles to; the last fixture
 * makes it refuse that text instead.
 */
#include "Base/Exception.h"
#include "Base/RectF.h"
#include "FrontEndFixture.h"
#include "Graphics/ColorF.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/PrimitiveRenderer.h"
#include "Graphics/PrimitiveRendererCore.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SwapChain.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "PrimitiveRendererShaderText.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zv::ColorF;
using zv::RefPtr;
using zv::Size;
using zv::Vector2;
using zv::Vector3;
using zv::detail::PrimitiveRendererCore;
using zv::detail::PrimitiveVertex;

// Takes the length from the size constant, so the text does not depend on a terminating zero.
std::string BuiltInText()
{
    return std::string(zv::detail::PrimitiveRendererShaderText, zv::detail::PrimitiveRendererShaderTextSize);
}

// A matrix gets 4 rows and 4 columns, a vector 1 row and 4 columns, a texture 1 row and 0 columns.
zv::Driver::ShaderVariableTypeDesc Type(zv::ShaderVariableType type)
{
    zv::Driver::ShaderVariableTypeDesc desc;
    desc.Type = type;
    desc.Rows = type == zv::ShaderVariableType::Matrix ? 4 : 1;
    desc.Columns = type == zv::ShaderVariableType::DeviceTexture ? 0 : 4;
    return desc;
}

// What a compiler makes of the built-in text: the four variables and
// technique 0 with pass 0.
zvtest::EffectDescription BuiltInEffect()
{
    zvtest::EffectDescription effect;
    // The test of the shader state expects these same four names in the log, so a renamed variable
    // has to change there as well.
    effect.variables = {
        {"g_worldMatrix", "", Type(zv::ShaderVariableType::Matrix), {}},
        {"g_viewProjMatrix", "", Type(zv::ShaderVariableType::Matrix), {}},
        {"g_pixelStep", "", Type(zv::ShaderVariableType::Vector), {}},
        {"g_texture", "", Type(zv::ShaderVariableType::DeviceTexture), {}},
    };
    // The pass name is what ShaderPass.Apply logs, which is why the expected draws contain P0.
    effect.techniques = {{"MainDraw", {"P0"}}};
    return effect;
}

std::string Pointer(const void* p)
{
    std::ostringstream text;
    text << p;
    return text.str();
}

class PrimitiveRendererTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        // Registered before the base SetUp, since the start already compiles the built-in shader
        // and fails if it is refused.
        mPrepareDevice = [](zvtest::RecordingGraphicsDevice* device) {
            device->AddEffect(BuiltInText(), BuiltInEffect());
        };
        FrontEndTest::SetUp();
    }

    zv::RenderingContext* Context() const { return mManager->GetRenderingContext(); }
    zv::detail::PrimitiveRenderer* Renderer() const { return Context()->GetPrimitiveRenderer(); }
    // Gives the tests the vertex and index buffers and the pending count, which lie beneath the
    // batching calls.
    PrimitiveRendererCore* Core() const { return Renderer()->GetCore(); }

    // Goes around the square from its origin, along y first: Square(0, 0, 1) yields (0, 0), (0,
    // 1), (1, 1), (1, 0), with texture coordinates equal to those offsets.
    void Square(float x, float y, float side)
    {
        const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
        Context()->DrawSquare(Vector3(x, y, 0.0f), Vector2(0.0f, 0.0f), white, Vector3(x, y + side, 0.0f),
                              Vector2(0.0f, 1.0f), white, Vector3(x + side, y + side, 0.0f), Vector2(1.0f, 1.0f),
                              white, Vector3(x + side, y, 0.0f), Vector2(1.0f, 0.0f), white);
    }

    // Draws what is batched and runs it.
    void FlushAndRun()
    {
        // The flush turns the batch into commands and the run executes them; in the opposite order
        // the batch would still be missing from the log in threaded mode.
        Context()->Flush();
        RunRecorded();
    }

    // The names of the drawing calls in order, with their arguments.
    std::vector<std::string> Draws()
    {
        std::vector<std::string> draws;
        for (const zvtest::DriverCall& call : Device()->GetCalls()) {
            if (call.name == "Renderer.DrawPrimitive" || call.name == "Renderer.DrawPrimitiveIndexed" ||
                call.name == "ShaderPass.Apply" || call.name == "Renderer.SetRenderTarget") {
                draws.push_back(call.name + "(" + call.arguments + ")");
            }
        }
        return draws;
    }
};

TEST_P(PrimitiveRendererTest, TwoLinesThenASquareDrawTheLinesFirst)
{
    const ColorF red(1.0f, 0.0f, 0.0f, 1.0f);
    Context()->DrawLine(Vector3(0, 0, 0), red, Vector3(1, 0, 0), red);
    Context()->DrawLine(Vector3(0, 1, 0), red, Vector3(1, 1, 0), red);
    // Anything sent so far is run and then cleared from the log, so what appears afterwards is
    // caused by the change from lines to a square.
    RunRecorded();
    Device()->ClearCalls();
    Square(0.0f, 0.0f, 1.0f);
    RunRecorded();
    const std::string vertices = Pointer(Core()->GetVertexBuffer());
    const std::string indices = Pointer(Core()->GetIndexBuffer());
    // The last argument counts primitives and not vertices: two lines here, two triangles for the
    // square further down.
    EXPECT_EQ(Draws(), (std::vector<std::string>{
                           "ShaderPass.Apply(P0)",
                           "Renderer.DrawPrimitive(" + vertices + ", 3, 0, 2)",
                       }))
        << "the kind change draws the two lines before the square is batched";
    // Offset and size in bytes: two lines have 4 vertices, and 144 / 4 gives 36 bytes each, that
    // is nine floats for position, colour and texture coordinates.
    EXPECT_EQ(Device()->GetCalls("VertexBuffer.SetSubData")[0].arguments, "0, 144");
    EXPECT_EQ(Core()->GetPendingVertexCount(), 4) << "the square waits with the new state";

    Device()->ClearCalls();
    FlushAndRun();
    EXPECT_EQ(Draws(), (std::vector<std::string>{
                           "ShaderPass.Apply(P0)",
                           "Renderer.DrawPrimitiveIndexed(" + vertices + ", " + indices + ", 1, 0, 2)",
                       }));
    // Six indices of 2 bytes each make 12; the two triangles of a square share two of its four
    // corners.
    EXPECT_EQ(Device()->GetCalls("IndexBuffer.SetSubData")[0].arguments, "0, 12");
    Device()->ClearCalls();
    FlushAndRun();
    EXPECT_TRUE(Draws().empty()) << "nothing left to draw";
}

TEST_P(PrimitiveRendererTest, InternalShaderGetsTheStateAndTheDummyTexture)
{
    zv::Matrix view = zv::Matrix::Translation(1.0f, 2.0f, 3.0f);
    Context()->SetViewProjection(view, zv::Matrix::Identity);
    Square(0.0f, 0.0f, 8.0f);
    // Cleared after the square is batched and before the flush, so that only the settings sent by
    // the flush remain.
    Device()->ClearCalls();
    FlushAndRun();
    std::vector<std::string> sets;
    for (const zvtest::DriverCall& call : Device()->GetCalls()) {
        if (call.name.rfind("ShaderVariable.", 0) == 0) {
            sets.push_back(call.name + "(" + call.arguments + ")");
        }
    }
    const float step = 0.5f / 64.0f;
    // The stream's default of six significant digits shapes the expected text: 0.5 / 64 stays
    // 0.0078125 and 0.5 / 48 becomes 0.0104167.
    std::ostringstream pixelStep;
    pixelStep << "ShaderVariable.SetVector(g_pixelStep, " << step << ", " << 0.5f / 48.0f << ", 0, 0)";
    EXPECT_EQ(sets, (std::vector<std::string>{
                        pixelStep.str(),
                        "ShaderVariable.SetMatrix(g_worldMatrix, 1, 1)",
                        "ShaderVariable.SetMatrix(g_viewProjMatrix, 1, 1)",
                        "ShaderVariable.SetTexture(g_texture, " + Pointer(mManager->GetDummyTexture()) + ")",
                    }))
        << "the back buffer is 64 x 48; without a texture the white dummy texture";
}

TEST_P(PrimitiveRendererTest, ZeroViewSizeGivesAZeroPixelStep)
{
    struct Case
    {
        Size size;
        float x;
        float y;
    };
    // Each axis is guarded on its own: 640 x 0 gives 0.5 / 640 across and 0 down, where a plain
    // division by zero would give infinity.
    const Case cases[] = {
        {Size(0, 0), 0.0f, 0.0f},
        {Size(640, 0), 0.5f / 640.0f, 0.0f},
        {Size(640, 480), 0.5f / 640.0f, 0.5f / 480.0f},
    };
    for (const Case& c : cases) {
        Renderer()->SetViewPixelSize(c.size);
        // A line without length is enough here, as it only gives the flush something to draw.
        Renderer()->DrawLine(Vector3(), ColorF(), Vector3(), ColorF());
        Renderer()->Flush();
        RunRecorded();
        EXPECT_EQ(Core()->GetPixelStep().X, c.x) << c.size.width;
        EXPECT_EQ(Core()->GetPixelStep().Y, c.y) << c.size.height;
    }
}

TEST_P(PrimitiveRendererTest, DrawRectangleGoesAroundTheRectangle)
{
    // The arguments are x, y, width and height, so the far corner checked below is 10 + 30 = 40
    // and 20 + 40 = 60.
    Renderer()->DrawRectangle(zv::RectF(10.0f, 20.0f, 30.0f, 40.0f));
    Renderer()->Flush();
    RunRecorded();
    PrimitiveVertex vertices[4];
    // The vertices are copied out before the unlock, because the locked pointer must not be used
    // after it.
    std::memcpy(vertices, Core()->GetVertexBuffer()->Lock(), sizeof(vertices));
    Core()->GetVertexBuffer()->Unlock();
    const struct
    {
        float x, y, u, v;
    } expected[4] = {{10, 20, 0, 0}, {10, 60, 0, 1}, {40, 60, 1, 1}, {40, 20, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(vertices[i].position.X, expected[i].x) << i;
        EXPECT_EQ(vertices[i].position.Y, expected[i].y) << i;
        EXPECT_EQ(vertices[i].position.Z, 0.0f) << i;
        EXPECT_EQ(vertices[i].texUV.X, expected[i].u) << i;
        EXPECT_EQ(vertices[i].texUV.Y, expected[i].v) << i;
        EXPECT_EQ(vertices[i].color.a, 1.0f) << i;
        EXPECT_EQ(vertices[i].color.r, 1.0f) << i;
    }
    uint16_t indices[6];
    void* locked = nullptr;
    size_t size = 0;
    Device()->SetRefuseIndexLocks(false);
    Core()->GetIndexBuffer()->Lock(&locked, &size);
    std::memcpy(indices, locked, sizeof(indices));
    Core()->GetIndexBuffer()->Unlock();
    // Corners 0 to 3 are top left, bottom left, bottom right and top right with y pointing down.
    // Triangle 0, 1, 3 covers the upper left half and 3, 1, 2 the lower right, both with the same
    // winding.
    EXPECT_EQ(std::vector<uint16_t>(indices, indices + 6), (std::vector<uint16_t>{0, 1, 3, 3, 1, 2}))
        << "the triangles share the diagonal from corner 1 to corner 3";
}

TEST_P(PrimitiveRendererTest, ManySquaresFlushBeforeTheDeviceBuffersOverflow)
{
    // 3000 squares need 12000 vertices and 18000 indices, more than a single batch takes, as the
    // check for several draws confirms.
    for (int i = 0; i < 3000; ++i) {
        Square(static_cast<float>(i % 64), 0.0f, 1.0f);
    }
    FlushAndRun();
    int primitives = 0;
    int draws = 0;
    for (const zvtest::DriverCall& call : Device()->GetCalls("Renderer.DrawPrimitiveIndexed")) {
        // The primitive count is the text after the last space: arguments ending in "1, 0, 2" give
        // 2. Three indices per triangle turn it into the number of indices used.
        const int count = std::stoi(call.arguments.substr(call.arguments.rfind(' ') + 1));
        EXPECT_LE(count * 3, PrimitiveRendererCore::MaxIndexCount);
        primitives += count;
        ++draws;
    }
    // Two triangles per square: the exact sum shows that none was lost or drawn twice where one
    // batch ends and the next begins.
    EXPECT_EQ(primitives, 6000);
    EXPECT_GT(draws, 1);
    // In the upload calls the text after the last space is a size in bytes, hence the limits
    // multiplied by the element size.
    for (const zvtest::DriverCall& call : Device()->GetCalls("VertexBuffer.SetSubData")) {
        EXPECT_LE(std::stoul(call.arguments.substr(call.arguments.rfind(' ') + 1)),
                  static_cast<unsigned long>(PrimitiveRendererCore::MaxVertexCount * sizeof(PrimitiveVertex)));
    }
    for (const zvtest::DriverCall& call : Device()->GetCalls("IndexBuffer.SetSubData")) {
        EXPECT_LE(std::stoul(call.arguments.substr(call.arguments.rfind(' ') + 1)),
                  static_cast<unsigned long>(PrimitiveRendererCore::MaxIndexCount * sizeof(uint16_t)));
    }
}

TEST_P(PrimitiveRendererTest, BltDrawsOverTheDestinationAndGivesTargetZeroBack)
{
    zv::RenderingContext* context = Context();
    RefPtr<zv::RenderTarget> source = zv::RenderTarget::Create(Size(32, 32));
    RefPtr<zv::RenderTarget> destination = zv::RenderTarget::Create(Size(16, 16));
    // Binding a target of the test's own makes the later check meaningful: the blit has to restore
    // this one and not merely some default.
    context->SetRenderTarget(0, source.Get());
    // These are copies, so changes made by the blit cannot reach the expected values.
    const zv::RenderState render = context->GetRenderState();
    const zv::DepthStencilState depth = context->GetDepthStencilState();
    // Only batched, not flushed: running the recorded commands leaves it pending, so the blit has
    // to draw it before its own work.
    Square(0.0f, 0.0f, 1.0f);
    RunRecorded();
    Device()->ClearCalls();

    context->Blt(source.Get(), destination.Get());
    RunRecorded();
    const std::string src = Pointer(source->GetDeviceObject());
    const std::string dst = Pointer(destination->GetDeviceObject());
    std::vector<std::string> draws = Draws();
    // Stops the test before the indexing and the end() - 4 below could run past a list that is too
    // short.
    ASSERT_GE(draws.size(), 5u);
    EXPECT_EQ(draws[0], "ShaderPass.Apply(P0)") << "the pending square goes first";
    EXPECT_EQ(draws[1].rfind("Renderer.DrawPrimitiveIndexed(", 0), 0u) << draws[1];
    // Taken from the end, so further target bindings between the square and the blit do not
    // matter.
    const std::vector<std::string> blt(draws.end() - 4, draws.end());
    EXPECT_EQ(blt[0], "Renderer.SetRenderTarget(0, " + dst + ")");
    EXPECT_EQ(blt[1], "ShaderPass.Apply(P0)");
    EXPECT_EQ(blt[2].rfind("Renderer.DrawPrimitive(", 0), 0u) << blt[2];
    EXPECT_NE(blt[2].find(", 2, 0, 2)"), std::string::npos) << "a strip of two triangles: " << blt[2];
    EXPECT_EQ(blt[3], "Renderer.SetRenderTarget(0, " + src + ")") << "target 0 is given back";
    const std::vector<zvtest::DriverCall> textures = Device()->GetCalls("ShaderVariable.SetTexture");
    ASSERT_FALSE(textures.empty());
    EXPECT_EQ(textures.back().arguments, "g_texture, " + src);

    EXPECT_TRUE(context->GetRenderState() == render);
    EXPECT_TRUE(context->GetDepthStencilState() == depth);
    EXPECT_EQ(context->GetShaderPass(), nullptr);
    EXPECT_EQ(context->GetRenderTarget(0), source.Get());
    EXPECT_EQ(context->GetActiveRendererPloxy(), Renderer());
}

TEST_P(PrimitiveRendererTest, NullBltTargetsRecordNothing)
{
    RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(Size(8, 8));
    RunRecorded();
    zv::RenderingCommandList* list = mManager->GetPrimaryRenderingCommandList();
    // Commands collect in the list only in threaded mode; in immediate mode the 0 is never
    // compared.
    const int before = Threaded() ? list->GetCommandCount() : 0;
    Device()->ClearCalls();
    EXPECT_THROW(Renderer()->Blt(nullptr, target.Get(), zv::Matrix::Identity, nullptr), zv::ArgumentException);
    EXPECT_THROW(Renderer()->Blt(target.Get(), nullptr, zv::Matrix::Identity, nullptr), zv::ArgumentException);
    // An unchanged count shows that both arguments are checked before anything is recorded, even
    // when only the second is null.
    if (Threaded()) {
        EXPECT_EQ(list->GetCommandCount(), before);
    }
    RunRecorded();
    EXPECT_TRUE(Draws().empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, PrimitiveRendererTest, ::testing::Bool(), zvtest::ModeName);

class PrimitiveRendererCompileTest : public zvtest::FrontEndTest
{
protected:
    // Left empty so that nothing starts yet: the test first has to register the refusing effect
    // and then start inside its own try block.
    void SetUp() override {}
};

TEST_P(PrimitiveRendererCompileTest, ARefusedBuiltInShaderFailsTheStart)
{
    mPrepareDevice = [](zvtest::RecordingGraphicsDevice* device) {
        zvtest::EffectDescription refused;
        refused.compileError = "technique blocks are not supported";
        device->AddEffect(BuiltInText(), refused);
    };
    // An exception of another class passes the handler below, and the test framework reports it as
    // a failure.
    try {
        Start(GetParam());
        ADD_FAILURE() << "the start succeeded";
    } catch (const zv::CompilationException& e) {
        // Searches for the compiler's text anywhere in the message, so other words may surround
        // it.
        EXPECT_NE(std::string(e.GetMessage()).find("technique blocks are not supported"), std::string::npos)
            << e.GetMessage();
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PrimitiveRendererCompileTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
