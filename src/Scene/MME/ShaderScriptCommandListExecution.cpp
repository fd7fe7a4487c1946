/*
 * Runs a parsed script against the renderer. Execute walks the command array, calls itself for
 * loop bodies and hands the remaining commands to Run, which changes render state or draws. Save
 * and Restore bracket a run, so that the render targets, the depth buffer and the parent list's
 * clear values come back afterwards, even when a command throws. During a run mActiveState points
 * at the saved state, from which a target command without a variable takes the earlier target. A
 * script can also run in two halves, where the first leaves its state saved for the second.
 */
#include "Scene/MME/ShaderScriptCommandList.h"

#include "Base/Exception.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/ShaderVariable.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/SceneNode.h"

// Running the commands, apart from building them: the parser and its fuzz
// target need no renderer.
namespace zv {

namespace {

constexpr int RenderTargetCount = 4;

// Either missing link, no graphics context or no renderer, ends in the same exception, so callers
// use the result without a null check.
Details::Renderer* RendererOf(const ShaderScriptDrawArgs& args)
{
    GraphicsContext* graphics = args.context != nullptr ? args.context->GetGraphicsContext() : nullptr;
    Details::Renderer* renderer = graphics != nullptr ? graphics->GetRenderer() : nullptr;
    if (renderer == nullptr) {
        ZV_THROW(InvalidOperationException("A script runs only with a graphics context."));
    }
    return renderer;
}

// What the variable holds when it is a texture of the kind T, else null.
template<typename T>
Texture* TextureOfKind(const ShaderVariable* variable)
{
    Texture* texture = variable != nullptr ? variable->GetTexture() : nullptr;
    // The cast serves only as a test. It gives null for a null texture too, so an unset variable
    // and a texture of another kind look the same to the caller.
    return dynamic_cast<T*>(texture) != nullptr ? texture : nullptr;
}

}  // namespace

// The state lives on the stack, so nested runs each have their own. The outer pointer is put back
// on both ways out, because mActiveState would otherwise point at a local that is gone.
void ShaderScriptCommandList::ExecuteAll(const ShaderScriptDrawArgs& args)
{
    SavedState state;
    Save(args, &state);
    SavedState* outer = mActiveState;
    mActiveState = &state;
    try {
        Execute(args, 0, 0);
    } catch (...) {
        mActiveState = outer;
        Restore(args, &state);
        throw;
    }
    mActiveState = outer;
    Restore(args, &state);
}

// On success this returns with the script's targets still bound and both mExternalState and
// mActiveState set. The caller draws its own content and then calls ExecuteAfterScriptExternal,
// which restores everything. Only a throw restores here.
void ShaderScriptCommandList::ExecuteBeforeScriptExternal(const ShaderScriptDrawArgs& args)
{
    if (mScriptExternalPosition < 0) {
        ZV_THROW(InvalidOperationException("The script has no ScriptExternal command."));
    }
    Save(args, &mExternalState);
    mActiveState = &mExternalState;
    try {
        Execute(args, 0, 0);
    } catch (...) {
        mActiveState = nullptr;
        Restore(args, &mExternalState);
        throw;
    }
}

void ShaderScriptCommandList::ExecuteAfterScriptExternal(const ShaderScriptDrawArgs& args)
{
    if (mScriptExternalPosition < 0) {
        ZV_THROW(InvalidOperationException("The script has no ScriptExternal command."));
    }
    // After a first half the state is still saved and must not be taken again: the bound targets
    // are the script's by now, and Restore would bring back those instead of the original ones.
    if (!mExternalState.saved) {
        Save(args, &mExternalState);
    }
    mActiveState = &mExternalState;
    try {
        // Starts behind the ScriptExternal command, since Execute would return at once on it: with
        // the command at 3, the second half begins at 4.
        Execute(args, mScriptExternalPosition + 1, 0);
    } catch (...) {
        mActiveState = nullptr;
        Restore(args, &mExternalState);
        throw;
    }
    mActiveState = nullptr;
    Restore(args, &mExternalState);
}

void ShaderScriptCommandList::Save(const ShaderScriptDrawArgs& args, SavedState* state) const
{
    Details::Renderer* renderer = RendererOf(args);
    for (int i = 0; i < RenderTargetCount; ++i) {
        state->targets[i] = RefPtr<Texture>(renderer->GetRenderTarget(i), true);
    }
    state->depthBuffer = RefPtr<Texture>(renderer->GetDepthBuffer(), true);
    if (mParentList != nullptr) {
        state->clearColor = mParentList->mClearColor;
        state->clearDepth = mParentList->mClearDepth;
    }
    state->saved = true;
}

// Does nothing unless Save ran before, and drops each reference once its target is bound again, so
// a second call is harmless. A slot that was empty is set back to null.
void ShaderScriptCommandList::Restore(const ShaderScriptDrawArgs& args, SavedState* state)
{
    if (!state->saved) {
        return;
    }
    Details::Renderer* renderer = RendererOf(args);
    for (int i = 0; i < RenderTargetCount; ++i) {
        renderer->SetRenderTarget(i, state->targets[i].Get());
        state->targets[i] = nullptr;
    }
    renderer->SetDepthBuffer(state->depthBuffer.Get());
    state->depthBuffer = nullptr;
    if (mParentList != nullptr) {
        mParentList->mClearColor = state->clearColor;
        mParentList->mClearDepth = state->clearDepth;
    }
    state->saved = false;
}

// Counts nested loops to find the matching end. For loop, loop, draw, end, end at 0 to 4, a search
// from 0 raises depth to 1 at 1, lowers it at 3 and returns 4. Without a match it returns the last
// index, so the caller's next step leaves the list.
int32_t ShaderScriptCommandList::FindLoopEnd(int32_t loopIndex) const
{
    int depth = 0;
    for (int32_t i = loopIndex + 1; i < mCommands.GetCount(); ++i) {
        const ShaderScriptCommandType type = mCommands[i].type;
        if (type == ShaderScriptCommandType::LoopByCount) {
            ++depth;
        } else if (type == ShaderScriptCommandType::LoopEnd) {
            if (depth == 0) {
                return i;
            }
            --depth;
        }
    }
    return mCommands.GetCount() - 1;
}

// Returns the index of the command that stopped the run, or the last index when the list ran out.
// Each call keeps its own loopIndex, so commands after an inner loop see the outer loop's index
// again.
int32_t ShaderScriptCommandList::Execute(const ShaderScriptDrawArgs& args, int32_t first, int32_t loopIndex)
{
    int32_t i = first;
    while (i >= 0 && i < mCommands.GetCount()) {
        const Command& command = mCommands[i];
        switch (command.type) {
        case ShaderScriptCommandType::ScriptExternalColor:
        case ShaderScriptCommandType::LoopEnd:
            return i;
        case ShaderScriptCommandType::LoopByCount: {
            // A count of 0 or less skips the body and its LoopEnd, which
            // would otherwise end the enclosing run.
            int32_t r = command.index > 0 ? i : FindLoopEnd(i);
            // Each turn starts anew at the body and returns its LoopEnd. With a count of 2 at 0, a
            // draw at 1 and LoopEnd at 2, the draw runs with k as 0 and 1, r is 2, and the walk
            // goes on at 3.
            for (int32_t k = 0; k < command.index; ++k) {
                r = Execute(args, i + 1, k);
            }
            i = r + 1;
            break;
        }
        default:
            Run(args, command, loopIndex);
            ++i;
            break;
        }
    }
    return mCommands.GetCount() - 1;
}

void ShaderScriptCommandList::Run(const ShaderScriptDrawArgs& args, const Command& command, int32_t loopIndex)
{
    switch (command.type) {
    case ShaderScriptCommandType::SetRenderColorTarget: {
        Texture* target = nullptr;
        if (command.variable != nullptr) {
            target = TextureOfKind<RenderTarget>(command.variable);
            // Target 0 always stays bound: a variable without a render
            // target leaves the current one.
            if (target == nullptr && command.index == 0) {
                return;
            }
        } else if (mActiveState != nullptr) {
            target = mActiveState->targets[command.index].Get();
        }
        RendererOf(args)->SetRenderTarget(command.index, target);
        return;
    }
    // Differs from the color targets: a variable without a depth buffer leaves the current one
    // bound, where color targets 1 to 3 would be set to null.
    case ShaderScriptCommandType::SetRenderDepthStencilTarget: {
        Texture* depth = nullptr;
        if (command.variable != nullptr) {
            depth = TextureOfKind<DepthBuffer>(command.variable);
            if (depth == nullptr) {
                return;
            }
        } else if (mActiveState != nullptr) {
            depth = mActiveState->depthBuffer.Get();
        }
        RendererOf(args)->SetDepthBuffer(depth);
        return;
    }
    case ShaderScriptCommandType::SetClearColor:
        mClearColor = ColorF(command.color.X, command.color.Y, command.color.Z, command.color.W);
        return;
    case ShaderScriptCommandType::SetClearDepth:
        mClearDepth = command.depth;
        return;
    // Uses the color set last, so a script has to place SetClearColor before the clear it is meant
    // for. The same holds for SetClearDepth and ClearDepth.
    case ShaderScriptCommandType::ClearColor:
        RendererOf(args)->Clear(ClearFlags::Color, mClearColor, 1.0f, 0);
        return;
    case ShaderScriptCommandType::ClearDepth:
        RendererOf(args)->Clear(ClearFlags::Depth, ColorF(0, 0, 0, 0), mClearDepth, 0);
        return;
    // The inner list saves the targets bound at this moment. Its commands without a variable
    // therefore go back to what this script had bound, not to what was bound before the whole
    // script.
    case ShaderScriptCommandType::Pass:
        if (command.list != nullptr) {
            command.list->ExecuteAll(args);
        }
        return;
    // Outside a loop the value is 0, the index that the outermost Execute gets.
    case ShaderScriptCommandType::LoopGetIndex:
        if (command.variable != nullptr) {
            command.variable->SetInt(loopIndex);
        }
        return;
    case ShaderScriptCommandType::DrawGeometry:
        if (args.node != nullptr) {
            args.node->DrawSubsetWithShader(args.context, args.subsetIndex, mOwnerShader, command.pass);
        }
        return;
    case ShaderScriptCommandType::DrawBuffer: {
        RenderingContext* rendering = args.context != nullptr ? args.context->GetRenderingContext() : nullptr;
        if (rendering == nullptr) {
            ZV_THROW(InvalidOperationException("A script draws only with a rendering context."));
        }
        if (command.pass != nullptr) {
            rendering->SetShaderPass(command.pass);
        }
        // Covers the whole view: x and y run from -1 to 1, and the texture's v runs downwards, so
        // the top left corner (-1, 1) reads (0, 0) and the bottom right (1, -1) reads (1, 1).
        const ColorF white(1, 1, 1, 1);
        rendering->DrawSquare(Vector3(-1, 1, 0), Vector2(0, 0), white, Vector3(1, 1, 0), Vector2(1, 0), white,
                              Vector3(1, -1, 0), Vector2(1, 1), white, Vector3(-1, -1, 0), Vector2(0, 1), white);
        return;
    }
    default:
        return;
    }
}

}  // namespace zv
