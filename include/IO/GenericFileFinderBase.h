#pragma once

#include "IO/PathName.h"
#include "Text/StringRef.h"

namespace zv {

// The directory being listed and the full path of its current entry.
template <typename TChar>
class GenericFileFinderBase
{
public:
    explicit GenericFileFinderBase(const GenericStringRef<TChar>& directoryPath);
    virtual ~GenericFileFinderBase() = default;
    GenericFileFinderBase(const GenericFileFinderBase&) = delete;
    GenericFileFinderBase& operator=(const GenericFileFinderBase&) = delete;

    // Whether there is a current entry.
    bool IsWorking() const { return !mCurrentPath.IsEmpty(); }
    const GenericPathName<TChar>& GetCurrent() const { return mCurrentPath; }

protected:
    // The directory joined with name; null clears the current entry.
    void SetCurrentFileName(const TChar* name);

    GenericPathName<TChar> mDirectoryPath;
    GenericPathName<TChar> mCurrentPath;
};

extern template class GenericFileFinderBase<char>;
extern template class GenericFileFinderBase<WChar>;

}  // namespace zv
