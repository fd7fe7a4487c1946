/*
 * Walks multi-byte text one character at a time. GetCharacterCount steps from each first byte by
 * the number of bytes that GetLeadExtraLength adds to it, taken from the UTF-8 rules or from the
 * code page's lead-byte ranges.
 */
#include "Text/Win32CodePageEncoding.h"

#include "Text/UnicodeUtils.h"

namespace zv {

namespace {

constexpr uint32_t kUTF8CodePage = 65001;

}  // namespace

bool Win32CodePageEncoding::IsLeadByte(uint8_t b) const
{
    // The ranges are inclusive low/high pairs; a zero low bound ends the list early.
    for (int i = 0; i < kMaxLeadByteRanges * 2 && mLeadByte[i] != 0; i += 2) {
        if (b >= mLeadByte[i] && b <= mLeadByte[i + 1]) {
            return true;
        }
    }
    return false;
}

int Win32CodePageEncoding::GetCharacterCount(const void* bytes, int byteCount) const
{
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    int count = 0;
    for (int i = 0; i < byteCount; ++count) {
        // The + 1 covers the first byte itself and keeps the loop moving.
        i += GetLeadExtraLength(b + i, byteCount - i) + 1;
    }
    return count;
}

int Win32CodePageEncoding::GetLeadExtraLength(const void* bytes, int byteCount) const
{
    if (byteCount <= 0) {
        return 0;
    }
    const uint8_t* b = static_cast<const uint8_t*>(bytes);
    // UTF-8 has no lead-byte ranges; its lead bytes tell their own length.
    if (mCodePage == kUTF8CodePage) {
        int trail = 0;
        UnicodeUtils::CheckUTF8TrailingBytes(b, b + byteCount, false, &trail);
        return trail;
    }
    return IsLeadByte(*b) ? 1 : 0;
}

}  // namespace zv
