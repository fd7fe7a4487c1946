/*
 * Drives the OpenGL renderer directly and checks it by asking GL for its state and by reading
 * pixels back. The fixture binds a colour target and a depth buffer before a test body runs and
 * unbinds them before the device goes. Depth, culling and pixel-store state reaches GL with a
 * Clear or a draw, so tests make such a call before they query it, while the viewport is queried
 * straight after it is set. The shader pass here binds its own program and tells the renderer
 * which attribute location belongs to which vertex element; without it a draw has no attribute to
 * feed.
 */
#include "GLDeviceFixture.h"

#include "Base/Exception.h"
#include "Base/Rect.h"
#include "Device/OpenGL/GLShader.h"
#include "Device/OpenGL/GLShaderPass.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/ISwapChain.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/VertexElement.h"

#include <cstdint>
#include <cstring>

namespace {

using zv::ClearFlags;
using zv::ColorF;
using zv::Driver::IIndexBuffer;
using zv::Driver::ITexture;
using zv::Driver::IVertexBuffer;

// For state that is a single integer. GL_VIEWPORT writes four values and would overrun the local,
// so the viewport test queries into its own array.
GLint GetInteger(GLenum name)
{
    // GL leaves the variable alone when it rejects the name, so such a query returns 0 and not
    // stack contents.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

bool IsEnabled(GLenum capability)
{
    return glIsEnabled(capability) == GL_TRUE;
}

// A pass over a program that takes a position and a colour, the way the
// effect passes tell the renderer their attribute locations.
class ColourPass : public zv::Driver::GLShaderPass
{
public:
    // Needs a current GL context, since it compiles at once. A failed compile does not throw: the
    // result stays in mLevel, which the test asserts on before it applies the pass.
    explicit ColourPass(zv::Driver::GLRenderer* renderer) : mRenderer(renderer)
    {
        // The position goes out untransformed, so vertices are given in clip space: -1 to 1 in x
        // and y spans the viewport.
        const char vertex[] =
            "#version 120\n"
            "attribute vec3 position;\n"
            "attribute vec4 color;\n"
            "varying vec4 vColor;\n"
            "void main() { vColor = color; gl_Position = vec4(position, 1.0); }\n";
        const char fragment[] =
            "#version 120\n"
            "varying vec4 vColor;\n"
            "void main() { gl_FragColor = vColor; }\n";
        zv::String log;
        mLevel = zv::Driver::GLShader::MakeShaderProgram(vertex, static_cast<int>(std::strlen(vertex)), fragment,
                                                          static_cast<int>(std::strlen(fragment)), &mProgram, &log);
        // Kept as a member as well as registered, because the layout test sets a constant value at
        // this location. GL answers -1 for a name that is no active attribute.
        mColorLocation = glGetAttribLocation(mProgram, "color");
        // Matches a layout element to the program by usage and usage index, here index 0 for both.
        // The renderer works from these entries, not from the GLSL names.
        SetUsageAttributeIndex(zv::VertexElementUsage::Position, 0, glGetAttribLocation(mProgram, "position"));
        SetUsageAttributeIndex(zv::VertexElementUsage::Color, 0, mColorLocation);
    }
    // Needs the context too. The renderer also holds the applied pass, so the last reference can
    // go in TearDown, which clears the current pass while the device is still there.
    ~ColourPass() override { glDeleteProgram(mProgram); }

    const char* GetName() const override { return "Colour"; }
    int GetAnnotationCount() override { return 0; }
    zv::Driver::IShaderVariable* GetAnnotation(int) override { return nullptr; }
    // Both calls are needed: the first chooses the program that runs, the second gives the
    // renderer the attribute locations for the draws that follow.
    void Apply() override
    {
        glUseProgram(mProgram);
        mRenderer->SetCurrentShaderPass(this);
    }

    zv::ShaderCompileResultLevel mLevel;
    GLuint mProgram = 0;
    GLint mColorLocation = -1;

private:
    // A plain pointer that keeps nothing alive; the renderer must still exist when Apply is
    // called.
    zv::Driver::GLRenderer* mRenderer;
};

// The fields follow the order of the coloured layout, Float3 then Color: 12 bytes of position and
// 4 of colour, 16 per vertex.
struct ColouredVertex
{
    float x, y, z;
    uint8_t rgba[4];
};

struct PlainVertex
{
    float x, y, z;
};

class GLRendererTest : public GLDeviceTest
{
protected:
    void SetUp() override
    {
        GLDeviceTest::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so without this
        // check the lines below would use a device that was not made.
        if (HasFatalFailure()) {
            return;
        }
        mTarget = NewRenderTarget(Width, Height);
        mDepth = NewDepthBuffer(Width, Height);
        Renderer()->SetRenderTarget(0, mTarget.Get());
        Renderer()->SetDepthBuffer(mDepth.Get());
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the device can be null
        // here.
        if (mDevice != nullptr) {
            Renderer()->SetRenderTarget(0, nullptr);
            Renderer()->SetDepthBuffer(nullptr);
            Renderer()->SetVertexBuffer(nullptr);
            Renderer()->SetIndexBuffer(nullptr);
            Renderer()->SetCurrentShaderPass(nullptr);
        }
        // Released by hand because members live until the fixture is destroyed, which is after the
        // base TearDown has run.
        mTarget = nullptr;
        mDepth = nullptr;
        GLDeviceTest::TearDown();
    }

    // The target's pixel (x, y) in GL's bottom-up rows.
    const uint8_t* TargetPixel(zv::Bitmap* bitmap, int x, int y)
    {
        // Four bytes per pixel and rows without padding, so pixel (0, 1) starts at byte Width * 4.
        // The bitmap must come from a target that is Width pixels wide and still locked.
        return bitmap->GetBitmapBuffer().GetData() + (static_cast<size_t>(y) * Width + x) * 4;
    }

    // The count is that of the layout's elements, not of the vertices, which are fixed at four.
    // The vertex data must hold four whole vertices of that layout.
    zv::RefPtr<IVertexBuffer> NewQuad(const zv::VertexElement* layout, int count, const void* vertices)
    {
        return zv::RefPtr<IVertexBuffer>(
            mDevice->CreateVertexBuffer(layout, count, 4, vertices, zv::DeviceResourceUsage::Static), false);
    }

    zv::RefPtr<ITexture> mTarget;
    zv::RefPtr<ITexture> mDepth;
};

// A Clear is enough to flush, so the defaults can be checked without a program or a vertex buffer.
TEST_F(GLRendererTest, TheFirstFlushPushesTheWholeStateAndEachPresentAgain)
{
    Renderer()->Clear(ClearFlags::Color, ColorF(0, 0, 0, 1), 1.0f, 0);
    EXPECT_TRUE(IsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_TRUE(IsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GetInteger(GL_CULL_FACE_MODE), GL_BACK);
    // GL starts with an alignment of 4, which would expect padding after rows whose byte count is
    // not a multiple of four; 1 takes rows packed tightly.
    EXPECT_EQ(GetInteger(GL_UNPACK_ALIGNMENT), 1);
    EXPECT_EQ(GetInteger(GL_PACK_ALIGNMENT), 1);

    // Changes GL behind the renderer's back. If the renderer still trusted its record of what it
    // had sent, it would skip both settings and the checks after the Present would fail.
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    zv::Driver::ISwapChain* swapChain = mDevice->GetDefaultSwapChain();
    swapChain->Present(swapChain->GetBackBuffer());
    Renderer()->Clear(ClearFlags::Color, ColorF(0, 0, 0, 1), 1.0f, 0);
    EXPECT_TRUE(IsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_LEQUAL);
}

// glClear obeys the depth write mask, so the renderer has to open the mask for the clear and close
// it again afterwards. The test checks both halves: the mask ends up false, yet the depth has
// changed.
TEST_F(GLRendererTest, ADepthClearKeepsWritesOffUnderAStateWithoutThem)
{
    zv::DepthStencilState noWrites;
    noWrites.DepthWriteEnabled = false;
    Renderer()->SetDepthStencilState(noWrites);
    Renderer()->Clear(ClearFlags::Depth, ColorF(0, 0, 0, 0), 0.25f, 0);
    // Starts as the opposite of the expected value, so a query that wrote nothing would fail the
    // test.
    GLboolean mask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &mask);
    EXPECT_EQ(mask, GL_FALSE);
    // The clear itself wrote depth; the framebuffer object is still bound.
    float depth = -1.0f;
    glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    // The tolerance allows for rounding in a fixed-point depth format; even 16 bits have steps of
    // about 0.000015.
    EXPECT_NEAR(depth, 0.25f, 1e-4f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLRendererTest, ViewportRowsAreFlippedAgainstRenderTargetZero)
{
    // Rows are counted from the top here and from the bottom in GL. The new y is the target's
    // height less top and height of the rectangle: 480 - 20 - 50 = 410. X and the size pass
    // through unchanged.
    Renderer()->SetViewport(zv::Rect(10, 20, 100, 50));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 10);
    EXPECT_EQ(viewport[1], 410);
    EXPECT_EQ(viewport[2], 100);
    EXPECT_EQ(viewport[3], 50);
    // The flip takes its height from target zero, so with none bound there is nothing to compute
    // from and the call must throw.
    Renderer()->SetRenderTarget(0, nullptr);
    EXPECT_THROW(Renderer()->SetViewport(zv::Rect(0, 0, 1, 1)), zv::InvalidOperationException);
}

TEST_F(GLRendererTest, TargetsOfTheWrongKindAreRefused)
{
    zv::RefPtr<ITexture> texture = NewTexture(4, 4, zv::TextureFormat::R8G8B8A8);
    // Four ways to be wrong: a plain texture as a target, a depth buffer as a colour target, a
    // slot index past the end, and a colour target as the depth buffer.
    EXPECT_THROW(Renderer()->SetRenderTarget(0, texture.Get()), zv::ArgumentException);
    EXPECT_THROW(Renderer()->SetRenderTarget(0, mDepth.Get()), zv::ArgumentException);
    EXPECT_THROW(Renderer()->SetRenderTarget(4, mTarget.Get()), zv::ArgumentException);
    EXPECT_THROW(Renderer()->SetDepthBuffer(mTarget.Get()), zv::ArgumentException);
    // SetUp bound this target, so finding it still there shows that the arguments are checked
    // before slot zero is changed.
    EXPECT_EQ(Renderer()->GetRenderTarget(0), mTarget.Get()) << "nothing was stored";
}

TEST_F(GLRendererTest, DrawsRefuseMissingBuffersPassesAndPrimitiveTypes)
{
    const zv::VertexElement layout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
    };
    // With four equal positions the triangles have no area. The test looks at exceptions and GL
    // errors, not at pixels.
    const PlainVertex vertices[4] = {};
    zv::RefPtr<IVertexBuffer> quad = NewQuad(layout, 1, vertices);
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    zv::RefPtr<IIndexBuffer> index(
        mDevice->CreateIndexBuffer(6, indices, zv::IndexBufferFormat::Index16, zv::DeviceResourceUsage::Static),
        false);

    EXPECT_THROW(Renderer()->DrawPrimitive(nullptr, zv::PrimitiveType::TriangleList, 0, 1),
                 zv::InvalidOperationException);
    // The indexed draw insists on a pass, while the plain draw further down is accepted without
    // one.
    EXPECT_THROW(Renderer()->DrawPrimitiveIndexed(quad.Get(), index.Get(), zv::PrimitiveType::TriangleList, 0, 2),
                 zv::InvalidOperationException)
        << "no pass has been applied";
    // A plain draw before any pass sets no attribute and draws.
    Renderer()->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
    // Values outside the primitive types, on both sides of the range; the cast lets them through,
    // so the renderer must catch them at run time.
    for (int type : {0, 6, -1}) {
        EXPECT_THROW(Renderer()->DrawPrimitive(quad.Get(), zv::PrimitiveType(type), 0, 1), zv::ArgumentException)
            << type;
    }
    // A list takes three vertices per triangle, 2 * 3 = 6. The strip above passed with the same
    // buffer because it takes 2 + 2 = 4.
    EXPECT_THROW(Renderer()->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleList, 0, 2),
                 zv::ArgumentException)
        << "six vertices of four";
    // One point would fit in the buffer, so the negative start alone is what gets refused.
    EXPECT_THROW(Renderer()->DrawPrimitive(quad.Get(), zv::PrimitiveType::PointList, -1, 1), zv::ArgumentException);
    // Also shows that the refused calls stopped before GL was given a bad enum or range.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLRendererTest, ArraysOfAnEarlierLayoutAreDisabled)
{
    // The renderer holds the pass it was given.
    zv::RefPtr<ColourPass> pass = zv::NewObject<ColourPass>(Renderer());
    // Warnings are let through; an error would leave no program to draw with.
    ASSERT_NE(pass->mLevel, zv::ShaderCompileResultLevel::Error);
    pass->Apply();
    zv::RenderState noCulling;
    noCulling.Culling = zv::CullingMode::None;
    Renderer()->SetRenderState(noCulling);
    // Only colour is cleared in this test, so with the depth test on the quads would be compared
    // with depth values that nothing here has set.
    zv::DepthStencilState noDepth;
    noDepth.DepthTestEnabled = false;
    Renderer()->SetDepthStencilState(noDepth);

    const zv::VertexElement colouredLayout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
    };
    // Strip order: top left, bottom left, top right, bottom right, two triangles that fill the
    // target.
    const ColouredVertex red[4] = {{-1, 1, 0, {255, 0, 0, 255}},
                                   {-1, -1, 0, {255, 0, 0, 255}},
                                   {1, 1, 0, {255, 0, 0, 255}},
                                   {1, -1, 0, {255, 0, 0, 255}}};
    const zv::VertexElement plainLayout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
    };
    const PlainVertex plain[4] = {{-1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {1, -1, 0}};
    zv::RefPtr<IVertexBuffer> redQuad = NewQuad(colouredLayout, 2, red);
    zv::RefPtr<IVertexBuffer> plainQuad = NewQuad(plainLayout, 1, plain);

    Renderer()->SetViewport(zv::Rect(0, 0, Width, Height));
    Renderer()->Clear(ClearFlags::Color, ColorF(0, 0, 0, 1), 1.0f, 0);
    // Turns the colour array on, which the next draw, having no colour element, must turn off
    // again.
    Renderer()->DrawPrimitive(redQuad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
    // Without a colour array the shader sees the constant attribute.
    glVertexAttrib4f(static_cast<GLuint>(pass->mColorLocation), 0.0f, 0.0f, 1.0f, 1.0f);
    // Were the colour array still enabled, this draw would read colours from the first quad's data
    // and leave red, 255, 0, 0, in place of blue.
    Renderer()->DrawPrimitive(plainQuad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
    // GL defers deleting a program that is in use, so none is left current before the pass goes.
    glUseProgram(0);

    zv::Bitmap* bitmap = mTarget->Lock();
    const uint8_t* pixel = TargetPixel(bitmap, Width / 2, Height / 2);
    EXPECT_EQ(pixel[0], 0);
    EXPECT_EQ(pixel[2], 255) << "the second quad took the constant blue, not the first quad's red";
    mTarget->Unlock();
}

}  // namespace
