#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvfx {

// The constant table that the HLSL compiler writes into shader code (a
// "CTAB" comment after the version token): it names the constants and
// samplers and the registers they sit in, so that D3DX sets each from the
// effect parameter of that name.
class ConstantTable
{
public:
    // D3DX's register sets.
    static constexpr uint16_t Bool = 0;
    static constexpr uint16_t Int4 = 1;
    static constexpr uint16_t Float4 = 2;
    static constexpr uint16_t Sampler = 3;

    struct Constant
    {
        std::string name;
        uint16_t registerSet = Float4;
        uint16_t registerIndex = 0;
        uint16_t registerCount = 1;
        // The type as D3DX's parameter classes and types give it.
        uint16_t parameterClass = 0;
        uint16_t type = 0;
        uint16_t rows = 1;
        uint16_t columns = 1;
        uint16_t elements = 1;
    };

    void Add(const Constant& constant) { mConstants.push_back(constant); }
    bool IsEmpty() const { return mConstants.empty(); }

    // The code with the table right after its version token.
    std::vector<uint8_t> InsertInto(const std::vector<uint8_t>& code) const;

private:
    std::vector<Constant> mConstants;
};

}  // namespace zvfx
