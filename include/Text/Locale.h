#pragma once

#include "Text/GenericString.h"
#include "Text/StringTraits.h"

#include <locale>

namespace zv {

// A locale in the three forms the engine needs it: the standard library's
// (for the composite formatter's streams), the C runtime's (for the printf
// functions) and its name. A name that either library does not know leaves
// that form at the "C" locale (the runtime form at the thread's current
// locale); constructing a locale never fails.
class Locale
{
public:
    // The user's default locale.
    Locale();
    explicit Locale(const char* name);
    Locale(const Locale& other);
    Locale& operator=(const Locale& other);
    ~Locale();

    const std::locale& GetStdLocale() const { return mStdLocale; }
    // Null when the C runtime does not know the name.
    NativeLocaleHandle GetNativeLocale() const { return NativeLocaleHandle{mNativeLocale}; }
    const GenericString<WChar>& GetName() const { return mNativeName; }

    static const Locale& GetDefault();
    static const Locale& GetC();

private:
    void Build(const GenericString<WChar>& name);

    std::locale mStdLocale;
    void* mNativeLocale = nullptr;
    GenericString<WChar> mNativeName;
};

}  // namespace zv
