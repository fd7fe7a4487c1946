/*
 * Carries a key code, modifier keys and a character to key and text handlers; of these, only the
 * character has a setter.
 */
#pragma once

#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "UI/UIEventArgs.h"

#include <cstdint>

namespace zv {

// A key event; the character code is set for text input only.
class UIKeyEventArgs : public UIEventArgs
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIKeyEventArgs() = default;
    UIKeyEventArgs(Keys keyCode, ModifierKeys modifierKeys)
        : mKeyCode(static_cast<int32_t>(keyCode)), mModifierKeys(modifierKeys)
    {
    }

    Keys GetKeyCode() const { return static_cast<Keys>(mKeyCode); }
    ModifierKeys GetModifierKeys() const { return mModifierKeys; }
    char GetCharCode() const { return mCharCode; }
    void SetCharCode(char charCode) { mCharCode = charCode; }

private:
    // Kept as a plain integer, so the constructor casts in and GetKeyCode casts back; default
    // construction gives the key of value 0.
    int32_t mKeyCode = 0;
    ModifierKeys mModifierKeys;
    char mCharCode = 0;
};

}  // namespace zv
