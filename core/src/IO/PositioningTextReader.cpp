/*
 * Hands out characters from a block in memory and works out line and column lazily. Fill supplies
 * the next block according to the access mode: one character peeked from the inner reader, a
 * buffer read ahead from it, or nothing more when the text is held in place. CountTo moves the
 * count forward through the block's characters, so a block must be counted before it is dropped. A
 * mark is a pointer into the block whose line and column are stored when the count reaches it.
 */
#include "IO/PositioningTextReader.h"

#include "Base/Assert.h"
#include "Base/Exception.h"

namespace zv::detail {

PositioningTextReader::PositioningTextReader(TextReader* inner, InnerAccess access)
    : mInner(inner, true), mAccess(access == InnerAccess::Exact ? Access::Exact : Access::ReadAhead)
{
    if (mAccess == Access::ReadAhead) {
        mStorage = std::make_unique<char[]>(ReadAheadSize);
    }
    DropBlock(&mPeeked);
}

PositioningTextReader::PositioningTextReader(const String& text) : mAccess(Access::InPlace), mText(text)
{
    mBlock = mText.c_str();
    mNext = mBlock;
    mEnd = mBlock + mText.GetLength();
    mCounted = mBlock;
}

int PositioningTextReader::Peek()
{
    return PeekChar();
}

int PositioningTextReader::Read()
{
    int ch = ReadChar();
    Commit();
    return ch;
}

bool PositioningTextReader::IsEOF()
{
    if (mNext < mEnd) {
        return false;
    }
    if (mAccess == Access::Exact) {
        // The inner reader may still hold a character already handed out here, and would then deny
        // the end of input.
        Commit();
        return mInner->IsEOF();
    }
    return !Fill();
}

bool PositioningTextReader::ReadLine(String*)
{
    ZV_THROW(NotImplementedException());
}

String PositioningTextReader::ReadToEnd()
{
    ZV_THROW(NotImplementedException());
}

int PositioningTextReader::GetLine() const
{
    CountTo(mNext);
    return mLine;
}

int PositioningTextReader::GetColumn() const
{
    CountTo(mNext);
    return mColumn;
}

inline void PositioningTextReader::ResolveMark() const
{
    mMarkLine = mLine;
    mMarkColumn = mColumn;
    mMarkPending = false;
}

// An exact reader's block is its one peeked character, counted on its own
// rather than by the bulk pass.
inline void PositioningTextReader::CountPeeked() const
{
    if (mCounted == mBlock) {
        // A mark in front of the character takes the position before it is counted; one behind it
        // is resolved at the end.
        if (mMarkPending && mMark == mBlock) {
            ResolveMark();
        }
        // The LF of a CR LF pair changes nothing: its CR has already added the line and set the
        // column to 0.
        if (mLastWasCarriageReturn && mPeeked == '\n') {
            mLastWasCarriageReturn = false;
        } else if (mPeeked == '\r' || mPeeked == '\n') {
            ++mLine;
            mColumn = 0;
            mLastWasCarriageReturn = mPeeked == '\r';
        } else {
            ++mColumn;
            mLastWasCarriageReturn = false;
        }
        mCounted = mEnd;
    }
    if (mMarkPending) {
        ResolveMark();
    }
}

inline void PositioningTextReader::TakePeeked()
{
    // Must come before the pointers are reset, which would lose the uncounted character and a
    // pending mark.
    CountPeeked();
    ++mBlockBase;
    mBlock = &mPeeked;
    mNext = mBlock;
    mEnd = mBlock;
    mCounted = mBlock;
    mInner->Read();
}

bool PositioningTextReader::Fill()
{
    ZV_ASSERT(mNext == mEnd);
    switch (mAccess) {
    case Access::Exact:
        return FillExact();
    case Access::ReadAhead:
        return FillAhead();
    case Access::InPlace:
        break;
    }
    // Text in place stays whole, so that it is counted only when asked.
    return false;
}

inline bool PositioningTextReader::FillExact()
{
    // A block that is not empty has been consumed by now, so its character is counted and only
    // then taken from the inner reader. After the end of input the block is empty and nothing is
    // taken.
    if (mBlock != mEnd) {
        CountPeeked();
        ++mBlockBase;
        mInner->Read();
    }
    int ch = mInner->Peek();
    mPeeked = static_cast<char>(ch);
    mBlock = &mPeeked;
    mNext = mBlock;
    mEnd = ch < 0 ? mBlock : mBlock + 1;
    mCounted = mBlock;
    return ch >= 0;
}

bool PositioningTextReader::FillAhead()
{
    // The loop below overwrites this storage, so the old characters are counted first.
    DropBlock(mStorage.get());
    char* storage = mStorage.get();
    int count = 0;
    while (count < ReadAheadSize) {
        int ch = mInner->Read();
        if (ch < 0) {
            break;
        }
        storage[count++] = static_cast<char>(ch);
    }
    mEnd = storage + count;
    return count > 0;
}

void PositioningTextReader::CommitSlow()
{
    TakePeeked();
}

int PositioningTextReader::PeekSlow()
{
    // The cast keeps a byte such as 0xFF at 255, distinct from the -1 for the end.
    return Fill() ? static_cast<unsigned char>(*mNext) : -1;
}

int PositioningTextReader::ReadSlow()
{
    return Fill() ? static_cast<unsigned char>(*mNext++) : -1;
}

void PositioningTextReader::DropBlock(const char* at)
{
    CountTo(mEnd);
    mBlockBase += static_cast<int>(mEnd - mBlock);
    mBlock = at;
    mNext = at;
    mEnd = at;
    mCounted = at;
}

// Counts the breaks in bulk: every CR and LF is one, except the LF of a
// CR LF pair; the column is the distance from the last break.
void PositioningTextReader::GetMarkPosition(int* line, int* column) const
{
    if (mMarkPending) {
        CountTo(mMark);
    }
    *line = mMarkLine;
    *column = mMarkColumn;
}

void PositioningTextReader::CountTo(const char* position) const
{
    if (mMarkPending && mMark <= position) {
        // The count cannot go back, so it stops at the mark to store that position before going
        // on.
        CountRange(mMark);
        ResolveMark();
    }
    CountRange(position);
}

// For "a\r\nb", two breaks less one pair add one line, and the column becomes 1, the distance from
// the LF to the end.
void PositioningTextReader::CountRange(const char* position) const
{
    if (position <= mCounted) {
        return;
    }
    const char* begin = mCounted;
    const int length = static_cast<int>(position - begin);
    int breaks = 0;
    int pairs = 0;
    for (int i = 0; i < length; ++i) {
        breaks += (begin[i] == '\n') | (begin[i] == '\r');
    }
    for (int i = 0; i + 1 < length; ++i) {
        pairs += (begin[i] == '\r') & (begin[i + 1] == '\n');
    }
    // The CR of this pair ended the previous range and was counted there, so its LF must add no
    // line.
    if (mLastWasCarriageReturn && begin[0] == '\n') {
        ++pairs;
    }
    mLine += breaks - pairs;
    const char* lineStart = position;
    while (lineStart > begin && lineStart[-1] != '\n' && lineStart[-1] != '\r') {
        --lineStart;
    }
    mColumn = lineStart > begin ? static_cast<int>(position - lineStart) : mColumn + length;
    mLastWasCarriageReturn = position[-1] == '\r';
    mCounted = position;
}

}  // namespace zv::detail
