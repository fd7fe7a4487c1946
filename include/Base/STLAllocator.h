#pragma once

#include <memory>

namespace zv {

// The allocator of the core containers' element storage.
template<typename T>
using STLAllocator = std::allocator<T>;

}  // namespace zv
