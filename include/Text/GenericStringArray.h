#pragma once

#include "Base/Array.h"
#include "Text/GenericString.h"

namespace zv {

// The array of strings that splitting returns: the copy-on-write array of
// string values, copies sharing one core.
template <typename TChar>
class GenericStringArray : public Array<GenericString<TChar>>
{
public:
    GenericStringArray() = default;
    GenericStringArray(const GenericStringArray& other) = default;
    GenericStringArray& operator=(const GenericStringArray& other) = default;
    virtual ~GenericStringArray() = default;
};

}  // namespace zv
