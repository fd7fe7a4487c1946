/*
 * Reports a failed assertion on stderr, flushes it before abort can lose it, and never returns.
 */
#include "Base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace zv::detail {

void AssertionFailed(const char* expression, const char* file, int line)
{
    std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", expression, file, line);
    std::fflush(stderr);
    std::abort();
}

}  // namespace zv::detail
