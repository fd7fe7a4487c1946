/*
 * Converts UTF-8 text to the codeset of a locale it looks up, giving tests the bytes to expect.
 * When the lookup or the conversion fails, the text comes back unchanged.
 */
#include "BuiltInText.h"

#include <cstring>

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace zvtest {

std::string ExpectedBuiltInText(const char* utf8)
{
    std::string codeset = "UTF-8";
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (locale != static_cast<locale_t>(0)) {
        std::string name = nl_langinfo_l(CODESET, locale);
        // Plain ASCII codeset names keep the UTF-8 default.
        if (name != "ANSI_X3.4-1968" && name != "ASCII" && name != "US-ASCII" && !name.empty()) {
            codeset = name;
        }
        freelocale(locale);
    }
    if (codeset == "UTF-8") {
        return utf8;
    }
    iconv_t converter = iconv_open(codeset.c_str(), "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return utf8;
    }
    size_t inLeft = std::strlen(utf8);
    char* in = const_cast<char*>(utf8);
    // Reserves four output bytes per input byte plus four; the unused tail is cut off after the
    // conversion.
    std::string out(inLeft * 4 + 4, '\0');
    char* outPtr = &out[0];
    size_t outLeft = out.size();
    size_t done = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (done == static_cast<size_t>(-1)) {
        return utf8;
    }
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace zvtest
