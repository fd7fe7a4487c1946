/*
 * Records a script as a flat sequence of commands, with loops marked by begin and end entries and
 * passes referring to further lists. Each Add method appends one command and sets only the fields
 * its type uses, without checking them. Validate then checks the sequence as a whole,
 * CountPlainGeometryDraws recognises lists that do nothing but draw geometry, and TruncateCommands
 * cuts the tail off. The position of the external script command is kept beside the list and has
 * to follow such cuts.
 */
#include "Scene/MME/ShaderScriptCommandList.h"

#include "Base/Exception.h"
#include "Graphics/Texture.h"

namespace zv {

namespace {

// Render target indices run from 0 to 3.
constexpr int RenderTargetCount = 4;

}  // namespace

ShaderScriptCommandList::ShaderScriptCommandList() = default;

ShaderScriptCommandList::~ShaderScriptCommandList() = default;

// Links both ways. A child added to a second list keeps only the latest one as its parent.
void ShaderScriptCommandList::AddChildList(ShaderScriptCommandList* list)
{
    if (list == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mChildLists.Add(list);
    list->mParentList = this;
}

void ShaderScriptCommandList::AddSetRenderColorTarget(int32_t index, ShaderVariable* variable)
{
    Command command;
    command.type = ShaderScriptCommandType::SetRenderColorTarget;
    // Stored as given; an index such as 4 is accepted here and makes Validate return 1.
    command.index = index;
    command.variable = variable;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddSetRenderDepthStencilTarget(ShaderVariable* variable)
{
    Command command;
    command.type = ShaderScriptCommandType::SetRenderDepthStencilTarget;
    command.variable = variable;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddSetClearColor(const Vector4& color)
{
    Command command;
    command.type = ShaderScriptCommandType::SetClearColor;
    command.color = color;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddSetClearDepth(float depth)
{
    Command command;
    command.type = ShaderScriptCommandType::SetClearDepth;
    command.depth = depth;
    mCommands.Add(command);
}

// Carries no colour itself; that is recorded by a separate SetClearColor command.
void ShaderScriptCommandList::AddClearColor()
{
    Command command;
    command.type = ShaderScriptCommandType::ClearColor;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddClearDepth()
{
    Command command;
    command.type = ShaderScriptCommandType::ClearDepth;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddScriptExternalColor()
{
    Command command;
    command.type = ShaderScriptCommandType::ScriptExternalColor;
    mCommands.Add(command);
    // With several such commands this is the position of the last one, a rule TruncateCommands
    // keeps when it searches again.
    mScriptExternalPosition = mCommands.GetCount() - 1;
}

// The list may be null, and CountPlainGeometryDraws then counts the pass as drawing nothing.
void ShaderScriptCommandList::AddPass(ShaderPass* pass, ShaderScriptCommandList* list, const String& name)
{
    Command command;
    command.type = ShaderScriptCommandType::Pass;
    command.pass = pass;
    command.list = list;
    command.name = name;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddLoopByCount(int32_t count)
{
    Command command;
    command.type = ShaderScriptCommandType::LoopByCount;
    // The repeat count shares the field that holds the target index in SetRenderColorTarget, so
    // the type must be checked before reading it.
    command.index = count;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddLoopEnd()
{
    Command command;
    command.type = ShaderScriptCommandType::LoopEnd;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddLoopGetIndex(ShaderVariable* variable)
{
    Command command;
    command.type = ShaderScriptCommandType::LoopGetIndex;
    command.variable = variable;
    mCommands.Add(command);
}

// Validate refuses this command for draw class 1, and DrawBuffer for draw class 0.
void ShaderScriptCommandList::AddDrawGeometry(ShaderPass* pass)
{
    Command command;
    command.type = ShaderScriptCommandType::DrawGeometry;
    command.pass = pass;
    mCommands.Add(command);
}

void ShaderScriptCommandList::AddDrawBuffer(ShaderPass* pass)
{
    Command command;
    command.type = ShaderScriptCommandType::DrawBuffer;
    command.pass = pass;
    mCommands.Add(command);
}

// Returns the number of geometry draws, following passes into their lists, or -1 as soon as
// another command appears. Two passes with one draw each give 2. A list that runs itself directly
// gives -1; longer cycles must have been broken beforehand, or the recursion would not end.
int ShaderScriptCommandList::CountPlainGeometryDraws() const
{
    int draws = 0;
    for (const Command& command : mCommands) {
        if (command.type == ShaderScriptCommandType::DrawGeometry) {
            ++draws;
        } else if (command.type == ShaderScriptCommandType::Pass && command.list != this) {
            // A pass without a list runs nothing.
            const int inner = command.list != nullptr ? command.list->CountPlainGeometryDraws() : 0;
            // Passed on at once, since adding -1 to the sum would turn it into an ordinary looking
            // count.
            if (inner < 0) {
                return -1;
            }
            draws += inner;
        } else {
            return -1;
        }
    }
    return draws;
}

// Keeps the first index commands. A negative index or one at or past the end removes nothing.
void ShaderScriptCommandList::TruncateCommands(int index)
{
    while (mCommands.GetCount() > index && index >= 0) {
        mCommands.RemoveAt(mCommands.GetCount() - 1);
    }
    // The remembered command was cut off, so the last remaining one takes its place, or -1 when
    // there is none.
    if (mScriptExternalPosition >= mCommands.GetCount()) {
        mScriptExternalPosition = -1;
        for (int i = 0; i < mCommands.GetCount(); ++i) {
            if (mCommands[i].type == ShaderScriptCommandType::ScriptExternalColor) {
                mScriptExternalPosition = i;
            }
        }
    }
}

// Returns 0 when no rule is broken, otherwise the code of the first violation in command order.
// The list itself is not changed.
int32_t ShaderScriptCommandList::Validate(int32_t drawClass, int32_t order) const
{
    const bool hasChildLists = !mChildLists.IsEmpty();
    int loopDepth = 0;
    bool seenExternal = false;
    for (const Command& command : mCommands) {
        switch (command.type) {
        case ShaderScriptCommandType::SetRenderColorTarget:
            if (command.index < 0 || command.index >= RenderTargetCount) {
                return 1;
            }
            break;
        case ShaderScriptCommandType::ScriptExternalColor:
            // The external script command is accepted only with order 2, once per list and outside
            // loops.
            if (order != 2) {
                return 2;
            }
            if (seenExternal) {
                return 3;
            }
            // In a loop a single command could run several times, which the duplicate test above
            // cannot notice because it meets each command once.
            if (loopDepth > 0) {
                return 4;
            }
            seenExternal = true;
            break;
        case ShaderScriptCommandType::Pass:
            if (hasChildLists) {
                return 5;
            }
            break;
        case ShaderScriptCommandType::LoopByCount:
            if (hasChildLists) {
                return 6;
            }
            ++loopDepth;
            break;
        case ShaderScriptCommandType::LoopGetIndex:
            if (hasChildLists) {
                return 6;
            }
            break;
        case ShaderScriptCommandType::LoopEnd:
            if (hasChildLists) {
                return 6;
            }
            // Tested before the decrement, so the depth never drops below zero and an end without
            // a start is reported.
            if (loopDepth == 0) {
                return 7;
            }
            --loopDepth;
            break;
        case ShaderScriptCommandType::DrawGeometry:
            if (hasChildLists) {
                return 8;
            }
            if (drawClass == 1) {
                return 9;
            }
            break;
        case ShaderScriptCommandType::DrawBuffer:
            if (hasChildLists) {
                return 10;
            }
            if (drawClass == 0) {
                return 11;
            }
            break;
        // The remaining types, such as the clear commands, have no rule of their own.
        default:
            break;
        }
    }
    return 0;
}

}  // namespace zv
