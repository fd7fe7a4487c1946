#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Shader.h"
#include "Scene/MME/MMDPass.h"
#include "Scene/MME/MMEScriptClass.h"
#include "Scene/MME/MMEScriptOrder.h"
#include "Scene/MME/MMEShaderVariable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zv {

class Camera;
class IMMESceneObject;
class Light;
class MMEShaderErrorInfo;
class MMEShaderTechnique;
class SceneGraphManager;
class SceneNode;
struct MMESceneParams;

namespace detail {
class MaterialInstance;
}

// The effect that scene nodes are drawn with: a compiled effect whose
// variables follow the MME conventions. The scene fills them per scene,
// per camera, per node and per subset draw; each update writes only the
// kinds that belong to it. Registered with its manager while it lives.
// Rendering thread of the scene only.
class MMEShader : public Shader
{
public:
    // Light arrays take at most this many elements.
    static constexpr int MaxLights = 4;

    explicit MMEShader(SceneGraphManager* manager);
    ~MMEShader() override;

    // Compiles and builds; the caller receives the one reference. A null
    // code or a negative length: zv::ArgumentException; a compile failure:
    // zv::CompilationException; a STANDARDSGLOBAL Script annotation or a
    // control object "(OffscreenOwner)": zv::NotImplementedException.
    // Script errors go to errors (may be null) and are logged as warnings.
    static RefPtr<MMEShader> Create(const char* code, int32_t length, MMEShaderErrorInfo* errors,
                                    SceneGraphManager* manager);

    void UpdateSceneParams(const MMESceneParams& params, SceneGraphManager* manager);
    void UpdateCameraParams(Camera* camera, float viewWidth, float viewHeight);
    void UpdateNodeParams(SceneNode* node, Camera* camera, Array<Light*>* lights);
    // The same with world in place of the node's matrix.
    void UpdateNodeParams(SceneNode* node, Camera* camera, Array<Light*>* lights, const Matrix& world);
    void UpdateSubsetParams(const detail::MaterialInstance& material);

    // The first technique in effect order that serves the pass, accepts
    // the material configuration and draws the subset; null when none does.
    MMEShaderTechnique* FindTechnique(MMDPass pass, bool useTexture, bool useSphereMap, bool useToon,
                                      bool useSelfShadow, int32_t subsetIndex) const;

    void SetControlObjectParam(MMEShaderVariable* record, IMMESceneObject* object);
    // The world-dependent matrices; false, with the matrix untouched, for
    // any other kind or a light index the list lacks.
    bool ComputeNodeMatrix(SceneNode* node, Camera* camera, Array<Light*>* lights, int32_t kind,
                           int32_t lightIndex, Matrix* matrix) const;

    // How nodes drawn with this effect may share a draw: not at all when it
    // reads anything of the node but its world matrix (or the matrix other
    // than as the first factor on the positions); untransformed when it
    // reads nothing of the node; with the positions placed on the CPU and
    // the identity as the world when the world matrix only places them.
    enum class NodeBatching
    {
        None,
        Untransformed,
        PositionsOnCpu,
    };
    NodeBatching GetNodeBatching() const;
    // The effect's WORLD reaches nothing but its vertex positions, as the
    // first factor of (position, 1) x WORLD x ...; the engine says so of its
    // own basic effect. Off by default: an effect file's use of WORLD is
    // not known.
    void SetWorldPlacesPositionsOnly(bool only) { mWorldPlacesPositionsOnly = only; }

    SceneGraphManager* GetManager() const { return mManager.Get(); }
    int32_t GetScriptOutput() const { return mScriptOutput; }
    MMEScriptClass GetScriptClass() const { return mScriptClass; }
    MMEScriptOrder GetScriptOrder() const { return mScriptOrder; }
    const Array<MMEShaderVariable*>& GetMMEVariables() const { return mMMEVariables; }
    const Array<MMEShaderVariable*>& GetControlObjectVariables() const { return mControlObjects; }
    const Array<RefPtr<MMEShaderTechnique>>& GetMMETechniques() const { return mMMETechniques; }

private:
    friend class MMEShaderBuilder;

    void UpdateLightParams(MMEShaderVariable* record, SceneNode* node, Camera* camera, Array<Light*>* lights);

    RefPtr<SceneGraphManager> mManager;
    bool mWorldPlacesPositionsOnly = false;
    int32_t mScriptOutput = 0;
    MMEScriptClass mScriptClass = MMEScriptClass::Object;
    MMEScriptOrder mScriptOrder = MMEScriptOrder::Standard;
    std::vector<std::unique_ptr<MMEShaderVariable>> mRecords;
    Array<MMEShaderVariable*> mMMEVariables;
    Array<MMEShaderVariable*> mControlObjects;
    Array<RefPtr<MMEShaderTechnique>> mMMETechniques;
};

}  // namespace zv
