#pragma once

// Debug assertions guard preconditions that only a programmer can break.
// They report the expression text and stop the process; release builds
// compile them away, but still see the expression unevaluated, so what it
// names counts as used in every build.

namespace zv::detail {
[[noreturn]] void AssertionFailed(const char* expression, const char* file, int line);
}  // namespace zv::detail

#if defined(NDEBUG)
#define ZV_ASSERT(expression) ((void)sizeof(!(expression)))
#else
#define ZV_ASSERT(expression) \
    ((expression) ? (void)0 : ::zv::detail::AssertionFailed(#expression, __FILE__, __LINE__))
#endif
