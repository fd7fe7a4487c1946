#include "Graphics/Text/TextRendererCore.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/IndexBuffer.h"
#include "Graphics/Shader.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/VertexBuffer.h"
#include "TextRendererShader.h"

namespace zv::detail {

namespace {

constexpr int VerticesPerCharacter = 4;
constexpr int IndicesPerCharacter = 6;
constexpr int MaxVertices = TextRendererCore::MaxCharacters * VerticesPerCharacter;
constexpr int MaxIndices = TextRendererCore::MaxCharacters * IndicesPerCharacter;

const VertexElement TextVertexElements[] = {
    {0, VertexElementType::Float3, VertexElementUsage::Position, 0},
    {0, VertexElementType::Float4, VertexElementUsage::Color, 0},
    {0, VertexElementType::Float2, VertexElementUsage::TexCoord, 0},
};

static_assert(sizeof(TextRendererCore::Vertex) == 36, "the text vertex is packed as its layout says");

}  // namespace

TextRendererCore::TextRendererCore() : mColor(0, 0, 0, 0), mTone(0, 0, 0, 0) {}

TextRendererCore::~TextRendererCore() = default;

void TextRendererCore::Initialize(GraphicsManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The text renderer core needs a graphics manager."));
    }
    mManager = manager;
    mVertexBuffer = VertexBuffer::Create(manager, TextVertexElements,
                                         static_cast<int>(sizeof(TextVertexElements) / sizeof(TextVertexElements[0])),
                                         MaxVertices, nullptr, DeviceResourceUsage::Dynamic);
    mIndexBuffer =
        IndexBuffer::Create(manager, MaxIndices, nullptr, IndexBufferFormat::Index16, DeviceResourceUsage::Dynamic);
    mVertexCache.Reserve(MaxVertices);
    mIndexCache.Reserve(MaxIndices);
    auto shader = NewObject<Shader>();
    shader->Initialize(manager, TextRendererShaderText, static_cast<int>(TextRendererShaderSize));
    mShader = shader;
    BindShader();
}

void TextRendererCore::BindShader()
{
    Driver::IShader* shader = mShader.IsNull() ? nullptr : mShader->GetDeviceObject();
    if (shader == mBoundShader) {
        return;
    }
    mBoundShader = nullptr;
    if (shader == nullptr) {
        ZV_THROW(InvalidOperationException("The text shader has no device object."));
    }
    Driver::IShaderTechnique* technique = shader->GetTechniqueCount() > 0 ? shader->GetTechnique(0) : nullptr;
    mPass = technique != nullptr && technique->GetPassCount() > 0 ? technique->GetPass(0) : nullptr;
    if (mPass == nullptr) {
        ZV_THROW(InvalidOperationException("The text shader has no technique with a pass."));
    }
    mWorldMatrixVariable = shader->GetVariableByName("g_worldMatrix");
    mViewProjMatrixVariable = shader->GetVariableByName("g_viewProjMatrix");
    mToneVariable = shader->GetVariableByName("g_tone");
    mTextureVariable = shader->GetVariableByName("g_texture");
    mPixelStepVariable = shader->GetVariableByName("g_pixelStep");
    mBoundShader = shader;
}

void TextRendererCore::SetState(const Matrix& world, const Matrix& viewProj, const Size& viewPixelSize)
{
    // Kept as well as sent, so that a new device's shader gets them too.
    mWorld = world;
    mViewProj = viewProj;
    mViewPixelSize = viewPixelSize;
    BindShader();
    if (mWorldMatrixVariable != nullptr) {
        mWorldMatrixVariable->SetMatrix(world);
    }
    if (mViewProjMatrixVariable != nullptr) {
        mViewProjMatrixVariable->SetMatrix(viewProj);
    }
    if (mPixelStepVariable != nullptr && viewPixelSize.width > 0 && viewPixelSize.height > 0) {
        mPixelStepVariable->SetVector(Vector4(0.5f / static_cast<float>(viewPixelSize.width),
                                              0.5f / static_cast<float>(viewPixelSize.height), 0.0f, 0.0f));
    }
}

void TextRendererCore::DrawGlyphsInternal(const PointF& position, const GlyphDrawData* data, int count,
                                          Internal::FontGlyphTextureCache* atlas)
{
    if (count < 0 || count > MaxCharacters || (count > 0 && (data == nullptr || atlas == nullptr))) {
        ZV_THROW(ArgumentException("A text batch holds 0 to %d characters of one atlas.", MaxCharacters));
    }
    if (mIndexCache.GetCount() + count * IndicesPerCharacter > MaxIndices) {
        Flush(atlas);
    }
    const Size size = count > 0 ? atlas->GetGlyphsTextureSize() : Size(0, 0);
    const float tw = static_cast<float>(size.width);
    const float th = static_cast<float>(size.height);
    for (int i = 0; i < count; ++i) {
        const Rect& src = data[i].SourceRect;
        const float left = data[i].Position.x + position.x;
        const float top = data[i].Position.y + position.y;
        AddRectangle(left, top, left + static_cast<float>(src.width), top + static_cast<float>(src.height),
                     static_cast<float>(src.x) / tw, static_cast<float>(src.y) / th,
                     static_cast<float>(src.x + src.width) / tw, static_cast<float>(src.y + src.height) / th);
    }
}

void TextRendererCore::AddRectangle(float left, float top, float right, float bottom, float u0, float v0, float u1,
                                    float v1)
{
    // Zero sizes still make their (degenerate) quad.
    if (right < left || bottom < top) {
        return;
    }
    const uint16_t base = static_cast<uint16_t>(mVertexCache.GetCount());
    const uint16_t indices[] = {base,
                                static_cast<uint16_t>(base + 1),
                                static_cast<uint16_t>(base + 2),
                                static_cast<uint16_t>(base + 2),
                                static_cast<uint16_t>(base + 1),
                                static_cast<uint16_t>(base + 3)};
    for (uint16_t index : indices) {
        mIndexCache.Add(index);
    }
    const Vector4 white(1.0f, 1.0f, 1.0f, 1.0f);
    mVertexCache.Add(Vertex{Vector3(left, top, 0.0f), white, Vector2(u0, v0)});
    mVertexCache.Add(Vertex{Vector3(left, bottom, 0.0f), white, Vector2(u0, v1)});
    mVertexCache.Add(Vertex{Vector3(right, top, 0.0f), white, Vector2(u1, v0)});
    mVertexCache.Add(Vertex{Vector3(right, bottom, 0.0f), white, Vector2(u1, v1)});
}

void TextRendererCore::Flush(Internal::FontGlyphTextureCache* atlas)
{
    if (mIndexCache.GetCount() == 0) {
        return;
    }
    // The batch goes whatever happens below: a failed draw must not leave
    // it to overflow the device buffers.
    struct ClearOnExit
    {
        TextRendererCore* core;
        ~ClearOnExit()
        {
            core->mVertexCache.Clear();
            core->mIndexCache.Clear();
        }
    } clearOnExit{this};
    if (atlas == nullptr) {
        ZV_THROW(ArgumentException("A text batch needs its atlas."));
    }
    if (mBoundShader != mShader->GetDeviceObject()) {
        SetState(mWorld, mViewProj, mViewPixelSize);
    }
    Driver::IVertexBuffer* vertexBuffer = mVertexBuffer->GetDeviceObject();
    Driver::IIndexBuffer* indexBuffer = mIndexBuffer->GetDeviceObject();
    Driver::IGraphicsDevice* device = mManager->GetGraphicsDevice();
    if (vertexBuffer == nullptr || indexBuffer == nullptr || device == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer has no device."));
    }
    vertexBuffer->SetSubData(0, mVertexCache.GetBuffer(), static_cast<size_t>(mVertexCache.GetBufferUsedByteCount()));
    indexBuffer->SetSubData(0, mIndexCache.GetBuffer(), static_cast<size_t>(mIndexCache.GetBufferUsedByteCount()));
    if (mToneVariable != nullptr) {
        mToneVariable->SetVector(Vector4(mTone.r, mTone.g, mTone.b, mTone.gray));
    }
    if (mTextureVariable != nullptr) {
        mTextureVariable->SetTexture(atlas->GetGlyphsTexture());
    }
    mPass->Apply();
    device->GetRenderer()->DrawPrimitiveIndexed(vertexBuffer, indexBuffer, PrimitiveType::TriangleList, 0,
                                                mIndexCache.GetCount() / 3);
}

}  // namespace zv::detail
