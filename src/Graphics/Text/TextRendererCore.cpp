/*
 * Gathers glyph quads in a vertex and an index cache and draws them as one indexed triangle list
 * from a single atlas texture. Initialize must come first, since it makes the device buffers and
 * finds the shader pass and variables that Flush and SendState use. SetState only stores the
 * matrices and view size; they reach the shader when a flush sends them. DrawGlyphsInternal
 * appends quads through AddRectangle and flushes by itself only when a batch would not fit, so a
 * caller ends with Flush to draw what is still pending.
 */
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
#include "Graphics/ShaderPass.h"
#include "Graphics/ShaderTechnique.h"
#include "Graphics/ShaderVariable.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/Texture2D.h"
#include "Graphics/VertexBuffer.h"
#include "Graphics/BuiltInEffect.h"
#include "TextRendererEffectBinary.h"
#include "TextRendererShaderText.h"

namespace zv::detail {

namespace {

constexpr int VerticesPerCharacter = 4;
constexpr int IndicesPerCharacter = 6;
// Caches and device buffers share these limits. Vertex numbers are stored as 16-bit indices, so
// MaxVertices must not pass 65536, which allows at most 16384 characters.
constexpr int MaxVertices = TextRendererCore::MaxCharacters * VerticesPerCharacter;
constexpr int MaxIndices = TextRendererCore::MaxCharacters * IndicesPerCharacter;

// The order must follow the fields of Vertex: 12 bytes of position, 16 of colour and 8 of texture
// coordinates make the 36 bytes asserted below.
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
    // Code and size are both asked for the manager's graphics API, so that the length belongs to
    // the form of the effect that is picked.
    const BuiltInEffect effect = {TextRendererShaderText, TextRendererShaderTextSize, TextRendererEffectBinary,
                                  TextRendererEffectBinarySize};
    shader->Initialize(manager, effect.GetCode(manager->GetGraphicsAPI()),
                       static_cast<int>(effect.GetCodeSize(manager->GetGraphicsAPI())));
    mShader = shader;
    const Array<RefPtr<ShaderTechnique>>& techniques = shader->GetTechniques();
    if (techniques.GetCount() == 0 || techniques[0]->GetPasses().GetCount() == 0) {
        ZV_THROW(InvalidOperationException("The text shader has no technique with a pass."));
    }
    mPass = techniques[0]->GetPasses()[0].Get();
    mWorldMatrixVariable = shader->FindVariable("g_worldMatrix");
    mViewProjMatrixVariable = shader->FindVariable("g_viewProjMatrix");
    mToneVariable = shader->FindVariable("g_tone");
    mTextureVariable = shader->FindVariable("g_texture");
    mPixelStepVariable = shader->FindVariable("g_pixelStep");
}

// The state is read at flush time, not when quads are added, so quads already pending are drawn
// with the new values too.
void TextRendererCore::SetState(const Matrix& world, const Matrix& viewProj, const Size& viewPixelSize)
{
    mWorld = world;
    mViewProj = viewProj;
    mViewPixelSize = viewPixelSize;
}

void TextRendererCore::SendState(Texture2D* texture)
{
    // A variable the compiled effect lacks is skipped.
    const auto device = [](ShaderVariable* variable) {
        return variable != nullptr ? variable->GetDeviceObject() : nullptr;
    };
    if (Driver::IShaderVariable* variable = device(mWorldMatrixVariable)) {
        variable->SetMatrix(mWorld);
    }
    if (Driver::IShaderVariable* variable = device(mViewProjMatrixVariable)) {
        variable->SetMatrix(mViewProj);
    }
    Driver::IShaderVariable* pixelStep = device(mPixelStepVariable);
    // The step is half of one over the view size: 640 by 480 gives 0.00078125 and about 0.00104.
    // An empty view would divide by zero, so the variable is left alone then.
    if (pixelStep != nullptr && mViewPixelSize.width > 0 && mViewPixelSize.height > 0) {
        pixelStep->SetVector(Vector4(0.5f / static_cast<float>(mViewPixelSize.width),
                                     0.5f / static_cast<float>(mViewPixelSize.height), 0.0f, 0.0f));
    }
    if (Driver::IShaderVariable* variable = device(mToneVariable)) {
        variable->SetVector(Vector4(mTone.r, mTone.g, mTone.b, mTone.gray));
    }
    if (Driver::IShaderVariable* variable = device(mTextureVariable)) {
        variable->SetTexture(texture->GetDeviceObject());
    }
}

// The texture is looked up anew here and in the matching Flush, so the atlas must not change its
// texture between the two calls. A null atlas is accepted only with an empty batch.
void TextRendererCore::DrawGlyphsInternal(const PointF& position, const GlyphDrawData* data, int count,
                                          Internal::FontGlyphTextureCache* atlas)
{
    DrawGlyphsInternal(position, data, count, atlas != nullptr ? atlas->GetTexture() : nullptr);
}

void TextRendererCore::Flush(Internal::FontGlyphTextureCache* atlas)
{
    // With a null atlas this does nothing while no quad is pending; otherwise the pending quads
    // are dropped and an exception is raised.
    Flush(atlas != nullptr ? atlas->GetTexture() : nullptr);
}

void TextRendererCore::DrawGlyphsInternal(const PointF& position, const GlyphDrawData* data, int count,
                                          Texture2D* texture)
{
    // Checked before the caches are touched, so a refused batch leaves the pending quads as they
    // were. An empty batch may come without data or texture.
    if (count < 0 || count > MaxCharacters || (count > 0 && (data == nullptr || texture == nullptr))) {
        ZV_THROW(ArgumentException("A text batch holds 0 to %d characters of one atlas.", MaxCharacters));
    }
    // A batch is not split: if it does not fit behind the pending quads, those are drawn first.
    // They are drawn with the new batch's texture, so quads of another atlas must be flushed
    // beforehand.
    if (mIndexCache.GetCount() + count * IndicesPerCharacter > MaxIndices) {
        Flush(texture);
    }
    const Size size = count > 0 ? texture->GetRealSize() : Size(0, 0);
    const float tw = static_cast<float>(size.width);
    const float th = static_cast<float>(size.height);
    for (int i = 0; i < count; ++i) {
        const Rect& src = data[i].SourceRect;
        const float left = data[i].Position.x + position.x;
        const float top = data[i].Position.y + position.y;
        // Glyphs keep their source size, and texel positions become fractions of the texture. In a
        // texture 256 wide, a source at x 64 with width 16 spans u from 0.25 to 0.3125.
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
    // Indices are relative to the whole cache, so the base is read before the four vertices are
    // added. With two quads cached it is 8, and the triangles are 8, 9, 10 and 10, 9, 11, sharing
    // the edge from bottom left to top right. The vertices below must keep this order: top left,
    // bottom left, top right, bottom right.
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

void TextRendererCore::Flush(Texture2D* texture)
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
    if (texture == nullptr) {
        ZV_THROW(ArgumentException("A text batch needs its atlas."));
    }
    Driver::IVertexBuffer* vertexBuffer = mVertexBuffer->GetDeviceObject();
    Driver::IIndexBuffer* indexBuffer = mIndexBuffer->GetDeviceObject();
    Driver::IGraphicsDevice* device = mManager->GetGraphicsDevice();
    if (vertexBuffer == nullptr || indexBuffer == nullptr || device == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer has no device."));
    }
    // Only the used part is uploaded, from the start of each buffer: one quad takes 144 bytes of
    // vertices and 12 bytes of indices.
    vertexBuffer->SetSubData(0, mVertexCache.GetBuffer(), static_cast<size_t>(mVertexCache.GetBufferUsedByteCount()));
    indexBuffer->SetSubData(0, mIndexCache.GetBuffer(), static_cast<size_t>(mIndexCache.GetBufferUsedByteCount()));
    Driver::IShaderPass* pass = mPass->GetDeviceObject();
    if (pass == nullptr) {
        ZV_THROW(InvalidOperationException("The text shader has no device object."));
    }
    SendState(texture);
    pass->Apply();
    // The last argument counts triangles, so two glyphs with 12 indices give 4. The caches are
    // still full here, as clearOnExit empties them when the scope ends.
    device->GetRenderer()->DrawPrimitiveIndexed(vertexBuffer, indexBuffer, PrimitiveType::TriangleList, 0,
                                                mIndexCache.GetCount() / 3);
}

}  // namespace zv::detail
