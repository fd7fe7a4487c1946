#pragma once

#include "Base/Common.h"
#include "Text/Decoder.h"
#include "Text/Encoder.h"

namespace zv {

class ByteBuffer;

struct EncodingConversionOptions
{
    // Terminate the output with one zero character of the destination.
    bool NullTerminated = false;
};

struct EncodingConversionResult
{
    // Bytes written to the output.
    int BytesUsed = 0;
    // Characters converted.
    int CharsUsed = 0;
    // The decoder or the encoder substituted a character.
    bool UsedDefaultChar = false;
};

// Numbers of the shared instances that GetEncoding hands out.
enum class EncodingType
{
    ASCII = 1,
    UTF8WithSignature = 2,
    ShiftJIS = 8,
    EUCJP = 9,
    EUCKR = 10,
    Big5 = 11,
};

// One text encoding. It creates the stateful decoders and encoders that do
// the work; UTF-16 is the pivot of every conversion between two encodings.
// The shared instances live for the process and are read-only apart from
// their fallback character.
class Encoding
{
public:
    Encoding() = default;
    Encoding(const Encoding&) = delete;
    Encoding& operator=(const Encoding&) = delete;

    virtual const char* GetName() const = 0;
    virtual int GetMinByteCount() const = 0;
    virtual int GetMaxByteCount() const = 0;
    // Kept by the encoding only: the codecs it creates start without one.
    virtual void SetFallbackReplacementChar(int ch) { mFallbackReplacementChar = ch; }
    virtual int GetFallbackReplacementChar() const { return mFallbackReplacementChar; }
    // The caller deletes the returned object.
    virtual Decoder* CreateDecoder() const = 0;
    virtual Encoder* CreateEncoder() const = 0;
    // The signature bytes as a NUL-terminated string, or null for none.
    virtual const char* GetPreamble() const = 0;
    virtual int GetCharacterCount(const void* bytes, int byteCount) const = 0;
    // The bytes that follow the first byte of the character at bytes.
    virtual int GetLeadExtraLength(const void* bytes, int byteCount) const = 0;
    virtual ~Encoding() = default;

    // The length of the preamble when buffer starts with it, else 0.
    int CheckPreamble(const void* buffer, int size) const;

    // The encoding of char text: the system multi-byte code page.
    static Encoding* GetSystemMultiByteEncoding();
    // A second instance of the same code page, for callers that need a
    // conversion even where the string would recognise its own encoding.
    static Encoding* GetSeparateSystemMultiByteEncoding();
    static Encoding* GetWideCharEncoding();
    static Encoding* GetTCharEncoding();
    static Encoding* GetUTF8Encoding();
    static Encoding* GetUTF16Encoding();
    static Encoding* GetUTF32Encoding();
    template<typename TChar>
    static Encoding* GetEncodingFor();
    static Encoding* GetEncoding(EncodingType type);

    // Output room that any conversion of byteCount bytes fits in;
    // zv::OverflowException when that room is more than an int can count.
    static int GetConversionRequiredByteCount(const Encoding* from, const Encoding* to, int byteCount);

    static ByteBuffer Convert(const void* src, int srcByteCount, const Encoding* srcEncoding,
                              const Encoding* dstEncoding, const EncodingConversionOptions& options,
                              EncodingConversionResult* outResult);
    static ByteBuffer Convert(const void* src, int srcByteCount, Decoder* decoder, Encoder* encoder,
                              const EncodingConversionOptions& options, EncodingConversionResult* outResult);
    // Converts in steps of at most 512 bytes through a small UTF-16 buffer
    // into the caller's buffer, stopping when the input or the output ends.
    static void Convert(const void* src, int srcByteCount, const Encoding* srcEncoding, void* dst, int dstByteCount,
                        const Encoding* dstEncoding, EncodingConversionResult* outResult);
    static void Convert(const void* src, int srcByteCount, Decoder* srcDecoder, void* dst, int dstByteCount,
                        Encoder* destEncoder, EncodingConversionResult* outResult);

protected:
    int mFallbackReplacementChar = '?';
};

template<>
Encoding* Encoding::GetEncodingFor<char>();
template<>
Encoding* Encoding::GetEncodingFor<WChar>();

}  // namespace zv
