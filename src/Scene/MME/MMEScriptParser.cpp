/*
 * Turns the text of an effect script into a list of commands that can be run later. Parse cuts the
 * text at each ";" and hands every piece to one ScriptReader, which recognises it by letters at
 * fixed positions, looks up names through the resolver and appends to the target list. The first
 * error ends the reading, and what was added before it stays in the list. Since a Pass command can
 * lead to another list, BreakPassCycles afterwards cuts the lists that lead back to themselves.
 */
#include "Scene/MME/MMEScriptParser.h"

#include "Base/Exception.h"
#include "Scene/MME/IMMEScriptNameResolver.h"
#include "Scene/MME/MMEShaderErrorInfo.h"
#include "Scene/MME/ShaderScriptCommandList.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zv {

namespace {

// One command of the text, without its ";".
class CommandText
{
public:
    // The name is everything after the first "=", so "Pass=a=b" names "a=b". "Pass=" has an equals
    // sign and an empty name, which HasEquals keeps apart from a plain "Pass".
    CommandText(const char* begin, size_t length) : mBegin(begin), mLength(length)
    {
        const void* equals = std::memchr(begin, '=', length);
        if (equals != nullptr) {
            mHasEquals = true;
            const char* nameBegin = static_cast<const char*>(equals) + 1;
            mName = String(nameBegin, static_cast<int>(begin + length - nameBegin));
        }
    }

    // A position beyond the command matches nothing.
    char At(size_t position) const { return position < mLength ? mBegin[position] : '\0'; }
    bool HasEquals() const { return mHasEquals; }
    const String& GetName() const { return mName; }

private:
    // Points into the script text held by Parse, so a command must not outlive that text.
    const char* mBegin;
    size_t mLength;
    bool mHasEquals = false;
    String mName;
};

// Reads the commands of one script in order. It keeps the loop depth between calls, so each script
// needs its own reader.
class ScriptReader
{
public:
    ScriptReader(ShaderPass* currentPass, ShaderScriptCommandList* target, IMMEScriptNameResolver* resolver,
                 MMEShaderErrorInfo* errors)
        : mCurrentPass(currentPass), mTarget(target), mResolver(resolver), mErrors(errors)
    {
    }

    // False after an error.
    bool Read(const CommandText& command)
    {
        // Letters are compared at fixed positions and not whole words, so the case and the spacing
        // of a command matter. A command that fits no case is skipped and still returns true,
        // which lets the rest of the script go on.
        switch (command.At(0)) {
        case 'C':
            return ReadClear(command);
        case 'D':
            // In "Draw=Geometry" the "=" is at position 4, so the letter at 5 tells geometry from
            // buffer.
            if (command.At(5) == 'G') {
                mTarget->AddDrawGeometry(mCurrentPass);
            } else if (command.At(5) == 'B') {
                mTarget->AddDrawBuffer(mCurrentPass);
            }
            return true;
        case 'L':
            return ReadLoop(command);
        case 'P':
            return ReadPass(command);
        case 'R':
            return ReadRenderTarget(command);
        case 'S':
            mTarget->AddScriptExternalColor();
            return true;
        default:
            return true;
        }
    }

private:
    bool ReadClear(const CommandText& command)
    {
        IMMEScriptNameResolver::Variable variable;
        // "ClearSetColor=x" has its deciding letter at position 8, while "Clear=Color" has it at
        // 6, right after the "=".
        if (command.At(8) == 'C') {
            if (!Resolve(command, ShaderVariableType::Vector, MMEScriptParser::ClearSetColorError, &variable)) {
                return false;
            }
            // The value is read now, while parsing, so a later change of the variable does not
            // reach the command. Without a value the colour is zero.
            mTarget->AddSetClearColor(variable.value != nullptr ? variable.value->GetVector() : Vector4());
        } else if (command.At(8) == 'D') {
            if (!Resolve(command, ShaderVariableType::Float, MMEScriptParser::ClearSetDepthError, &variable)) {
                return false;
            }
            mTarget->AddSetClearDepth(variable.value != nullptr ? variable.value->GetFloat() : 0.0f);
        } else if (command.At(6) == 'C') {
            mTarget->AddClearColor();
        } else if (command.At(6) == 'D') {
            mTarget->AddClearDepth();
        }
        return true;
    }

    bool ReadLoop(const CommandText& command)
    {
        IMMEScriptNameResolver::Variable variable;
        switch (command.At(4)) {
        case 'B':
            if (!Resolve(command, ShaderVariableType::Int, MMEScriptParser::LoopByCountError, &variable)) {
                return false;
            }
            // Running a script recurses once per open loop.
            if (++mOpenLoops > MMEScriptParser::MaxLoopNesting) {
                // Unlike the other script errors this one leaves Parse as an exception. The count
                // is raised before the test, so exactly MaxLoopNesting loops may be open and the
                // next one throws.
                ZV_THROW(InvalidFormatException("An effect script opens %d loops inside each other; at most %d may "
                                                "be open at once.",
                                                mOpenLoops, MMEScriptParser::MaxLoopNesting));
            }
            mTarget->AddLoopByCount(variable.value != nullptr ? variable.value->GetInt() : 0);
            return true;
        case 'E':
            // A LoopEnd without an open loop ends the run, as it does when
            // the script runs.
            mOpenLoops = mOpenLoops > 0 ? mOpenLoops - 1 : 0;
            mTarget->AddLoopEnd();
            return true;
        case 'G':
            if (!Resolve(command, ShaderVariableType::Int, MMEScriptParser::LoopGetIndexError, &variable)) {
                return false;
            }
            // The command takes the variable itself here, where the loop count above takes its
            // value.
            mTarget->AddLoopGetIndex(variable.variable);
            return true;
        default:
            return true;
        }
    }

    bool ReadPass(const CommandText& command)
    {
        if (!command.HasEquals()) {
            mErrors->AddError(MMEScriptParser::PassError);
            return false;
        }
        IMMEScriptNameResolver::Pass pass;
        if (!mResolver->FindScriptPass(command.GetName(), &pass)) {
            mErrors->AddError(MMEScriptParser::PassError, command.GetName().c_str());
            return false;
        }
        // The list belonging to the pass goes into the command too; Reaches follows these links
        // when it looks for cycles.
        mTarget->AddPass(pass.pass, pass.list, command.GetName());
        return true;
    }

    bool ReadRenderTarget(const CommandText& command)
    {
        const bool color = command.At(6) == 'C';
        if (!color && command.At(6) != 'D') {
            return true;
        }
        const int code =
            color ? MMEScriptParser::RenderColorTargetError : MMEScriptParser::RenderDepthStencilTargetError;
        IMMEScriptNameResolver::Variable variable;
        // The variable is optional here: without one the saved target
        // returns.
        if (command.HasEquals() && !Resolve(command, ShaderVariableType::DeviceTexture, code, &variable)) {
            return false;
        }
        if (color) {
            // In "RenderColorTarget2" the digit is at position 17, giving index 2. Without a digit
            // from 0 to 3 the index is 0.
            const char digit = command.At(17);
            const int32_t index = digit >= '0' && digit <= '3' ? digit - '0' : 0;
            mTarget->AddSetRenderColorTarget(index, variable.variable);
        } else {
            mTarget->AddSetRenderDepthStencilTarget(variable.variable);
        }
        return true;
    }

    // Finds the variable named after the "=" and checks its type. A missing "=" is reported by
    // code alone, an unknown name or a wrong type with the name added. On false the caller must
    // not use the contents of out, which a wrong type may have left filled.
    bool Resolve(const CommandText& command, ShaderVariableType type, int code, IMMEScriptNameResolver::Variable* out)
    {
        if (!command.HasEquals()) {
            mErrors->AddError(code);
            return false;
        }
        if (!mResolver->FindScriptVariable(command.GetName(), out) || out->type != type) {
            mErrors->AddError(code, command.GetName().c_str());
            return false;
        }
        return true;
    }

    ShaderPass* mCurrentPass;
    ShaderScriptCommandList* mTarget;
    IMMEScriptNameResolver* mResolver;
    MMEShaderErrorInfo* mErrors;
    int mOpenLoops = 0;
};

// Searches depth first along the Pass commands for a way from one list to another. The visited
// lists keep the recursion finite when it meets a cycle that does not contain the target. The
// target test comes first, so a list that calls itself is found at once.
bool Reaches(const ShaderScriptCommandList* from, const ShaderScriptCommandList* target,
             std::vector<const ShaderScriptCommandList*>* visited)
{
    if (from == target) {
        return true;
    }
    if (std::find(visited->begin(), visited->end(), from) != visited->end()) {
        return false;
    }
    visited->push_back(from);
    for (const ShaderScriptCommandList::Command& command : from->GetCommands()) {
        if (command.type == ShaderScriptCommandType::Pass && command.list != nullptr &&
            Reaches(command.list, target, visited)) {
            return true;
        }
    }
    return false;
}

}  // namespace

void MMEScriptParser::Parse(const char* text, ShaderPass* currentPass, ShaderScriptCommandList* target,
                            IMMEScriptNameResolver* resolver, MMEShaderErrorInfo* errors)
{
    if (text == nullptr || target == nullptr || resolver == nullptr) {
        return;
    }
    // Takes the errors when the caller passes no collector, so the reader can report without
    // testing for null.
    MMEShaderErrorInfo discarded;
    const std::string script(text);
    ScriptReader reader(currentPass, target, resolver, errors != nullptr ? errors : &discarded);
    size_t position = 0;
    for (;;) {
        // The text after the last ";" is no command; blanks are not
        // skipped, so a command after "; " goes unrecognised.
        const size_t end = script.find(';', position);
        if (end == std::string::npos) {
            return;
        }
        // For "Pass=p0;Draw=Geometry;" the first ";" is at 7, so the next command starts at 8 and
        // ends at 21. The search from 22 finds nothing and the loop ends.
        if (!reader.Read(CommandText(script.data() + position, end - position))) {
            return;
        }
        position = end + 1;
    }
}

// Cuts each list at its first Pass command that leads back to the list. If A calls B and B calls
// A, and A comes first, A is cut at its call. B then keeps its own call, because A no longer
// reaches it; the order of the lists thus decides which one is shortened.
void MMEScriptParser::BreakPassCycles(const Array<ShaderScriptCommandList*>& lists, MMEShaderErrorInfo* errors)
{
    for (ShaderScriptCommandList* list : lists) {
        const Array<ShaderScriptCommandList::Command>& commands = list->GetCommands();
        for (int i = 0; i < commands.GetCount(); ++i) {
            const ShaderScriptCommandList::Command& command = commands[i];
            if (command.type != ShaderScriptCommandType::Pass || command.list == nullptr) {
                continue;
            }
            std::vector<const ShaderScriptCommandList*> visited;
            if (Reaches(command.list, list, &visited)) {
                if (errors != nullptr) {
                    // Reported before the cut, because command refers to an element that the cut
                    // removes.
                    errors->AddError(PassError, command.name.c_str());
                }
                list->TruncateCommands(i);
                break;
            }
        }
    }
}

}  // namespace zv
