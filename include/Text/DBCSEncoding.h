#pragma once

#include "Text/Encoding.h"

namespace zv {

namespace detail {
class DoubleByteTable;
}

// A double-byte character set converted through built-in tables: 8
// Shift_JIS (Windows code page 932), 9 GB_2312-80 (GBK), 10 EUC-KR (Unified
// Hangul Code), 11 Big5. Characters without a mapping take the codec's
// fallback character, or throw EncodingException when it has none.
class DBCSEncoding : public Encoding
{
public:
    class DBCSDecoder;
    class DBCSEncoder;

    // A row without a table throws ArgumentException.
    explicit DBCSEncoding(int tableIndex);

    const char* GetName() const override;
    int GetMinByteCount() const override { return 1; }
    int GetMaxByteCount() const override { return 2; }
    Decoder* CreateDecoder() const override;
    Encoder* CreateEncoder() const override;
    const char* GetPreamble() const override { return nullptr; }
    int GetCharacterCount(const void* bytes, int byteCount) const override;
    int GetLeadExtraLength(const void* bytes, int byteCount) const override;

    int GetTableIndex() const { return mTableIndex; }

private:
    int mTableIndex;
    const detail::DoubleByteTable* mTable;
};

}  // namespace zv
