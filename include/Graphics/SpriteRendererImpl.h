#pragma once

#include "Base/Size.h"
#include "Base/RectF.h"
#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/RenderState.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/SpriteCoord.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"

#include <memory>
#include <vector>

namespace zv {

class Exception;

namespace Driver {
class IIndexBuffer;
class IShader;
class IShaderPass;
class IShaderVariable;
class ITexture;
class IVertexBuffer;
}  // namespace Driver

// The rendering side of the sprite renderer: a fixed number of sprite
// records that a flush sorts, merges into batches of one texture and render
// state, copies into one dynamic vertex buffer and draws with the built-in
// sprite effect. Driven only by its SpriteRenderer: on the main thread in
// immediate mode, on the rendering thread through the commands below in
// threaded mode. No locks.
class SpriteRendererImpl : public GraphicsResourceObject
{
public:
    struct BatchSpriteVertex
    {
        Vector3 Position;
        ColorF Color;
        Vector2 TexUV;
    };

    struct BatchSpriteData
    {
        // Corners 0 to 3: left-top, right-top, left-bottom, right-bottom
        // of the source rectangle.
        BatchSpriteVertex Vertices[4];
        // Held until the flush that draws the sprite ends, so that a
        // texture released in between is not drawn after it was freed.
        RefPtr<Driver::ITexture> Texture;
        int RenderStateIndex = 0;
        int Priority = 0;
        float Depth = 0.0f;
    };

    // One draw call: PrimitiveNum triangles from StartIndex.
    struct Attribute
    {
        int StartIndex;
        int PrimitiveNum;
        Driver::ITexture* Texture;
        int RenderStateIndex;
    };

    // Above this capacity the vertices no longer fit 16-bit indices.
    static constexpr int MaxSpriteCountFor16BitIndices = 16384;

    class DrawRequest2DCommand;
    class DrawRequest3DCommand;
    class FlushCommand;
    class SetRenderStateCommand;
    class SetSortModeCommand;
    class SetTransformCommand;
    class SetViewPixelSizeCommand;
    class SetViewProjMatrixCommand;

    // A capacity of 0 or less, or one whose buffers cannot be addressed, is
    // a zv::ArgumentException. A sprite effect that does not compile is
    // kept as the error that every later flush of pending sprites raises.
    SpriteRendererImpl(GraphicsManager* manager, int maxSpriteCount);
    ~SpriteRendererImpl() override;

    // Pending sprites are dropped either way. A compile failure on the new
    // device is kept for the flushes, as at construction, so that the
    // manager's other resources still get the device.
    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

    void SetTransform(const Matrix& matrix) { mTransform = matrix; }
    void SetViewProjMatrix(const Matrix& view, const Matrix& proj);
    void SetViewPixelSize(const Size& size);
    void SetRenderState(const RenderState& state);
    void SetSortMode(int flags, int depthBasis);
    // colorTable: 4 corner colours or null for white; texture: null for the
    // manager's white dummy texture. Beyond the capacity:
    // zv::InvalidOperationException, nothing changes.
    void DrawRequest2D(const Vector3& position, const Vector3& center, const Vector2& size,
                       Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable);
    // A coordinate kind outside 0 to 5 is a zv::ArgumentException.
    void DrawRequest3D(const Vector3& position, const Vector3& center, const Vector2& size,
                       Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable, SpriteCoord coord);
    // Draws and drops every pending sprite. Without a usable effect it
    // raises the kept compile error and drops them.
    void Flush();

    int GetMaxSpriteCount() const { return mMaxSpriteCount; }
    int GetSpriteCount() const { return mSpriteCount; }
    int GetSortMode() const { return mSortMode; }
    int GetDepthBasis() const { return mDepthBasis; }
    const Matrix& GetTransform() const { return mTransform; }
    const Vector3& GetViewPosition() const { return mViewPosition; }
    const Matrix& GetViewProjMatrix() const { return mViewProjMatrix; }
    const Vector2& GetViewPixelSize() const { return mViewPixelSize; }
    int GetRenderStateCount() const { return static_cast<int>(mRenderStateList.size()); }
    // The pending sprite at index, in submission order; zv::ArgumentException
    // outside the pending ones.
    const BatchSpriteData& GetSprite(int index) const;
    // The batches of the last flush that drew.
    const std::vector<Attribute>& GetBatches() const { return mAttributeList; }
    Driver::IVertexBuffer* GetVertexBuffer() const { return mVertexBuffer.Get(); }
    Driver::IIndexBuffer* GetIndexBuffer() const { return mIndexBuffer.Get(); }
    Driver::IShader* GetShader() const { return mShader.Get(); }

private:
    void CreateDeviceObjects(Driver::IGraphicsDevice* device);
    void CreateShader(Driver::IGraphicsDevice* device);
    void ReleaseDeviceObjects();
    void DrawRequest(const Vector3& position, const Vector3& center, const Vector2& size, Driver::ITexture* texture,
                     const RectF& srcRect, const ColorF* colorTable, int coord, bool is3D);
    void SortSprites();
    void BuildBatches();
    void CopyVertices();
    void DrawBatches();
    // Releases the textures of the pending sprites and starts again from
    // the default render state.
    void ClearPending();

    RefPtr<Driver::IVertexBuffer> mVertexBuffer;
    RefPtr<Driver::IIndexBuffer> mIndexBuffer;
    int mMaxSpriteCount;
    std::vector<BatchSpriteData> mSprites;
    int mSpriteCount;
    std::vector<int> mSpriteIndices;
    std::vector<RenderState> mRenderStateList;
    int mCurrentRenderStateIndex;
    std::vector<Attribute> mAttributeList;
    Matrix mTransform;
    Vector3 mViewPosition;
    Matrix mViewProjMatrix;
    Vector2 mViewPixelSize;
    int mSortMode;
    int mDepthBasis;
    RefPtr<Driver::IShader> mShader;
    Driver::IShaderVariable* mViewProjMatrixVariable;  // owned by mShader
    Driver::IShaderVariable* mViewportSizeVariable;    // owned by mShader
    Driver::IShaderVariable* mTextureVariable;         // owned by mShader
    Driver::IShaderPass* mPass;                        // owned by mShader
    // Why there is no shader: the compile failure, kept for the flushes.
    std::unique_ptr<Exception> mShaderError;
};

// The recorded operations. Each holds the implementation and copies of its
// arguments; the owning list holds the implementation and the texture until
// it has executed.

class SpriteRendererImpl::DrawRequest2DCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl, const Vector3& position, const Vector3& center, const Vector2& size,
                Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable);
    void Execute() override;

protected:
    SpriteRendererImpl* mImpl;
    Vector3 mPosition;
    Vector3 mCenter;
    Vector2 mSize;
    Driver::ITexture* mTexture;
    RectF mSrcRect;
    ColorF mColorTable[4];
};

class SpriteRendererImpl::DrawRequest3DCommand : public SpriteRendererImpl::DrawRequest2DCommand
{
public:
    void Create(SpriteRendererImpl* impl, const Vector3& position, const Vector3& center, const Vector2& size,
                Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable, SpriteCoord coord);
    void Execute() override;

private:
    int mCoord;
};

class SpriteRendererImpl::FlushCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl);
    void Execute() override { mImpl->Flush(); }

private:
    SpriteRendererImpl* mImpl;
};

class SpriteRendererImpl::SetRenderStateCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl, const RenderState& state);
    void Execute() override { mImpl->SetRenderState(mState); }

private:
    SpriteRendererImpl* mImpl;
    RenderState mState;
};

class SpriteRendererImpl::SetSortModeCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl, int flags, int depthBasis);
    void Execute() override { mImpl->SetSortMode(mFlags, mDepthBasis); }

private:
    SpriteRendererImpl* mImpl;
    int mFlags;
    int mDepthBasis;
};

class SpriteRendererImpl::SetTransformCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl, const Matrix& matrix);
    void Execute() override { mImpl->SetTransform(mMatrix); }

private:
    SpriteRendererImpl* mImpl;
    Matrix mMatrix;
};

class SpriteRendererImpl::SetViewPixelSizeCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl, const Size& size);
    void Execute() override { mImpl->SetViewPixelSize(mSize); }

private:
    SpriteRendererImpl* mImpl;
    Size mSize;
};

class SpriteRendererImpl::SetViewProjMatrixCommand : public RenderingCommand
{
public:
    void Create(SpriteRendererImpl* impl, const Matrix& view, const Matrix& proj);
    void Execute() override { mImpl->SetViewProjMatrix(mView, mProj); }

private:
    SpriteRendererImpl* mImpl;
    Matrix mView;
    Matrix mProj;
};

}  // namespace zv
