/*
 * Builds a D3DX constant table in memory and splices it into assembled shader code as a comment
 * token. InsertInto first works out all offsets, then fills a zeroed buffer at those places, and
 * last copies the version token, the comment and the remaining code into a new vector. The input
 * code is left unchanged.
 */
#include "ConstantTable.h"

#include <cstring>
#include <stdexcept>

namespace zvfx {

namespace {

// Sizes of D3DXSHADER_CONSTANTTABLE, D3DXSHADER_CONSTANTINFO and
// D3DXSHADER_TYPEINFO.
constexpr uint32_t HeaderSize = 28;
constexpr uint32_t InfoSize = 20;
constexpr uint32_t TypeSize = 16;
constexpr uint32_t CommentOpcode = 0xFFFE;

void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    std::memcpy(out.data() + at, &value, 4);
}

void Put16(std::vector<uint8_t>& out, size_t at, uint16_t value)
{
    std::memcpy(out.data() + at, &value, 2);
}

// Rounds up to whole words with at least one zero byte left over, which ends the text: 3 gives 4,
// but 4 gives 8.
uint32_t Padded(size_t size)
{
    return static_cast<uint32_t>((size + 4) / 4 * 4);
}

}  // namespace

std::vector<uint8_t> ConstantTable::InsertInto(const std::vector<uint8_t>& code) const
{
    if (code.size() < 8) {
        throw std::invalid_argument("shader code without its version and end tokens");
    }
    uint32_t version = 0;
    std::memcpy(&version, code.data(), 4);
    const char* const target = (version & 0xFFFF0000u) == 0xFFFF0000u ? "ps_2_0" : "vs_2_0";
    const char* const creator = "zvfx";

    // Offsets count from the table's header, right after the CTAB tag:
    // the header, the constant infos, the type infos, then the texts.
    const uint32_t count = static_cast<uint32_t>(mConstants.size());
    const uint32_t infos = HeaderSize;
    // For one constant named gWorld the infos start at 28, the types at 48, the texts at 64, the
    // creator at 72 and the target at 80, 88 bytes in all.
    const uint32_t types = infos + InfoSize * count;
    uint32_t texts = types + TypeSize * count;
    std::vector<uint32_t> names;
    for (const Constant& constant : mConstants) {
        names.push_back(texts);
        texts += Padded(constant.name.size());
    }
    const uint32_t creatorAt = texts;
    const uint32_t targetAt = creatorAt + Padded(std::strlen(creator));
    const uint32_t size = targetAt + Padded(std::strlen(target));

    // Fields not written below, the text terminators and the padding rely on this zero fill.
    std::vector<uint8_t> table(size, 0);
    Put32(table, 0, HeaderSize);
    Put32(table, 4, creatorAt);
    Put32(table, 8, version);
    Put32(table, 12, count);
    Put32(table, 16, infos);
    Put32(table, 20, 0);
    Put32(table, 24, targetAt);
    for (uint32_t i = 0; i < count; ++i) {
        const Constant& c = mConstants[i];
        const size_t info = infos + InfoSize * i;
        Put32(table, info, names[i]);
        Put16(table, info + 4, c.registerSet);
        Put16(table, info + 6, c.registerIndex);
        Put16(table, info + 8, c.registerCount);
        Put32(table, info + 12, types + TypeSize * i);
        const size_t type = types + TypeSize * i;
        Put16(table, type, c.parameterClass);
        Put16(table, type + 2, c.type);
        Put16(table, type + 4, c.rows);
        Put16(table, type + 6, c.columns);
        Put16(table, type + 8, c.elements);
        std::memcpy(table.data() + names[i], c.name.data(), c.name.size());
    }
    std::memcpy(table.data() + creatorAt, creator, std::strlen(creator));
    std::memcpy(table.data() + targetAt, target, std::strlen(target));

    // A comment token whose length in words counts the tag.
    const uint32_t comment = CommentOpcode | ((1u + size / 4u) << 16);
    std::vector<uint8_t> out(code.size() + 8 + table.size());
    std::memcpy(out.data(), code.data(), 4);
    std::memcpy(out.data() + 4, &comment, 4);
    std::memcpy(out.data() + 8, "CTAB", 4);
    std::memcpy(out.data() + 12, table.data(), table.size());
    // Everything after the version token follows the table, the end token included.
    std::memcpy(out.data() + 12 + table.size(), code.data() + 4, code.size() - 4);
    return out;
}

}  // namespace zvfx
