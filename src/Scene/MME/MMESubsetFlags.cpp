/*
 * Turns a subset list such as "1,3-5,7-" into ascending half-open runs of zero-based indices and
 * answers whether a subset is in them. Parse only ever moves forward from mFlagCount, which keeps
 * the runs sorted for the binary search in IsSubsetTarget.
 */
#include "Scene/MME/MMESubsetFlags.h"

#include "Text/GenericStringArray.h"

#include <algorithm>

namespace zv {

void MMESubsetFlags::Parse(const String& text)
{
    const auto pieces = text.Split(",", StringSplitOptions::RemoveEmptyEntries);
    for (const String& piece : pieces) {
        // An open range such as "7-" already covers everything after it, so later pieces are
        // ignored.
        if (mSubsetsToEnd) {
            break;
        }
        const int dash = piece.IndexOf('-');
        if (dash < 0 || dash == piece.GetLength() - 1) {
            // Falses up to n - 1 flags, then one true at the end of the list.
            const int64_t n = (dash < 0 ? piece : piece.Left(dash)).ToInt32();
            const int64_t start = std::max(mFlagCount, n - 1);
            AppendTrueUntil(start, start + 1);
            mSubsetsToEnd = dash >= 0;
        } else {
            const int64_t a = piece.Left(dash).ToInt32();
            const int64_t b = piece.Mid(dash + 1).ToInt32();
            // Numbers count from 1: "3-5" on an empty list gives start 2 and end 5, so indices 2,
            // 3 and 4. A reversed "5-3" gives start and end 4, which adds no run.
            const int64_t start = std::max(mFlagCount, a - 1);
            AppendTrueUntil(start, std::max(start, b));
        }
    }
}

void MMESubsetFlags::AppendTrueUntil(int64_t start, int64_t end)
{
    if (end > start) {
        // A run that touches the last one extends it: "1,2" yields one run from 0 to 2.
        if (!mRuns.IsEmpty() && mRuns.GetLast().end == start) {
            mRuns.GetLast().end = end;
        } else {
            mRuns.Add(Run{start, end});
        }
    }
    // Moves on even when no run was added, so the skipped indices count as false.
    mFlagCount = std::max(start, end);
}

bool MMESubsetFlags::IsSubsetTarget(int32_t subsetIndex) const
{
    // An empty list sets no restriction.
    if (mFlagCount == 0) {
        return true;
    }
    if (subsetIndex < 0) {
        return false;
    }
    if (subsetIndex >= mFlagCount) {
        return mSubsetsToEnd;
    }
    // The runs are ascending and disjoint.
    auto after = std::upper_bound(mRuns.begin(), mRuns.end(), static_cast<int64_t>(subsetIndex),
                                  [](int64_t index, const Run& run) { return index < run.first; });
    if (after == mRuns.begin()) {
        return false;
    }
    // Steps back to the last run that starts at or before the index. With runs 0 to 1 and 3 to 5,
    // index 2 lands on the first and fails the end test.
    --after;
    return subsetIndex < after->end;
}

}  // namespace zv
