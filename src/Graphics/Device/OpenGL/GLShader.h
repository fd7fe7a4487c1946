#pragma once

#include "Graphics/ShaderCompileResult.h"
#include "Text/GenericString.h"

#include <GL/glew.h>

namespace zv {
namespace Driver {

// GLSL programs of the OpenGL back end.
class GLShader
{
public:
    GLShader() = delete;

    // Compiles and links a vertex and a fragment text into outProgram (0
    // unless linked). Success with an empty log, Warning with messages,
    // Error when a stage did not compile or the program did not link.
    static ShaderCompileResultLevel MakeShaderProgram(const char* vertexSource, int vertexLength,
                                                      const char* fragmentSource, int fragmentLength,
                                                      GLuint* outProgram, String* outLog);
    // Compiles one shader object, appending its log; true when it compiled.
    static bool CompileShader(GLuint shader, const char* source, int length, String* log);
};

}  // namespace Driver
}  // namespace zv
