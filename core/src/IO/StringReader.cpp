/*
 * Reads characters, lines or the remaining text from a string held in memory. All readers work on
 * mRange and share mPosition, which moves only forward and stops at the length of the range.
 */
#include "IO/StringReader.h"

namespace zv {

StringReader::StringReader(const GenericString<char>& text) : mText(text), mRange(mText) {}

StringReader::StringReader(const char* text) : mText(text), mRange(mText) {}

// Only mRange is set here; mText stays at its default.
StringReader::StringReader(const GenericStringRef<char>& text) : mRange(text) {}

int StringReader::Peek()
{
    if (mPosition >= mRange.GetLength()) {
        return -1;
    }
    return static_cast<unsigned char>(mRange[mPosition]);
}

int StringReader::Read()
{
    const int ch = Peek();
    if (ch >= 0) {
        ++mPosition;
    }
    return ch;
}

bool StringReader::ReadLine(GenericString<char>* line)
{
    const int length = mRange.GetLength();
    if (mPosition >= length) {
        return false;
    }
    int i = mPosition;
    while (i < length && mRange[i] != '\r' && mRange[i] != '\n') {
        ++i;
    }
    if (line != nullptr) {
        *line = GenericString<char>(mRange.GetBegin() + mPosition, i - mPosition);
    }
    if (i < length) {
        mPosition = i + 1;
        // For "a\r\nb" the scan stops at 1, mPosition becomes 2, finds the '\n' and moves on to 3,
        // the 'b'.
        if (mRange[i] == '\r' && mPosition < length && mRange[mPosition] == '\n') {
            ++mPosition;
        }
    } else {
        mPosition = length;
    }
    return true;
}

GenericString<char> StringReader::ReadToEnd()
{
    const int length = mRange.GetLength();
    GenericString<char> rest;
    // With nothing read yet and a core present, the string is made from the range itself instead
    // of from a pointer and a length.
    if (mPosition == 0 && mRange.GetCore() != nullptr) {
        rest = GenericString<char>(mRange);
    } else if (mPosition < length) {
        rest = GenericString<char>(mRange.GetBegin() + mPosition, length - mPosition);
    }
    mPosition = length;
    return rest;
}

}  // namespace zv
