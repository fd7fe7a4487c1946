/*
 * Converts paths between UTF-8 bytes and UTF-16 units by hand, one character per pass of the loop,
 * and refuses malformed input in both directions. Each conversion clears its output first and
 * appends as it goes, so after a false return the output may hold the characters before the bad
 * one. No byte is reported as the start of a double-byte character, because UTF-8 is not a
 * double-byte code page.
 */
#include "IO/PathConversion.h"

#include <cstdint>

namespace zv::detail {

// The system code page of the Linux target is UTF-8; paths are converted
// here rather than through the C locale, which a program may leave at "C".
bool SystemToWide(const char* text, size_t length, WideString& out)
{
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        uint32_t code = 0;
        size_t trail = 0;
        uint32_t minimum = 0;
        // 0x80 to 0xC1 falls through to the refusal: these are continuation bytes, or leads that
        // could only start an overlong form. Leads from 0xF5 up would pass 0x10FFFF.
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            code = lead & 0x1Fu;
            trail = 1;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            code = lead & 0x0Fu;
            trail = 2;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            code = lead & 0x07u;
            trail = 3;
            minimum = 0x10000;
        } else {
            return false;
        }
        for (size_t k = 1; k <= trail; ++k) {
            // The length test comes first, so a sequence cut off by the end of the text is refused
            // without reading past it.
            if (i + k >= length || (bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (bytes[i + k] & 0x3Fu);
        }
        // Overlong forms and surrogates are caught here: E0 80 80 gives 0, below 0x800, and ED A0
        // 80 gives 0xD800.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        if (code >= 0x10000) {
            // For 0x1F600 the rest is 0xF600, which gives the pair 0xD83D 0xDE00.
            code -= 0x10000;
            out.push_back(static_cast<WChar>(0xD800 + (code >> 10)));
            out.push_back(static_cast<WChar>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<WChar>(code));
        }
        i += trail + 1;
    }
    return true;
}

bool WideToSystem(const WChar* text, size_t length, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < length; ++i) {
        uint32_t code = static_cast<uint16_t>(text[i]);
        if (code >= 0xD800 && code <= 0xDBFF) {
            if (i + 1 >= length) {
                return false;
            }
            const uint32_t low = static_cast<uint16_t>(text[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF) {
                return false;
            }
            // The reverse of the split above: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
            // A low half is valid only after a high half, which the branch above consumes together
            // with it.
            return false;
        }
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
    return true;
}

bool IsLeadByte(unsigned char)
{
    return false;
}

}  // namespace zv::detail
