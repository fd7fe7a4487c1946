#include "Device/OpenGL/GLShader.h"

#include "Device/OpenGL/GLCheck.h"

#include <vector>

namespace zv {
namespace Driver {

namespace {

// Deletes what is still held when building stops half-way.
struct ProgramParts
{
    GLuint vertex = 0;
    GLuint fragment = 0;
    GLuint program = 0;

    void DeleteShaders()
    {
        if (vertex != 0) {
            glDeleteShader(vertex);
            vertex = 0;
        }
        if (fragment != 0) {
            glDeleteShader(fragment);
            fragment = 0;
        }
    }

    ~ProgramParts()
    {
        DeleteShaders();
        if (program != 0) {
            glDeleteProgram(program);
        }
    }
};

}  // namespace

bool GLShader::CompileShader(GLuint shader, const char* source, int length, String* log)
{
    const GLint sourceLength = length;
    glShaderSource(shader, 1, &source, &sourceLength);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength > 1) {
        std::vector<GLchar> text(static_cast<size_t>(logLength) + 1, '\0');
        glGetShaderInfoLog(shader, logLength, nullptr, text.data());
        *log += "Compile info:\n";
        *log += text.data();
        ZV_GL_CHECKED((void)0);
    }
    return status == GL_TRUE;
}

ShaderCompileResultLevel GLShader::MakeShaderProgram(const char* vertexSource, int vertexLength,
                                                     const char* fragmentSource, int fragmentLength,
                                                     GLuint* outProgram, String* outLog)
{
    outLog->Clear();
    *outProgram = 0;
    ProgramParts parts;
    ZV_GL_CHECKED(parts.vertex = glCreateShader(GL_VERTEX_SHADER));
    ZV_GL_CHECKED(parts.fragment = glCreateShader(GL_FRAGMENT_SHADER));
    const bool vertexCompiled = CompileShader(parts.vertex, vertexSource, vertexLength, outLog);
    const bool fragmentCompiled = CompileShader(parts.fragment, fragmentSource, fragmentLength, outLog);
    if (!vertexCompiled || !fragmentCompiled) {
        return ShaderCompileResultLevel::Error;
    }
    ZV_GL_CHECKED(parts.program = glCreateProgram());
    ZV_GL_CHECKED(glAttachShader(parts.program, parts.vertex));
    ZV_GL_CHECKED(glAttachShader(parts.program, parts.fragment));
    ZV_GL_CHECKED(glLinkProgram(parts.program));
    GLint status = GL_FALSE;
    GLint logLength = 0;
    ZV_GL_CHECKED(glGetProgramiv(parts.program, GL_LINK_STATUS, &status));
    ZV_GL_CHECKED(glGetProgramiv(parts.program, GL_INFO_LOG_LENGTH, &logLength));
    if (logLength > 1) {
        std::vector<GLchar> text(static_cast<size_t>(logLength) + 1, '\0');
        glGetProgramInfoLog(parts.program, logLength, nullptr, text.data());
        *outLog += "Link info:\n";
        *outLog += text.data();
    }
    parts.DeleteShaders();
    if (status != GL_TRUE) {
        return ShaderCompileResultLevel::Error;
    }
    *outProgram = parts.program;
    parts.program = 0;
    return outLog->IsEmpty() ? ShaderCompileResultLevel::Success : ShaderCompileResultLevel::Warning;
}

}  // namespace Driver
}  // namespace zv
