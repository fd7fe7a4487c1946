#pragma once

#include "Base/RefObject.h"
#include "Text/GenericString.h"

namespace zv {

// Reads narrow characters (the system code page) one at a time, by line or
// to the end. Characters are answered as values 0 to 255, and -1 at the
// end; the end of the text is never an error.
class TextReader : public RefObject
{
public:
    virtual int Peek() = 0;
    virtual int Read() = 0;
    // "\r", "\n" and "\r\n" each end a line; the last line needs no line
    // end. A null line skips one line. False at the end.
    virtual bool ReadLine(GenericString<char>* line) = 0;
    virtual GenericString<char> ReadToEnd() = 0;
    virtual bool IsEOF() = 0;
};

}  // namespace zv
