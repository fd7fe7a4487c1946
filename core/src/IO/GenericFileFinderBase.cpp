#include "IO/GenericFileFinderBase.h"

namespace zv {

template <typename TChar>
GenericFileFinderBase<TChar>::GenericFileFinderBase(const GenericStringRef<TChar>& directoryPath)
    : mDirectoryPath(GenericString<TChar>(directoryPath))
{
}

template <typename TChar>
void GenericFileFinderBase<TChar>::SetCurrentFileName(const TChar* name)
{
    if (name == nullptr) {
        mCurrentPath = GenericPathName<TChar>();
        return;
    }
    // An empty directory path searches the root (the search pattern is
    // "/*"), so its entries are joined to the root, never left relative to
    // the current directory.
    if (mDirectoryPath.IsEmpty()) {
        const TChar root[] = {static_cast<TChar>('/'), 0};
        mCurrentPath = GenericPathName<TChar>(GenericPathName<TChar>(root), name);
        return;
    }
    mCurrentPath = GenericPathName<TChar>(mDirectoryPath, name);
}

template class GenericFileFinderBase<char>;
template class GenericFileFinderBase<WChar>;

}  // namespace zv
