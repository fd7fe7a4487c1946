/*
 * Converts zero-terminated Shift-JIS text to the system's multibyte encoding. The result takes its
 * length from the buffer's size, so no terminator is needed in the converted bytes.
 */
#include "BuiltInText.h"

#include "Base/ByteBuffer.h"
#include "Text/Encoding.h"

#include <cstring>

namespace zv::detail {

std::string BuiltInText::FromShiftJis(const char* text)
{
    const ByteBuffer converted =
        Encoding::Convert(text, static_cast<int>(std::strlen(text)), Encoding::GetEncoding(EncodingType::ShiftJIS),
                          Encoding::GetSystemMultiByteEncoding(), EncodingConversionOptions(), nullptr);
    return std::string(reinterpret_cast<const char*>(converted.GetConstData()), converted.GetSize());
}

}  // namespace zv::detail
