#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "IO/PathName.h"
#include "IO/PathTraits.h"
#include "Text/ASCIIEncoding.h"
#include "Text/DBCSEncoding.h"
#include "Text/Decoder.h"
#include "Text/EUCJPEncoding.h"
#include "Text/Encoder.h"
#include "Text/Encoding.h"
#include "Text/EncodingConverter.h"
#include "Text/GenericString.h"
#include "Text/GenericStringFormat.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"
#include "Text/UTF16Encoding.h"
#include "Text/UTF32Encoding.h"
#include "Text/UTF8Encoding.h"
#include "Text/Win32CodePageEncoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Entry points for the text services that read outside input: the decoders,
// the conversions between encodings, composite and printf-style formats,
// path and number parsing. Shared by the libFuzzer targets and the replay
// test that runs in every build. Engine exceptions are the answers to bad
// input; anything else escapes and counts as a finding.
namespace zv::fuzz::text {

// Names the broken promise's line before stopping, for the replay test's
// log; the fuzzer records the input.
inline void Check(bool condition, int line = __builtin_LINE(), const char* file = __builtin_FILE())
{
    if (!condition) {
        std::fprintf(stderr, "fuzz check failed at %s:%d\n", file, line);
        std::fflush(stderr);
        __builtin_trap();
    }
}

// The input read from the front: the fuzzer's bytes choose the settings
// first, and the rest is the text.
class ByteSource
{
public:
    ByteSource(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    uint8_t Take() { return mSize > 0 ? (--mSize, *mData++) : 0; }
    const uint8_t* Rest() const { return mData; }
    size_t RestSize() const { return mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
};

// How far each decoder keeps the promise that a text split in two calls
// decodes as the whole does.
enum class SplitRule
{
    Always,
    // The double-byte decoder ends a call at a zero byte.
    NoZeroByte,
    // EUC-JP classifies a sequence within one call: only splits after a
    // byte below 0x80, which no sequence contains, are kept whole.
    AfterAscii,
    // The code-page decoder keeps a lead byte only with its remain flag.
    WhenItCanRemain,
};

struct DecodingEntry
{
    const Encoding* encoding;
    SplitRule rule;
};

// Every encoding the engine can decode, the system code page and a few
// fixed code pages included.
inline const std::vector<DecodingEntry>& Decodings()
{
    static const std::vector<DecodingEntry> entries = [] {
        static ASCIIEncoding ascii;
        static UTF8Encoding utf8(false);
        static UTF8Encoding utf8WithSignature(true);
        static UTF16Encoding utf16;
        static UTF32Encoding utf32;
        static EUCJPEncoding eucJP;
        static Win32CodePageEncoding codePage932(932);
        static Win32CodePageEncoding codePage1252(1252);
        std::vector<DecodingEntry> list = {
            {&ascii, SplitRule::Always},
            {&utf8, SplitRule::Always},
            {&utf8WithSignature, SplitRule::Always},
            {&utf16, SplitRule::Always},
            {&utf32, SplitRule::Always},
            {&eucJP, SplitRule::AfterAscii},
            {Encoding::GetSystemMultiByteEncoding(), SplitRule::WhenItCanRemain},
            {&codePage932, SplitRule::WhenItCanRemain},
            {&codePage1252, SplitRule::WhenItCanRemain},
        };
        static std::vector<std::unique_ptr<DBCSEncoding>> doubleByte;
        for (int row = 0; row < 13; ++row) {
            try {
                doubleByte.push_back(std::make_unique<DBCSEncoding>(row));
                list.push_back({doubleByte.back().get(), SplitRule::NoZeroByte});
            } catch (const ArgumentException&) {
                // A row without a table.
            }
        }
        return list;
    }();
    return entries;
}

inline int FallbackOf(uint8_t choice)
{
    static const int kFallbacks[] = {0, '?', 0x3000, 0x1F600};
    return kFallbacks[choice % 4];
}

// One decoder's outcome over a sequence of calls: the units, the characters
// counted, whether it ended complete, or that it threw.
struct Decoded
{
    bool failed = false;
    std::basic_string<WChar> units;
    int chars = 0;
    bool completed = false;
};

inline void DecodeCall(Decoder& decoder, const uint8_t* bytes, size_t size, Decoded& result)
{
    // Two units a byte is the most any decoder writes, plus a character
    // pending from the call before.
    std::vector<WChar> out(size * 2 + 8);
    int bytesUsed = -1;
    int charsUsed = -1;
    decoder.ConvertToUTF16(bytes, static_cast<int>(size), out.data(), static_cast<int>(out.size()), bytesUsed,
                           charsUsed);
    Check(bytesUsed >= 0 && bytesUsed % 2 == 0 && bytesUsed / 2 <= static_cast<int>(out.size()));
    Check(charsUsed >= 0 && charsUsed <= bytesUsed / 2);
    result.units.append(out.data(), static_cast<size_t>(bytesUsed / 2));
    result.chars += charsUsed;
}

inline Decoded Decode(const Encoding& encoding, int fallback, const uint8_t* bytes, size_t size, size_t split)
{
    Decoded result;
    const std::unique_ptr<Decoder> decoder(encoding.CreateDecoder());
    decoder->SetFallbackReplacementChar(fallback);
    try {
        DecodeCall(*decoder, bytes, split, result);
        DecodeCall(*decoder, bytes + split, size - split, result);
        result.completed = decoder->Completed();
    } catch (const Exception&) {
        result.failed = true;
    }
    return result;
}

inline bool SplitIsKept(const DecodingEntry& entry, const Decoder& decoder, const uint8_t* bytes, size_t size,
                        size_t split)
{
    switch (entry.rule) {
    case SplitRule::Always:
        return true;
    case SplitRule::NoZeroByte:
        return std::memchr(bytes, 0, size) == nullptr;
    case SplitRule::AfterAscii:
        return split == 0 || split == size || bytes[split - 1] < 0x80;
    case SplitRule::WhenItCanRemain:
        return decoder.CanRemain();
    }
    return false;
}

// Every decoder over arbitrary bytes, whole and split in two.
inline void FuzzDecoders(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    const DecodingEntry& entry = Decodings()[source.Take() % Decodings().size()];
    const int fallback = FallbackOf(source.Take());
    const uint8_t* bytes = source.Rest();
    const size_t length = source.RestSize();
    const size_t split = length > 0 ? source.Take() % (length + 1) : 0;

    const Decoded whole = Decode(*entry.encoding, fallback, bytes, length, 0);
    const Decoded parts = Decode(*entry.encoding, fallback, bytes, length, split);
    const std::unique_ptr<Decoder> probe(entry.encoding->CreateDecoder());
    if (!SplitIsKept(entry, *probe, bytes, length, split)) {
        return;
    }
    Check(whole.failed == parts.failed);
    if (!whole.failed) {
        Check(whole.units == parts.units);
        Check(whole.chars == parts.chars);
        Check(whole.completed == parts.completed);
    }
}

inline const Encoding* ConversionEncoding(uint8_t choice)
{
    const std::vector<DecodingEntry>& entries = Decodings();
    return entries[choice % entries.size()].encoding;
}

// The whole-buffer and the chunked Convert, with their decoders' and
// encoders' fallbacks and the terminator chosen by the input.
inline void FuzzConvert(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    const Encoding* from = ConversionEncoding(source.Take());
    const Encoding* to = ConversionEncoding(source.Take());
    const uint8_t settings = source.Take();
    const size_t room = static_cast<size_t>(source.Take()) * 4;
    const uint8_t* bytes = source.Rest();
    const int length = static_cast<int>(source.RestSize());

    EncodingConversionOptions options;
    options.NullTerminated = (settings & 1) != 0;
    try {
        const std::unique_ptr<Decoder> decoder(from->CreateDecoder());
        const std::unique_ptr<Encoder> encoder(to->CreateEncoder());
        decoder->SetFallbackReplacementChar(FallbackOf(static_cast<uint8_t>(settings >> 1)));
        encoder->SetFallbackReplacementChar((settings & 8) != 0 ? '?' : 0);
        EncodingConversionResult result;
        const ByteBuffer out = Encoding::Convert(bytes, length, decoder.get(), encoder.get(), options, &result);
        Check(static_cast<size_t>(result.BytesUsed) == out.GetSize());
        if (options.NullTerminated) {
            const int zeros = to->GetMinByteCount();
            Check(result.BytesUsed >= zeros);
            for (int i = 1; i <= zeros; ++i) {
                Check(out.GetConstData()[result.BytesUsed - i] == 0);
            }
        }
    } catch (const Exception&) {
    }
    try {
        // The chunked form needs codecs that keep a cut character (its
        // debug preconditions); the code-page encoder does not.
        const std::unique_ptr<Decoder> decoder(from->CreateDecoder());
        const std::unique_ptr<Encoder> encoder(to->CreateEncoder());
        if (decoder->CanRemain() && encoder->CanRemain()) {
            std::vector<uint8_t> out(room);
            EncodingConversionResult result;
            Encoding::Convert(bytes, length, decoder.get(), out.data(), static_cast<int>(out.size()), encoder.get(),
                              &result);
            Check(result.BytesUsed >= 0 && static_cast<size_t>(result.BytesUsed) <= room);
        }
    } catch (const Exception&) {
    }
}

// One converter fed the text in pieces, as a stream reader feeds it, and a
// second one given it whole: the pieces join to the same text wherever the
// source decoder keeps a cut character.
inline void FuzzEncodingConverter(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    const uint8_t fromChoice = source.Take();
    const DecodingEntry& entry = Decodings()[fromChoice % Decodings().size()];
    const Encoding* to = ConversionEncoding(source.Take());
    const uint8_t settings = source.Take();
    const size_t piece = 1 + source.Take() % 64;
    const uint8_t* bytes = source.Rest();
    const size_t length = source.RestSize();

    EncodingConversionOptions options;
    options.NullTerminated = (settings & 1) != 0;
    EncodingConverter pieces;
    pieces.SetSourceEncoding(const_cast<Encoding*>(entry.encoding));
    pieces.SetDestinationEncoding(const_cast<Encoding*>(to));
    pieces.SetConversionOptions(options);
    std::string joined;
    bool piecesFailed = false;
    try {
        for (size_t at = 0; at < length; at += piece) {
            const size_t count = length - at < piece ? length - at : piece;
            EncodingConversionResult result;
            const ByteBuffer& out = pieces.Convert(bytes + at, static_cast<int>(count), &result);
            Check(static_cast<size_t>(result.BytesUsed) == out.GetSize());
            if (options.NullTerminated && out.GetSize() > 0) {
                // The zero-filled room stays behind the text.
                for (int i = 0; i < to->GetMinByteCount(); ++i) {
                    Check(out.GetConstData()[out.GetSize() + static_cast<size_t>(i)] == 0);
                }
            }
            joined.append(reinterpret_cast<const char*>(out.GetConstData()), out.GetSize());
        }
    } catch (const Exception&) {
        piecesFailed = true;
    }

    EncodingConverter whole;
    whole.SetSourceEncoding(const_cast<Encoding*>(entry.encoding));
    whole.SetDestinationEncoding(const_cast<Encoding*>(to));
    bool wholeFailed = false;
    std::string wholeText;
    try {
        const ByteBuffer& out = whole.Convert(bytes, static_cast<int>(length), nullptr);
        wholeText.assign(reinterpret_cast<const char*>(out.GetConstData()), out.GetSize());
    } catch (const Exception&) {
        wholeFailed = true;
    }
    // The source decoders with pending state for each cut keep the promise;
    // the others may differ at a piece border. Encoders that cannot keep a
    // cut surrogate pair (UTF-16's) see none: decoders hand out whole
    // characters.
    const std::unique_ptr<Decoder> probe(entry.encoding->CreateDecoder());
    const bool kept = entry.rule == SplitRule::Always ||
                      (entry.rule == SplitRule::NoZeroByte && std::memchr(bytes, 0, length) == nullptr);
    if (kept && probe->CanRemain()) {
        Check(piecesFailed == wholeFailed);
        if (!wholeFailed) {
            Check(joined == wholeText);
        }
    }
}

// A composite format from the input, expanded with one argument of every
// kind the formatter knows.
inline void FuzzCompositeFormat(const uint8_t* data, size_t size)
{
    const GenericString<char> format(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const GenericString<char> text("text");
    const char* cText = "c-text";
    try {
        const GenericString<char> result =
            GenericString<char>::Format(GenericStringRef<char>(format.c_str(), format.GetLength()), -42, 59.5f, true,
                                        cText, text, GenericStringRef<char>("view", 4), 0x7FFFFFFF);
        Check(result.GetLength() >= 0);
    } catch (const InvalidFormatException&) {
    }
}

// printf-style formats can only be fuzzed with arguments of the types they
// name, so the input is read as a program: literal units, and directives
// whose flags, widths, precisions and length modifiers come from the input
// while the conversion always fits the next argument.
enum class ArgKind
{
    Int,
    LongLong,
    Double,
    WideText,
    NarrowText,
    LongDouble,
};

struct Arguments
{
    static constexpr ArgKind kKinds[] = {ArgKind::Int,        ArgKind::Double,   ArgKind::WideText,
                                         ArgKind::NarrowText, ArgKind::LongLong, ArgKind::Int,
                                         ArgKind::Double,     ArgKind::WideText, ArgKind::Int,
                                         ArgKind::LongDouble, ArgKind::Int,      ArgKind::NarrowText};
    static constexpr size_t kCount = sizeof(kKinds) / sizeof(kKinds[0]);
};

inline void AppendAscii(std::basic_string<WChar>& out, const char* text)
{
    while (*text != '\0') {
        out += static_cast<WChar>(*text++);
    }
}

// The conversion spellings for each kind of argument.
inline const char* ConversionFor(ArgKind kind, uint8_t choice)
{
    static const char* const kInt[] = {"d", "i", "u", "o", "x", "X", "c", "hd", "hhu", "hc", "C", "I32d", "hx"};
    static const char* const kLongLong[] = {"lld", "llu", "llx", "I64d", "qd", "Ld", "I64X"};
    static const char* const kDouble[] = {"f", "F", "e", "E", "g", "G", "a", "A", "lf", "le"};
    static const char* const kWide[] = {"s", "ls", "ws", "p", "n"};
    static const char* const kNarrow[] = {"hs", "S", "hS"};
    static const char* const kLongDouble[] = {"Lf", "Le", "Lg"};
    switch (kind) {
    case ArgKind::Int:
        return kInt[choice % (sizeof(kInt) / sizeof(kInt[0]))];
    case ArgKind::LongLong:
        return kLongLong[choice % (sizeof(kLongLong) / sizeof(kLongLong[0]))];
    case ArgKind::Double:
        return kDouble[choice % (sizeof(kDouble) / sizeof(kDouble[0]))];
    case ArgKind::WideText:
        return kWide[choice % (sizeof(kWide) / sizeof(kWide[0]))];
    case ArgKind::NarrowText:
        return kNarrow[choice % (sizeof(kNarrow) / sizeof(kNarrow[0]))];
    case ArgKind::LongDouble:
        return kLongDouble[choice % (sizeof(kLongDouble) / sizeof(kLongDouble[0]))];
    }
    return "d";
}

// The format the input spells. Once every argument is used, directives take
// none: unknown conversions, "%%", or a directive cut by the format's end.
inline std::basic_string<WChar> MakePrintfFormat(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    std::basic_string<WChar> format;
    size_t next = 0;
    while (source.RestSize() > 0) {
        const uint8_t b = source.Take();
        if (b < 0xE0) {
            // A literal unit; a lone '%' would start a directive.
            if (b == '%') {
                AppendAscii(format, "%%");
            } else if (b >= 0xC0) {
                format += static_cast<WChar>(0xD800 + (b - 0xC0) * 0x40 + source.Take());
            } else if (b != 0) {
                format += static_cast<WChar>(b);
            }
            continue;
        }
        format += static_cast<WChar>('%');
        const uint8_t flags = source.Take();
        static const char kFlags[] = {'-', '+', ' ', '#', '0'};
        for (int i = 0; i < 5; ++i) {
            if ((flags >> i) & 1) {
                format += static_cast<WChar>(kFlags[i]);
            }
        }
        const uint8_t width = source.Take();
        const bool starWidth = (flags & 0x20) != 0 && next < Arguments::kCount &&
                               Arguments::kKinds[next] == ArgKind::Int;
        if (starWidth) {
            format += static_cast<WChar>('*');
            ++next;
        } else if (width < 0xF0) {
            AppendAscii(format, std::to_string(width % 130).c_str());
        } else if (width < 0xF8) {
            AppendAscii(format, std::to_string(99990 + width % 20).c_str());
        }
        const uint8_t precision = source.Take();
        if ((flags & 0x40) != 0) {
            format += static_cast<WChar>('.');
            if (precision >= 0xF8 && next < Arguments::kCount && Arguments::kKinds[next] == ArgKind::Int) {
                format += static_cast<WChar>('*');
                ++next;
            } else if (precision < 0xF0) {
                AppendAscii(format, std::to_string(precision % 70).c_str());
            } else {
                AppendAscii(format, std::to_string(99990 + precision % 20).c_str());
            }
        }
        const uint8_t conversion = source.Take();
        if (next >= Arguments::kCount || (flags & 0x80) != 0) {
            // A conversion the formatter does not know takes no argument,
            // and the format may end inside a directive.
            static const char* const kUnknown[] = {"k", "y", "!", "", "%", "\xE9"};
            AppendAscii(format, kUnknown[conversion % (sizeof(kUnknown) / sizeof(kUnknown[0]))]);
            if (conversion % 6 == 3) {
                break;
            }
            continue;
        }
        AppendAscii(format, ConversionFor(Arguments::kKinds[next], conversion));
        ++next;
    }
    return format;
}

// The arguments whose kinds Arguments::kKinds lists, in that order.
template <typename TFormat>
void CallWithArguments(TFormat format)
{
    static const WChar kWide[] = {'w', 0x3042, 'i', 0xD83D, 0xDE00, 0};
    static const char kNarrow[] = {'n', 'a', '\x82', '\xA0', 0};
    const long double longDouble =
#if defined(_WIN32)
        // The Windows runtime's printf has no long double of its own.
        0.0L;
#else
        -1.25e300L;
#endif
    format(-7, 3.5, kWide, kNarrow, static_cast<long long>(-9000000000LL), 1000, -1.0e300, kWide, -3, longDouble,
           0x7FFFFFFF, kNarrow);
}

class FormatProbe : public Exception
{
public:
    void Apply(const WChar* format, ...)
    {
        va_list args;
        va_start(args, format);
        SetMessageV("probe", format, args);
        va_end(args);
    }
};

inline void FuzzWidePrintf(const uint8_t* data, size_t size)
{
    const std::basic_string<WChar> format = MakePrintfFormat(data, size);
    CallWithArguments([&](auto... args) {
        FormatProbe probe;
        probe.Apply(format.c_str(), args...);
        Check(std::strstr(probe.GetMessage(), "probe") != nullptr);
    });
}

// Every parse of a path must stay inside the text and the output buffers.
template <typename TChar>
void ParsePath(const std::basic_string<TChar>& path)
{
    const TChar* text = path.c_str();
    PathTraits::IsAbsolutePath(text);
    PathTraits::IsRootPath(text);
    PathTraits::EndWithSeparator(text);
    const GenericStringRef<TChar> directory = PathTraits::GetDirectoryPath(text);
    Check(directory.GetLength() <= static_cast<int>(path.size()));
    const TChar* name = PathTraits::GetFileName(text);
    Check(name >= text && name <= text + path.size());
    TChar out[PathTraits::MaxPath + 1];
    try {
        PathTraits::GetFileNameWithoutExtension(text, out);
        PathTraits::GetExtension(text, out);
    } catch (const Exception&) {
    }
    GenericStringRef<TChar> extension;
    PathTraits::GetExtension(text, true, &extension);
    TChar joined[PathTraits::MaxPath + 1];
    PathTraits::Combine(text, static_cast<int>(path.size()), text, static_cast<int>(path.size()), joined,
                        PathTraits::MaxPath + 1);
    const TChar root[] = {'/', 'r', 0};
    try {
        PathTraits::CanonicalizePath(text, out, root);
        PathTraits::Compare(text, root);
        GenericString<TChar> relative =
            PathTraits::GetRelativePath(root, -1, out, -1, CaseSensitivity::CaseInsensitive);
        Check(relative.GetLength() >= 0);
    } catch (const Exception&) {
    }
    try {
        const GenericPathName<TChar> pathName(text);
        pathName.GetFileName();
        pathName.GetFileNameWithoutExtension();
        pathName.GetExtension(false);
        pathName.GetParent();
        pathName.GetWithEndSeparator();
        pathName.GetWithoutExtension();
        const GenericPathName<TChar> joinedName(pathName, text);
        Check(joinedName.GetLength() >= 0);
    } catch (const Exception&) {
    }
}

inline void FuzzPathParsing(const uint8_t* data, size_t size)
{
    // Paths stop at the first zero, as C text does.
    std::string narrow(reinterpret_cast<const char*>(data), size);
    narrow.resize(std::strlen(narrow.c_str()));
    ParsePath(narrow);
    std::basic_string<WChar> wide;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const WChar unit = static_cast<WChar>(data[i] | data[i + 1] << 8);
        if (unit == 0) {
            break;
        }
        wide += unit;
    }
    ParsePath(wide);
}

template <typename TChar, typename TParse>
void CheckEnd(const TChar* text, int length, TParse parse)
{
    const TChar* end = nullptr;
    NumberConversionResult result = NumberConversionResult::Success;
    parse(text, length, &end, &result);
    if (result == NumberConversionResult::Success || result == NumberConversionResult::Overflow) {
        Check(end == nullptr || (end >= text && end <= text + length));
    }
}

template <typename TChar>
void ParseNumbers(const TChar* text, int length, int base)
{
    CheckEnd(text, length, [base](const TChar* s, int n, const TChar** e, NumberConversionResult* r) {
        StringTraits::ToInt8(s, n, base, e, r);
    });
    CheckEnd(text, length, [base](const TChar* s, int n, const TChar** e, NumberConversionResult* r) {
        StringTraits::ToInt32(s, n, base, e, r);
    });
    CheckEnd(text, length, [base](const TChar* s, int n, const TChar** e, NumberConversionResult* r) {
        StringTraits::ToInt64(s, n, base, e, r);
    });
    CheckEnd(text, length, [base](const TChar* s, int n, const TChar** e, NumberConversionResult* r) {
        StringTraits::ToUInt16(s, n, base, e, r);
    });
    CheckEnd(text, length, [base](const TChar* s, int n, const TChar** e, NumberConversionResult* r) {
        StringTraits::ToUInt64(s, n, base, e, r);
    });
    CheckEnd(text, length, [](const TChar* s, int n, const TChar** e, NumberConversionResult* r) {
        StringTraits::ToDouble(s, n, e, r);
    });
}

// The integer and floating-point parsers over a text that is not
// terminated where its length ends.
inline void FuzzNumberParsing(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    static const int kBases[] = {0, 2, 8, 10, 16, 3, 36};
    const int base = kBases[source.Take() % 7];
    const size_t length = source.RestSize();
    // Copied so that the sanitizers see any read past the length.
    std::vector<char> narrow(source.Rest(), source.Rest() + length);
    ParseNumbers(narrow.data(), static_cast<int>(length), base);
    std::vector<WChar> wide(narrow.begin(), narrow.end());
    ParseNumbers(wide.data(), static_cast<int>(length), base);
    // The string value's throwing parsers, terminated.
    const GenericString<char> text(narrow.data(), static_cast<int>(length));
    try {
        text.ToInt32();
    } catch (const Exception&) {
    }
    int32_t value = 0;
    if (text.TryToInt32(&value, 16)) {
        Check(text.ToInt32(16) == value);
    }
}

}  // namespace zv::fuzz::text
