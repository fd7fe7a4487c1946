#pragma once

#include "Base/Array.h"
#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

// Which subsets a technique draws, from its Subset annotation: pieces like
// "1", "2-4" and "5-" separated by ",", numbered from 1. The flags are kept
// as runs of selected subsets, so that a range of any size costs one entry.
class MMESubsetFlags
{
public:
    // Appends the text's pieces to the flags. A piece that is not a number
    // raises the integer conversion's exception.
    void Parse(const String& text);

    // Without flags every subset is drawn; beyond them, those after an
    // open-ended piece.
    bool IsSubsetTarget(int32_t subsetIndex) const;

    // How many flags the pieces appended.
    int64_t GetFlagCount() const { return mFlagCount; }
    bool IsSubsetsToEnd() const { return mSubsetsToEnd; }

private:
    struct Run
    {
        int64_t first;
        int64_t end;  // one past the last
    };

    void AppendTrueUntil(int64_t start, int64_t end);

    Array<Run> mRuns;
    int64_t mFlagCount = 0;
    bool mSubsetsToEnd = false;
};

}  // namespace zv
