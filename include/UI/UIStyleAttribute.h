#pragma once

namespace zv {

// One optional attribute of a style. `isModified` tells a merge that an
// own value has not been reported yet.
template<typename T>
class UIStyleAttribute
{
public:
    UIStyleAttribute() = default;
    explicit UIStyleAttribute(const T& initial) : value(initial) {}

    UIStyleAttribute& operator=(const T& newValue)
    {
        value = newValue;
        hasValue = true;
        isModified = true;
        return *this;
    }

    T value{};
    bool hasValue = false;
    bool isModified = true;
};

}  // namespace zv
