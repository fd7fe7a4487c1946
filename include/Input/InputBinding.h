#pragma once

#include "Base/RefPtr.h"
#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"
#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

// Ties one device source to a virtual button name. The source is one
// 32-bit code: a device bit and the device's payload.
class InputBinding : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    static constexpr uint32_t KeyboardDevice = 0x00010000;
    static constexpr uint32_t MouseDevice = 0x00020000;
    static constexpr uint32_t JoystickButtonDevice = 0x00040000;
    static constexpr uint32_t JoystickAxisDevice = 0x00080000;
    static constexpr uint32_t JoystickPovDevice = 0x00100000;

    InputBinding() = default;
    // A keyboard binding: the key in bits 0 to 11, the modifiers in bits 24
    // to 31.
    InputBinding(const String& name, Keys key, ModifierKeys modifiers);

    static RefPtr<InputBinding> Create(const String& name, Keys key, ModifierKeys modifiers);

    // True for a keyboard binding of exactly this key and these modifiers.
    bool EqualKeyInput(Keys key, ModifierKeys modifiers) const;

    const String& GetName() const { return mName; }
    uint32_t GetSource() const { return mSource; }
    float GetMinValue() const { return mMinValue; }
    bool IsNegate() const { return mNegate; }
    // The source value is negated before the minimum test.
    void SetNegate(bool negate) { mNegate = negate; }

private:
    String mName;
    uint32_t mSource = 0;
    float mMinValue = 0.2f;  // values below it count as not pressed
    bool mNegate = false;
};

}  // namespace zv
