#pragma once

#include "Base/Exception.h"
#include "Graphics/ShaderValue.h"
#include "Scene/MME/IMMEScriptNameResolver.h"
#include "Scene/MME/MMEScriptParser.h"
#include "Scene/MME/MMEShaderErrorInfo.h"
#include "Scene/MME/MMESubsetFlags.h"
#include "Scene/MME/ShaderScriptCommandList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The effect-script and Subset readers' entry points, shared by the
// libFuzzer target and by the replay test that runs in every build. Names
// resolve through a table, so no device is needed; what is read also runs
// as far as it can without one. zv::InvalidFormatException is the script
// reader's answer to loops nested too deep, engine exceptions the Subset
// reader's answer to bad numbers; anything else escapes and counts as a
// finding. After the build no pass list may lead back to
// itself, and every error code must be one the parser gives.
namespace zv::fuzz {

inline void MMEScriptCheck(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

// Variables RT (texture), C (vector), D (float), N (int 3), One (int 1)
// and I (int); passes P0 to P2, each with its own list.
class TableScriptResolver : public IMMEScriptNameResolver
{
public:
    TableScriptResolver()
    {
        mValues[0].SetVector(Vector4(0.25f, 0.5f, 0.75f, 1.0f));
        mValues[1].SetFloat(0.5f);
        mValues[2].SetInt(3);
        mValues[3].SetInt(0);
        mValues[4].SetInt(1);
    }

    bool FindScriptVariable(const String& name, Variable* variable) override
    {
        static const struct
        {
            const char* name;
            ShaderVariableType type;
            int value;
        } Table[] = {
            {"RT", ShaderVariableType::DeviceTexture, -1}, {"C", ShaderVariableType::Vector, 0},
            {"D", ShaderVariableType::Float, 1},           {"N", ShaderVariableType::Int, 2},
            {"I", ShaderVariableType::Int, 3},     {"One", ShaderVariableType::Int, 4},
        };
        for (const auto& entry : Table) {
            if (name == entry.name) {
                variable->type = entry.type;
                variable->value = entry.value >= 0 ? &mValues[entry.value] : nullptr;
                return true;
            }
        }
        return false;
    }

    bool FindScriptPass(const String& name, Pass* pass) override
    {
        for (int i = 0; i < PassCount; ++i) {
            if (name == PassNames[i]) {
                pass->list = &passLists[i];
                return true;
            }
        }
        return false;
    }

    static constexpr int PassCount = 3;
    static constexpr const char* PassNames[PassCount] = {"P0", "P1", "P2"};
    ShaderScriptCommandList techniqueList;
    ShaderScriptCommandList passLists[PassCount];

private:
    ShaderValue mValues[5];
};

inline bool ReachesList(const ShaderScriptCommandList* from, const ShaderScriptCommandList* target,
                        std::vector<const ShaderScriptCommandList*>& visited)
{
    for (const ShaderScriptCommandList::Command& command : from->GetCommands()) {
        if (command.type != ShaderScriptCommandType::Pass || command.list == nullptr) {
            continue;
        }
        if (command.list == target) {
            return true;
        }
        bool seen = false;
        for (const ShaderScriptCommandList* list : visited) {
            seen = seen || list == command.list;
        }
        if (!seen) {
            visited.push_back(command.list);
            if (ReachesList(command.list, target, visited)) {
                return true;
            }
        }
    }
    return false;
}

// The commands one run of the list takes, each loop's body counted as
// often as it runs, held at the limit: nested loops multiply their counts.
inline uint64_t RunLength(const ShaderScriptCommandList& list, uint64_t limit)
{
    std::vector<uint64_t> repeats{1};
    uint64_t total = 0;
    for (const ShaderScriptCommandList::Command& command : list.GetCommands()) {
        total = total + repeats.back() < limit ? total + repeats.back() : limit;
        if (command.type == ShaderScriptCommandType::LoopByCount) {
            const uint64_t count = command.index > 1 ? static_cast<uint64_t>(command.index) : 1;
            repeats.push_back(repeats.back() < limit / count ? repeats.back() * count : limit);
        } else if (command.type == ShaderScriptCommandType::LoopEnd && repeats.size() > 1) {
            repeats.pop_back();
        }
    }
    return total;
}

// Runs the list as far as it goes without a device: the loops and the
// values it sets run, the first command that needs a renderer stops it.
// Lists whose loops would run too long for a fuzzer are left out.
inline void RunWithoutDevice(ShaderScriptCommandList& list)
{
    if (RunLength(list, 1u << 20) >= (1u << 20)) {
        return;
    }
    try {
        list.Execute(ShaderScriptDrawArgs(), 0, 0);
    } catch (const InvalidOperationException&) {
    }
}

// The input is split at NUL bytes: the technique script, then the scripts
// of P0 to P2, then a Subset text. Returns the command counts, the error
// codes and the Subset answers, or "refused" for a Subset number the
// conversion refused.
inline std::string FuzzMMEScript(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    parts.resize(TableScriptResolver::PassCount + 2);

    TableScriptResolver resolver;
    MMEShaderErrorInfo errors;
    for (ShaderScriptCommandList& list : resolver.passLists) {
        resolver.techniqueList.AddChildList(&list);
    }
    Array<ShaderScriptCommandList*> passLists;
    try {
        MMEScriptParser::Parse(parts[0].c_str(), nullptr, &resolver.techniqueList, &resolver, &errors);
        for (int i = 0; i < TableScriptResolver::PassCount; ++i) {
            MMEScriptParser::Parse(parts[i + 1].c_str(), nullptr, &resolver.passLists[i], &resolver, &errors);
            passLists.Add(&resolver.passLists[i]);
        }
    } catch (const InvalidFormatException&) {
        // Loops nested deeper than a script may hold.
        return "refused";
    }
    MMEScriptParser::BreakPassCycles(passLists, &errors);
    RunWithoutDevice(resolver.techniqueList);
    for (ShaderScriptCommandList& list : resolver.passLists) {
        RunWithoutDevice(list);
    }

    std::string out;
    for (int i = 0; i < TableScriptResolver::PassCount; ++i) {
        std::vector<const ShaderScriptCommandList*> visited;
        MMEScriptCheck(!ReachesList(&resolver.passLists[i], &resolver.passLists[i], visited));
        out += std::to_string(resolver.passLists[i].GetCommands().GetCount()) + "|";
        out += std::to_string(resolver.passLists[i].Validate(0, 0)) + "|";
    }
    out += std::to_string(resolver.techniqueList.GetCommands().GetCount()) + "|";
    out += std::to_string(resolver.techniqueList.Validate(1, 2)) + "|";
    for (const MMEShaderErrorInfo::Entry& entry : errors.GetErrors()) {
        MMEScriptCheck(entry.code >= 1 && entry.code <= 7);
        out += std::to_string(entry.code) + ":" + entry.message.c_str() + "|";
    }

    MMESubsetFlags subsets;
    try {
        subsets.Parse(String(parts.back().c_str()));
    } catch (const OutOfMemoryException&) {
        throw;
    } catch (const Exception&) {
        return "refused";
    }
    for (int32_t subset : {0, 1, 2, 5, 1000, 2147483647}) {
        out += subsets.IsSubsetTarget(subset) ? '1' : '0';
    }
    return out;
}

}  // namespace zv::fuzz
