#pragma once

#include "Base/Exception.h"

#include <cstdint>

namespace zv {

// A GL call that reported an error. The message is the "OpenGLError" text
// and then the name of the code.
class OpenGLException : public Exception
{
public:
    // The code is a GLenum; GL's headers stay in the OpenGL back end.
    explicit OpenGLException(uint32_t code);
};

}  // namespace zv
