#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {

// The engine's wide text is UTF-16 on every target. Windows' wchar_t is
// 16 bits; elsewhere wchar_t is 32 bits, so char16_t takes its place.
#if defined(_WIN32)
using WChar = wchar_t;
#define ZV_W(text) L##text
#else
using WChar = char16_t;
#define ZV_W(text) u##text
#endif

static_assert(sizeof(WChar) == 2, "wide text must be UTF-16");

}  // namespace zv
