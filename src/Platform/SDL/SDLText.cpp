/*
 * Converts text between the system multi-byte code page and UTF-8 for calls to and from SDL. Both
 * directions go through one helper and differ only in the encodings they pass.
 */
#include "SDL/SDLText.h"

#include "Base/ByteBuffer.h"
#include "Text/Encoding.h"

#include <cstring>

namespace zv::detail {

namespace {

std::string ConvertText(const char* text, int byteCount, const Encoding* from, const Encoding* to)
{
    const ByteBuffer converted = Encoding::Convert(text, byteCount, from, to, EncodingConversionOptions{}, nullptr);
    // The size is given explicitly, so the copy needs no terminating zero in the buffer.
    return std::string(reinterpret_cast<const char*>(converted.GetConstData()), converted.GetSize());
}

}  // namespace

std::string SDLText::ToUTF8(const String& text)
{
    return ConvertText(text.c_str(), text.GetByteCount(), Encoding::GetSystemMultiByteEncoding(),
                       Encoding::GetUTF8Encoding());
}

String SDLText::FromUTF8(const char* text)
{
    // A null pointer gives an empty string, since strlen must not be called on null.
    if (text == nullptr) {
        return String();
    }
    return String(ConvertText(text, static_cast<int>(std::strlen(text)), Encoding::GetUTF8Encoding(),
                              Encoding::GetSystemMultiByteEncoding())
                      .c_str());
}

}  // namespace zv::detail
