/*
 * Feeds the variables of an effect with values from the scene and picks the technique to draw
 * with. Create compiles the text and lets the builder fill the records, each of which ties a
 * shader variable to a kind. The Update methods then walk those records at different rates: scene,
 * camera, node and subset, each writing the kinds it knows and leaving the others alone. A
 * variable therefore keeps its last value until the method responsible for it runs again.
 * World-dependent matrices come from one rule table, which also decides whether nodes can be
 * batched.
 */
#include "Scene/MME/MMEShader.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Graphics/Texture2D.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"
#include "Scene/Camera.h"
#include "Scene/Light.h"
#include "Scene/MME/MMEShaderBuilder.h"
#include "Scene/MME/MMEShaderErrorInfo.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MME/MMEVariableKind.h"
#include "Scene/MMESceneParams.h"
#include "Scene/MaterialInstance.h"
#include "Scene/Material2.h"
#include "Scene/MmdMaterial.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneNode.h"
#include "Graphics/GraphicsManager.h"

#include <algorithm>

namespace zv {

namespace {

namespace Kind = MMEVariableKind;

// Records with this name take their values from the node being drawn, in UpdateNodeParams, and are
// left out of the scene-wide name search.
constexpr const char* SelfObjectName = "(self)";
constexpr const char* OffscreenOwnerName = "(OffscreenOwner)";

// Pairs a kind with the getter that supplies its matrix, so one lookup replaces a switch over
// every matrix. A new matrix of this sort needs just a new row in its table.
template<typename T>
struct MatrixSource
{
    int32_t kind;
    const Matrix& (T::*get)() const;
};

// The camera's own matrices, by kind.
constexpr MatrixSource<Camera> CameraMatrices[] = {
    {Kind::View, &Camera::GetViewMatrix},
    {Kind::Projection, &Camera::GetProjectionMatrix},
    {Kind::ViewProjection, &Camera::GetViewProjectionMatrix},
    {Kind::ViewInverse, &Camera::GetViewMatrixI},
    {Kind::ProjectionInverse, &Camera::GetProjectionMatrixI},
    {Kind::ViewProjectionInverse, &Camera::GetViewProjectionMatrixI},
    {Kind::ViewTranspose, &Camera::GetViewMatrixT},
    {Kind::ProjectionTranspose, &Camera::GetProjectionMatrixT},
    {Kind::ViewProjectionTranspose, &Camera::GetViewProjectionMatrixT},
    {Kind::ViewInverseTranspose, &Camera::GetViewMatrixIT},
    {Kind::ProjectionInverseTranspose, &Camera::GetProjectionMatrixIT},
    {Kind::ViewProjectionInverseTranspose, &Camera::GetViewProjectionMatrixIT},
};

// Light 0's matrices that do not involve the world, by kind.
constexpr MatrixSource<Light> LightMatrices[] = {
    {Kind::LightView, &Light::GetViewMatrix},
    {Kind::LightProjection, &Light::GetProjectionMatrix},
    {Kind::LightViewProjection, &Light::GetViewProjectionMatrix},
    {Kind::LightViewInverse, &Light::GetViewMatrixI},
    {Kind::LightProjectionInverse, &Light::GetProjectionMatrixI},
    {Kind::LightViewProjectionInverse, &Light::GetViewProjectionMatrixI},
    {Kind::LightViewTranspose, &Light::GetViewMatrixT},
    {Kind::LightProjectionTranspose, &Light::GetProjectionMatrixT},
    {Kind::LightViewProjectionTranspose, &Light::GetViewProjectionMatrixT},
    {Kind::LightViewInverseTranspose, &Light::GetViewMatrixIT},
    {Kind::LightProjectionInverseTranspose, &Light::GetProjectionMatrixIT},
    {Kind::LightViewProjectionInverseTranspose, &Light::GetViewProjectionMatrixIT},
};

// Null means that the kind is not in the table, which callers use to move on to their other cases.
// The result points into the constant table and stays valid.
template<typename T, size_t N>
const MatrixSource<T>* FindSource(const MatrixSource<T> (&sources)[N], int32_t kind)
{
    for (const MatrixSource<T>& source : sources) {
        if (source.kind == kind) {
            return &source;
        }
    }
    return nullptr;
}

// How a world-dependent kind is made: the factor after W, then whether
// the product is inverted and transposed.
enum class Factor
{
    None,
    View,
    ViewProjection,
    LightView,
    LightViewProjection,
};

// One row describes one matrix: the world times the factor, then inverted, then transposed, as the
// flags ask. WorldViewInverse, for example, is the inverse of world times view.
struct NodeMatrixRule
{
    int32_t kind;
    Factor factor;
    bool inverse;
    bool transpose;
};

// ComputeNodeMatrix and IsNodeMatrixKind both read this table, so a kind added here is computed
// and also counted as world-dependent for batching.
constexpr NodeMatrixRule NodeMatrixRules[] = {
    {Kind::World, Factor::None, false, false},
    {Kind::WorldView, Factor::View, false, false},
    {Kind::WorldViewProjection, Factor::ViewProjection, false, false},
    {Kind::LightWorldView, Factor::LightView, false, false},
    {Kind::LightWorldViewProjection, Factor::LightViewProjection, false, false},
    {Kind::WorldInverse, Factor::None, true, false},
    {Kind::WorldViewInverse, Factor::View, true, false},
    {Kind::WorldViewProjectionInverse, Factor::ViewProjection, true, false},
    {Kind::LightWorldViewInverse, Factor::LightView, true, false},
    {Kind::LightWorldViewProjectionInverse, Factor::LightViewProjection, true, false},
    {Kind::WorldTranspose, Factor::None, false, true},
    {Kind::WorldViewTranspose, Factor::View, false, true},
    {Kind::WorldViewProjectionTranspose, Factor::ViewProjection, false, true},
    {Kind::LightWorldViewTranspose, Factor::LightView, false, true},
    {Kind::LightWorldViewProjectionTranspose, Factor::LightViewProjection, false, true},
    {Kind::WorldInverseTranspose, Factor::None, true, true},
    {Kind::WorldViewInverseTranspose, Factor::View, true, true},
    {Kind::WorldViewProjectionInverseTranspose, Factor::ViewProjection, true, true},
    {Kind::LightWorldViewInverseTranspose, Factor::LightView, true, true},
    {Kind::LightWorldViewProjectionInverseTranspose, Factor::LightViewProjection, true, true},
};

// The matrices made from the node's world matrix.
bool IsNodeMatrixKind(int32_t kind)
{
    for (const NodeMatrixRule& rule : NodeMatrixRules) {
        if (rule.kind == kind) {
            return true;
        }
    }
    return false;
}

// Null for a missing list, an index out of range or an empty entry, so callers need one test for
// all three.
Light* LightAt(Array<Light*>* lights, int32_t index)
{
    return lights != nullptr && index >= 0 && index < lights->GetCount() ? lights->GetAt(index) : nullptr;
}

Vector4 TranslationRow(const Matrix& m)
{
    // The translation is in the fourth row, as vectors multiply from the left. The w comes from
    // m44, which is 1 for an ordinary affine matrix.
    return Vector4(m.m41, m.m42, m.m43, m.m44);
}

// A light's colour or vector for the light kinds; zero without a light.
Vector4 LightVector(Light* light, int32_t kind)
{
    if (light == nullptr) {
        return Vector4();
    }
    switch (kind) {
    case Kind::LightDiffuse:
        return light->GetDiffuse().ToVector4();
    case Kind::LightAmbient:
        return light->GetAmbient().ToVector4();
    case Kind::LightSpecular:
        return light->GetSpecular().ToVector4();
    case Kind::LightPosition: {
        const Vector3& position = light->GetPosition();
        // The w is 0 here, unlike the 1 that TranslationRow gives for a control object's position.
        return Vector4(position.X, position.Y, position.Z, 0.0f);
    }
    case Kind::LightDirection:
        return light->GetDirection();
    default:
        return Vector4();
    }
}

// Has to name the same kinds as the switch in LightVector; a kind listed here without a case there
// would reach the effect as zero.
bool IsLightVectorKind(int32_t kind)
{
    return kind == Kind::LightDiffuse || kind == Kind::LightAmbient || kind == Kind::LightSpecular ||
           kind == Kind::LightPosition || kind == Kind::LightDirection;
}

}  // namespace

// Registers the shader with its manager. The destructor undoes this, so the manager is held for
// the shader's whole life.
MMEShader::MMEShader(SceneGraphManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("An effect shader needs its scene-graph manager."));
    }
    mManager = RefPtr<SceneGraphManager>(manager, true);
    mManager->AddShader(this);
}

MMEShader::~MMEShader()
{
    // The lists of records are emptied before mRecords. RemoveShader can still be called at the
    // end, because the mManager member is released after this body.
    mMMETechniques.Clear();
    mControlObjects.Clear();
    mMMEVariables.Clear();
    mRecords.clear();
    mManager->RemoveShader(this);
}

// Compiles the text first and then lets the builder attach techniques and records to the finished
// shader. Bad arguments and an unsupported control object throw, while script errors are
// collected, logged as warnings and do not stop the creation.
RefPtr<MMEShader> MMEShader::Create(const char* code, int32_t length, MMEShaderErrorInfo* errors,
                                    SceneGraphManager* manager)
{
    if (code == nullptr || length < 0) {
        ZV_THROW(ArgumentException("An effect text of %d bytes at %p.", static_cast<int>(length),
                                   static_cast<const void*>(code)));
    }
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("An effect shader needs its scene-graph manager."));
    }
    const String text(code, length);
    auto shader = NewObject<MMEShader>(manager);
    shader->Initialize(manager->GetGraphicsManager(), text.c_str(), length);
    MMEShaderErrorInfo localErrors;
    MMEShaderErrorInfo* target = errors != nullptr ? errors : &localErrors;
    // The caller's collector may already hold errors. With three of them the log loop below starts
    // at index 3, so old entries are not logged again.
    const int firstError = target->GetCount();
    MMEShaderBuilder::Build(manager, shader.Get(), target);
    // Such an owner would stop every later scene render: refused here.
    for (MMEShaderVariable* record : shader->mControlObjects) {
        if (record->objectName == OffscreenOwnerName) {
            ZV_THROW(NotImplementedException("The control object \"(OffscreenOwner)\" is not supported."));
        }
    }
    for (int i = firstError; i < target->GetCount(); ++i) {
        const MMEShaderErrorInfo::Entry& entry = target->GetErrors()[i];
        Logger::WriteLine(Logger::Warning, "Effect script error %d: %s", static_cast<int>(entry.code),
                          entry.message.c_str());
    }
    return shader;
}

// Writes the values that are the same for every node: times, mouse state and control objects found
// by name. The given manager is searched for those objects, or the shader's own when it is null.
void MMEShader::UpdateSceneParams(const MMESceneParams& params, SceneGraphManager* manager)
{
    SceneGraphManager* nodes = manager != nullptr ? manager : mManager.Get();
    for (MMEShaderVariable* record : mMMEVariables) {
        if (record->isLightArray) {
            continue;
        }
        ShaderVariable* variable = record->variable;
        switch (record->kind) {
        case Kind::Time:
            variable->SetFloat(params.time);
            break;
        case Kind::ElapsedTime:
            variable->SetFloat(params.elapsedTime);
            break;
        case Kind::MousePosition:
            variable->SetVector(params.mousePosition);
            break;
        case Kind::LeftMouseDown:
            variable->SetVector(params.leftMouseDown);
            break;
        case Kind::MiddleMouseDown:
            variable->SetVector(params.middleMouseDown);
            break;
        case Kind::RightMouseDown:
            variable->SetVector(params.rightMouseDown);
            break;
        default:
            // The node itself fills "(self)"; Create refuses the offscreen
            // owner.
            if (IsMMEControlObjectKind(record->kind) && record->objectName != SelfObjectName &&
                record->objectName != OffscreenOwnerName) {
                // The search may find nothing. The null then turns a visibility variable to false
                // and leaves other kinds unchanged.
                SetControlObjectParam(record, nodes->FindNodeFirst(record->objectName));
            }
            break;
        }
    }
}

// Writes what depends on the camera and the view size alone. Products with the world are left to
// UpdateNodeParams. Without a camera all variables keep their values, the viewport size included.
void MMEShader::UpdateCameraParams(Camera* camera, float viewWidth, float viewHeight)
{
    if (camera == nullptr) {
        return;
    }
    for (MMEShaderVariable* record : mMMEVariables) {
        if (const MatrixSource<Camera>* source = FindSource(CameraMatrices, record->kind)) {
            record->variable->SetMatrix((camera->*source->get)());
            continue;
        }
        switch (record->kind) {
        case Kind::CameraPosition: {
            const Vector3& position = camera->GetPosition();
            record->variable->SetVector(Vector4(position.X, position.Y, position.Z, 0.0f));
            break;
        }
        case Kind::CameraDirection:
            record->variable->SetVector(camera->GetDirection());
            break;
        case Kind::ViewportPixelSize:
            record->variable->SetVector(Vector4(viewWidth, viewHeight, 0.0f, 0.0f));
            break;
        default:
            break;
        }
    }
}

// Tells how nodes drawn with this effect may be merged. An effect that reads just ViewProjection
// gives Untransformed, as nothing depends on the node. One that also reads World gives
// PositionsOnCpu, provided the world does nothing but place positions. WorldViewProjection,
// "(self)" or any light record gives None, since its value belongs to a single node.
MMEShader::NodeBatching MMEShader::GetNodeBatching() const
{
    bool readsWorld = false;
    for (const MMEShaderVariable* record : mMMEVariables) {
        if ((IsMMEControlObjectKind(record->kind) && record->objectName == SelfObjectName) || record->lightCount > 0 ||
            (IsNodeMatrixKind(record->kind) && record->kind != Kind::World)) {
            return NodeBatching::None;
        }
        // World alone does not settle the answer, as a later record can still force None; it is
        // judged after the loop.
        readsWorld = readsWorld || record->kind == Kind::World;
    }
    if (!readsWorld) {
        return NodeBatching::Untransformed;
    }
    return mWorldPlacesPositionsOnly ? NodeBatching::PositionsOnCpu : NodeBatching::None;
}

// Uses the node's own matrix as the world. The identity for a null node has no effect on the World
// variable, which is written just for a real node.
void MMEShader::UpdateNodeParams(SceneNode* node, Camera* camera, Array<Light*>* lights)
{
    UpdateNodeParams(node, camera, lights, node != nullptr ? node->GetMatrix() : Matrix::Identity);
}

// The given world replaces the node's matrix for the plain World kind alone. The combined kinds
// are still computed from the node's GetMatrix, so a caller that passes another world, for a batch
// say, must use an effect that reads no combined kind. GetNodeBatching returns None for those.
void MMEShader::UpdateNodeParams(SceneNode* node, Camera* camera, Array<Light*>* lights, const Matrix& world)
{
    for (MMEShaderVariable* record : mMMEVariables) {
        if (IsMMEControlObjectKind(record->kind)) {
            if (record->objectName == SelfObjectName) {
                SetControlObjectParam(record, node);
            }
        } else if (record->lightCount > 0) {
            UpdateLightParams(record, node, camera, lights);
        } else if (record->kind == Kind::World && node != nullptr) {
            record->variable->SetMatrix(world);
        } else if (record->kind >= Kind::World && record->kind <= Kind::LightWorldViewProjectionInverseTranspose) {
            Matrix matrix = Matrix::Identity;
            // False means that the kind has no rule or that the node, camera or light is missing.
            // The variable then keeps its value, so a kind in this range that another method fills
            // is not overwritten.
            if (ComputeNodeMatrix(node, camera, lights, record->kind, 0, &matrix)) {
                record->variable->SetMatrix(matrix);
            }
        }
    }
}

void MMEShader::UpdateLightParams(MMEShaderVariable* record, SceneNode* node, Camera* camera, Array<Light*>* lights)
{
    // Without a first light the variable keeps what the last node gave it.
    Light* first = LightAt(lights, 0);
    if (first == nullptr) {
        return;
    }
    ShaderVariable* variable = record->variable;
    // These matrices do not involve the node, so they come ready-made from light 0.
    if (const MatrixSource<Light>* source = FindSource(LightMatrices, record->kind)) {
        variable->SetMatrix((first->*source->get)());
        return;
    }
    // The local arrays below hold MaxLights elements, so a longer array in the effect gets values
    // for its first MaxLights entries.
    const int count = std::min(record->lightCount, static_cast<int32_t>(MaxLights));
    if (IsLightVectorKind(record->kind)) {
        if (!record->isLightArray) {
            variable->SetVector(LightVector(first, record->kind));
            return;
        }
        Vector4 vectors[MaxLights];
        for (int i = 0; i < count; ++i) {
            // Missing lights give zero vectors: with two lights and a count of 4, elements 2 and 3
            // are zero. An effect that adds up its lights gets nothing from them.
            vectors[i] = LightVector(LightAt(lights, i), record->kind);
        }
        variable->SetVectorArray(vectors, count);
        return;
    }
    if (!record->isLightArray) {
        Matrix matrix = Matrix::Identity;
        // The result is ignored on purpose of the default: when the matrix can't be computed, the
        // identity is written, whereas UpdateNodeParams would keep the old value.
        ComputeNodeMatrix(node, camera, lights, record->kind, 0, &matrix);
        variable->SetMatrix(matrix);
        return;
    }
    // The identities are what a missing light leaves in its element. The list has four of them, so
    // it has to grow together with MaxLights.
    Matrix matrices[MaxLights] = {Matrix::Identity, Matrix::Identity, Matrix::Identity, Matrix::Identity};
    for (int i = 0; i < count; ++i) {
        ComputeNodeMatrix(node, camera, lights, record->kind, i, &matrices[i]);
    }
    variable->SetMatrixArray(matrices, count);
}

// Builds the matrix of a world-dependent kind from its rule. On false the output is untouched, and
// callers rely on this to keep the identity they put there. For LightWorldViewInverseTranspose the
// world is multiplied by the light's view, then inverted, then transposed.
bool MMEShader::ComputeNodeMatrix(SceneNode* node, Camera* camera, Array<Light*>* lights, int32_t kind,
                                  int32_t lightIndex, Matrix* matrix) const
{
    if (node == nullptr || matrix == nullptr) {
        return false;
    }
    const NodeMatrixRule* rule = nullptr;
    for (const NodeMatrixRule& candidate : NodeMatrixRules) {
        if (candidate.kind == kind) {
            rule = &candidate;
            break;
        }
    }
    if (rule == nullptr) {
        return false;
    }
    Matrix result = node->GetMatrix();
    Light* light = LightAt(lights, lightIndex);
    switch (rule->factor) {
    case Factor::None:
        break;
    case Factor::View:
    case Factor::ViewProjection:
        if (camera == nullptr) {
            return false;
        }
        // The world stands on the left, so a vertex goes through the world first and the camera
        // after it.
        result = result * (rule->factor == Factor::View ? camera->GetViewMatrix() : camera->GetViewProjectionMatrix());
        break;
    case Factor::LightView:
    case Factor::LightViewProjection:
        // Tested in this case and not at the top, because kinds without a light factor must work
        // in a scene without lights.
        if (light == nullptr) {
            return false;
        }
        result =
            result * (rule->factor == Factor::LightView ? light->GetViewMatrix() : light->GetViewProjectionMatrix());
        break;
    }
    if (rule->inverse) {
        result = Matrix::Inverse(result);
    }
    if (rule->transpose) {
        result = Matrix::Transpose(result);
    }
    *matrix = result;
    return true;
}

// Writes one property of a scene object into the record's variable. It serves both objects found
// by name and the node being drawn. The frame and morph kinds also need the record's itemName to
// pick the part of the object.
void MMEShader::SetControlObjectParam(MMEShaderVariable* record, IMMESceneObject* object)
{
    if (record == nullptr) {
        ZV_THROW(ArgumentException());
    }
    ShaderVariable* variable = record->variable;
    if (object == nullptr) {
        // Visibility is the one property with a meaning for a missing object, so effects can use
        // it to test whether the object is there.
        if (record->kind == Kind::ControlObjectVisible) {
            variable->SetBool(false);
        }
        return;
    }
    const Matrix& m = object->GetMatrix();
    Vector3 scale;
    Quaternion rotation;
    Vector3 translation;
    switch (record->kind) {
    case Kind::ControlObjectVisible:
        variable->SetBool(object->IsVisible());
        break;
    case Kind::ControlObjectScale:
        m.Decompose(&scale, &rotation, &translation);
        variable->SetVector(Vector4(scale.X, scale.Y, scale.Z, 0.0f));
        break;
    case Kind::ControlObjectPosition:
    case Kind::ControlObjectXYZ:
        variable->SetVector(TranslationRow(m));
        break;
    case Kind::ControlObjectWorld:
        variable->SetMatrix(m);
        break;
    case Kind::ControlObjectFramePosition:
        variable->SetVector(TranslationRow(object->GetFrameMatrix(record->itemName)));
        break;
    case Kind::ControlObjectFrameWorld:
        variable->SetMatrix(object->GetFrameMatrix(record->itemName));
        break;
    case Kind::ControlObjectMorph:
        variable->SetFloat(object->GetMorphValue(record->itemName));
        break;
    case Kind::ControlObjectX:
        variable->SetFloat(m.m41);
        break;
    case Kind::ControlObjectY:
        variable->SetFloat(m.m42);
        break;
    case Kind::ControlObjectZ:
        variable->SetFloat(m.m43);
        break;
    case Kind::ControlObjectRx:
    case Kind::ControlObjectRy:
    case Kind::ControlObjectRz:
    case Kind::ControlObjectRxyz: {
        const Vector3 angles = m.ToEulerAngles(RotationOrder::ZXY);
        if (record->kind == Kind::ControlObjectRxyz) {
            variable->SetVector(Vector4(angles.X, angles.Y, angles.Z, 0.0f));
        } else {
            const float values[] = {angles.X, angles.Y, angles.Z};
            // Rx, Ry and Rz must have consecutive kind numbers in this order. Ry minus Rx is 1,
            // which picks angles.Y.
            variable->SetFloat(values[record->kind - Kind::ControlObjectRx]);
        }
        break;
    }
    case Kind::ControlObjectSi:
        m.Decompose(&scale, &rotation, &translation);
        // A single number has to stand for the scale, and the X axis supplies it.
        // ControlObjectScale gives all three axes.
        variable->SetFloat(scale.X);
        break;
    case Kind::ControlObjectTr:
        variable->SetFloat(object->GetOpacity());
        break;
    default:
        break;
    }
}

// Writes the material values before a subset is drawn. A material instance without an owner
// changes nothing, so the variables then keep the values of the subset before.
void MMEShader::UpdateSubsetParams(const detail::MaterialInstance& material)
{
    Material2* owner = material.m_owner;
    if (owner == nullptr) {
        return;
    }
    // Only an MMD material has the colours, the power and the sphere map.
    MmdMaterial* mmd =
        owner->GetMaterialTypeId() == detail::MmdMaterialTypeId ? static_cast<MmdMaterial*>(owner) : nullptr;
    // Takes the place of a missing texture or sphere map, so the variable does not keep the one
    // from the previous subset.
    Texture* fallback = mManager->GetDefaultTexture();
    for (MMEShaderVariable* record : mMMEVariables) {
        ShaderVariable* variable = record->variable;
        switch (record->kind) {
        case Kind::MaterialTexture:
            variable->SetTexture(owner->GetTexture() != nullptr ? owner->GetTexture() : fallback);
            break;
        case Kind::Opacity:
            // The opacity reaches the effect through COLORSCALE's alpha.
            variable->SetFloat(1.0f);
            break;
        case Kind::ColorScale:
            variable->SetVector(material.colorScale.ToVector4());
            break;
        case Kind::BlendColor:
            variable->SetVector(material.blendColor.ToVector4());
            break;
        case Kind::Tone:
            // The gray amount travels in w, beside the three colour factors.
            variable->SetVector(Vector4(material.tone.r, material.tone.g, material.tone.b, material.tone.gray));
            break;
        case Kind::UVTransform:
            variable->SetMatrix(owner->GetUVTransform());
            break;
        default:
            // Other materials lack these values, and the variables stay as they were.
            if (mmd == nullptr) {
                break;
            }
            switch (record->kind) {
            case Kind::MaterialDiffuse:
                variable->SetVector(mmd->GetDiffuse().ToVector4());
                break;
            case Kind::MaterialAmbient:
                variable->SetVector(mmd->GetAmbient().ToVector4());
                break;
            case Kind::MaterialEmissive:
                variable->SetVector(mmd->GetEmissive().ToVector4());
                break;
            case Kind::MaterialSpecular:
                variable->SetVector(mmd->GetSpecular().ToVector4());
                break;
            case Kind::MaterialSpecularPower:
                variable->SetFloat(mmd->GetPower());
                break;
            case Kind::MaterialToonColor:
                variable->SetVector(mmd->GetToonColor().ToVector4());
                break;
            case Kind::MaterialEdgeColor:
                variable->SetVector(mmd->GetEdgeColor().ToVector4());
                break;
            case Kind::MaterialSphereMap:
                variable->SetTexture(mmd->GetSphereTexture() != nullptr ? mmd->GetSphereTexture() : fallback);
                break;
            default:
                break;
            }
            break;
        }
    }
}

// Returns the first technique that fits the pass, accepts all four switches and targets the
// subset. The order of the list therefore matters: a broad technique placed ahead of a narrow one
// hides it. The shader keeps its own reference to the result, and null means that no technique
// fits.
MMEShaderTechnique* MMEShader::FindTechnique(MMDPass pass, bool useTexture, bool useSphereMap, bool useToon,
                                             bool useSelfShadow, int32_t subsetIndex) const
{
    for (const RefPtr<MMEShaderTechnique>& technique : mMMETechniques) {
        if (technique->GetMMDPass() == pass && technique->GetUseTexture().Accepts(useTexture) &&
            technique->GetUseSphereMap().Accepts(useSphereMap) && technique->GetUseToon().Accepts(useToon) &&
            technique->GetUseSelfShadow().Accepts(useSelfShadow) && technique->IsSubsetTarget(subsetIndex)) {
            return technique.Get();
        }
    }
    return nullptr;
}

}  // namespace zv
