#include "Text/CRuntime.h"

#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

// The runtime exports the narrow locale forms, but the headers leave them
// undeclared for this runtime version.
extern "C" {
_CRTIMP int __cdecl _vsnprintf_l(char* buffer, size_t count, const char* format, _locale_t locale, va_list args);
_CRTIMP int __cdecl _vscprintf_l(const char* format, _locale_t locale, va_list args);
}

namespace zv::detail {

void* CRuntime::CreateCLocale()
{
    return _create_locale(LC_ALL, "C");
}

// The runtime's counted formatters neither report the whole length nor
// terminate a text that fills the buffer: the length is measured first and
// the last character of the buffer is always a terminator.
int CRuntime::Format(char* buffer, int size, const char* format, void* locale, va_list args)
{
    const _locale_t crtLocale = static_cast<_locale_t>(locale);
    va_list list;
    va_copy(list, args);
    const int length = crtLocale != nullptr ? _vscprintf_l(format, crtLocale, list) : _vscprintf(format, list);
    va_end(list);
    if (size > 0) {
        buffer[0] = '\0';
        if (length >= 0) {
            va_copy(list, args);
            const size_t room = static_cast<size_t>(size - 1);
            if (crtLocale != nullptr) {
                _vsnprintf_l(buffer, room, format, crtLocale, list);
            } else {
                _vsnprintf(buffer, room, format, list);
            }
            va_end(list);
            buffer[length < size - 1 ? length : size - 1] = '\0';
        }
    }
    return length;
}

int CRuntime::Format(WChar* buffer, int size, const WChar* format, void* locale, va_list args)
{
    const _locale_t crtLocale = static_cast<_locale_t>(locale);
    va_list list;
    va_copy(list, args);
    const int length = crtLocale != nullptr ? _vscwprintf_l(format, crtLocale, list) : _vscwprintf(format, list);
    va_end(list);
    if (size > 0) {
        buffer[0] = L'\0';
        if (length >= 0) {
            va_copy(list, args);
            const size_t room = static_cast<size_t>(size - 1);
            if (crtLocale != nullptr) {
                _vsnwprintf_l(buffer, room, format, crtLocale, list);
            } else {
                _vsnwprintf(buffer, room, format, list);
            }
            va_end(list);
            buffer[length < size - 1 ? length : size - 1] = L'\0';
        }
    }
    return length;
}

double CRuntime::StrToDouble(const char* str, char** outEnd, void* locale)
{
    return _strtod_l(str, outEnd, static_cast<_locale_t>(locale));
}

}  // namespace zv::detail
