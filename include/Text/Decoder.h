#pragma once

#include "Base/Common.h"

namespace zv {

// Turns the bytes of one encoding into UTF-16. A decoder follows one stream
// of text: a character cut by the end of one call is kept and finished by the
// next. It belongs to one thread at a time.
class Decoder
{
public:
    Decoder() = default;
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    virtual int GetMinByteCount() const = 0;
    virtual int GetMaxByteCount() const = 0;
    // Whether input may be fed in pieces that cut characters apart.
    virtual bool CanRemain() const = 0;
    // 0 (the default) means none: input that cannot be decoded throws.
    virtual void SetFallbackReplacementChar(int ch) { mFallbackReplacementChar = ch; }
    virtual int GetFallbackReplacementChar() const { return mFallbackReplacementChar; }
    // Writes at most outputElementSize UTF-16 units; outBytesUsed receives the
    // bytes written (units x 2), outCharsUsed the characters (a surrogate pair
    // counting once).
    virtual void ConvertToUTF16(const void* input, int inputByteSize, WChar* output, int outputElementSize,
                                int& outBytesUsed, int& outCharsUsed) = 0;
    // Substitutions made with the fallback character since creation or Reset.
    virtual int UsedDefaultCharCount() const = 0;
    // True when nothing is pending between calls.
    virtual bool Completed() const = 0;
    // Forgets pending input and the substitution count.
    virtual void Reset() = 0;
    virtual ~Decoder() = default;

protected:
    int mFallbackReplacementChar = 0;
};

}  // namespace zv
