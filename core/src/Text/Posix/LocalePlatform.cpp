/*
 * Takes the user's locale name from the environment and wraps the POSIX newlocale and freelocale
 * calls behind untyped pointers, so a handle from CreateNative is released through FreeNative.
 */
#include "Text/LocalePlatform.h"

#include <cstdlib>
#include <locale.h>

namespace zv::detail {

// The environment names the user's locale: LC_ALL over LANG.
GenericString<WChar> LocalePlatform::GetUserDefaultName()
{
    for (const char* variable : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty counts as unset, so an empty LC_ALL still lets LANG
        // decide.
        if (value != nullptr && *value != '\0') {
            return LocaleNameFromBytes(value);
        }
    }
    return GenericString<WChar>(u"C");
}

void* LocalePlatform::CreateNative(const GenericString<WChar>& name)
{
    const GenericString<char> narrow = name.ToStringA();
    const locale_t locale = newlocale(LC_ALL_MASK, narrow.c_str(), static_cast<locale_t>(nullptr));
    return locale != static_cast<locale_t>(nullptr) ? locale : nullptr;
}

void LocalePlatform::FreeNative(void* locale)
{
    if (locale != nullptr) {
        freelocale(static_cast<locale_t>(locale));
    }
}

}  // namespace zv::detail
