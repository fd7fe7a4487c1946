#pragma once

#include "Text/Encoding.h"

namespace zv {

// EUC-JP: JIS X 0208 through the Shift_JIS table, half-width katakana after
// 8E, and JIS X 0212 after 8F. Characters without a mapping take the codec's
// fallback character, or throw EncodingException when it has none.
class EUCJPEncoding : public Encoding
{
public:
    class EUCJPDecoder;
    class EUCJPEncoder;

    EUCJPEncoding();

    const char* GetName() const override { return "EUC-JP"; }
    int GetMinByteCount() const override { return 1; }
    int GetMaxByteCount() const override { return 3; }
    Decoder* CreateDecoder() const override;
    Encoder* CreateEncoder() const override;
    const char* GetPreamble() const override { return nullptr; }
    int GetCharacterCount(const void* bytes, int byteCount) const override;
    int GetLeadExtraLength(const void* bytes, int byteCount) const override;
};

}  // namespace zv
