#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::detail {

// The character classes that both JSON readers scan runs of, by table.
class JsonCharacters
{
public:
    static bool IsWhiteSpace(char ch) { return Is(ch, kWhiteSpace); }
    static bool IsNumberCharacter(char ch) { return Is(ch, kNumber); }

    static const char* SkipWhiteSpace(const char* p, const char* end) { return Skip(p, end, kWhiteSpace); }
    // Characters that stand for themselves in a string: all but the
    // closing quote, a backslash and the control characters, NUL included.
    static const char* SkipPlainString(const char* p, const char* end)
    {
#if defined(__SSE2__)
        // Sixteen characters at a time while the block holds them: the
        // first quote, backslash or control character ends the run.
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
        const __m128i space = _mm_set1_epi8(static_cast<char>(0x20 ^ 0x80));
        while (end - p >= 16) {
            const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // Below 0x20 as unsigned bytes: compared signed with the top bit
            // flipped on both sides.
            const __m128i control = _mm_cmplt_epi8(_mm_xor_si128(chars, flip), space);
            const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chars, quote), _mm_cmpeq_epi8(chars, backslash)),
                                              control);
            const int found = _mm_movemask_epi8(stop);
            if (found != 0) {
                return p + __builtin_ctz(static_cast<unsigned>(found));
            }
            p += 16;
        }
#endif
        return Skip(p, end, kPlainString);
    }
    // '0'-'9', '.', 'e', 'E', '+' and '-': the run a number is taken from.
    static const char* SkipNumber(const char* p, const char* end) { return Skip(p, end, kNumber); }

    // The byte that a one-character escape (after '\\') stands for, or -1.
    static int SimpleEscape(int ch)
    {
        switch (ch) {
        case '"':
            return 0x22;
        case '\\':
            return 0x5C;
        case '/':
            return '/';
        case 'b':
            return 0x08;
        case 'f':
            return 0x0C;
        case 'n':
            return 0x0A;
        case 'r':
            return 0x0D;
        case 't':
            return 0x09;
        default:
            return -1;
        }
    }

private:
    enum Class : unsigned char
    {
        kWhiteSpace = 1,
        kPlainString = 2,
        kNumber = 4,
    };
    struct Table
    {
        unsigned char bits[256];
    };

    static constexpr Table MakeTable()
    {
        Table table{};
        for (int ch = 0; ch < 256; ++ch) {
            unsigned char bits = 0;
            if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
                bits |= kWhiteSpace;
            }
            if (ch >= 0x20 && ch != '"' && ch != '\\') {
                bits |= kPlainString;
            }
            if ((ch >= '0' && ch <= '9') || ch == '.' || ch == 'e' || ch == 'E' || ch == '+' || ch == '-') {
                bits |= kNumber;
            }
            table.bits[ch] = bits;
        }
        return table;
    }

    static bool Is(char ch, Class bit) { return (kTable.bits[static_cast<unsigned char>(ch)] & bit) != 0; }
    static const char* Skip(const char* p, const char* end, Class bit)
    {
        while (p < end && Is(*p, bit)) {
            ++p;
        }
        return p;
    }

    static const Table kTable;
};

inline constexpr JsonCharacters::Table JsonCharacters::kTable = JsonCharacters::MakeTable();

}  // namespace zv::detail
