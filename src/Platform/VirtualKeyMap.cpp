#include "VirtualKeyMap.h"

#include <array>

namespace zv::detail {

namespace {

struct KeyRange
{
    uint32_t firstCode;
    uint32_t lastCode;
    Keys firstKey;
};

// Runs of virtual-key codes and the key of their first code. The names of
// the OEM keys follow the Japanese layout (VK_OEM_PLUS is ";" there).
constexpr KeyRange kRanges[] = {
    {'A', 'Z', Keys::A},
    {'0', '9', Keys::D0},
    {112, 123, Keys::F1},  // VK_F1 .. VK_F12
    {32, 32, Keys::Space},
    {27, 27, Keys::Escape},
    {38, 38, Keys::Up},
    {40, 40, Keys::Down},
    {37, 37, Keys::Left},
    {39, 39, Keys::Right},
    {160, 165, Keys::LShift},  // VK_LSHIFT .. VK_RMENU, in key order
    {9, 9, Keys::Tab},
    {13, 13, Keys::Enter},
    {8, 8, Keys::BackSpace},
    {45, 45, Keys::Insert},
    {46, 46, Keys::Delete},
    {33, 33, Keys::PageUp},
    {34, 34, Keys::PageDown},
    {36, 36, Keys::Home},
    {35, 35, Keys::End},
    {186, 186, Keys::Colon},
    {187, 187, Keys::Semicolon},
    {188, 188, Keys::Comma},
    {190, 190, Keys::Period},
    {191, 191, Keys::Slash},
    {189, 189, Keys::Minus},
    {226, 226, Keys::BackSlash},
    {220, 220, Keys::Yen},
    {222, 222, Keys::Caret},
    {219, 219, Keys::LBracket},
    {221, 221, Keys::RBracket},
};

using KeyTable = std::array<Keys, 256>;

KeyTable BuildTable()
{
    KeyTable table{};
    for (const KeyRange& range : kRanges) {
        for (uint32_t code = range.firstCode; code <= range.lastCode; ++code) {
            table[code] = static_cast<Keys>(static_cast<int32_t>(range.firstKey) +
                                            static_cast<int32_t>(code - range.firstCode));
        }
    }
    return table;
}

}  // namespace

Keys VirtualKeyMap::ToKeys(uint32_t virtualKeyCode)
{
    static const KeyTable table = BuildTable();
    return virtualKeyCode < table.size() ? table[virtualKeyCode] : Keys::Unknown;
}

}  // namespace zv::detail
