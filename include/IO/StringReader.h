#pragma once

#include "IO/TextReader.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"

namespace zv {

// A text reader over text in memory; it moves forward only.
class StringReader : public TextReader
{
public:
    // Shares the string's body.
    explicit StringReader(const GenericString<char>& text);
    // Copies the text.
    explicit StringReader(const char* text);
    // Reads the caller's text in place; it must outlive the reader.
    explicit StringReader(const GenericStringRef<char>& text);

    int Peek() override;
    int Read() override;
    bool ReadLine(GenericString<char>* line) override;
    GenericString<char> ReadToEnd() override;
    bool IsEOF() override { return mPosition >= mRange.GetLength(); }

private:
    GenericString<char> mText;
    GenericStringRef<char> mRange;
    int mPosition = 0;
};

}  // namespace zv
