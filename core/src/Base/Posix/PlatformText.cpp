#include "Base/PlatformText.h"

#include "Base/Posix/IconvHandle.h"
#include "Base/Posix/SystemCodeset.h"
#include "Base/Posix/SystemError.h"

#include <cerrno>
#include <cstring>

namespace zv::detail {
namespace {

constexpr const char* kUTF16Name = "UTF-16LE";  // the machine is little endian

// The whole input or nothing: false on an invalid or unmappable sequence.
bool ConvertAll(const char* to, const char* from, const char* text, size_t length, std::string& out)
{
    out.clear();
    if (length == 0) {
        return true;
    }
    IconvHandle converter(to, from);
    if (!converter.IsValid()) {
        return false;
    }
    out.resize(length * 4 + 16);
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    size_t used = 0;
    for (;;) {
        char* outPtr = &out[used];
        size_t outLeft = out.size() - used;
        const size_t done = iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (done != static_cast<size_t>(-1)) {
            break;
        }
        if (errno != E2BIG) {
            return false;
        }
        out.resize(out.size() * 2);
    }
    char* outPtr = &out[used];
    size_t outLeft = out.size() - used;
    if (iconv(converter.Get(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return false;
    }
    out.resize(out.size() - outLeft);
    return true;
}

const char* SystemName()
{
    return GetSystemCodeset().iconvName;
}

}  // namespace

uint32_t GetSystemCodePage() noexcept
{
    const CodePageName* entry = GetSystemCodeset().entry;
    return entry != nullptr ? entry->CodePage : 0;
}

bool SystemToWide(const char* text, size_t length, WideString& out)
{
    out.clear();
    std::string units;
    if (!ConvertAll(kUTF16Name, SystemName(), text, length, units)) {
        return false;
    }
    out.resize(units.size() / sizeof(WChar));
    if (!out.empty()) {
        std::memcpy(&out[0], units.data(), out.size() * sizeof(WChar));
    }
    return true;
}

bool WideToSystem(const WChar* text, size_t length, std::string& out)
{
    return ConvertAll(SystemName(), kUTF16Name, reinterpret_cast<const char*>(text), length * sizeof(WChar), out);
}

size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room) noexcept
{
    IconvHandle converter(SystemName(), kUTF16Name);
    if (!converter.IsValid()) {
        return 0;
    }
    // One character at a time, so that the room never cuts one in two.
    size_t written = 0;
    for (size_t i = 0; i < length;) {
        const bool pair = i + 1 < length && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        const size_t units = pair ? 2 : 1;
        char* in = reinterpret_cast<char*>(const_cast<WChar*>(text + i));
        size_t inLeft = units * sizeof(WChar);
        char bytes[16];
        char* outPtr = bytes;
        size_t outLeft = sizeof(bytes);
        size_t count = 0;
        if (iconv(converter.Get(), &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            converter.ResetState();
            bytes[0] = '?';
            count = 1;
        } else {
            count = sizeof(bytes) - outLeft;
        }
        if (written + count > room) {
            break;
        }
        std::memcpy(out + written, bytes, count);
        written += count;
        i += units;
    }
    return written;
}

bool IsSystemLeadByte(unsigned char byte) noexcept
{
    return GetSystemCodeset().leadByte[byte];
}

// A codeset without the Japanese characters (a Latin locale) gets the texts
// in UTF-8, which is still readable on most terminals.
std::string ShiftJisToSystemText(const char* text)
{
    const size_t length = std::strlen(text);
    std::string converted;
    if (ConvertAll(SystemName(), "CP932", text, length, converted) ||
        ConvertAll("UTF-8", "CP932", text, length, converted)) {
        return converted;
    }
    return text;
}

void GetSystemErrorText(uint32_t code, char* out, size_t size) noexcept
{
    FormatWindowsErrorText(code, out, size);
}

}  // namespace zv::detail
