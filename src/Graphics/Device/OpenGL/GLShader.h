#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Device/OpenGL/GLEffectReader.h"
#include "Device/OpenGL/GLShaderTechnique.h"
#include "Device/OpenGL/GLShaderVariable.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/ShaderCompileResult.h"
#include "Text/GenericString.h"

#include <GL/glew.h>

#include <map>
#include <vector>

namespace zv {
namespace Driver {

class GLGraphicsDevice;

// An effect of GLSL programs built from the engine's effect text: its
// variables are the active uniforms of every pass (one per name) and the
// names the metadata adds; each pass is one linked program. Every call
// needs the device's context current.
class GLShader : public IShader, private GLEffectReader::IBuilder
{
public:
    GLShader() = default;
    ~GLShader() override;

    // Builds everything from the text. An entry that fails to compile
    // raises zv::InvalidFormatException with its log in the compile result;
    // a pass that fails to link raises nothing but leaves the level Error,
    // unless a later pass links. Reading failures are those of
    // GLEffectReader; GL errors raise zv::OpenGLException.
    void Initialize(GLGraphicsDevice* device, const void* textData, size_t byteCount);

    const ShaderCompileResult& GetCompileResult() const { return mCompileResult; }
    GLGraphicsDevice* GetDevice() const { return mDevice; }

    // OpenGL shaders take no part in device resets: both raise
    // zv::NotImplementedException.
    void OnLostDevice() override;
    void OnResetDevice() override;
    int GetVariableCount() override { return mVariables.GetCount(); }
    // Null outside the variables.
    IShaderVariable* GetVariable(int index) override;
    int GetTechniqueCount() override { return mTechniques.GetCount(); }
    // Null outside the techniques.
    IShaderTechnique* GetTechnique(int index) override;

    // The first variable of exactly that name, or null.
    GLShaderVariable* FindVariable(const String& name) const;
    GLShaderVariable* CreateVariable(const ShaderVariableTypeDesc& desc, const String& name, const String& semantic);
    // zv::KeyNotFoundException for names that were not compiled.
    GLuint GetVertexShader(const String& name) const;
    GLuint GetFragmentShader(const String& name) const;

    // Compiles and links a vertex and a fragment text into outProgram (0
    // unless linked). Success with an empty log, Warning with messages,
    // Error when a stage did not compile or the program did not link.
    static ShaderCompileResultLevel MakeShaderProgram(const char* vertexSource, int vertexLength,
                                                      const char* fragmentSource, int fragmentLength,
                                                      GLuint* outProgram, String* outLog);
    // Compiles one shader object, appending its log; true when it compiled.
    static bool CompileShader(GLuint shader, const char* source, int length, String* log);

private:
    void OnEntry(GLEffectStage stage, const GLEffectEntry& entry, const char* source) override;
    void OnPass(int techniqueIndex, const GLEffectPass& pass) override;
    void BuildTechniques(const GLEffectDescription& description);
    void ApplyParameters(const GLEffectDescription& description);

    GLGraphicsDevice* mDevice = nullptr;  // owns this shader
    ShaderCompileResult mCompileResult;
    Array<RefPtr<GLShaderVariable>> mVariables;
    Array<RefPtr<GLShaderTechnique>> mTechniques;
    std::map<String, GLuint> mVertexShaders;
    std::map<String, GLuint> mFragmentShaders;
    // Every object compiled, also those a later entry of the same name
    // replaced in a map.
    std::vector<GLuint> mShaderObjects;
    // Linked passes by technique until the technique is complete.
    std::vector<std::vector<RefPtr<GLShaderPass>>> mPendingPasses;
};

}  // namespace Driver
}  // namespace zv
