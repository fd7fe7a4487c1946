#pragma once

#include "Text/GenericString.h"

namespace zv::detail {

// Strings made from short texts that come again and again in a document
// (names, small values, indentation), kept so that reading the same text
// again shares one body instead of allocating a new one. Direct-mapped: a
// text replaces whatever its slot held before.
class StringCache
{
public:
    static constexpr int SlotCount = 64;
    static constexpr int MaxLength = 24;

    // A string equal to the text, or null when the text is too long to be
    // kept. The string stays valid until the next Find.
    const String* Find(const char* text, int length);
    // Copies the text into the string; in its own body when nobody shares
    // that body, so that no new body is made.
    static void Assign(String& target, const char* text, int length);

private:
    String mSlots[SlotCount];
    // Each slot's text and length side by side, so that a lookup reads no
    // string's body.
    char mTexts[SlotCount][MaxLength] = {};
    int mLengths[SlotCount] = {};
};

}  // namespace zv::detail
