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

}  // namespace detail
}  // namespace Driver
}  // namespace zv

// A guarded GL call: the call, then glGetError.
#define ZV_GL_CHECKED(call)                                         \
    do {                                                            \
        call;                                                       \
        ::zv::Driver::detail::CheckGLError(__FILE__, __LINE__);     \
    } while (0)
