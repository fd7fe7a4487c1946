#include "Text/SystemTextConverter.h"

#include "Base/Exception.h"
#include "Text/UnicodeUtils.h"

#include <windows.h>

namespace zv::detail {

std::basic_string<WChar> SystemTextConverter::ToUTF16(const char* str, int count)
{
    std::basic_string<WChar> out;
    if (str == nullptr || count <= 0) {
        return out;
    }
    const int units = MultiByteToWideChar(CP_THREAD_ACP, MB_ERR_INVALID_CHARS, str, count, nullptr, 0);
    if (units <= 0) {
        ZV_THROW(EncodingException("malformed text in code page %u", GetACP()));
    }
    out.resize(static_cast<size_t>(units));
    if (MultiByteToWideChar(CP_THREAD_ACP, MB_ERR_INVALID_CHARS, str, count, &out[0], units) != units) {
        ZV_THROW(EncodingException("malformed text in code page %u", GetACP()));
    }
    return out;
}

std::string SystemTextConverter::FromUTF16(const WChar* str, int count, bool* usedDefaultChar)
{
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = false;
    }
    std::string out;
    if (str == nullptr || count <= 0) {
        return out;
    }
    if (UnicodeUtils::GetUTF16CharCount(str, count, true, nullptr) != UTFConversionResult::Success) {
        ZV_THROW(EncodingException("malformed UTF-16 text"));
    }
    // No best-fit mapping: a character the code page lacks becomes the
    // default character instead of a look-alike, so that it is reported.
    DWORD flags = WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* usedDefaultOut = &usedDefault;
    int bytes = WideCharToMultiByte(CP_THREAD_ACP, flags, str, count, nullptr, 0, nullptr, usedDefaultOut);
    if (bytes <= 0 && GetLastError() == ERROR_INVALID_PARAMETER) {
        // UTF-8 and a few other code pages take neither the flag nor the
        // default-character report; they represent every character anyway.
        flags = 0;
        usedDefaultOut = nullptr;
        bytes = WideCharToMultiByte(CP_THREAD_ACP, flags, str, count, nullptr, 0, nullptr, nullptr);
    }
    if (bytes <= 0) {
        ZV_THROW(EncodingException("text not convertible to code page %u", GetACP()));
    }
    out.resize(static_cast<size_t>(bytes));
    if (WideCharToMultiByte(CP_THREAD_ACP, flags, str, count, &out[0], bytes, nullptr, usedDefaultOut) != bytes) {
        ZV_THROW(EncodingException("text not convertible to code page %u", GetACP()));
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = usedDefault != FALSE;
    }
    return out;
}

}  // namespace zv::detail
