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
    // kept. The string stays valid until the next Find. Inline: a reader
    // asks for every name it reads.
    const String* Find(const char* text, int length)
    {
        if (length > MaxLength) {
            return nullptr;
        }
        if (length == 0) {
            return &String::GetEmpty();
        }
        const int index = SlotOf(text, length);
        if (mLengths[index] == length) {
            const char* kept = mTexts[index];
            int i = 0;
            while (i < length && kept[i] == text[i]) {
                ++i;
            }
            if (i == length) {
                return &mSlots[index];
            }
        }
        return Fill(index, text, length);
    }
    // Copies the text into the string; in its own body when nobody shares
    // that body, so that no new body is made.
    static void Assign(String& target, const char* text, int length);

private:
    // A few characters tell short texts apart well enough; shifts and
    // exclusive ors keep the slot's address a short step from the text.
    static int SlotOf(const char* text, int length)
    {
        const unsigned first = static_cast<unsigned char>(text[0]);
        const unsigned middle = static_cast<unsigned char>(text[length / 2]);
        const unsigned last = static_cast<unsigned char>(text[length - 1]);
        unsigned hash = static_cast<unsigned>(length) ^ (first << 1) ^ (middle << 3) ^ (last << 5);
        hash ^= hash >> 6;
        return static_cast<int>(hash % SlotCount);
    }
    // Puts the text into its slot, replacing what the slot held.
    const String* Fill(int index, const char* text, int length);

    String mSlots[SlotCount];
    // Each slot's text and length side by side, so that a lookup reads no
    // string's body.
    char mTexts[SlotCount][MaxLength] = {};
    int mLengths[SlotCount] = {};
};

}  // namespace zv::detail
