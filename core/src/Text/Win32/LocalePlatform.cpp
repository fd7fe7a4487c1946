/*
 * Supplies the user's locale name from Windows and the runtime's locale objects, which
 * CreateNative makes and FreeNative has to release.
 */
#include "Text/LocalePlatform.h"

#include <windows.h>

#include <locale.h>

namespace zv::detail {

namespace {

constexpr int kMaxLocaleName = 85;

}  // namespace

GenericString<WChar> LocalePlatform::GetUserDefaultName()
{
    WChar name[kMaxLocaleName] = {};
    // The result counts the characters written, so zero means failure and the name falls back to
    // "C".
    if (LCIDToLocaleName(GetUserDefaultLCID(), name, kMaxLocaleName, 0) <= 0) {
        return GenericString<WChar>(L"C");
    }
    return GenericString<WChar>(name);
}

// This runtime has only the narrow form of the locale constructor.
void* LocalePlatform::CreateNative(const GenericString<WChar>& name)
{
    const GenericString<char> narrow = name.ToStringA();
    return _create_locale(LC_ALL, narrow.c_str());
}

void LocalePlatform::FreeNative(void* locale)
{
    if (locale != nullptr) {
        _free_locale(static_cast<_locale_t>(locale));
    }
}

}  // namespace zv::detail
