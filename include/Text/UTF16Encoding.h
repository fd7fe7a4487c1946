#pragma once

#include "Text/Encoding.h"

namespace zv {

// UTF-16 little endian. Big endian is not implemented.
class UTF16Encoding : public Encoding
{
public:
    class UTF16Decoder;
    class UTF16Encoder;

    // bigEndian throws NotImplementedException.
    explicit UTF16Encoding(bool bigEndian = false, bool byteOrderMark = false);

    const char* GetName() const override { return mBigEndian ? "UTF-16BE" : "UTF-16"; }
    int GetMinByteCount() const override { return 2; }
    int GetMaxByteCount() const override { return 4; }
    Decoder* CreateDecoder() const override;
    Encoder* CreateEncoder() const override;
    // Throws NotImplementedException.
    const char* GetPreamble() const override;
    int GetCharacterCount(const void* bytes, int byteCount) const override;
    int GetLeadExtraLength(const void* bytes, int byteCount) const override;

private:
    bool mBigEndian;
    // Kept as constructed; no conversion reads it.
    [[maybe_unused]] bool mByteOrderMark;
};

}  // namespace zv
