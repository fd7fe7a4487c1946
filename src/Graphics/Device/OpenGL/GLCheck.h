#pragma once

#include "Base/Exception.h"
#include "Graphics/OpenGLException.h"

#include <GL/glew.h>

namespace zv {
namespace Driver {
namespace detail {

// Raises the error GL recorded since the last check, positioned at the call.
inline void CheckGLError(const char* filePath, int line)
{
    const GLenum code = glGetError();
    if (code != GL_NO_ERROR) {
        ::zv::detail::ThrowPositioned([&] { return OpenGLException(code); }, filePath, line);
    }
}

// Forgets the errors that unchecked calls left, so that the next check
// reports its own call's. A lost context may repeat its code: a few reads.
inline void DiscardGLErrors()
{
    for (int i = 0; i < 8 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

}  // namespace detail
}  // namespace Driver
}  // namespace zv

// A call that can fail on what the caller asked for (an allocation of the
// size it gave): always followed by glGetError, after the errors earlier
// unchecked calls left are discarded.
#define ZV_GL_CHECKED_ALWAYS(call)                                  \
    do {                                                            \
        ::zv::Driver::detail::DiscardGLErrors();                    \
        call;                                                       \
        ::zv::Driver::detail::CheckGLError(__FILE__, __LINE__);     \
    } while (0)

// Any other guarded call: checked in debug builds, where a wrong call is
// the engine's own fault; release builds do not pay a glGetError, which
// waits for the driver's thread, after each of them.
#if defined(NDEBUG)
#define ZV_GL_CHECKED(call) \
    do {                    \
        call;               \
    } while (0)
#else
#define ZV_GL_CHECKED(call)                                         \
    do {                                                            \
        call;                                                       \
        ::zv::Driver::detail::CheckGLError(__FILE__, __LINE__);     \
    } while (0)
#endif
