#pragma once

#include "Base/RefPtr.h"
#include "Device/OpenGL/GLIndexBuffer.h"
#include "Device/OpenGL/GLShaderPass.h"
#include "Device/OpenGL/GLTextureBase.h"
#include "Device/OpenGL/GLVertexBuffer.h"
#include "Graphics/Device/IRenderer.h"

#include <GL/glew.h>

#include <cstdint>

namespace zv {
namespace Driver {

// Draws into its framebuffer object, to which the bound render targets and
// depth buffer are attached. Every call runs in the context current on the
// calling thread: the device's main rendering context.
class GLRenderer : public IRenderer
{
public:
    GLRenderer() = default;
    ~GLRenderer() override;

    // Called once by the device.
    void Initialize();

    void EnterRenderState() override {}
    void LeaveRenderState() override {}
    void Begin() override {}
    void End() override {}
    // Only render targets of this back end (zv::ArgumentException).
    void SetRenderTarget(int index, ITexture* texture) override;
    ITexture* GetRenderTarget(int index) override;
    // Only depth buffers of this back end (zv::ArgumentException).
    void SetDepthBuffer(ITexture* texture) override;
    // Engine rectangles are top-down: flipped against render target 0's
    // height (zv::InvalidOperationException without one).
    void SetViewport(const Rect& rect) override;
    void Clear(ClearFlags flags, const ColorF& color, float z, uint8_t stencil) override;
    void DrawPrimitive(IVertexBuffer* vertexBuffer, PrimitiveType primitive, int startVertex,
                       int primitiveCount) override;
    void DrawPrimitiveIndexed(IVertexBuffer* vertexBuffer, IIndexBuffer* indexBuffer, PrimitiveType primitive,
                              int startIndex, int primitiveCount) override;

    void SetVertexBuffer(IVertexBuffer* vertexBuffer);
    void SetIndexBuffer(IIndexBuffer* indexBuffer);
    // The pass whose attribute locations the draws use; held until the
    // next one is applied.
    void SetCurrentShaderPass(GLShaderPass* pass) { mCurrentShaderPass = pass; }
    GLShaderPass* GetCurrentShaderPass() const { return mCurrentShaderPass.Get(); }
    // The next flush sends the whole state: the context that renders may
    // not have seen any of it yet. The program in use is asked for again.
    void ResetStatesAtNextFlush()
    {
        mStatesReset = true;
        mProgramKnown = false;
    }
    // Makes the program current in the rendering context unless it is the
    // one made current last.
    void UseProgram(GLuint program);

protected:
    void OnUpdateRenderState(const RenderState& newState, const RenderState& oldState, bool reset) override;
    void OnUpdateDepthStencilState(const DepthStencilState& newState, const DepthStencilState& oldState,
                                   bool reset) override;

private:
    void Flush();
    void UpdateAttachments();
    void BindBuffers();
    void SetVertexAttributes();
    void CheckRange(int start, int count, int available, const char* what) const;

    RefPtr<GLVertexBuffer> mVertexBuffer;
    RefPtr<GLIndexBuffer> mIndexBuffer;
    RefPtr<GLTextureBase> mRenderTargets[MaxRenderTargets];
    RefPtr<GLTextureBase> mDepthBuffer;
    RefPtr<GLShaderPass> mCurrentShaderPass;
    // Both live in the context that renders, so both are made there.
    GLuint mVertexArray = 0;
    GLuint mFramebuffer = 0;
    bool mTargetsModified = false;
    bool mStatesReset = true;
    // The program made current last; unknown until the first and after a
    // reset of the states.
    GLuint mProgram = 0;
    bool mProgramKnown = false;
    // Attribute arrays enabled in the vertex-array object, by location.
    uint32_t mEnabledAttributes = 0;
};

}  // namespace Driver
}  // namespace zv
