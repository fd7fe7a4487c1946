/*
 * Builds the message of an OpenGL error from a resource text followed by the name of the code, or
 * by its number when the table has no name for it.
 */
#include "Graphics/OpenGLException.h"

#include "Base/InternalResource.h"

#include <cstdio>

namespace zv {

namespace {

struct GLErrorName
{
    uint32_t code;
    const char* name;
};

constexpr GLErrorName GLErrorNames[] = {
    {0x0500, "GL_INVALID_ENUM"},     {0x0501, "GL_INVALID_VALUE"},    {0x0502, "GL_INVALID_OPERATION"},
    {0x0503, "GL_STACK_OVERFLOW"},   {0x0504, "GL_STACK_UNDERFLOW"},  {0x0505, "GL_OUT_OF_MEMORY"},
};

}  // namespace

OpenGLException::OpenGLException(uint32_t code)
{
    AppendMessage(InternalResource::GetString(InternalResource::OpenGLError, ""));
    for (const GLErrorName& entry : GLErrorNames) {
        if (entry.code == code) {
            AppendMessage(entry.name);
            return;
        }
    }
    char text[32];
    // Code 0x0506 is not in the table and reads "GLenum 1286". The longest int takes 11
    // characters, so the text fits.
    std::snprintf(text, sizeof(text), "GLenum %d", static_cast<int>(code));
    AppendMessage(text);
}

}  // namespace zv
