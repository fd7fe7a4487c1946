/*
 * Gathers nodes that can share one draw and writes their squares one after another into the
 * caller's array. The caller asks Accepts, calls Start when the key differs and then Add, which
 * checks nothing itself. The key carries what the nodes must have in common: effect, technique,
 * render state and a material that draws alike.
 */
#include "Scene/NodeBatch.h"

#include "Math/Matrix.h"
#include "Scene/Material2.h"
#include "Scene/MaterialInstance.h"
#include "Scene/MmdMaterial.h"

namespace zv {
namespace detail {

namespace {

// A state added to the record has to be compared here too, or nodes that differ in it would be
// drawn with the leader's.
bool SameState(const VisualNode::RenderStateRecord& a, const VisualNode::RenderStateRecord& b)
{
    return a.blendMode == b.blendMode && a.cullingMode == b.cullingMode && a.depthTestEnabled == b.depthTestEnabled &&
           a.depthWriteEnabled == b.depthWriteEnabled;
}

bool SameMmdValues(const MmdMaterial& a, const MmdMaterial& b)
{
    return a.GetDiffuse() == b.GetDiffuse() && a.GetAmbient() == b.GetAmbient() &&
           a.GetSpecular() == b.GetSpecular() && a.GetEmissive() == b.GetEmissive() && a.GetPower() == b.GetPower() &&
           a.GetToonColor() == b.GetToonColor() && a.GetEdgeColor() == b.GetEdgeColor() &&
           a.GetToonTexture() == b.GetToonTexture() && a.GetSphereTexture() == b.GetSphereTexture();
}

// The position as the effect would place it: (p, 1) x world, the terms
// summed in the order of the effects' vertex shaders, so that the batch
// lands on the pixels the node alone would.
Vector3 Place(const Vector3& p, const Matrix& m)
{
    // Row vector times matrix, with the translation in the fourth row: (1, 0, 0) with an otherwise
    // identity matrix and m41 = 5 gives (6, 0, 0).
    return Vector3(p.X * m.m11 + p.Y * m.m21 + p.Z * m.m31 + m.m41, p.X * m.m12 + p.Y * m.m22 + p.Z * m.m32 + m.m42,
                   p.X * m.m13 + p.Y * m.m23 + p.Z * m.m33 + m.m43);
}

}  // namespace

// Compares the combined values first and then the owners' own ones, so two separate materials with
// equal contents still match. Textures and shaders match only as the same object.
bool DrawAlike(const MaterialInstance& a, const MaterialInstance& b)
{
    if (!(a.colorScale == b.colorScale) || !(a.blendColor == b.blendColor) || !(a.tone == b.tone) ||
        a.shader != b.shader) {
        return false;
    }
    const Material2* x = a.m_owner;
    const Material2* y = b.m_owner;
    // Also true when both are null, so the null test below catches exactly one missing owner.
    if (x == y) {
        return true;
    }
    if (x == nullptr || y == nullptr || x->GetMaterialTypeId() != y->GetMaterialTypeId() ||
        x->GetTexture() != y->GetTexture() || x->GetUVTransform() != y->GetUVTransform()) {
        return false;
    }
    if (x->GetMaterialTypeId() == MmdMaterialTypeId) {
        return SameMmdValues(*static_cast<const MmdMaterial*>(x), *static_cast<const MmdMaterial*>(y));
    }
    return true;
}

// Two null materials do not match, as nothing shows that they draw alike.
bool NodeBatch::Accepts(const Key& key) const
{
    return !mNodes.empty() && key.effect == mKey.effect && key.technique == mKey.technique &&
           key.transformed == mKey.transformed && SameState(key.state, mKey.state) && key.material != nullptr &&
           mKey.material != nullptr && DrawAlike(*key.material, *mKey.material);
}

// Leaves the batch empty, and Accepts refuses until the first Add.
void NodeBatch::Start(const Key& key)
{
    Clear();
    mKey = key;
}

void NodeBatch::Add(VisualNode* node) { mNodes.push_back(node); }

// Can write the batch in portions: first 10 and count 5 put nodes 10 to 14 into out[0] to out[4].
// The range must lie within the batch, and out needs room for count squares.
void NodeBatch::WriteSquares(int first, int count, SquareData* out) const
{
    for (int i = 0; i < count; ++i) {
        const VisualNode* node = mNodes[static_cast<size_t>(first + i)];
        SquareData& square = out[i];
        node->GetBatchSquare(0, &square);
        if (mKey.transformed) {
            const Matrix& world = node->GetMatrix();
            for (Vector3& position : square.positions) {
                position = Place(position, world);
            }
        }
    }
}

void NodeBatch::Clear()
{
    mNodes.clear();
    // Resetting the key too leaves no pointers to an effect or material of a finished batch.
    mKey = Key();
}

}  // namespace detail
}  // namespace zv
