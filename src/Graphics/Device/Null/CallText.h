#pragma once

#include <sstream>
#include <string>
#include <type_traits>

namespace zv {
namespace Driver {
namespace detail {

template<typename T>
void AppendCallArgument(std::ostringstream& out, const T& value)
{
    if constexpr (std::is_enum<T>::value) {
        out << static_cast<long long>(value);
    } else if constexpr (std::is_pointer<T>::value) {
        out << static_cast<const void*>(value);
    } else {
        out << value;
    }
}

// The arguments of a driver call as "a, b, c", enumerations as numbers.
template<typename... Args>
std::string CallText(const Args&... args)
{
    std::ostringstream out;
    const char* separator = "";
    ((out << separator, AppendCallArgument(out, args), separator = ", "), ...);
    return out.str();
}

}  // namespace detail
}  // namespace Driver
}  // namespace zv
