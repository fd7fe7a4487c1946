#pragma once

// Debug assertions guard preconditions that only a programmer can break.
// They report the expression text and stop the process; release builds
// compile them away.

namespace zv::detail {
[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);
}  // namespace zv::detail

#if defined(NDEBUG)
#define ZV_ASSERT(expression) ((void)0)
#else
#define ZV_ASSERT(expression) \
    ((expression) ? (void)0 : ::zv::detail::AssertionFailed(#expression, __FILE__, __LINE__))
#endif
