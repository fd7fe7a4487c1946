/*
 * Turns engine draw calls into GL calls on one framebuffer object and one vertex-array object,
 * both made on first use. Setters only record targets, buffers and the shader pass, while the
 * viewport and program go to GL at once. A draw flushes pending state, checks its arguments,
 * attaches the targets, binds the buffers, points the attributes at them and then draws; Clear
 * uses the first and third of these steps. Cached state, program and attribute flags spare
 * repeated GL calls, so they must keep matching the context that renders.
 */
#include "Device/OpenGL/GLRenderer.h"

#include "Base/Exception.h"
#include "Base/Rect.h"
#include "Device/OpenGL/GLCheck.h"
#include "Graphics/ColorF.h"

#include <cstdint>

namespace zv {
namespace Driver {

namespace {

// Indexed by the engine enumerations' values.
constexpr GLenum BlendEquations[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
constexpr GLenum BlendFactors[] = {
    GL_ZERO,      GL_ONE,           GL_SRC_COLOR,           GL_ONE_MINUS_SRC_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, GL_DST_ALPHA,   GL_ONE_MINUS_DST_ALPHA,
};
constexpr GLenum FillModes[] = {GL_FILL, GL_LINE, GL_POINT};
constexpr GLenum CompareFunctions[] = {GL_NEVER,   GL_LESS,   GL_LEQUAL, GL_GREATER,
                                       GL_GEQUAL,  GL_EQUAL,  GL_NOTEQUAL, GL_ALWAYS};
// Two operations are supported; Lookup refuses other values.
constexpr GLenum StencilOps[] = {GL_KEEP, GL_REPLACE};

// Describes how a primitive type maps to a GL mode and an element count. Five triangles take 5 × 3
// + 0 = 15 vertices as a list, but 5 × 1 + 2 = 7 as a strip.
struct PrimitiveEntry
{
    GLenum mode;
    // Vertices (or indices) of n primitives: n × perPrimitive + extra.
    int perPrimitive;
    int extra;
};

// Indexed by PrimitiveType; 0 is no type.
constexpr PrimitiveEntry Primitives[] = {
    {0, 0, 0},                 // none
    {GL_TRIANGLES, 3, 0},      // TriangleList
    {GL_TRIANGLE_STRIP, 1, 2}, // TriangleStrip
    {GL_LINES, 2, 0},          // LineList
    {GL_LINE_STRIP, 1, 1},     // LineStrip
    {GL_POINTS, 1, 0},         // PointList
};

constexpr struct
{
    int32_t flag;
    GLbitfield bit;
} ClearBits[] = {
    {ClearFlags::Color, GL_COLOR_BUFFER_BIT},
    {ClearFlags::Depth, GL_DEPTH_BUFFER_BIT},
    {ClearFlags::Stencil, GL_STENCIL_BUFFER_BIT},
};

// Translates an engine enumeration value by its position in the table. The value is widened to a
// signed 64-bit index first, so negative values and values past the end both throw instead of
// reading outside the table.
template<typename TValue, size_t N>
GLenum Lookup(const GLenum (&table)[N], TValue value, const char* what)
{
    const auto index = static_cast<int64_t>(value);
    if (index < 0 || index >= static_cast<int64_t>(N)) {
        ZV_THROW(ArgumentException("Unknown %s %d.", what, static_cast<int>(index)));
    }
    return table[index];
}

// Starts at 1, which keeps out the empty entry 0. ElementCount relies on this, since it divides by
// perPrimitive.
const PrimitiveEntry& LookupPrimitive(PrimitiveType primitive)
{
    const int index = static_cast<int>(primitive);
    if (index < 1 || index >= static_cast<int>(sizeof(Primitives) / sizeof(Primitives[0]))) {
        ZV_THROW(ArgumentException("Unknown primitive type %d.", index));
    }
    return Primitives[index];
}

int ElementCount(const PrimitiveEntry& entry, int primitiveCount)
{
    // The limit is worked out by division, so the product below cannot overflow. For a triangle
    // list it is 2147483647 / 3 = 715827882 primitives, which gives 2147483646 vertices.
    if (primitiveCount < 0 || primitiveCount > (INT32_MAX - entry.extra) / entry.perPrimitive) {
        ZV_THROW(ArgumentException("A draw of %d primitives.", primitiveCount));
    }
    return primitiveCount * entry.perPrimitive + entry.extra;
}

GLboolean ToGL(bool value)
{
    return value ? GL_TRUE : GL_FALSE;
}

void Enable(GLenum capability, bool enabled)
{
    if (enabled) {
        ZV_GL_CHECKED(glEnable(capability));
    } else {
        ZV_GL_CHECKED(glDisable(capability));
    }
}

// A draw leaves the context's bindings as it found them, also when it fails.
struct DrawBindings
{
    // Runs on return and on exceptions alike. The GL calls are unchecked because a destructor that
    // throws would end the program. The element buffer is unbound before the vertex array because
    // that binding is part of the bound vertex array's state.
    ~DrawBindings()
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
};

}  // namespace

// Framebuffer and vertex-array objects are not shared between contexts, so the context they were
// made in has to be current here.
GLRenderer::~GLRenderer()
{
    if (mVertexArray != 0) {
        glDeleteVertexArrays(1, &mVertexArray);
        mVertexArray = 0;
    }
    if (mFramebuffer != 0) {
        glDeleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = 0;
    }
}

void GLRenderer::Initialize()
{
    ResetStatesAtNextFlush();
}

// The program is remembered only after GL accepted it, so a failed call is not mistaken for a
// success later. Code that calls glUseProgram directly would make the remembered value stale.
void GLRenderer::UseProgram(GLuint program)
{
    if (mProgramKnown && program == mProgram) {
        return;
    }
    ZV_GL_CHECKED(glUseProgram(program));
    mProgram = program;
    mProgramKnown = true;
}

// Null empties the slot. The change reaches the framebuffer at the next draw or clear, when
// UpdateAttachments sees mTargetsModified.
void GLRenderer::SetRenderTarget(int index, ITexture* texture)
{
    if (index < 0 || index >= MaxRenderTargets) {
        ZV_THROW(ArgumentException("Render target index %d.", index));
    }
    auto* target = dynamic_cast<GLTextureBase*>(texture);
    if (texture != nullptr && (target == nullptr || texture->GetTextureType() != TextureType::RenderTarget)) {
        ZV_THROW(ArgumentException("Render target %d is not an OpenGL render target.", index));
    }
    mRenderTargets[index] = target;
    mTargetsModified = true;
}

ITexture* GLRenderer::GetRenderTarget(int index)
{
    if (index < 0 || index >= MaxRenderTargets) {
        return nullptr;
    }
    return mRenderTargets[index].Get();
}

// Null removes the depth buffer. As with the colour targets, attaching waits for
// UpdateAttachments.
void GLRenderer::SetDepthBuffer(ITexture* texture)
{
    auto* depth = dynamic_cast<GLTextureBase*>(texture);
    if (texture != nullptr && (depth == nullptr || texture->GetTextureType() != TextureType::DepthBuffer)) {
        ZV_THROW(ArgumentException("The depth buffer is not an OpenGL depth buffer."));
    }
    mDepthBuffer = depth;
    mTargetsModified = true;
}

void GLRenderer::SetViewport(const Rect& rect)
{
    if (mRenderTargets[0] == nullptr) {
        ZV_THROW(InvalidOperationException("A viewport needs render target 0."));
    }
    const int height = mRenderTargets[0]->GetSize().height;
    // GL counts y from the bottom. With a target 600 high, a rectangle at y 10 of height 100
    // starts at 600 - 110 = 490. The height is read now, so switching to a target of another
    // height calls for setting the viewport again.
    ZV_GL_CHECKED(glViewport(rect.x, height - (rect.y + rect.height), rect.width, rect.height));
}

// Brings the context to the requested state before a draw or clear. After a reset, everything is
// sent without comparison, because the remembered state may not be that of the context.
void GLRenderer::Flush()
{
    if (!mStatesReset) {
        FlushStates();
        return;
    }
    OnUpdateRenderState(mRequestedRenderState, mCurrentRenderState, true);
    mCurrentRenderState = mRequestedRenderState;
    OnUpdateDepthStencilState(mRequestedDepthStencilState, mCurrentDepthStencilState, true);
    mCurrentDepthStencilState = mRequestedDepthStencilState;
    // Row alignment is context state too; uploads and read-backs are packed.
    ZV_GL_CHECKED(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    ZV_GL_CHECKED(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    // Cleared last: if a step above throws, the next flush sends the whole state again.
    mStatesReset = false;
}

// Sends the groups that differ from oldState, or all of them on a reset. Settings that one GL call
// takes together, such as both blend factors, are compared and sent together.
void GLRenderer::OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset)
{
    if (reset || newState.AlphaBlendEnabled != oldState.AlphaBlendEnabled) {
        Enable(GL_BLEND, newState.AlphaBlendEnabled);
    }
    if (reset || newState.BlendOperation != oldState.BlendOperation) {
        ZV_GL_CHECKED(glBlendEquation(Lookup(BlendEquations, newState.BlendOperation, "blend operation")));
    }
    if (reset || newState.SourceBlend != oldState.SourceBlend ||
        newState.DestinationBlend != oldState.DestinationBlend) {
        const GLenum source = Lookup(BlendFactors, newState.SourceBlend, "blend factor");
        const GLenum destination = Lookup(BlendFactors, newState.DestinationBlend, "blend factor");
        // Colour and alpha are blended with the same pair of factors.
        ZV_GL_CHECKED(glBlendFuncSeparate(source, destination, source, destination));
    }
    if (reset || newState.Culling != oldState.Culling) {
        switch (newState.Culling) {
        case CullingMode::None:
            ZV_GL_CHECKED(glDisable(GL_CULL_FACE));
            break;
        case CullingMode::Front:
            // Disabling culling leaves the culled face as it was, so each enabling case also names
            // its face.
            ZV_GL_CHECKED(glEnable(GL_CULL_FACE));
            ZV_GL_CHECKED(glCullFace(GL_FRONT));
            break;
        case CullingMode::Back:
            ZV_GL_CHECKED(glEnable(GL_CULL_FACE));
            ZV_GL_CHECKED(glCullFace(GL_BACK));
            break;
        }
    }
    if (reset || newState.Fill != oldState.Fill) {
        ZV_GL_CHECKED(glPolygonMode(GL_FRONT_AND_BACK, Lookup(FillModes, newState.Fill, "fill mode")));
    }
    if (reset || newState.AlphaTestEnabled != oldState.AlphaTestEnabled) {
        Enable(GL_ALPHA_TEST, newState.AlphaTestEnabled);
    }
}

void GLRenderer::OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                           bool reset)
{
    if (reset || newState.DepthTestEnabled != oldState.DepthTestEnabled) {
        Enable(GL_DEPTH_TEST, newState.DepthTestEnabled);
    }
    if (reset || newState.DepthWriteEnabled != oldState.DepthWriteEnabled) {
        ZV_GL_CHECKED(glDepthMask(ToGL(newState.DepthWriteEnabled)));
    }
    if (reset || newState.DepthTestFunc != oldState.DepthTestFunc) {
        ZV_GL_CHECKED(glDepthFunc(Lookup(CompareFunctions, newState.DepthTestFunc, "compare function")));
    }
    if (reset || newState.StencilEnabled != oldState.StencilEnabled) {
        Enable(GL_STENCIL_TEST, newState.StencilEnabled);
    }
    if (reset || newState.StencilFunc != oldState.StencilFunc ||
        newState.StencilReferenceValue != oldState.StencilReferenceValue) {
        // GL takes function and reference value in one call, so a change of either resends both.
        // The mask lets all stencil bits take part in the comparison.
        ZV_GL_CHECKED(glStencilFunc(Lookup(CompareFunctions, newState.StencilFunc, "compare function"),
                                    newState.StencilReferenceValue, 0xFFFFFFFFu));
    }
    if (reset || newState.StencilFailOp != oldState.StencilFailOp ||
        newState.StencilDepthFailOp != oldState.StencilDepthFailOp ||
        newState.StencilPassOp != oldState.StencilPassOp) {
        ZV_GL_CHECKED(glStencilOp(Lookup(StencilOps, newState.StencilFailOp, "stencil operation"),
                                  Lookup(StencilOps, newState.StencilDepthFailOp, "stencil operation"),
                                  Lookup(StencilOps, newState.StencilPassOp, "stencil operation")));
    }
}

// Binds the framebuffer on every call, but attaches only after a target or the depth buffer was
// set.
void GLRenderer::UpdateAttachments()
{
    if (mFramebuffer == 0) {
        ZV_GL_CHECKED(glGenFramebuffers(1, &mFramebuffer));
    }
    // Bound before the early return because DrawBindings unbinds the framebuffer after each draw.
    ZV_GL_CHECKED(glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer));
    if (!mTargetsModified) {
        return;
    }
    for (int i = 0; i < MaxRenderTargets; ++i) {
        // An empty slot attaches name 0, which detaches whatever an earlier set of targets left
        // there.
        const GLuint name = mRenderTargets[i] != nullptr ? mRenderTargets[i]->GetGLTexture() : 0;
        ZV_GL_CHECKED(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, name, 0));
    }
    const GLuint depth = mDepthBuffer != nullptr ? mDepthBuffer->GetGLTexture() : 0;
    // The depth buffer's GL name is attached as a renderbuffer, unlike the colour targets, which
    // are textures.
    ZV_GL_CHECKED(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth));
    // Reset only after each attachment succeeded, so a failure partway makes the next call attach
    // them all again.
    mTargetsModified = false;
}

void GLRenderer::Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
{
    Flush();
    UpdateAttachments();
    // glClear obeys the depth mask: with depth writes off, the depth buffer would keep its old
    // values.
    ZV_GL_CHECKED(glDepthMask(GL_TRUE));
    ZV_GL_CHECKED(glClearColor(color.r, color.g, color.b, color.a));
    ZV_GL_CHECKED(glClearDepth(z));
    ZV_GL_CHECKED(glClearStencil(stencil));
    GLbitfield bits = 0;
    // Collects the GL bits of the requested flags, so one glClear handles them together. If no
    // flag matches, nothing is cleared, though state and attachments have still been updated.
    for (const auto& entry : ClearBits) {
        if ((static_cast<int32_t>(flags) & entry.flag) != 0) {
            bits |= entry.bit;
        }
    }
    try {
        if (bits != 0) {
            ZV_GL_CHECKED(glClear(bits));
        }
    } catch (...) {
        // Puts the mask back so that it matches mCurrentDepthStencilState again; later flushes
        // compare against that state and would not notice the difference.
        glDepthMask(ToGL(mCurrentDepthStencilState.DepthWriteEnabled));
        throw;
    }
    // The clear needed depth writes; the state in force may not have them.
    ZV_GL_CHECKED(glDepthMask(ToGL(mCurrentDepthStencilState.DepthWriteEnabled)));
}

void GLRenderer::SetVertexBuffer(IVertexBuffer* vertexBuffer)
{
    auto* buffer = dynamic_cast<GLVertexBuffer*>(vertexBuffer);
    if (vertexBuffer != nullptr && buffer == nullptr) {
        ZV_THROW(ArgumentException("The vertex buffer is not an OpenGL one."));
    }
    mVertexBuffer = buffer;
}

void GLRenderer::SetIndexBuffer(IIndexBuffer* indexBuffer)
{
    auto* buffer = dynamic_cast<GLIndexBuffer*>(indexBuffer);
    if (indexBuffer != nullptr && buffer == nullptr) {
        ZV_THROW(ArgumentException("The index buffer is not an OpenGL one."));
    }
    mIndexBuffer = buffer;
}

// Needs mVertexBuffer to be set. It has to run before SetVertexAttributes, since
// glVertexAttribPointer ties an attribute to the buffer bound to GL_ARRAY_BUFFER at that moment.
void GLRenderer::BindBuffers()
{
    if (mVertexArray == 0) {
        ZV_GL_CHECKED(glGenVertexArrays(1, &mVertexArray));
    }
    ZV_GL_CHECKED(glBindVertexArray(mVertexArray));
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer->GetGLBuffer()));
    ZV_GL_CHECKED(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer != nullptr ? mIndexBuffer->GetGLBuffer() : 0));
}

// Matches each element of the buffer's layout to an attribute location of the current pass by
// usage and usage index. Without a pass nothing is matched, and the arrays recorded as enabled are
// switched off.
void GLRenderer::SetVertexAttributes()
{
    uint32_t enabled = 0;
    if (mCurrentShaderPass != nullptr) {
        const Array<ZVGLVertexElement>& layout = mVertexBuffer->GetLayout();
        for (int i = 0; i < layout.GetCount(); ++i) {
            const ZVGLVertexElement& record = layout[i];
            const int location = mCurrentShaderPass->GetUsageAttributeIndex(record.Usage, record.UsageIndex);
            // The pass has no attribute for this element, so its data is left out of the draw.
            if (location < 0) {
                continue;
            }
            const auto index = static_cast<GLuint>(location);
            // With a buffer bound, GL reads the pointer argument as a byte offset into that
            // buffer.
            ZV_GL_CHECKED(glVertexAttribPointer(index, record.ComponentCount, record.ComponentType,
                                                ToGL(record.Normalized), record.Stride,
                                                reinterpret_cast<const void*>(static_cast<uintptr_t>(record.ByteOffset))));
            ZV_GL_CHECKED(glEnableVertexAttribArray(index));
            if (index < 32) {
                enabled |= 1u << index;
            }
        }
    }
    // Arrays of an earlier layout would read past this buffer's vertices.
    const uint32_t stale = mEnabledAttributes & ~enabled;
    // If locations 0, 1 and 2 were enabled (binary 111) and this layout uses 0 and 2 (101), stale
    // is 010 and only location 1 is disabled.
    for (GLuint index = 0; index < 32; ++index) {
        if ((stale & (1u << index)) != 0) {
            ZV_GL_CHECKED(glDisableVertexAttribArray(index));
        }
    }
    mEnabledAttributes = enabled;
}

// Subtracting from available avoids the overflow that start + count could cause. Of 10 vertices, 6
// from 4 fit because 10 - 4 = 6, while 6 from 5 are refused. A start beyond the end gives a
// negative remainder, which refuses a count of 0 too.
void GLRenderer::CheckRange(int start, int count, int available, const char* what) const
{
    if (start < 0 || count > available - start) {
        ZV_THROW(ArgumentException("%d %s from %d, of %d.", count, what, start, available));
    }
}

// The buffer stays set after the draw. A shader pass is not required here, unlike in the indexed
// draw.
void GLRenderer::DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                               int primitiveCount)
{
    Flush();
    SetVertexBuffer(vertexBuffer);
    if (mVertexBuffer == nullptr) {
        ZV_THROW(InvalidOperationException("A draw needs a vertex buffer."));
    }
    const PrimitiveEntry& entry = LookupPrimitive(primitive);
    const int count = ElementCount(entry, primitiveCount);
    CheckRange(startVertex, count, mVertexBuffer->GetVertexCount(), "vertices");
    // Declared before the first bind, so the bindings are also undone if one of the steps below
    // throws.
    DrawBindings bindings;
    UpdateAttachments();
    BindBuffers();
    SetVertexAttributes();
    ZV_GL_CHECKED(glDrawArrays(entry.mode, startVertex, count));
}

// Start and count refer to indices, not vertices, so the range is checked against the index
// buffer.
void GLRenderer::DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer,
                                      PrimitiveType primitive, int startIndex, int primitiveCount)
{
    Flush();
    SetVertexBuffer(vertexBuffer);
    SetIndexBuffer(indexBuffer);
    if (mVertexBuffer == nullptr || mIndexBuffer == nullptr || mCurrentShaderPass == nullptr) {
        ZV_THROW(InvalidOperationException("An indexed draw needs a vertex buffer, an index buffer and a pass."));
    }
    const PrimitiveEntry& entry = LookupPrimitive(primitive);
    const int count = ElementCount(entry, primitiveCount);
    CheckRange(startIndex, count, mIndexBuffer->GetIndexCount(), "indices");
    const bool wide = mIndexBuffer->GetFormat() == IndexBufferFormat::Index32;
    // GL wants the start as a byte offset into the bound index buffer: index 6 is byte 12 with
    // 16-bit indices and byte 24 with 32-bit ones.
    const size_t offset = static_cast<size_t>(startIndex) * (wide ? 4u : 2u);
    DrawBindings bindings;
    UpdateAttachments();
    BindBuffers();
    SetVertexAttributes();
    glDrawElements(entry.mode, count, wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<uintptr_t>(offset)));
}

}  // namespace Driver
}  // namespace zv
