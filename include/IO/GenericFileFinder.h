#pragma once

#include "IO/GenericFileFinderBase.h"

#include <memory>

namespace zv {

// Walks the entries of one directory, files and directories alike, hidden
// ones included, never "." or "..": while IsWorking, use GetCurrent, then
// Next. Only construction raises: zv::OutOfRangeException or
// zv::ArgumentException for a directory path too long for the search
// pattern, zv::Win32Exception when the search cannot start for another
// reason than finding nothing (a missing directory, for example).
template <typename TChar>
class GenericFileFinder : public GenericFileFinderBase<TChar>
{
public:
    explicit GenericFileFinder(const GenericStringRef<TChar>& directoryPath);
    ~GenericFileFinder() override;

    // Moves to the next entry; false once there is none.
    bool Next();

private:
    struct Search;
    std::unique_ptr<Search> mSearch;
};

extern template class GenericFileFinder<char>;
extern template class GenericFileFinder<WChar>;

}  // namespace zv
