#pragma once

#include "Base/Common.h"

namespace zv {

// Turns UTF-16 into the bytes of one encoding, following one stream of text.
// It belongs to one thread at a time.
class Encoder
{
public:
    Encoder() = default;
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    virtual int GetMinByteCount() const = 0;
    virtual int GetMaxByteCount() const = 0;
    virtual bool CanRemain() const = 0;
    // 0 (the default) means none: characters the encoding cannot hold throw.
    virtual void SetFallbackReplacementChar(int ch) { mFallbackReplacementChar = ch; }
    virtual int GetFallbackReplacementChar() const { return mFallbackReplacementChar; }
    // Reads inputElementSize UTF-16 units and writes at most outputByteSize
    // bytes; outBytesUsed receives the bytes written, outCharsUsed the
    // characters converted.
    virtual void ConvertFromUTF16(const WChar* input, int inputElementSize, void* output, int outputByteSize,
                                  int& outBytesUsed, int& outCharsUsed) = 0;
    virtual int UsedDefaultCharCount() const = 0;
    virtual bool Completed() const = 0;
    virtual void Reset() = 0;
    virtual ~Encoder() = default;

protected:
    int mFallbackReplacementChar = 0;
};

}  // namespace zv
