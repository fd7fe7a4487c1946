#pragma once

#include "ZarvecC.h"

#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "Text/Encoding.h"
#include "Text/EncodingConverter.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The entry point of the exported UTF-8 conversion, shared by the libFuzzer
// target and the replay test of the exported-interface program. The bytes
// are system-code-page text, handed to ZVInternal_ConvertToUTF8String with
// a length of -1, of their size (NUL bytes inside) and of 0, and then the
// function's own result handed back to it. Each result must be the
// converter's output for the same bytes, terminated, and well-formed
// UTF-8, or null with the error kept where the converter refuses the
// text. The library's converter carries a cut character from one call to
// the next, as the oracle beside it does.
namespace zv::fuzz {

inline void CheckExportedText(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

class ExportedTextOracle
{
public:
    ExportedTextOracle()
    {
        mConverter.SetSourceEncoding(Encoding::GetSystemMultiByteEncoding());
        mConverter.SetDestinationEncoding(Encoding::GetUTF8Encoding());
        EncodingConversionOptions options;
        options.NullTerminated = true;
        mConverter.SetConversionOptions(options);
    }

    std::string Convert(const char* text, int length)
    {
        const ByteBuffer& out = mConverter.Convert(text, length);
        return std::string(reinterpret_cast<const char*>(out.GetConstData()), out.GetSize());
    }

private:
    EncodingConverter mConverter;
};

inline bool IsWellFormedUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<uint8_t>(text[i]);
        size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto trail = static_cast<uint8_t>(text[i + k]);
            if ((trail >> 6) != 2) {
                return false;
            }
            code = (code << 6) | (trail & 0x3F);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// The export's result for the text, which must be the oracle's for the
// same bytes. The oracle reads the text first: it may be the export's own
// last result.
inline const char* CheckConversion(ExportedTextOracle& oracle, const char* text, int length)
{
    std::string expected;
    try {
        expected = oracle.Convert(text, length < 0 ? static_cast<int>(std::strlen(text)) : length);
    } catch (const EncodingException&) {
        // The decoder refuses the text: the export answers null and keeps
        // the error.
        CheckExportedText(ZVInternal_ConvertToUTF8String(text, length) == nullptr);
        CheckExportedText(ZVError_GetLastErrorCode() != 0);
        return nullptr;
    }
    const char* result = ZVInternal_ConvertToUTF8String(text, length);
    CheckExportedText(result != nullptr);
    CheckExportedText(std::memcmp(result, expected.data(), expected.size()) == 0 && result[expected.size()] == '\0');
    CheckExportedText(IsWellFormedUtf8(expected));
    return result;
}

inline void FuzzConvertToUTF8String(ExportedTextOracle& oracle, const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size < 0x100000 ? size : 0x100000);
    // A refused text may leave the decoders inside a character; two short
    // texts bring both back to the start.
    for (int i = 0; i < 2; ++i) {
        try {
            oracle.Convert("a", 1);
        } catch (const EncodingException&) {
        }
        ZVInternal_ConvertToUTF8String("a", 1);
    }

    CheckConversion(oracle, text.c_str(), -1);
    CheckConversion(oracle, text.c_str(), static_cast<int>(text.size()));
    CheckConversion(oracle, text.c_str(), 0);
    // The last result handed back, whole and from its middle.
    const char* last = CheckConversion(oracle, text.c_str(), -1);
    if (last == nullptr) {
        return;
    }
    CheckConversion(oracle, last, -1);
    last = CheckConversion(oracle, text.c_str(), -1);
    if (last != nullptr) {
        CheckConversion(oracle, last + std::strlen(last) / 2, -1);
    }
}

}  // namespace zv::fuzz
