/*
 * Gives a scene node its materials, render states and way of drawing. Render applies the states
 * and hands each subset to the current rendering pass; DrawSubsetWithShader loads the shader's
 * parameters and pass, then draws the subset or a whole batch. The material list is either the
 * node's own or one shared through the manager. The colour, tone and shader setters reach it
 * through GetOwnMainMaterial, which first copies a shared list, so that a change to one node does
 * not show on the others.
 */
#include "Scene/VisualNode.h"

#include "Base/Exception.h"
#include "Graphics/RenderingContext.h"
#include "Math/Math.h"
#include "Scene/GraphicsFrameReport.h"
#include "Scene/Light.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/NodeBatch.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneGraphRenderingContext.h"

#include <algorithm>

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(VisualNode, SceneNode);

namespace {

// Colours keep 8-bit precision: each channel goes through a byte, after a
// clamp so that values outside 0 to 1 saturate instead of wrapping.
ColorF ThroughBytes(const ColorF& color)
{
    ColorF clamped(Math::Clamp(color.r, 0.0f, 1.0f), Math::Clamp(color.g, 0.0f, 1.0f),
                   Math::Clamp(color.b, 0.0f, 1.0f), Math::Clamp(color.a, 0.0f, 1.0f));
    return ColorF(clamped.ToColor());
}

// Left without a square root, as squares sort in the same order. The distance stored in a light is
// therefore the square: 25 for a light 5 units away.
float SquaredDistance(const Vector3& a, const Vector3& b)
{
    float x = a.X - b.X;
    float y = a.Y - b.Y;
    float z = a.Z - b.Z;
    return x * x + y * y + z * z;
}

}  // namespace

// The list exists from the start, so methods can use it without a null test; its materials come
// with Initialize.
VisualNode::VisualNode() : mMaterialList(NewObject<MaterialList2>()) {}

VisualNode::~VisualNode()
{
    // Letting the member's destructor drop a shared list would not tell the manager. It has to
    // happen here, while the base class still knows the manager.
    if (mMaterialListShared) {
        ReplaceMaterialList(RefPtr<MaterialList2>(), false);
    }
}

void VisualNode::Initialize(SceneGraph* owner, int subsetCount)
{
    if (subsetCount < 0) {
        ZV_THROW(ArgumentException("A negative subset count: %d.", subsetCount));
    }
    // Throws for a null owner, before the material list is touched.
    SceneNode::Initialize(owner);
    mMaterialList->Initialize(subsetCount, true);
    mSubsetCount = subsetCount;
}

void VisualNode::UpdateTransformHierarchy(SceneNode* parent, float elapsedTime)
{
    // A shared list is made with its records and never changed: changing
    // it would have given the node a copy of its own.
    if (!mMaterialListShared) {
        mMaterialList->UpdateMaterialInstances();
    }
    SceneNode::UpdateTransformHierarchy(parent, elapsedTime);
}

void VisualNode::CollectRenderingNodes(Camera* camera, Array<VisualNode*>* renderingNodes, Array<Light*>* lights)
{
    // Returning before the base call leaves out the children as well: an invisible node hides
    // everything below it. A visible one is listed ahead of its children.
    if (!IsVisible()) {
        return;
    }
    if (renderingNodes != nullptr) {
        renderingNodes->Add(this);
    }
    SceneNode::CollectRenderingNodes(camera, renderingNodes, lights);
}

void VisualNode::UpdateAffectLights(Array<Light*>& lights, int maxCount)
{
    if (maxCount < 0) {
        ZV_THROW(ArgumentException("A negative light count: %d.", maxCount));
    }
    // Checked for the whole list first, as the loop and the sort below use each light without a
    // test.
    if (lights.Contains(nullptr)) {
        ZV_THROW(ArgumentException("The light list holds a null light."));
    }
    const Vector3& position = GetMatrix().GetPosition();
    for (Light* light : lights) {
        // The distance is written into the light itself, so it holds for this node only until
        // another node is handled. The caller's array is also reordered.
        light->SetDistance(SquaredDistance(light->GetMatrix().GetPosition(), position));
    }
    // A lower priority value goes first, however far the light is; distance decides only between
    // equal priorities. Lights equal in both keep the order they came in.
    std::stable_sort(lights.begin(), lights.end(), [](const Light* a, const Light* b) {
        if (a->GetPriority() != b->GetPriority()) {
            return a->GetPriority() < b->GetPriority();
        }
        return a->GetDistance() < b->GetDistance();
    });
    // The result has maxCount entries whatever the number of lights: two lights with a maxCount of
    // 3 give both lights and then a null.
    mAffectLights.Resize(maxCount);
    int taken = std::min(lights.GetCount(), maxCount);
    for (int i = 0; i < maxCount; ++i) {
        mAffectLights.GetAt(i) = i < taken ? lights.GetAt(i) : nullptr;
    }
}

void VisualNode::DrawSubsetWithShader(SceneGraphRenderingContext* context, int subsetIndex, MMEShader* shader,
                                      ShaderPass* pass)
{
    if (shader != nullptr) {
        shader->UpdateSubsetParams(mMaterialList->GetMaterialInstance(subsetIndex));
    }
    if (pass != nullptr) {
        GetCheckedRenderingContext(context)->SetShaderPass(pass);
    }
    // The first node of a batch draws the squares of all of them.
    const detail::NodeBatch* batch = context != nullptr ? context->GetNodeBatch() : nullptr;
    if (batch != nullptr && batch->GetLeader() == this) {
        // The shader parameters loaded above come from this node's material and serve the whole
        // batch.
        GetCheckedRenderingContext(context)->DrawSquares(*batch, batch->GetCount());
        return;
    }
    DrawSubset(context, subsetIndex);
}

void VisualNode::OnPrepareShader(MMEShader*) {}

void VisualNode::RenderSubsets(SceneGraphRenderingContext* context)
{
    if (context == nullptr || context->GetCurrentPass() == nullptr) {
        ZV_THROW(InvalidOperationException("A visual node renders only through a current rendering pass."));
    }
    RenderingPass* pass = context->GetCurrentPass();
    for (int i = 0; i < mSubsetCount; ++i) {
        pass->RenderSubset(context, this, i);
    }
}

// Draws nothing by default; a derived class with something to show overrides it.
void VisualNode::DrawSubset(SceneGraphRenderingContext*, int) {}

// By default a node offers no square to a batch. A class that returns true must fill the square
// whenever the pointer is not null.
bool VisualNode::GetBatchSquare(int, detail::SquareData*) const
{
    return false;
}

void VisualNode::Render(SceneGraphRenderingContext* context)
{
    RenderingContext* renderingContext = GetCheckedRenderingContext(context);
    // The reset clears what the node drawn before left behind, so it has to precede this node's
    // own states.
    renderingContext->ResetStates();
    renderingContext->SetBlendMode(mRenderState.blendMode);
    renderingContext->SetCulling(mRenderState.cullingMode);
    renderingContext->SetDepthTestEnabled(mRenderState.depthTestEnabled);
    renderingContext->SetDepthWriteEnabled(mRenderState.depthWriteEnabled);
    RenderSubsets(context);
    // Counts once per rendered node, whatever the number of subsets.
    CountDraw();
}

void VisualNode::CountDraw()
{
    if (SceneGraphManager* manager = GetManager()) {
        if (GraphicsFrameReport* diagnostics = manager->GetDiagnostics()) {
            diagnostics->IncreaseGraphicsDrawCount();
        }
    }
}

RenderingContext* VisualNode::GetCheckedRenderingContext(SceneGraphRenderingContext* context)
{
    if (context == nullptr || context->GetRenderingContext() == nullptr) {
        ZV_THROW(InvalidOperationException("A visual node draws only through a rendering context."));
    }
    return context->GetRenderingContext();
}

// Asking for the list is enough to end the sharing, even if the caller only reads. The copy
// belongs to this node, and a pointer to the former list no longer leads to what the node draws
// with.
MaterialList2* VisualNode::GetMaterialList()
{
    if (mMaterialListShared) {
        ReplaceMaterialList(mMaterialList->Clone(), false);
    }
    return mMaterialList.Get();
}

void VisualNode::ShareMaterialList(MaterialList2* shared)
{
    // The subset loop runs to mSubsetCount, so a list of another length would not fit it.
    if (shared == nullptr || shared->GetCount() != mSubsetCount) {
        ZV_THROW(ArgumentException("A shared material list of another subset count."));
    }
    // Taking the same list again changes nothing, so the reference count stays as it is.
    if (shared != mMaterialList.Get()) {
        ReplaceMaterialList(RefPtr<MaterialList2>(shared, true), true);
    }
}

// A shared list that no node draws with any more goes at once, with the
// textures it holds.
void VisualNode::ReplaceMaterialList(const RefPtr<MaterialList2>& list, bool shared)
{
    // Keeps the former list alive while the members change, as its texture still has to be read
    // below.
    RefPtr<MaterialList2> previous = mMaterialList;
    const bool previousShared = mMaterialListShared;
    mMaterialList = list;
    mMaterialListShared = shared;
    // A list of the node's own is not known to the manager and simply goes with the local
    // reference.
    if (!previousShared || GetManager() == nullptr) {
        return;
    }
    const MaterialList2* left = previous.Get();
    // The manager files shared lists by texture, so the key is read while the list surely exists.
    Texture* texture = left->GetCount() > 0 && left->GetAt(0) != nullptr ? left->GetAt(0)->GetTexture() : nullptr;
    // Dropped before the call: the manager removes the list only when its own reference is the
    // last. From here on the plain pointer serves as an address to compare and must not be
    // followed.
    previous = nullptr;
    GetManager()->ReleaseSharedSpriteMaterials(texture, left);
}

void VisualNode::SetOpacity(float opacity) { GetOwnMainMaterial()->SetOpacity(opacity); }

void VisualNode::SetColorScale(const ColorF& color, int)
{
    GetOwnMainMaterial()->SetColorScale(ThroughBytes(color));
}

void VisualNode::SetColorScale(float r, float g, float b, float a) { SetColorScale(ColorF(r, g, b, a), -1); }

// Already of 8-bit precision: a second trip through bytes would truncate
// n / 255 to n - 1 for many n.
void VisualNode::SetColorScale(const Color& color) { GetOwnMainMaterial()->SetColorScale(ColorF(color)); }

void VisualNode::SetColorScale(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { SetColorScale(Color(r, g, b, a)); }

void VisualNode::SetBlendColor(const ColorF& color) { GetOwnMainMaterial()->SetBlendColor(ThroughBytes(color)); }

void VisualNode::SetTone(const ToneF& tone) { GetOwnMainMaterial()->SetTone(tone); }

void VisualNode::SetShader(Shader* shader) { GetOwnMainMaterial()->SetShader(shader); }

Shader* VisualNode::GetShader() const { return GetCheckedMainMaterial()->GetShader(); }

Material2* VisualNode::GetCheckedMainMaterial() const
{
    Material2* main = mMaterialList->GetMainMaterial();
    if (main == nullptr) {
        ZV_THROW(InvalidOperationException("The visual node has no main material before Initialize."));
    }
    return main;
}

Material2* VisualNode::GetOwnMainMaterial()
{
    // Checked before the list is asked for, so that a node without a main material throws without
    // first copying a shared list.
    GetCheckedMainMaterial();
    return GetMaterialList()->GetMainMaterial();
}

}  // namespace zv
