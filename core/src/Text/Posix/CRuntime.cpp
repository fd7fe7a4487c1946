/*
 * Formats narrow and wide text and parses doubles under an explicitly given locale. Both Format
 * overloads return the full text length without the terminator, even when the buffer was too
 * small, so a call with size 0 measures.
 */
#include "Text/CRuntime.h"

#include "Text/WideFormatter.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace zv::detail {

namespace {

// glibc has no *printf_l functions; the locale is switched for the calling
// thread alone around the call.
class ThreadLocaleScope
{
public:
    explicit ThreadLocaleScope(void* locale)
        : mPrevious(locale != nullptr ? uselocale(static_cast<locale_t>(locale)) : nullptr)
    {
    }
    ~ThreadLocaleScope()
    {
        // Null means that no locale was given or the switch failed, so there is nothing to
        // restore.
        if (mPrevious != nullptr) {
            uselocale(mPrevious);
        }
    }
    ThreadLocaleScope(const ThreadLocaleScope&) = delete;
    ThreadLocaleScope& operator=(const ThreadLocaleScope&) = delete;

private:
    locale_t mPrevious;
};

}  // namespace

void* CRuntime::CreateCLocale()
{
    // The caller owns the new handle and has to release it.
    return newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
}

int CRuntime::Format(char* buffer, int size, const char* format, void* locale, va_list args)
{
    ThreadLocaleScope scope(locale);
    va_list list;
    va_copy(list, args);
    // Measuring alone (no room) passes no buffer at all.
    char none = 0;
    // With size 4 and the text "12345", the buffer gets "123" and a terminator, and the result is
    // 5.
    const int length = size > 0 ? std::vsnprintf(buffer, static_cast<size_t>(size), format, list)
                                : std::vsnprintf(&none, 0, format, list);
    va_end(list);
    return length;
}

int CRuntime::Format(WChar* buffer, int size, const WChar* format, void* locale, va_list args)
{
    ThreadLocaleScope scope(locale);
    std::basic_string<WChar> text;
    if (!WideFormatter::Format(text, format, args) || text.size() > static_cast<size_t>(INT_MAX)) {
        if (size > 0) {
            buffer[0] = 0;
        }
        return -1;
    }
    if (size > 0) {
        // One slot stays reserved for the terminator; with size 1 nothing but the terminator is
        // written.
        const size_t copied = std::min(text.size(), static_cast<size_t>(size - 1));
        std::copy(text.data(), text.data() + copied, buffer);
        buffer[copied] = 0;
    }
    return static_cast<int>(text.size());
}

double CRuntime::StrToDouble(const char* str, char** outEnd, void* locale)
{
    return strtod_l(str, outEnd, static_cast<locale_t>(locale));
}

}  // namespace zv::detail
