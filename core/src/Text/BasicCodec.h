#pragma once

#include "Text/CodecSupport.h"
#include "Text/ConversionOutput.h"

namespace zv::detail {

// What the engine's decoders and encoders answer alike, so that each codec
// keeps only its conversion and its pending state. Interface is Decoder or
// Encoder.
template<typename Interface>
class BasicCodec : public Interface
{
public:
    int GetMinByteCount() const override { return mMinByteCount; }
    int GetMaxByteCount() const override { return mMaxByteCount; }
    bool CanRemain() const override { return mCanRemain; }
    int UsedDefaultCharCount() const override { return mUsedDefaultCharCount; }
    // A codec that keeps nothing between calls is always complete, and a
    // reset only forgets its count; codecs with pending input override both.
    bool Completed() const override { return true; }
    void Reset() override { mUsedDefaultCharCount = 0; }

protected:
    BasicCodec(int minByteCount, int maxByteCount, bool canRemain = true)
        : mMinByteCount(minByteCount), mMaxByteCount(maxByteCount), mCanRemain(canRemain)
    {
    }

    // A decoder's substitute for input without a mapping: the fallback
    // character as one unit, counted.
    void PutFallbackUnit(ConversionOutput<WChar>& out)
    {
        out.Put(static_cast<uint32_t>(RequireFallback(this->mFallbackReplacementChar)));
        ++mUsedDefaultCharCount;
    }

    int mUsedDefaultCharCount = 0;

private:
    const int mMinByteCount;
    const int mMaxByteCount;
    const bool mCanRemain;
};

}  // namespace zv::detail
