#pragma once

#include "Text/GenericString.h"

namespace zv::detail {

// The target's half of zv::Locale.
class LocalePlatform
{
public:
    // The user's default locale name, or "C".
    static GenericString<WChar> GetUserDefaultName();
    // A C-runtime locale for every category, or null for an unknown name.
    static void* CreateNative(const GenericString<WChar>& name);
    static void FreeNative(void* locale);
};

}  // namespace zv::detail
