/*
 * Checks whether the current OpenGL driver offers what the engine draws with, and names what is
 * lacking. Each requirement pairs a printable name with a test that wants both the GLEW version or
 * extension flag and the group's loaded entry points. FindMissing runs the tests and joins the
 * failures into one text, which Require turns into an exception. GLEW must have been initialised
 * with a current context beforehand, since flags and pointers are unset until then.
 */
#include "Device/OpenGL/GLCapabilities.h"

#include "Base/Exception.h"

#include <GL/glew.h>

namespace zv {
namespace Driver {

namespace {

// Every entry point of a group must have loaded; GLEW leaves those of a
// version or extension the driver lacks null.
bool AllLoaded(std::initializer_list<const void*> entryPoints)
{
    // A single null pointer fails the group; an empty list would count as loaded.
    for (const void* entryPoint : entryPoints) {
        if (entryPoint == nullptr) {
            return false;
        }
    }
    return true;
}

// GLEW defines these names as macros for function pointer variables, so the cast reads the
// pointer's value at the time of the check. The common const void* type lets functions of
// different signatures share one list.
#define ZV_GL_ENTRY(name) reinterpret_cast<const void*>(name)

// The flag alone is not enough, because a driver may announce a version and still fail to supply a
// function. A new call to a 2.1 function elsewhere should be added to this list, or its absence
// goes unnoticed here.
bool HasVersion21()
{
    return GLEW_VERSION_2_1 &&
           AllLoaded({ZV_GL_ENTRY(glActiveTexture), ZV_GL_ENTRY(glBlendEquation), ZV_GL_ENTRY(glBlendFuncSeparate),
                      ZV_GL_ENTRY(glGenBuffers), ZV_GL_ENTRY(glBindBuffer), ZV_GL_ENTRY(glBufferData),
                      ZV_GL_ENTRY(glBufferSubData), ZV_GL_ENTRY(glGetBufferSubData), ZV_GL_ENTRY(glDeleteBuffers),
                      ZV_GL_ENTRY(glCreateShader), ZV_GL_ENTRY(glShaderSource), ZV_GL_ENTRY(glCompileShader),
                      ZV_GL_ENTRY(glGetShaderiv), ZV_GL_ENTRY(glGetShaderInfoLog), ZV_GL_ENTRY(glDeleteShader),
                      ZV_GL_ENTRY(glCreateProgram), ZV_GL_ENTRY(glAttachShader), ZV_GL_ENTRY(glLinkProgram),
                      ZV_GL_ENTRY(glGetProgramiv), ZV_GL_ENTRY(glGetProgramInfoLog), ZV_GL_ENTRY(glDeleteProgram),
                      ZV_GL_ENTRY(glUseProgram), ZV_GL_ENTRY(glGetActiveAttrib), ZV_GL_ENTRY(glGetActiveUniform),
                      ZV_GL_ENTRY(glGetAttribLocation), ZV_GL_ENTRY(glGetUniformLocation),
                      ZV_GL_ENTRY(glGetUniformfv), ZV_GL_ENTRY(glGetUniformiv), ZV_GL_ENTRY(glUniform1f),
                      ZV_GL_ENTRY(glUniform1i), ZV_GL_ENTRY(glUniform2fv), ZV_GL_ENTRY(glUniform3fv),
                      ZV_GL_ENTRY(glUniform4fv), ZV_GL_ENTRY(glUniformMatrix2fv), ZV_GL_ENTRY(glUniformMatrix3fv),
                      ZV_GL_ENTRY(glUniformMatrix4fv), ZV_GL_ENTRY(glUniformMatrix2x3fv),
                      ZV_GL_ENTRY(glUniformMatrix2x4fv), ZV_GL_ENTRY(glUniformMatrix3x2fv),
                      ZV_GL_ENTRY(glUniformMatrix3x4fv), ZV_GL_ENTRY(glUniformMatrix4x2fv),
                      ZV_GL_ENTRY(glUniformMatrix4x3fv), ZV_GL_ENTRY(glVertexAttribPointer),
                      ZV_GL_ENTRY(glEnableVertexAttribArray), ZV_GL_ENTRY(glDisableVertexAttribArray),
                      ZV_GL_ENTRY(glVertexAttrib4f)});
}

// Either source will do, as the ARB extension and OpenGL 3.0 share the same function names without
// a suffix. A driver below 3.0 with the extension therefore passes.
bool HasFramebufferObjects()
{
    return (GLEW_ARB_framebuffer_object || GLEW_VERSION_3_0) &&
           AllLoaded({ZV_GL_ENTRY(glGenFramebuffers), ZV_GL_ENTRY(glBindFramebuffer),
                      ZV_GL_ENTRY(glDeleteFramebuffers), ZV_GL_ENTRY(glFramebufferTexture2D),
                      ZV_GL_ENTRY(glFramebufferRenderbuffer), ZV_GL_ENTRY(glGenRenderbuffers),
                      ZV_GL_ENTRY(glBindRenderbuffer), ZV_GL_ENTRY(glRenderbufferStorage),
                      ZV_GL_ENTRY(glDeleteRenderbuffers)});
}

bool HasVertexArrayObjects()
{
    return (GLEW_ARB_vertex_array_object || GLEW_VERSION_3_0) &&
           AllLoaded({ZV_GL_ENTRY(glGenVertexArrays), ZV_GL_ENTRY(glBindVertexArray),
                      ZV_GL_ENTRY(glDeleteVertexArrays)});
}

#undef ZV_GL_ENTRY

struct Requirement
{
    const char* name;
    bool (*present)();
};

// The order here is the order of names in the message. The tests are stored as functions and not
// as results, so they run when FindMissing is called rather than during static initialisation,
// before GLEW has loaded anything.
const Requirement Requirements[] = {
    {"OpenGL 2.1", HasVersion21},
    {"GL_ARB_framebuffer_object", HasFramebufferObjects},
    {"GL_ARB_vertex_array_object", HasVertexArrayObjects},
};

}  // namespace

// Returns an empty string when nothing is missing, which Require relies on. It goes on after a
// failure so that the text lists all gaps at once, for instance "OpenGL 2.1 (the driver offers
// 1.4), GL_ARB_framebuffer_object".
std::string GLCapabilities::FindMissing()
{
    std::string missing;
    for (const Requirement& requirement : Requirements) {
        if (requirement.present()) {
            continue;
        }
        if (!missing.empty()) {
            missing += ", ";
        }
        missing += requirement.name;
        // Comparing the function pointer singles out the version entry without depending on its
        // name or place in the table. Only there does the driver's own version help explain the
        // failure.
        if (requirement.present == HasVersion21) {
            const GLubyte* version = glGetString(GL_VERSION);
            missing += " (the driver offers ";
            // glGetString returns null on failure, such as when no context is current, and
            // appending a null pointer to a std::string is undefined.
            missing += version != nullptr ? reinterpret_cast<const char*>(version) : "no version";
            missing += ")";
        }
    }
    return missing;
}

// Meant to run before the drawing code uses these functions, since calling a null entry point
// would crash instead of giving a readable message.
void GLCapabilities::Require()
{
    const std::string missing = FindMissing();
    if (!missing.empty()) {
        ZV_THROW(InvalidOperationException("The OpenGL driver lacks what the engine draws with: %s.", missing.c_str()));
    }
}

}  // namespace Driver
}  // namespace zv
