#pragma once

#include "Base/RefPtr.h"
#include "IO/TextReader.h"

namespace zv::detail {

// A text reader that counts what it reads, so that the JSON pull reader can
// tell where a failure is. Lines and columns are 0-based; a CR LF pair is
// one line break.
class PositioningTextReader : public TextReader
{
public:
    explicit PositioningTextReader(TextReader* inner) : mInner(inner, true) {}

    int Peek() override { return mInner->Peek(); }
    int Read() override;
    bool ReadLine(String* line) override;
    String ReadToEnd() override;
    bool IsEOF() override { return mInner->IsEOF(); }

    int GetCharacterCount() const { return mCharacterCount; }
    int GetLine() const { return mLine; }
    int GetColumn() const { return mColumn; }

private:
    RefPtr<TextReader> mInner;
    int mCharacterCount = 0;
    int mLine = 0;
    int mColumn = 0;
    bool mLastWasCarriageReturn = false;
};

}  // namespace zv::detail
