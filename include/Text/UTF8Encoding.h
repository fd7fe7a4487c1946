#pragma once

#include "Text/Encoding.h"

namespace zv {

// UTF-8. With byteOrderMark its decoders skip a leading signature EF BB BF
// (text without one decodes as well); encoders never write it.
class UTF8Encoding : public Encoding
{
public:
    class UTF8Decoder;
    class UTF8Encoder;

    explicit UTF8Encoding(bool byteOrderMark = false) : mByteOrderMark(byteOrderMark) {}

    const char* GetName() const override { return "UTF-8"; }
    int GetMinByteCount() const override { return 1; }
    int GetMaxByteCount() const override { return 6; }
    Decoder* CreateDecoder() const override;
    Encoder* CreateEncoder() const override;
    const char* GetPreamble() const override;
    // Strict: an invalid or cut-off sequence throws EncodingException.
    int GetCharacterCount(const void* bytes, int byteCount) const override;
    int GetLeadExtraLength(const void* bytes, int byteCount) const override;

    bool HasByteOrderMark() const { return mByteOrderMark; }

private:
    bool mByteOrderMark;
};

}  // namespace zv
