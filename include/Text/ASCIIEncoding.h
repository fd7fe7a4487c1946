#pragma once

#include "Text/Encoding.h"

namespace zv {

// 7-bit US-ASCII; bytes and units from 0x80 up need a fallback character.
class ASCIIEncoding : public Encoding
{
public:
    class ASCIIDecoder;
    class ASCIIEncoder;

    const char* GetName() const override { return "US-ASCII"; }
    int GetMinByteCount() const override { return 1; }
    int GetMaxByteCount() const override { return 1; }
    Decoder* CreateDecoder() const override;
    Encoder* CreateEncoder() const override;
    const char* GetPreamble() const override { return nullptr; }
    int GetCharacterCount(const void* bytes, int byteCount) const override;
    int GetLeadExtraLength(const void* bytes, int byteCount) const override;
};

}  // namespace zv
