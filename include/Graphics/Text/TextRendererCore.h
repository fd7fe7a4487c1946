#pragma once

#include "Base/PointF.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/ColorF.h"
#include "Graphics/GrowableBuffer.h"
#include "Graphics/Text/GlyphDrawData.h"
#include "Graphics/Text/HiLevelRendererCore.h"
#include "Graphics/ToneF.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <cstdint>

namespace zv {

class GraphicsManager;
class IndexBuffer;
class Shader;
class ShaderPass;
class ShaderVariable;
class Texture2D;
class VertexBuffer;

namespace Internal {
class FontGlyphTextureCache;
}

namespace detail {

// The device side of text drawing: one quad per character into reusable
// caches, uploaded and drawn with the built-in text shader in one indexed
// draw per batch. Runs where the rendering commands run; the device objects
// are the engine's, so they follow a device change.
class TextRendererCore : public HiLevelRendererCore
{
public:
    // What one batch may hold: the device buffers are made for it.
    static constexpr int MaxCharacters = 512;

    struct Vertex
    {
        Vector3 Position;
        Vector4 Color;
        Vector2 TexUV;
    };

    TextRendererCore();
    ~TextRendererCore() override;

    // The text shader refused is a zv::CompilationException.
    void Initialize(GraphicsManager* manager);
    void SetState(const Matrix& world, const Matrix& viewProj, const Size& viewPixelSize);
    // At most MaxCharacters entries (zv::ArgumentException otherwise),
    // drawn from the atlas's texture as it is now.
    void DrawGlyphsInternal(const PointF& position, const GlyphDrawData* data, int count,
                            Internal::FontGlyphTextureCache* atlas);
    void Flush(Internal::FontGlyphTextureCache* atlas);
    // The same from an atlas texture taken when the batch was recorded: a
    // growing atlas replaces its texture meanwhile.
    void DrawGlyphsInternal(const PointF& position, const GlyphDrawData* data, int count, Texture2D* texture);
    void Flush(Texture2D* texture);

    int GetBatchedIndexCount() const { return mIndexCache.GetCount(); }
    VertexBuffer* GetVertexBuffer() const { return mVertexBuffer.Get(); }

private:
    void AddRectangle(float left, float top, float right, float bottom, float u0, float v0, float u1, float v1);
    void SendState(Texture2D* texture);

    GraphicsManager* mManager = nullptr;
    RefPtr<VertexBuffer> mVertexBuffer;
    RefPtr<IndexBuffer> mIndexBuffer;
    GrowableBuffer<Vertex> mVertexCache;
    GrowableBuffer<uint16_t> mIndexCache;
    ColorF mColor;
    ToneF mTone;
    RefPtr<Shader> mShader;
    Matrix mWorld;
    Matrix mViewProj;
    Size mViewPixelSize;
    // The shader's wrappers, which a device change rebinds; their device
    // objects are read at each draw, and every value is sent with it, so a
    // new device's effect gets them too.
    ShaderPass* mPass = nullptr;
    ShaderVariable* mWorldMatrixVariable = nullptr;
    ShaderVariable* mViewProjMatrixVariable = nullptr;
    ShaderVariable* mToneVariable = nullptr;
    ShaderVariable* mTextureVariable = nullptr;
    ShaderVariable* mPixelStepVariable = nullptr;
};

}  // namespace detail
}  // namespace zv
