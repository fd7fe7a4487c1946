#pragma once

#include <string>

namespace zv {
namespace Driver {

// What the OpenGL device calls above OpenGL 1.1: the OpenGL 2.1 entry
// points with GLSL 1.20, framebuffer objects and vertex-array objects.
// Checked on the current context once GLEW has loaded the entry points,
// before any of them is called, since a driver without one hands out null.
class GLCapabilities
{
public:
    // Everything the current context lacks, in words ("OpenGL 2.1 (the
    // driver offers 1.1), GL_ARB_framebuffer_object"); empty when it lacks
    // nothing.
    static std::string FindMissing();
    // zv::InvalidOperationException naming everything missing.
    static void Require();
};

}  // namespace Driver
}  // namespace zv
