/*
 * Passes characters through from an inner reader while tracking line, column and character counts;
 * only Read is supported.
 */
#include "Json/PositioningTextReader.h"

#include "Base/Exception.h"

namespace zv::detail {

int PositioningTextReader::Read()
{
    int ch = mInner->Read();
    if (ch < 0) {
        return ch;
    }
    ++mCharacterCount;
    if (mLastWasCarriageReturn) {
        mLastWasCarriageReturn = false;
        // The CR already counted this line, so the LF of a pair adds only a character: "a\r\nb"
        // gives one new line, four characters and column 1.
        if (ch == '\n') {
            return ch;
        }
    }
    if (ch == '\r' || ch == '\n') {
        ++mLine;
        mColumn = 0;
        mLastWasCarriageReturn = ch == '\r';
    } else {
        ++mColumn;
    }
    return ch;
}

bool PositioningTextReader::ReadLine(String*)
{
    ZV_THROW(NotImplementedException());
}

String PositioningTextReader::ReadToEnd()
{
    ZV_THROW(NotImplementedException());
}

}  // namespace zv::detail
