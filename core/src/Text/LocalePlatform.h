#pragma once

#include "Text/GenericString.h"

#include <vector>

namespace zv::detail {

// Locale names are ASCII. A byte beyond it names no locale there is, and
// is carried over as the character of the same value: a name from the
// environment or a caller then never fails to convert from the system code
// page, and falls back to "C" where the libraries do not know it.
inline GenericString<WChar> LocaleNameFromBytes(const char* name)
{
    std::vector<WChar> units;
    for (const char* at = name; *at != '\0'; ++at) {
        units.push_back(static_cast<WChar>(static_cast<unsigned char>(*at)));
    }
    GenericString<WChar> wide;
    wide.AssignCStr(units.data(), static_cast<int>(units.size()));
    return wide;
}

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
