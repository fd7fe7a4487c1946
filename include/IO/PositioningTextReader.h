#pragma once

#include "Base/RefPtr.h"
#include "IO/TextReader.h"
#include "Text/GenericString.h"

#include <memory>

namespace zv::detail {

// A text reader that counts what it reads, so that the JSON and XML readers
// can tell where a failure is. Lines and columns are 0-based; a CR LF pair
// is one line break.
//
// Besides the character calls it hands out a block of characters that the
// parsers scan in place: [GetNext(), GetEnd()) are the next characters,
// and moving the next pointer within the block consumes them. Lines and
// columns are counted only when asked for or when a block is dropped, so a
// scan costs nothing per character.
class PositioningTextReader : public TextReader
{
public:
    enum class InnerAccess
    {
        // The inner reader is shared: it gives up each character only when
        // this reader has consumed it, so it always stands where this one
        // does once Commit has run.
        Exact,
        // Nobody else reads the inner reader: it is read ahead in blocks.
        ReadAhead,
    };

    static constexpr int ReadAheadSize = 4096;

    explicit PositioningTextReader(TextReader* inner, InnerAccess access = InnerAccess::Exact);
    // Reads the text in place, sharing its body.
    explicit PositioningTextReader(const String& text);

    int Peek() override;
    int Read() override;
    bool ReadLine(String* line) override;
    String ReadToEnd() override;
    bool IsEOF() override;

    int GetCharacterCount() const { return mBlockBase + static_cast<int>(mNext - mBlock); }
    int GetLine() const;
    int GetColumn() const;
    // Remembers where the next character is, so that its line and column
    // can be asked for later without counting now.
    void SetMark()
    {
        mMark = mNext;
        mMarkPending = true;
    }
    void GetMarkPosition(int* line, int* column) const;

    const char* GetNext() const { return mNext; }
    const char* GetEnd() const { return mEnd; }
    // Consumes the characters before `next`, which lies in the block.
    void SetNext(const char* next) { mNext = next; }
    // Gives the next block once the current one is used up; false at the
    // end of the text, with the block left empty.
    bool Fill();
    // Text read in place stays valid for the reader's life; other blocks
    // only until the next Fill.
    bool KeepsBlocks() const { return mAccess == Access::InPlace; }
    // Makes the block non-empty if the text goes on.
    bool HasMore() { return mNext < mEnd || Fill(); }
    int PeekChar() { return mNext < mEnd ? static_cast<unsigned char>(*mNext) : PeekSlow(); }
    int ReadChar() { return mNext < mEnd ? static_cast<unsigned char>(*mNext++) : ReadSlow(); }
    // Passes consumed characters on to a shared inner reader; the readers
    // call it before they hand control back to their caller.
    void Commit()
    {
        if (mAccess == Access::Exact && mNext == mEnd && mBlock != mEnd) {
            CommitSlow();
        }
    }

private:
    enum class Access
    {
        Exact,
        ReadAhead,
        InPlace,
    };

    bool FillExact();
    bool FillAhead();
    int PeekSlow();
    int ReadSlow();
    void CommitSlow();
    // Counts the exact reader's consumed character and takes it from the
    // inner reader.
    void TakePeeked();
    // Counts the block as consumed and leaves it empty at `at`.
    void DropBlock(const char* at);
    // Counts up to `position`, noting the mark's position on the way.
    void CountTo(const char* position) const;
    void CountRange(const char* position) const;
    void CountPeeked() const;
    void ResolveMark() const;

    RefPtr<TextReader> mInner;
    Access mAccess;
    String mText;
    std::unique_ptr<char[]> mStorage;
    // An exact reader's block is the inner reader's peeked character.
    char mPeeked = 0;
    const char* mBlock = nullptr;
    const char* mNext = nullptr;
    const char* mEnd = nullptr;
    // Characters consumed before the block.
    int mBlockBase = 0;
    // Counted up to mCounted, which lies in the block; a cache of what
    // the consumed characters give, hence mutable.
    mutable const char* mCounted = nullptr;
    mutable int mLine = 0;
    mutable int mColumn = 0;
    mutable bool mLastWasCarriageReturn = false;
    // A pending mark lies in the block; it is resolved when counting
    // passes it.
    const char* mMark = nullptr;
    mutable bool mMarkPending = false;
    mutable int mMarkLine = 0;
    mutable int mMarkColumn = 0;
};

}  // namespace zv::detail
