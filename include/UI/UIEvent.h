#pragma once

#include "Reflection/ReflectionEvent.h"

namespace zv {

// One routed event of one element; T is its argument class.
template<typename T>
class UIEvent : public tr::ReflectionEvent<T>
{
};

}  // namespace zv
