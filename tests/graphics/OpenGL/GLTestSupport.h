#pragma once

namespace zv::Driver {
class GLContext;
}

// The native OpenGL contexts behind the engine's, one implementation per
// system.
namespace gltest {

// The native context current on the calling thread, and the native form
// of an engine context, for comparing the two.
void* GetCurrentNativeContext();
void* GetNativeContext(zv::Driver::GLContext* context);

}  // namespace gltest
