// The window programs' sanitizer defaults for programs that draw through
// OpenGL.
#define ZV_GL_WINDOW_PROGRAM 1
#include "WindowSanitizerOptions.cpp"
