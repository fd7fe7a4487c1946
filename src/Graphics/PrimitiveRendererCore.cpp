/*
 * Collects lines and squares in vertex and index caches and draws them together when Flush runs or
 * a cache has no room left. SetState only stores the matrices, shader, texture and primitive kind;
 * Flush uploads the caches, applies whatever state is stored at that moment and empties them.
 * Cached geometry must therefore be flushed before the state changes. Blt bypasses the caches and
 * draws a fixed quad into a given texture. Initialize has to succeed before any drawing, as it
 * creates the buffers and the internal shader.
 */
#include "Graphics/PrimitiveRendererCore.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/VertexElement.h"
#include "Graphics/BuiltInEffect.h"
#include "PrimitiveRendererEffectBinary.h"
#include "PrimitiveRendererShaderText.h"

namespace zv {
namespace detail {

namespace {

// Describes PrimitiveVertex to the device, so the order has to follow its members as BltQuad fills
// them: position, colour, texture coordinate. That is 12 + 16 + 8 = 36 bytes of floats per vertex.
const VertexElement PrimitiveVertexElements[] = {
    {0, VertexElementType::Float3, VertexElementUsage::Position, 0},
    {0, VertexElementType::Float4, VertexElementUsage::Color, 0},
    {0, VertexElementType::Float2, VertexElementUsage::TexCoord, 0},
};
// Has to be changed by hand together with the table above.
constexpr int PrimitiveVertexElementCount = 3;

// A strip over the whole target in clip space, the texture upright.
const PrimitiveVertex BltQuad[4] = {
    {Vector3(-1.0f, 1.0f, 0.0f), ColorF(1.0f, 1.0f, 1.0f, 1.0f), Vector2(0.0f, 0.0f)},
    {Vector3(-1.0f, -1.0f, 0.0f), ColorF(1.0f, 1.0f, 1.0f, 1.0f), Vector2(0.0f, 1.0f)},
    {Vector3(1.0f, 1.0f, 0.0f), ColorF(1.0f, 1.0f, 1.0f, 1.0f), Vector2(1.0f, 0.0f)},
    {Vector3(1.0f, -1.0f, 0.0f), ColorF(1.0f, 1.0f, 1.0f, 1.0f), Vector2(1.0f, 1.0f)},
};

// Returns null when the shader has no technique or its first technique has no pass. The shader
// itself must not be null.
Driver::IShaderPass* FirstPassOf(Driver::IShader* shader)
{
    if (shader->GetTechniqueCount() < 1) {
        return nullptr;
    }
    Driver::IShaderTechnique* technique = shader->GetTechnique(0);
    return technique->GetPassCount() > 0 ? technique->GetPass(0) : nullptr;
}

// Every pass of every technique, in order.
template<typename Action>
void ForEachPass(Driver::IShader* shader, Action action)
{
    const int techniqueCount = shader->GetTechniqueCount();
    for (int t = 0; t < techniqueCount; ++t) {
        Driver::IShaderTechnique* technique = shader->GetTechnique(t);
        const int passCount = technique->GetPassCount();
        for (int p = 0; p < passCount; ++p) {
            action(technique->GetPass(p));
        }
    }
}

// Takes the texture coordinate before the colour, while the structure stores the colour first;
// assigning by member name keeps the two orders apart.
PrimitiveVertex MakeVertex(const Vector3& position, const Vector2& texUV, const ColorF& color)
{
    PrimitiveVertex vertex;
    vertex.position = position;
    vertex.color = color;
    vertex.texUV = texUV;
    return vertex;
}

}  // namespace

PrimitiveRendererCore::PrimitiveRendererCore()
    : mManager(nullptr), mRenderer(nullptr), mPrimitiveKind(KindTriangles), mUseInternalShader(true),
      mInternalPass(nullptr), mWorldMatrixVariable(nullptr), mViewProjMatrixVariable(nullptr),
      mPixelStepVariable(nullptr), mTextureVariable(nullptr)
{
}

PrimitiveRendererCore::~PrimitiveRendererCore() = default;

// Throws before anything is created if the manager or its device is missing. The buffers get their
// full capacity here and never grow, which is why MakeRoom flushes instead.
void PrimitiveRendererCore::Initialize(GraphicsManager* manager)
{
    if (manager == nullptr || manager->GetGraphicsDevice() == nullptr) {
        ZV_THROW(InvalidOperationException("The primitive renderer needs a graphics manager with a device."));
    }
    mManager = manager;
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    mRenderer = device->GetRenderer();
    mVertexBuffer = RefPtr<Driver::IVertexBuffer>(
        device->CreateVertexBuffer(PrimitiveVertexElements, PrimitiveVertexElementCount, MaxVertexCount, nullptr,
                                   DeviceResourceUsage::Dynamic),
        false);
    // With 16-bit indices the largest vertex number is 65535, so MaxVertexCount may not exceed
    // 65536.
    mIndexBuffer = RefPtr<Driver::IIndexBuffer>(
        device->CreateIndexBuffer(MaxIndexCount, nullptr, IndexBufferFormat::Index16, DeviceResourceUsage::Dynamic),
        false);
    // Reserves as much as the device buffers hold, so a full batch fits without the caches
    // growing.
    mVertexCache.Reserve(MaxVertexCount);
    mIndexCache.Reserve(MaxIndexCount);

    const BuiltInEffect effect = {PrimitiveRendererShaderText, PrimitiveRendererShaderTextSize,
                                  PrimitiveRendererEffectBinary, PrimitiveRendererEffectBinarySize};
    ShaderCompileResult result;
    mInternalShader = RefPtr<Driver::IShader>(
        device->CreateShader(effect.GetCode(device->GetGraphicsAPI()), effect.GetCodeSize(device->GetGraphicsAPI()),
                             &result),
        false);
    // A shader object returned together with an error level counts as a failure too, and is
    // dropped before the exception is thrown.
    if (mInternalShader.IsNull() || result.Level == ShaderCompileResultLevel::Error) {
        mInternalShader = nullptr;
        // If creation gave no shader but reported no error, the level is raised so that the
        // exception still carries an error result.
        if (result.Level != ShaderCompileResultLevel::Error) {
            result.Level = ShaderCompileResultLevel::Error;
        }
        ZV_THROW(CompilationException(result));
    }
    // Flush and SetInternalVariables test the pass and these variables for null before using them,
    // so an effect that lacks one of them does not stop the drawing.
    mInternalPass = FirstPassOf(mInternalShader.Get());
    mWorldMatrixVariable = mInternalShader->GetVariableByName("g_worldMatrix");
    mViewProjMatrixVariable = mInternalShader->GetVariableByName("g_viewProjMatrix");
    mTextureVariable = mInternalShader->GetVariableByName("g_texture");
    mPixelStepVariable = mInternalShader->GetVariableByName("g_pixelStep");

    mBltVertexBuffer = RefPtr<Driver::IVertexBuffer>(
        device->CreateVertexBuffer(PrimitiveVertexElements, PrimitiveVertexElementCount, 4, BltQuad,
                                   DeviceResourceUsage::Static),
        false);
}

void PrimitiveRendererCore::SetState(const Matrix& world, const Matrix& viewProj, const Size& viewPixelSize,
                                     bool useInternalShader, int kind, Driver::IShader* shader,
                                     Driver::ITexture* texture)
{
    // Half a pixel as a fraction of the view size: a width of 800 gives 0.5 / 800 = 0.000625. A
    // zero width or height gives 0 instead of a division by zero.
    mPixelStep = Vector4(viewPixelSize.width == 0 ? 0.0f : 0.5f / static_cast<float>(viewPixelSize.width),
                         viewPixelSize.height == 0 ? 0.0f : 0.5f / static_cast<float>(viewPixelSize.height), 0.0f,
                         0.0f);
    mWorldMatrix = world;
    mViewProjMatrix = viewProj;
    mUseInternalShader = useInternalShader;
    mPrimitiveKind = kind;
    mUserShader = shader;
    mTexture = texture;
}

void PrimitiveRendererCore::AddVertex(const Vector3& position, const Vector2& texUV, const ColorF& color)
{
    mVertexCache.Add(MakeVertex(position, texUV, color));
}

// Call this before reading the vertex count or adding anything, because the flush resets both
// caches to empty. A batch may fill a cache exactly; only going past the maximum flushes.
void PrimitiveRendererCore::MakeRoom(int vertexCount, int indexCount)
{
    if (mVertexCache.GetCount() + vertexCount > MaxVertexCount ||
        mIndexCache.GetCount() + indexCount > MaxIndexCount) {
        Flush();
    }
}

void PrimitiveRendererCore::DrawLine(const Vector3& from, const ColorF& fromColor, const Vector3& to,
                                     const ColorF& toColor)
{
    // Room for both ends is claimed at once, so a flush cannot split a line between two batches.
    MakeRoom(2, 0);
    AddVertex(from, Vector2(0.0f, 0.0f), fromColor);
    AddVertex(to, Vector2(0.0f, 0.0f), toColor);
}

void PrimitiveRendererCore::DrawSquare(const SquareData& data)
{
    MakeRoom(4, 6);
    // Taken after MakeRoom, which may have emptied the cache, and before the vertices are added,
    // so it is the number this square's first vertex will get.
    const uint16_t base = static_cast<uint16_t>(mVertexCache.GetCount());
    // Two triangles that share the edge between corners 1 and 3, with the corners numbered around
    // the outline. With 4 vertices already cached the indices are 4, 5, 7 and 7, 5, 6.
    const uint16_t indices[6] = {base,
                                 static_cast<uint16_t>(base + 1),
                                 static_cast<uint16_t>(base + 3),
                                 static_cast<uint16_t>(base + 3),
                                 static_cast<uint16_t>(base + 1),
                                 static_cast<uint16_t>(base + 2)};
    mIndexCache.AddRange(indices, 6);
    PrimitiveVertex vertices[4];
    for (int i = 0; i < 4; ++i) {
        vertices[i] = MakeVertex(data.positions[i], data.texUVs[i], data.colors[i]);
    }
    mVertexCache.AddRange(vertices, 4);
}

// Each square claims its own room, so a long array is split over several batches as needed. A
// count of zero or less draws nothing.
void PrimitiveRendererCore::DrawSquares(const SquareData* squares, int count)
{
    for (int i = 0; i < count; ++i) {
        DrawSquare(squares[i]);
    }
}

// Shared by Flush and Blt, which pass different matrices and textures. Each of them sets the
// values anew before drawing with the internal shader, so neither depends on what the other left
// behind.
void PrimitiveRendererCore::SetInternalVariables(const Matrix& world, const Matrix& viewProj,
                                                 Driver::ITexture* texture)
{
    if (mPixelStepVariable != nullptr) {
        mPixelStepVariable->SetVector(mPixelStep);
    }
    if (mWorldMatrixVariable != nullptr) {
        mWorldMatrixVariable->SetMatrix(world);
    }
    if (mViewProjMatrixVariable != nullptr) {
        mViewProjMatrixVariable->SetMatrix(viewProj);
    }
    if (mTextureVariable != nullptr) {
        mTextureVariable->SetTexture(texture);
    }
}

void PrimitiveRendererCore::Flush()
{
    // Returning here makes repeated flushes harmless and avoids uploading or drawing an empty
    // batch.
    if (mVertexCache.GetCount() == 0) {
        return;
    }
    mVertexBuffer->SetSubData(0, mVertexCache.GetBuffer(), static_cast<size_t>(mVertexCache.GetBufferUsedByteCount()));
    // Lines add no indices, so a batch of lines leaves the index buffer untouched.
    if (mIndexCache.GetCount() > 0) {
        mIndexBuffer->SetSubData(0, mIndexCache.GetBuffer(), static_cast<size_t>(mIndexCache.GetBufferUsedByteCount()));
    }
    // A user shader takes precedence over the internal one, and the whole batch is drawn once for
    // each of its passes. Its variables are not set here, so the matrices and texture given to
    // SetState do not reach it.
    if (mUserShader) {
        ForEachPass(mUserShader.Get(), [this](Driver::IShaderPass* pass) {
            pass->Apply();
            DrawBatch();
        });
    } else {
        if (mUseInternalShader) {
            // Without a texture the manager's dummy texture is bound, so the same shader serves
            // untextured geometry.
            Driver::ITexture* texture = mTexture ? mTexture.Get() : mManager->GetDummyTexture();
            SetInternalVariables(mWorldMatrix, mViewProjMatrix, texture);
            if (mInternalPass != nullptr) {
                mInternalPass->Apply();
            }
        }
        // With neither a user shader nor the internal one, the batch is drawn with the pass that
        // is already applied on the device.
        DrawBatch();
    }
    // Cleared only after the last pass, since DrawBatch takes its primitive counts from the
    // caches.
    mVertexCache.Clear();
    mIndexCache.Clear();
}

// The kind is read when the batch is drawn, so one batch cannot mix lines and squares. Two squares
// give 12 indices and thus 4 triangles; 6 line vertices give 3 lines.
void PrimitiveRendererCore::DrawBatch()
{
    if (mPrimitiveKind == KindTriangles) {
        mRenderer->DrawPrimitiveIndexed(mVertexBuffer.Get(), mIndexBuffer.Get(), PrimitiveType::TriangleList, 0,
                                        mIndexCache.GetCount() / 3);
    } else {
        mRenderer->DrawPrimitive(mVertexBuffer.Get(), PrimitiveType::LineList, 0, mVertexCache.GetCount() / 2);
    }
}

void PrimitiveRendererCore::Blt(Driver::ITexture* source, Driver::ITexture* destination, const Matrix& transform,
                                Driver::IShader* shader)
{
    // Holding a reference keeps the old target alive while another one is bound, so it can be
    // restored at the end.
    const RefPtr<Driver::ITexture> previousTarget(mRenderer->GetRenderTarget(0), true);
    mRenderer->SetRenderTarget(0, destination);
    Driver::IShader* drawing = shader;
    // The source is bound only for the internal shader; a caller's shader must already have its
    // texture set. The transform takes the place of the world matrix, and the identity leaves the
    // quad in clip space.
    if (drawing == nullptr) {
        SetInternalVariables(transform, Matrix::Identity, source);
        drawing = mInternalShader.Get();
    }
    ForEachPass(drawing, [this](Driver::IShaderPass* pass) {
        pass->Apply();
        // In a strip the first three vertices form one triangle and the fourth adds another, so
        // the 4 vertices of BltQuad make 2 primitives.
        mRenderer->DrawPrimitive(mBltVertexBuffer.Get(), PrimitiveType::TriangleStrip, 0, 2);
    });
    mRenderer->SetRenderTarget(0, previousTarget.Get());
}

}  // namespace detail
}  // namespace zv
