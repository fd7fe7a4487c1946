#pragma once

#include <cstdint>

namespace zv {

// The engine's device-independent key codes.
enum class Keys : int32_t
{
    Unknown = 0,
    A = 1, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    D0 = 27, D1, D2, D3, D4, D5, D6, D7, D8, D9,
    F1 = 37, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space = 49,
    Escape = 50,
    Up = 51,
    Down = 52,
    Left = 53,
    Right = 54,
    LShift = 55,
    RShift = 56,
    LCtrl = 57,
    RCtrl = 58,
    LAlt = 59,
    RAlt = 60,
    Tab = 61,
    Enter = 62,
    BackSpace = 63,
    Insert = 64,
    Delete = 65,
    PageUp = 66,
    PageDown = 67,
    Home = 68,
    End = 69,
    // Named after the Japanese keyboard layout.
    Colon = 70,
    Semicolon = 71,
    Comma = 72,
    Period = 73,
    Slash = 74,
    Minus = 75,
    BackSlash = 76,
    Yen = 77,
    Caret = 78,
    LBracket = 79,
    RBracket = 80,
};

// Tables indexed by key code have this many entries.
constexpr int KeysTableSize = 82;

}  // namespace zv
