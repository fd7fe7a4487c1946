/*
 * Wraps the arguments of a composite format call in a local array, which has to live until
 * FormatComposite returns.
 */
#pragma once

#include "Text/Formatter.h"
#include "Text/GenericString.h"

#include <type_traits>

namespace zv {

template <typename TChar>
template <typename... TArgs>
GenericString<TChar> GenericString<TChar>::Format(const GenericStringRef<TChar>& format, const TArgs&... args)
{
    static_assert(std::is_same<TChar, char>::value, "composite formatting is for narrow strings");
    // The extra default element keeps the array from being empty without arguments; Count leaves
    // it out.
    const detail::FormatArg list[] = {detail::FormatArg(args)..., detail::FormatArg()};
    detail::FormatList formatList;
    formatList.Args = list;
    formatList.Count = static_cast<int>(sizeof...(TArgs));
    return detail::FormatComposite(format, formatList);
}

}  // namespace zv
