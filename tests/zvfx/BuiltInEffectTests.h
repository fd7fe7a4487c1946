#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zvfxtest {

struct BuiltInEffectCase
{
    const char* name;
    std::string text;
    std::vector<uint8_t> binary;
};

// The engine's built-in effects: each text with the binary the engine
// embeds beside it.
std::vector<BuiltInEffectCase> BuiltInEffects();

}  // namespace zvfxtest
