/*
 * Pairs a std::locale with a native C-runtime locale made from the same name. The constructors
 * pass a wide name to Build, which sets both halves, and the destructor frees the native one.
 * GetDefault and GetC return shared objects built on first use.
 */
#include "Text/Locale.h"

#include "Text/LocalePlatform.h"

#include <stdexcept>

namespace zv {

namespace {

// Names such as "ja-JP" are no standard-library locale names on every
// target (and mingw's library knows only "C"): those fall back to "C".
std::locale MakeStdLocale(const GenericString<char>& name)
{
    try {
        return std::locale(name.c_str());
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

}  // namespace

Locale::Locale() : mStdLocale(std::locale::classic())
{
    Build(detail::LocalePlatform::GetUserDefaultName());
}

Locale::Locale(const char* name) : mStdLocale(std::locale::classic())
{
    // A null name is treated as "C".
    Build(detail::LocaleNameFromBytes(name != nullptr ? name : "C"));
}

// Each object frees its own handle, so a copy creates another from the same name; a shared pointer
// would be freed twice.
Locale::Locale(const Locale& other)
    : mStdLocale(other.mStdLocale),
      mNativeLocale(detail::LocalePlatform::CreateNative(other.mNativeName)),
      mNativeName(other.mNativeName)
{
}

Locale& Locale::operator=(const Locale& other)
{
    if (this != &other) {
        // Created before the old handle is freed, so an exception here leaves this object
        // unchanged.
        void* native = detail::LocalePlatform::CreateNative(other.mNativeName);
        detail::LocalePlatform::FreeNative(mNativeLocale);
        mNativeLocale = native;
        mNativeName = other.mNativeName;
        mStdLocale = other.mStdLocale;
    }
    return *this;
}

Locale::~Locale()
{
    detail::LocalePlatform::FreeNative(mNativeLocale);
}

void Locale::Build(const GenericString<WChar>& name)
{
    mNativeName = name;
    mNativeLocale = detail::LocalePlatform::CreateNative(name);
    mStdLocale = MakeStdLocale(name.ToStringA());
}

const Locale& Locale::GetDefault()
{
    static const Locale locale;
    return locale;
}

const Locale& Locale::GetC()
{
    static const Locale locale("C");
    return locale;
}

}  // namespace zv
