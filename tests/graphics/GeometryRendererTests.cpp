/*
 * Draws shapes through a geometry renderer and compares the calls logged by a recording device
 * with the batches expected. Drawing methods only append commands to a buffer; a flush, whether
 * asked for or forced by a change of shape kind or drawing state, turns the pending commands into
 * recorded rendering commands. RunRecorded then executes those, so the log read by Draws() says
 * nothing about a shape until both steps have happened. The expected texts read "primitive, start,
 * primitive count", and the log keeps growing until it is cleared.
 */
#include "Base/Exception.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/Brush/TextureBrush.h"
#include "Graphics/CompilationException.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/Texture2D.h"
#include "GeometryTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zv::ColorF;
using zv::Matrix;
using zv::RectF;
using zv::RefPtr;
using zv::Vector3;
using Strings = std::vector<std::string>;

const ColorF White(1, 1, 1, 1);

// A brush of a kind the drawing code does not know.
class OddBrush : public zv::Brush
{
public:
    int32_t GetType() const override { return 9; }
};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own, which the
// instantiation at the end of the file refers to.
class GeometryRendererTest : public zvtest::GeometryTest
{
};

TEST_P(GeometryRendererTest, AKindChangeFlushesTheBatchBeforeIt)
{
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    mGeometry->DrawRectangle(RectF(8, 0, 4, 4), White);
    // Runs only what has already been flushed, so an empty log here proves that both rectangles
    // still wait in the command buffer.
    RunRecorded();
    EXPECT_TRUE(Draws().empty()) << "two rectangles share one batch";
    // The point is of another kind, so the two rectangles go out first as 2 * 2 = 4 triangles. The
    // point itself stays pending until Draw().
    mGeometry->DrawPoint(Vector3(1, 1, 0), White);
    RunRecorded();
    EXPECT_EQ(Strings({"1, 0, 4"}), Draws());
    Draw();
    EXPECT_EQ(Strings({"1, 0, 4", "5, 0, 1"}), Draws());
}

TEST_P(GeometryRendererTest, EqualStateValuesDoNotFlush)
{
    RefPtr<zv::ColorBrush> brush(new zv::ColorBrush(ColorF(1, 0, 0, 1)), false);
    mGeometry->SetBrush(brush.Get());
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    // The setters compare values: the same brush, and an opacity, transform and tone equal to the
    // current ones, must leave the pending rectangle alone.
    mGeometry->SetBrush(brush.Get());
    mGeometry->SetOpacity(1.0f);
    mGeometry->SetTransform(Matrix::Identity);
    mGeometry->SetTone(zv::ToneF());
    RunRecorded();
    EXPECT_TRUE(Draws().empty());
    EXPECT_TRUE(mGeometry->IsPending());

    // Each different value draws what came before it.
    const struct
    {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"opacity", [&] { mGeometry->SetOpacity(0.5f); }},
        {"transform", [&] { mGeometry->SetTransform(Matrix::Translation(1, 0, 0)); }},
        {"brush", [&] { mGeometry->SetBrush(nullptr); }},
        {"tone", [&] { mGeometry->SetTone(zv::ToneF(0, 0, 0, 1)); }},
    };
    // The log is not cleared between changes, so the count rises by one a round. In the first
    // round the rectangle left from above shares the batch with the new one, which still makes a
    // single draw. Changes also pile up: opacity stays at 0.5 while the transform is tested.
    size_t expected = 0;
    for (const auto& c : changes) {
        mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
        c.change();
        RunRecorded();
        EXPECT_EQ(++expected, Draws().size()) << c.what;
    }
}

TEST_P(GeometryRendererTest, NothingPendingRecordsNothing)
{
    // The command count is compared as well as the device log, because an empty flush could record
    // commands that draw nothing.
    const int before = mManager->GetPrimaryRenderingCommandList()->GetCommandCount();
    mGeometry->Flush();
    mGeometry->OnDeactivated();
    EXPECT_EQ(before, mManager->GetPrimaryRenderingCommandList()->GetCommandCount());
    RunRecorded();
    EXPECT_TRUE(Device()->GetCalls().empty());
}

TEST_P(GeometryRendererTest, DeactivationFlushesAndActivationDoesNot)
{
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    // Activation must leave pending work alone; the deactivation below is what flushes it, without
    // a call to Flush().
    mGeometry->OnActivated();
    RunRecorded();
    EXPECT_TRUE(Draws().empty());
    mGeometry->OnDeactivated();
    RunRecorded();
    EXPECT_EQ(Strings({"1, 0, 2"}), Draws());
    EXPECT_FALSE(mGeometry->IsPending());
}

TEST_P(GeometryRendererTest, ALongCommandListArrivesWhole)
{
    // 56 rectangles of 36 bytes: 2,016 bytes, past the first 1,024.
    for (int i = 0; i < 56; ++i) {
        // The x position equals the loop counter, so a vertex read back later tells which
        // rectangle it came from.
        mGeometry->DrawRectangle(RectF(static_cast<float>(i), 0, 1, 1), White);
    }
    EXPECT_EQ(2016u, mGeometry->GetCommandBytesUsed());
    // 2,016 bytes need more than 1,024 but fit in 2,048, the buffer size after one doubling.
    EXPECT_EQ(2048u, mGeometry->GetCommandBufferSize());
    Draw();
    EXPECT_EQ(Strings({"1, 0, 112"}), Draws());
    const auto vertices = Vertices(56 * 4);
    // With four vertices a rectangle, index 55 * 4 = 220 is the first corner of the last one,
    // whose left edge is 55.
    EXPECT_FLOAT_EQ(55.0f, vertices[55 * 4].position.X);
}

TEST_P(GeometryRendererTest, ARectangleFillsTwoTrianglesOverItsBox)
{
    mGeometry->DrawRectangle(RectF(10, 20, 100, 50), White);
    Draw();
    ASSERT_EQ(Strings({"1, 0, 2"}), Draws());
    // The triangles 0-1-3 and 1-2-3 share the diagonal from vertex 1 to vertex 3. Changing the
    // corner order below without changing these indices would break the fill.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 3, 1, 2, 3}), Indices<uint16_t>(6));
    const auto vertices = Vertices(4);
    // Each row holds x, y, u and v. The far edges are 10 + 100 = 110 and 20 + 50 = 70, where u and
    // v reach 1.
    const float expected[4][4] = {{10, 20, 0, 0}, {10, 70, 0, 1}, {110, 70, 1, 1}, {110, 20, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(expected[i][0], vertices[i].position.X) << i;
        EXPECT_FLOAT_EQ(expected[i][1], vertices[i].position.Y) << i;
        EXPECT_FLOAT_EQ(expected[i][2], vertices[i].texUV.X) << i;
        EXPECT_FLOAT_EQ(expected[i][3], vertices[i].texUV.Y) << i;
    }
}

TEST_P(GeometryRendererTest, AFlatRectangleAddsNothingAndTheNextStillDraws)
{
    // A height of zero yields neither vertices nor indices, so the draw counts two triangles and
    // vertex 0 already belongs to the second rectangle.
    mGeometry->DrawRectangle(RectF(0, 0, 30, 0), White);
    mGeometry->DrawRectangle(RectF(-40, -30, 20, 10), White);
    Draw();
    ASSERT_EQ(Strings({"1, 0, 2"}), Draws());
    const auto vertices = Vertices(4);
    EXPECT_FLOAT_EQ(-40.0f, vertices[0].position.X);
    // Negative coordinates still span the whole texture.
    EXPECT_FLOAT_EQ(0.0f, vertices[0].texUV.X);
    EXPECT_FLOAT_EQ(1.0f, vertices[2].texUV.X);
    EXPECT_FLOAT_EQ(1.0f, vertices[2].texUV.Y);
}

TEST_P(GeometryRendererTest, ThreePointPathsStrokeSixVerticesASegment)
{
    const struct
    {
        // A strip of n vertices makes n - 2 triangles. The open path has two segments, 12 vertices
        // and 10 triangles; closing it adds a third segment, giving 18 vertices and 16 triangles.
        bool closed;
        const char* draw;
    } cases[] = {{false, "2, 0, 10"}, {true, "2, 0, 16"}};
    for (const auto& c : cases) {
        Device()->ClearCalls();
        mGeometry->MoveTo(Vector3(0, 0, 0), White);
        mGeometry->LineTo(Vector3(10, 0, 0), White);
        mGeometry->LineTo(Vector3(10, 10, 0), White);
        if (c.closed) {
            mGeometry->ClosePath();
        }
        Draw();
        EXPECT_EQ(Strings({c.draw}), Draws()) << c.closed;
    }
}

TEST_P(GeometryRendererTest, OpacityAndBrushColourMultiplyTheCommandColour)
{
    RefPtr<zv::ColorBrush> red(new zv::ColorBrush(ColorF(1, 0, 0, 1)), false);
    mGeometry->SetBrush(red.Get());
    mGeometry->SetOpacity(0.5f);
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    Draw();
    const auto vertices = Vertices(4);
    // The factors multiply per channel: white times red gives (1, 0, 0, 1), and the opacity then
    // halves only the alpha.
    EXPECT_EQ(ColorF(1, 0, 0, 0.5f), vertices[0].color);
    EXPECT_EQ(ColorF(1, 0, 0, 0.5f), vertices[3].color);
}

TEST_P(GeometryRendererTest, TheBrushChoosesTheBoundTexture)
{
    std::ostringstream dummy;
    // The pointer is printed through a stream to get the same text as the logged argument.
    dummy << "g_texture, " << static_cast<const void*>(mManager->GetDummyTexture());
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    Draw();
    // A texture brush without a texture binds null, whereas having no brush at all, as in the
    // first draw, binds the manager's dummy texture.
    RefPtr<zv::TextureBrush> empty(new zv::TextureBrush(), false);
    mGeometry->SetBrush(empty.Get());
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    Draw();
    std::ostringstream none;
    none << "g_texture, " << static_cast<const void*>(nullptr);
    Strings bound;
    for (const auto& call : Device()->GetCalls("ShaderVariable.SetTexture")) {
        bound.push_back(call.arguments);
    }
    EXPECT_EQ(Strings({dummy.str(), none.str()}), bound);
    // The pass is applied once for each of the two batches, not once for the whole test.
    EXPECT_EQ(2u, Device()->GetCalls("ShaderPass.Apply").size());
}

TEST_P(GeometryRendererTest, DrawTextureMapsTheSourceRectangleOntoTheBox)
{
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(2, 1);
    RefPtr<zv::Texture2D> other = zv::Texture2D::Create(4, 4);
    mGeometry->DrawTexture(RectF(0, 0, 8, 8), texture.Get(), zv::Rect(1, 0, 1, 1), White);
    mGeometry->DrawTexture(RectF(8, 0, 8, 8), texture.Get(), zv::Rect(1, 0, 1, 1), White);
    RunRecorded();
    EXPECT_TRUE(Draws().empty()) << "the same texture and rectangle share a batch";
    // Another texture ends the batch, so the first two boxes are drawn together as four triangles
    // while this one stays pending.
    mGeometry->DrawTexture(RectF(0, 0, 8, 8), other.Get(), zv::TextureBrush::WholeTexture, White);
    RunRecorded();
    ASSERT_EQ(Strings({"1, 0, 4"}), Draws());
    Draw();
    EXPECT_EQ(2u, Draws().size());

    // The right half, drawn on its own: u runs over 0.5 to 1 only.
    Device()->ClearCalls();
    // The source rectangle reaches beyond the 2 by 1 texture and is cut to its edges. It starts at
    // 1 / 2 = 0.5 and ends at u = 1; uncut, u would run to 6 / 2 = 3.
    mGeometry->DrawTexture(RectF(0, 0, 8, 8), texture.Get(), zv::Rect(1, 0, 5, 7), White);
    Draw();
    const auto vertices = Vertices(4);
    EXPECT_FLOAT_EQ(0.5f, vertices[0].texUV.X);
    EXPECT_FLOAT_EQ(0.0f, vertices[0].texUV.Y);
    EXPECT_FLOAT_EQ(1.0f, vertices[2].texUV.X);
    EXPECT_FLOAT_EQ(1.0f, vertices[2].texUV.Y);
    std::ostringstream bound;
    bound << "g_texture, " << static_cast<const void*>(texture->GetDeviceObject());
    EXPECT_EQ(bound.str(), Device()->GetCalls("ShaderVariable.SetTexture").back().arguments);
}

TEST_P(GeometryRendererTest, LinesStrokeLikePaths)
{
    mGeometry->DrawLine(Vector3(0, 0, 0), Vector3(20, 0, 0), White);
    mGeometry->DrawLine(Vector3(0, 10, 0), Vector3(20, 10, 0), ColorF(1, 0, 0, 1), ColorF(0, 1, 0, 1));
    Draw();
    // Six vertices a line, two more join the second to the first.
    ASSERT_EQ(Strings({"2, 0, 12"}), Draws());
    // The two lines form one strip: 6 + 2 + 6 = 14 vertices, hence 12 triangles. Vertices 6 and 7
    // only bridge the gap: 6 repeats the end of the first line and 7 lies at the start of the
    // second, at y = 10 - 5.
    const auto vertices = Vertices(14);
    // The stroke reaches 5 to each side of the line, which runs along y = 0.
    EXPECT_FLOAT_EQ(-5.0f, vertices[0].position.Y);
    EXPECT_FLOAT_EQ(5.0f, vertices[1].position.Y);
    EXPECT_FLOAT_EQ(20.0f, vertices[2].position.X);
    EXPECT_FLOAT_EQ(vertices[5].position.X, vertices[6].position.X) << "a repeated vertex ends the first line";
    EXPECT_FLOAT_EQ(5.0f, vertices[7].position.Y);
    EXPECT_EQ(ColorF(1, 0, 0, 1), vertices[8].color);
}

TEST_P(GeometryRendererTest, LargeBatchesGrowTheDeviceBuffers)
{
    // 700 segments: 4,200 stroke vertices, past the first 4,096.
    mGeometry->MoveTo(Vector3(0, 0, 0), White);
    for (int i = 1; i <= 700; ++i) {
        mGeometry->LineTo(Vector3(static_cast<float>(i % 2 == 0 ? 0 : 40), static_cast<float>(i) * 0.05f, 0), White);
    }
    Draw();
    EXPECT_EQ(Strings({"2, 0, 4198"}), Draws());
    // 4,200 vertices do not fit in 4,096, so the capacity doubles to 8,192, and the check below
    // wants that done with a single new buffer.
    EXPECT_EQ(8192, Impl()->GetVertexCapacity());
    EXPECT_EQ(1u, Device()->GetCalls("Device.CreateVertexBuffer").size());

    // Past 65,535 vertices the fills take 32-bit indices.
    Device()->ClearCalls();
    // 16,385 * 4 = 65,540 vertices, the smallest number of whole rectangles that passes 65,535.
    const int rectangles = 16385;
    for (int i = 0; i < rectangles; ++i) {
        mGeometry->DrawRectangle(RectF(static_cast<float>(i % 50), static_cast<float>(i / 50), 1, 1), White);
    }
    Draw();
    ASSERT_EQ(Strings({"1, 0, " + std::to_string(rectangles * 2)}), Draws());
    const auto created = Device()->GetCalls("Device.CreateIndexBuffer");
    ASSERT_EQ(1u, created.size());
    // The fills need 16,385 * 6 = 98,310 indices, six more than 98,304, and the buffer is made
    // with twice that, 196,608.
    EXPECT_EQ("196608, 1, 1", created[0].arguments);
    const auto indices = Indices<uint32_t>(rectangles * 6);
    // The last index of a rectangle names its fourth vertex, here 65,539, a value that 16 bits
    // cannot hold.
    EXPECT_EQ(static_cast<uint32_t>(rectangles * 4 - 1), indices.back());
}

TEST_P(GeometryRendererTest, AnUnknownBrushKindKeepsTheCommands)
{
    RefPtr<OddBrush> brush(new OddBrush(), false);
    mGeometry->SetBrush(brush.Get());
    mGeometry->DrawRectangle(RectF(0, 0, 4, 4), White);
    // The throw must come before the commands are dropped: the rectangle's 36 bytes stay in the
    // buffer and no draw is recorded.
    EXPECT_THROW(mGeometry->Flush(), zv::NotImplementedException);
    EXPECT_TRUE(mGeometry->IsPending());
    EXPECT_EQ(36u, mGeometry->GetCommandBytesUsed());
    // A brush change flushes first, which meets the same brush again.
    EXPECT_THROW(mGeometry->SetBrush(nullptr), zv::NotImplementedException);
    EXPECT_TRUE(mGeometry->IsPending());
    RunRecorded();
    EXPECT_TRUE(Draws().empty());
}

TEST_P(GeometryRendererTest, APainterThatDoesNotCompileFailsTheStart)
{
    zvtest::EffectDescription broken = zvtest::PainterEffect();
    broken.compileError = "painter: syntax error";
    // Registers the painter text again, now with a compile error, so the next renderer to compile
    // it fails.
    Device()->AddEffect(zvtest::PainterText(), broken);
    // The fixture's renderer was initialized in SetUp with the working effect, so the failure
    // needs a new one.
    RefPtr<zv::detail::GeometryRenderer> renderer(new zv::detail::GeometryRenderer(), false);
    try {
        renderer->Initialize(mManager.Get());
        FAIL() << "no exception";
    } catch (const zv::CompilationException& e) {
        EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find("painter: syntax error"));
    }
}

TEST_P(GeometryRendererTest, TheGraphicsContextDrawsThroughItsGeometryRenderer)
{
    zv::GraphicsContext* context = mManager->GetGraphicsContext();
    // This is the context's own renderer, not mGeometry, so the state set through the context has
    // to be read from here.
    zv::detail::GeometryRenderer* geometry = context->GetGeometryRenderer();
    ASSERT_NE(nullptr, geometry);
    context->SetBrush(zv::ColorBrush::Gray);
    context->SetOpacity(0.25f);
    context->SetTransform(Matrix::Translation(15, 15, 0));
    EXPECT_EQ(zv::ColorBrush::Gray, geometry->GetDrawingState().brush.Get());
    EXPECT_FLOAT_EQ(0.25f, geometry->GetDrawingState().opacity);
    EXPECT_EQ(Matrix::Translation(15, 15, 0), geometry->GetDrawingState().transform);
    context->DrawRectangle(RectF(0, 0, 20, 10), zv::Color(255, 255, 255, 255));
    // Drawing a rectangle makes the geometry renderer the context's active one, and the context's
    // Flush() then empties it.
    EXPECT_EQ(geometry, context->GetActiveRendererPloxy());
    EXPECT_TRUE(geometry->IsPending());
    context->Flush();
    EXPECT_FALSE(geometry->IsPending());
    context->SetBrush(nullptr);
}

// Runs each test once with false and once with true as its parameter. A new TEST_P in this suite
// is picked up without further changes.
INSTANTIATE_TEST_SUITE_P(BothModes, GeometryRendererTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
