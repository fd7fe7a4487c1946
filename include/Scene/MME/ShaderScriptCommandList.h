#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Math/Vector4.h"
#include "Scene/MME/ShaderScriptCommandType.h"
#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

class MMEShader;
class SceneGraphRenderingContext;
class SceneNode;
class ShaderPass;
class ShaderVariable;
class Texture;

// What one run of a script draws: a subset of a node.
struct ShaderScriptDrawArgs
{
    SceneGraphRenderingContext* context = nullptr;
    SceneNode* node = nullptr;
    int32_t subsetIndex = 0;
};

// A technique's or pass's script, parsed once when the effect is built
// into commands whose names are already resolved. A technique's list holds
// its passes' lists as children; running a Pass command runs the child.
// Main rendering thread only.
class ShaderScriptCommandList : public RefObject
{
public:
    struct Command
    {
        ShaderScriptCommandType type = ShaderScriptCommandType::DrawGeometry;
        // The render-target index, or the loop count.
        int32_t index = 0;
        ShaderVariable* variable = nullptr;
        Vector4 color;
        float depth = 0.0f;
        ShaderPass* pass = nullptr;
        ShaderScriptCommandList* list = nullptr;
        // A Pass command's pass name, for the messages.
        String name;
    };

    ShaderScriptCommandList();
    ~ShaderScriptCommandList() override;
    ShaderScriptCommandList(const ShaderScriptCommandList&) = delete;
    ShaderScriptCommandList& operator=(const ShaderScriptCommandList&) = delete;

    void SetOwnerShader(MMEShader* shader) { mOwnerShader = shader; }
    MMEShader* GetOwnerShader() const { return mOwnerShader; }
    void AddChildList(ShaderScriptCommandList* list);
    const Array<ShaderScriptCommandList*>& GetChildLists() const { return mChildLists; }
    ShaderScriptCommandList* GetParentList() const { return mParentList; }

    void AddSetRenderColorTarget(int32_t index, ShaderVariable* variable);
    void AddSetRenderDepthStencilTarget(ShaderVariable* variable);
    void AddSetClearColor(const Vector4& color);
    void AddSetClearDepth(float depth);
    void AddClearColor();
    void AddClearDepth();
    void AddScriptExternalColor();
    void AddPass(ShaderPass* pass, ShaderScriptCommandList* list, const String& name = String());
    void AddLoopByCount(int32_t count);
    void AddLoopEnd();
    void AddLoopGetIndex(ShaderVariable* variable);
    void AddDrawGeometry(ShaderPass* pass);
    void AddDrawBuffer(ShaderPass* pass);
    // Drops the commands from index on.
    void TruncateCommands(int index);

    const Array<Command>& GetCommands() const { return mCommands; }
    int32_t GetScriptExternalPosition() const { return mScriptExternalPosition; }
    const ColorF& GetClearColor() const { return mClearColor; }
    float GetClearDepth() const { return mClearDepth; }

    // Saves the render targets, the depth buffer and the parent's clear
    // values, runs every command and restores them, also when a command
    // throws.
    void ExecuteAll(const ShaderScriptDrawArgs& args);
    // Runs from the command at first; returns where it stopped (a
    // ScriptExternal or LoopEnd command, or the last index).
    int32_t Execute(const ShaderScriptDrawArgs& args, int32_t first, int32_t loopIndex);

    // A scene script around its ScriptExternal command: the commands before
    // it after saving the targets, and the commands after it before
    // restoring them. Without such a command: zv::InvalidOperationException.
    void ExecuteBeforeScriptExternal(const ShaderScriptDrawArgs& args);
    void ExecuteAfterScriptExternal(const ShaderScriptDrawArgs& args);

    // 0 for a valid list, else the first rule broken (1 to 11): drawClass
    // is 1 for a scene script (no Draw=Geometry) and 0 for an object one
    // (no Draw=Buffer); order 2 allows ScriptExternal.
    int32_t Validate(int32_t drawClass, int32_t order) const;

    // Whether running the list draws the node's geometry once and does
    // nothing else: passes whose lists hold only Draw=Geometry commands,
    // one in all. Nodes that draw through such a list may share a draw.
    bool DrawsGeometryOnce() const { return CountPlainGeometryDraws() == 1; }

private:
    struct SavedState
    {
        RefPtr<Texture> targets[4];
        RefPtr<Texture> depthBuffer;
        ColorF clearColor;
        float clearDepth = 0.0f;
        bool saved = false;
    };

    void Save(const ShaderScriptDrawArgs& args, SavedState* state) const;
    void Restore(const ShaderScriptDrawArgs& args, SavedState* state);
    int32_t FindLoopEnd(int32_t loopIndex) const;
    // The Draw=Geometry commands of the list and its passes; -1 when it
    // holds any other kind.
    int CountPlainGeometryDraws() const;
    void Run(const ShaderScriptDrawArgs& args, const Command& command, int32_t loopIndex);

    MMEShader* mOwnerShader = nullptr;  // no reference: the shader owns the list
    Array<Command> mCommands;
    Array<ShaderScriptCommandList*> mChildLists;
    ShaderScriptCommandList* mParentList = nullptr;
    int32_t mScriptExternalPosition = -1;
    ColorF mClearColor;
    float mClearDepth = 0.0f;
    // The targets of a ScriptExternal run while its script is open, and
    // those of the running ExecuteAll.
    SavedState mExternalState;
    SavedState* mActiveState = nullptr;
};

}  // namespace zv
