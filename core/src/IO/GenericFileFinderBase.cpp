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
    mCurrentPath = GenericPathName<TChar>(mDirectoryPath, name);
}

template class GenericFileFinderBase<char>;
template class GenericFileFinderBase<WChar>;

}  // namespace zv
