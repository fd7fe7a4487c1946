#pragma once

#include "Base/Exception.h"
#include "IO/PathTraits.h"
#include "Text/StringRef.h"

// The directory search pattern 'directory/*' in a path buffer.
namespace zv::detail {

// out holds PathTraits::MaxPath characters. zv::OutOfRangeException for a
// directory of MaxPath characters or more, zv::ArgumentException when the
// pattern would pass MaxPath - 1 characters. An empty directory searches
// the root.
template <typename TChar>
void BuildSearchPattern(const GenericStringRef<TChar>& directory, TChar* out)
{
    const int length = directory.GetLength() > 0 ? directory.GetLength() : 0;
    if (length > 0) {
        directory.CopyTo(out, PathTraits::MaxPath);
    } else {
        out[0] = 0;
    }
    int end = length;
    const bool needsSeparator = length == 0 || !PathTraits::EndWithSeparator(out, length);
    if (end + (needsSeparator ? 1 : 0) + 1 > PathTraits::MaxPath - 1) {
        ZV_THROW(ArgumentException());
    }
    if (needsSeparator) {
        out[end++] = '/';
    }
    out[end++] = '*';
    out[end] = 0;
}

}  // namespace zv::detail
