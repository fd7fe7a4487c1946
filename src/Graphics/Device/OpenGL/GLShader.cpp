/*
 * Turns effect text into linked GL programs with their variables, techniques and passes.
 * Initialize hands the shader itself to the reader, which calls back into OnEntry to compile a
 * stage and into OnPass to link a pass; BuildTechniques then moves the linked passes into their
 * techniques and ApplyParameters adds the metadata to the variables. An entry has to be compiled
 * before a pass names it, because OnPass finds the shader objects by name. MakeShaderProgram
 * stands apart: it is static, builds a single program and touches no effect state.
 */
#include "Device/OpenGL/GLShader.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLCheck.h"

#include <vector>

namespace zv {
namespace Driver {

namespace {

// Deletes what is still held when building stops half-way.
struct ProgramParts
{
    // Zero means nothing is held; GL does not give that name to a shader or a program.
    GLuint vertex = 0;
    GLuint fragment = 0;
    GLuint program = 0;

    // Sets each name back to zero, so a second call, such as the destructor's, deletes nothing
    // twice.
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

GLShader::~GLShader()
{
    // Runs in the effect's own context (the device's finalisation or the
    // last release on its thread). Parts that a front end still holds keep
    // no GL names past this point: deleted later, in another device's
    // context, those names would hit that device's own objects.
    for (const RefPtr<GLShaderTechnique>& technique : mTechniques) {
        technique->Detach();
    }
    // Passes wait here only when building threw before BuildTechniques finished. Some may already
    // sit in a technique and be detached twice, which does no harm because the first Detach zeroes
    // the program.
    for (const std::vector<RefPtr<GLShaderPass>>& passes : mPendingPasses) {
        for (const RefPtr<GLShaderPass>& pass : passes) {
            pass->Detach();
        }
    }
    for (const RefPtr<GLShaderVariable>& variable : mVariables) {
        variable->Detach();
    }
    // GL keeps a shader for as long as a program has it attached, so the passes above delete their
    // programs first.
    for (GLuint shader : mShaderObjects) {
        glDeleteShader(shader);
    }
    mVariables.Clear();
    mTechniques.Clear();
    mPendingPasses.clear();
}

void GLShader::Initialize(GLGraphicsDevice* device, const void* textData, size_t byteCount)
{
    mDevice = device;
    // Linking happens inside this call and creates the variables of the active uniforms.
    // ApplyParameters therefore comes last: a parameter that names such a uniform finds the typed
    // variable instead of adding an untyped one.
    const GLEffectDescription description = GLEffectReader::Read(textData, byteCount, this);
    BuildTechniques(description);
    ApplyParameters(description);
}

// Each stage has its own map, so a vertex and a fragment entry may share a name.
void GLShader::OnEntry(GLEffectStage stage, const GLEffectEntry& entry, const char* source)
{
    const bool vertex = stage == GLEffectStage::Vertex;
    GLuint shader = 0;
    ZV_GL_CHECKED(shader = glCreateShader(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER));
    // Recorded before compiling, so that the destructor deletes the object if the compile step
    // throws.
    mShaderObjects.push_back(shader);
    if (!CompileShader(shader, source, entry.Length, &mCompileResult.Message)) {
        // The failed object is still the last one recorded; it leaves the list before it is
        // deleted, or the destructor would delete its name again.
        mShaderObjects.pop_back();
        glDeleteShader(shader);
        ZV_THROW(InvalidFormatException("The %s entry \"%s\" did not compile.", vertex ? "vertex" : "fragment",
                                        entry.Name.c_str()));
    }
    (vertex ? mVertexShaders : mFragmentShaders)[entry.Name] = shader;
}

void GLShader::OnPass(int techniqueIndex, const GLEffectPass& pass)
{
    // Both lookups throw for an unknown name, before a pass object exists.
    const GLuint vertex = GetVertexShader(pass.VertexEntry);
    const GLuint fragment = GetFragmentShader(pass.FragmentEntry);
    RefPtr<GLShaderPass> linked = NewObject<GLShaderPass>(this, pass.Name);
    // Makes room up to this index: index 2 with an empty list gives three lists, the first two
    // empty.
    if (mPendingPasses.size() <= static_cast<size_t>(techniqueIndex)) {
        mPendingPasses.resize(static_cast<size_t>(techniqueIndex) + 1);
    }
    // Stored before linking, so the destructor can detach the pass if LinkProgram throws. A pass
    // that fails to link stays in the list too, which keeps the positions in step with the
    // description.
    mPendingPasses[static_cast<size_t>(techniqueIndex)].push_back(linked);
    linked->LinkProgram(vertex, fragment, &mCompileResult);
}

void GLShader::BuildTechniques(const GLEffectDescription& description)
{
    // Techniques without passes had no OnPass call; this gives them an empty list, so that
    // indexing by technique below stays in range.
    mPendingPasses.resize(description.Techniques.size());
    for (size_t t = 0; t < description.Techniques.size(); ++t) {
        const GLEffectTechnique& source = description.Techniques[t];
        RefPtr<GLShaderTechnique> technique = NewObject<GLShaderTechnique>(this, source.Name);
        const std::vector<RefPtr<GLShaderPass>>& passes = mPendingPasses[t];
        // Passes and their descriptions are matched by position, within the shorter of the two
        // lists.
        for (size_t p = 0; p < passes.size() && p < source.Passes.size(); ++p) {
            for (const GLEffectAnnotation& annotation : source.Passes[p].Annotations) {
                passes[p]->AddAnnotation(NewObject<GLShaderAnnotation>(annotation));
            }
            technique->AddPass(passes[p]);
        }
        for (const GLEffectAnnotation& annotation : source.Annotations) {
            technique->AddAnnotation(NewObject<GLShaderAnnotation>(annotation));
        }
        mTechniques.Add(technique);
    }
    // The techniques hold their own references by now, so the passes live on.
    mPendingPasses.clear();
}

void GLShader::ApplyParameters(const GLEffectDescription& description)
{
    for (const GLEffectParameter& parameter : description.Parameters) {
        GLShaderVariable* variable = FindVariable(parameter.Name);
        if (variable == nullptr) {
            // No linked program has a uniform of this name. The variable is made all the same,
            // with a default type, so that callers can find it and read its annotations.
            variable = CreateVariable(ShaderVariableTypeDesc(), parameter.Name, String());
        }
        // Without a semantic in the metadata the variable keeps the one it has, which is empty for
        // those made from uniforms.
        if (parameter.HasSemantic) {
            variable->SetSemanticName(parameter.Semantic);
        }
        for (const GLEffectAnnotation& annotation : parameter.Annotations) {
            variable->AddAnnotation(NewObject<GLShaderAnnotation>(annotation));
        }
    }
}

void GLShader::OnLostDevice()
{
    ZV_THROW(NotImplementedException());
}

void GLShader::OnResetDevice()
{
    ZV_THROW(NotImplementedException());
}

IShaderVariable* GLShader::GetVariable(int index)
{
    return index >= 0 && index < mVariables.GetCount() ? mVariables[index].Get() : nullptr;
}

IShaderTechnique* GLShader::GetTechnique(int index)
{
    return index >= 0 && index < mTechniques.GetCount() ? mTechniques[index].Get() : nullptr;
}

GLShaderVariable* GLShader::FindVariable(const String& name) const
{
    for (const RefPtr<GLShaderVariable>& variable : mVariables) {
        if (variable->GetName() == name) {
            return variable.Get();
        }
    }
    return nullptr;
}

// Does not look for an existing variable of that name: callers try FindVariable first, which keeps
// one per name. The returned pointer is borrowed; mVariables holds the reference.
GLShaderVariable* GLShader::CreateVariable(const ShaderVariableTypeDesc& desc, const String& name,
                                           const String& semantic)
{
    RefPtr<GLShaderVariable> variable = NewObject<GLShaderVariable>(this);
    variable->Initialize(desc, name, semantic);
    mVariables.Add(variable);
    return variable.Get();
}

GLuint GLShader::GetVertexShader(const String& name) const
{
    const auto found = mVertexShaders.find(name);
    if (found == mVertexShaders.end()) {
        ZV_THROW(KeyNotFoundException());
    }
    return found->second;
}

GLuint GLShader::GetFragmentShader(const String& name) const
{
    const auto found = mFragmentShaders.find(name);
    if (found == mFragmentShaders.end()) {
        ZV_THROW(KeyNotFoundException());
    }
    return found->second;
}

// The length is passed to GL, so for a length of zero or more the source needs no terminator.
bool GLShader::CompileShader(GLuint shader, const char* source, int length, String* log)
{
    const GLint sourceLength = length;
    glShaderSource(shader, 1, &source, &sourceLength);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    GLint logLength = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &logLength);
    // The reported length counts the terminator, so 1 is an empty log. A length of 120 gives a
    // buffer of 121 zeroed characters, which ends in a zero whatever GL writes.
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
    // Owns the GL objects from here on: each early return or exception below deletes what was made
    // so far.
    ProgramParts parts;
    ZV_GL_CHECKED(parts.vertex = glCreateShader(GL_VERTEX_SHADER));
    ZV_GL_CHECKED(parts.fragment = glCreateShader(GL_FRAGMENT_SHADER));
    // Both stages are compiled before either result is tested, so the log has the messages of
    // both.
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
    // The link is done, so the shaders are no longer needed; GL drops them for good when the
    // program goes.
    parts.DeleteShaders();
    if (status != GL_TRUE) {
        return ShaderCompileResultLevel::Error;
    }
    *outProgram = parts.program;
    // The caller owns the program now; zero keeps the destructor from deleting it.
    parts.program = 0;
    // The log gathers compile and link messages alike, so a remark from either stage is enough for
    // Warning.
    return outLog->IsEmpty() ? ShaderCompileResultLevel::Success : ShaderCompileResultLevel::Warning;
}

}  // namespace Driver
}  // namespace zv
