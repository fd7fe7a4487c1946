#pragma once

#include "Base/Exception.h"
#include "Text/Locale.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include "Base/Posix/IconvHandle.h"
#include "Base/Posix/SystemCodeset.h"
#endif

// The entry point of the reading of the user's locale, shared by the
// libFuzzer target and the replay test of the core program. The input is
// split at NUL bytes into the values of LC_ALL, LC_CTYPE and LANG (an
// absent or empty part unsets the variable) and a codeset name. Locales are
// built from the environment and from the values as names, and numbers
// are written through them; on Linux the system code page is read from the
// environment and from the codeset name as it is at start-up. Whatever the
// names, this must neither fail nor leave the system without a code page it
// can convert. The caller's environment comes back as it was.
namespace zv::fuzz {

inline void CheckLocale(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

constexpr const char* LocaleVariables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
// The C runtime's environment takes values up to this many bytes here.
constexpr size_t LocaleValueLimit = 256;

inline void SetLocaleVariable(const char* name, const std::string* value)
{
#ifdef _WIN32
    // An empty value removes the variable.
    const std::string setting = std::string(name) + "=" + (value != nullptr ? *value : std::string());
    _putenv(setting.c_str());
#else
    if (value != nullptr && !value->empty()) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
#endif
}

// Puts the environment's locale variables back when it goes.
class SavedLocaleEnvironment
{
public:
    SavedLocaleEnvironment()
    {
        for (const char* name : LocaleVariables) {
            const char* value = std::getenv(name);
            mSet.push_back(value != nullptr);
            mValues.emplace_back(value != nullptr ? value : "");
        }
    }
    ~SavedLocaleEnvironment()
    {
        for (size_t i = 0; i < mValues.size(); ++i) {
            SetLocaleVariable(LocaleVariables[i], mSet[i] ? &mValues[i] : nullptr);
        }
    }
    SavedLocaleEnvironment(const SavedLocaleEnvironment&) = delete;
    SavedLocaleEnvironment& operator=(const SavedLocaleEnvironment&) = delete;

private:
    std::vector<bool> mSet;
    std::vector<std::string> mValues;
};

// A locale of any name writes numbers.
inline void UseLocale(const Locale& locale)
{
    std::ostringstream out;
    out.imbue(locale.GetStdLocale());
    out << 1234567 << ' ' << 0.5;
    CheckLocale(!out.str().empty());
    const Locale copy(locale);
    CheckLocale(copy.GetName() == locale.GetName());
}

#ifndef _WIN32
inline void CheckSystemCodeset(const detail::SystemCodeset& codeset)
{
    CheckLocale(codeset.iconvName[0] != '\0');
    CheckLocale(std::memchr(codeset.iconvName, '\0', sizeof(codeset.iconvName)) != nullptr);
    const detail::IconvHandle decoder("UTF-16LE", codeset.iconvName);
    CheckLocale(decoder.IsValid());
    if (codeset.entry != nullptr) {
        CheckLocale(std::strcmp(codeset.entry->IconvName, codeset.iconvName) == 0);
        CheckLocale(detail::FindCodePageName(codeset.entry->CodePage) == codeset.entry);
    }
    const bool utf8 = codeset.entry != nullptr && codeset.entry->CodePage == 65001;
    for (int b = 0; b < 256; ++b) {
        // ASCII bytes never lead; UTF-8 has no lead bytes in this sense.
        CheckLocale(!codeset.leadByte[b] || (b >= 0x80 && !utf8));
    }
}
#endif

inline void FuzzLocaleEnvironment(const uint8_t* data, size_t size)
{
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            parts.emplace_back();
        } else if (parts.back().size() < LocaleValueLimit) {
            parts.back().push_back(static_cast<char>(data[i]));
        }
    }
    parts.resize(4);

    SavedLocaleEnvironment saved;
    for (size_t i = 0; i < 3; ++i) {
        SetLocaleVariable(LocaleVariables[i], &parts[i]);
    }
    UseLocale(Locale());
    for (size_t i = 0; i < 3; ++i) {
        const Locale named(parts[i].c_str());
        UseLocale(named);
    }
#ifndef _WIN32
    char environment[sizeof(detail::SystemCodeset::iconvName)];
    detail::ReadEnvironmentCodeset(environment);
    CheckSystemCodeset(detail::FindSystemCodeset(environment));
    CheckSystemCodeset(detail::FindSystemCodeset(parts[3].c_str()));
#endif
}

}  // namespace zv::fuzz
