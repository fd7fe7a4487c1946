/*
 * Records calls on the driver renderer so that they can be replayed later, possibly on the
 * rendering thread. Each constructor copies its arguments into the command, and Execute hands them
 * on unchanged, with no checks of its own. The command list keeps its commands in one byte buffer,
 * runs them in the order they were added and destroys each right after it ran. That buffer is
 * moved bytewise when it grows, so members must stand being copied to another address without a
 * constructor call. The renderer pointer is not counted: the renderer has to outlive the recorded
 * commands.
 */
#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthStencilState.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/PrimitiveType.h"
#include "Graphics/RenderState.h"
#include "Graphics/RenderingCommand.h"

#include <cstdint>

namespace zv {
namespace Details {

// The renderer's commands: each holds the driver renderer first and runs
// one of its operations. Device textures are held until the command goes;
// buffers are borrowed, as the resources that own them outlive the frame.

class RenderCommand_Begin : public RenderingCommand
{
public:
    RenderCommand_Begin(Driver::IRenderer* renderer, bool standalone) : mRenderer(renderer), mStandalone(standalone)
    {
    }
    void Execute() override
    {
        // Begin has to come before EnterRenderState, and RenderCommand_End undoes the two in
        // reverse. Without the flag only the render state is entered.
        if (mStandalone) {
            mRenderer->Begin();
        }
        mRenderer->EnterRenderState();
    }

private:
    Driver::IRenderer* mRenderer;
    bool mStandalone;
};

// Closes what RenderCommand_Begin opened, so it needs the same standalone value: true here with
// false there would call End without a matching Begin from the pair.
class RenderCommand_End : public RenderingCommand
{
public:
    RenderCommand_End(Driver::IRenderer* renderer, bool standalone) : mRenderer(renderer), mStandalone(standalone) {}
    void Execute() override
    {
        mRenderer->LeaveRenderState();
        if (mStandalone) {
            mRenderer->End();
        }
    }

private:
    Driver::IRenderer* mRenderer;
    bool mStandalone;
};

class RenderCommand_SetRenderState : public RenderingCommand
{
public:
    RenderCommand_SetRenderState(Driver::IRenderer* renderer, const RenderState& state)
        : mRenderer(renderer), mState(state)
    {
    }
    void Execute() override { mRenderer->SetRenderState(mState); }

private:
    Driver::IRenderer* mRenderer;
    // A copy made at recording time, so the caller may change or drop its own state object before
    // the command runs.
    RenderState mState;
};

class RenderCommand_SetDepthStencilState : public RenderingCommand
{
public:
    RenderCommand_SetDepthStencilState(Driver::IRenderer* renderer, const DepthStencilState& state)
        : mRenderer(renderer), mState(state)
    {
    }
    void Execute() override { mRenderer->SetDepthStencilState(mState); }

private:
    Driver::IRenderer* mRenderer;
    DepthStencilState mState;
};

class RenderCommand_SetRenderTarget : public RenderingCommand
{
public:
    RenderCommand_SetRenderTarget(Driver::IRenderer* renderer, int index, Driver::ITexture* texture)
        : mRenderer(renderer), mIndex(index), mTexture(texture, true)
    {
    }
    void Execute() override { mRenderer->SetRenderTarget(mIndex, mTexture.Get()); }

private:
    Driver::IRenderer* mRenderer;
    int mIndex;
    // The reference taken at recording keeps the texture alive until the destructor runs: right
    // after Execute, or in DestroyRemainingCommands if the command threw or never ran.
    RefPtr<Driver::ITexture> mTexture;
};

class RenderCommand_SetDepthBuffer : public RenderingCommand
{
public:
    RenderCommand_SetDepthBuffer(Driver::IRenderer* renderer, Driver::ITexture* texture)
        : mRenderer(renderer), mTexture(texture, true)
    {
    }
    void Execute() override { mRenderer->SetDepthBuffer(mTexture.Get()); }

private:
    Driver::IRenderer* mRenderer;
    RefPtr<Driver::ITexture> mTexture;
};

class RenderCommand_SetViewport : public RenderingCommand
{
public:
    RenderCommand_SetViewport(Driver::IRenderer* renderer, const Rect& rect) : mRenderer(renderer), mRect(rect) {}
    void Execute() override { mRenderer->SetViewport(mRect); }

private:
    Driver::IRenderer* mRenderer;
    Rect mRect;
};

// Flags and values travel together: the command does not drop a colour, depth or stencil value
// whose flag is unset.
class RenderCommand_Clear : public RenderingCommand
{
public:
    RenderCommand_Clear(Driver::IRenderer* renderer, ClearFlags flags, const ColorF& color, float z, uint8_t stencil)
        : mRenderer(renderer), mFlags(flags), mColor(color), mZ(z), mStencil(stencil)
    {
    }
    void Execute() override { mRenderer->Clear(mFlags, mColor, mZ, mStencil); }

private:
    Driver::IRenderer* mRenderer;
    ClearFlags mFlags;
    ColorF mColor;
    float mZ;
    uint8_t mStencil;
};

// Takes no reference to the buffer, neither through a RefPtr nor through MarshalObject, so a draw
// costs no counting but depends on the buffer living until Execute has run.
class RenderCommand_DrawPrimitive : public RenderingCommand
{
public:
    RenderCommand_DrawPrimitive(Driver::IRenderer* renderer, Driver::IVertexBuffer* vertexBuffer,
                                PrimitiveType primitive, int startVertex, int primitiveCount)
        : mRenderer(renderer), mVertexBuffer(vertexBuffer), mPrimitive(primitive), mStartVertex(startVertex),
          mPrimitiveCount(primitiveCount)
    {
    }
    void Execute() override { mRenderer->DrawPrimitive(mVertexBuffer, mPrimitive, mStartVertex, mPrimitiveCount); }

private:
    Driver::IRenderer* mRenderer;
    Driver::IVertexBuffer* mVertexBuffer;
    PrimitiveType mPrimitive;
    int mStartVertex;
    int mPrimitiveCount;
};

// Both buffers are plain pointers here, and both must still exist when Execute runs, not just when
// the draw is recorded.
class RenderCommand_DrawPrimitiveIndexed : public RenderingCommand
{
public:
    RenderCommand_DrawPrimitiveIndexed(Driver::IRenderer* renderer, Driver::IVertexBuffer* vertexBuffer,
                                       Driver::IIndexBuffer* indexBuffer, PrimitiveType primitive, int startIndex,
                                       int primitiveCount)
        : mRenderer(renderer), mVertexBuffer(vertexBuffer), mIndexBuffer(indexBuffer), mPrimitive(primitive),
          mStartIndex(startIndex), mPrimitiveCount(primitiveCount)
    {
    }
    void Execute() override
    {
        mRenderer->DrawPrimitiveIndexed(mVertexBuffer, mIndexBuffer, mPrimitive, mStartIndex, mPrimitiveCount);
    }

private:
    Driver::IRenderer* mRenderer;
    Driver::IVertexBuffer* mVertexBuffer;
    Driver::IIndexBuffer* mIndexBuffer;
    PrimitiveType mPrimitive;
    int mStartIndex;
    int mPrimitiveCount;
};

}  // namespace Details
}  // namespace zv
