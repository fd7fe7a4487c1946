/*
 * Packs a key, its modifiers and a device flag into one 32-bit source value. The constructor
 * builds it, and EqualKeyInput takes it apart again with the same shift.
 */
#include "Input/InputBinding.h"

#include "Reflection/TypeInfo.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, InputBinding, tr::ReflectionObject);

namespace {

constexpr uint32_t KeyMask = 0x00000FFF;
// Key 0x41 with modifier value 2 gives 0x02000041, plus the KeyboardDevice flag.
constexpr int ModifierShift = 24;

}  // namespace

InputBinding::InputBinding(const String& name, Keys key, ModifierKeys modifiers)
    : mName(name),
      mSource(static_cast<uint32_t>(key) | KeyboardDevice |
              (static_cast<uint32_t>(modifiers.GetValue()) << ModifierShift))
{
}

RefPtr<InputBinding> InputBinding::Create(const String& name, Keys key, ModifierKeys modifiers)
{
    return NewObject<InputBinding>(name, key, modifiers);
}

bool InputBinding::EqualKeyInput(Keys key, ModifierKeys modifiers) const
{
    // Modifiers must match exactly: a binding without any does not answer to the key pressed with
    // one.
    return (mSource & KeyboardDevice) != 0 &&
           (mSource & KeyMask) == static_cast<uint32_t>(key) &&
           (mSource >> ModifierShift) == static_cast<uint32_t>(modifiers.GetValue());
}

}  // namespace zv
