/*
 * Links a vertex and a fragment shader into one program and records where that program takes its
 * uniforms and vertex attributes. LinkProgram fills both tables once the link succeeds; Apply then
 * walks the uniform table to send the values, while the renderer looks up attribute locations.
 * Variables belong to the effect and are shared by name between its passes, but locations and
 * texture units are each pass's own. The table holds plain pointers to those variables, so Detach
 * has to run before they go.
 */
#include "Device/OpenGL/GLShaderPass.h"

#include "Device/OpenGL/GLCheck.h"
#include "Device/OpenGL/GLGraphicsDevice.h"
#include "Device/OpenGL/GLRenderer.h"
#include "Device/OpenGL/GLShader.h"
#include "Device/OpenGL/GLShaderVariable.h"

#include <cstring>

namespace zv {
namespace Driver {

namespace {

// Room for 255 characters and the terminator.
constexpr GLsizei NameBufferSize = 256;

struct AttributePrefix
{
    VertexElementUsage usage;
    const char* prefix;
};

// Tried in this order; the first prefix that matches decides.
const AttributePrefix AttributePrefixes[] = {
    {VertexElementUsage::Position, "zv_Vertex"},
    {VertexElementUsage::Normal, "zv_Normal"},
    {VertexElementUsage::Color, "zv_Color"},
    {VertexElementUsage::TexCoord, "zv_MultiTexCoord"},
    {VertexElementUsage::PointSize, "zv_PointSize"},
    {VertexElementUsage::BlendIndices, "zv_BlendIndices"},
    {VertexElementUsage::BlendWeight, "zv_BlendWeight"},
};

// '7' gives 7; a character that is no digit counts as 0.
int DigitValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

}  // namespace

GLShaderPass::GLShaderPass() : mOwner(nullptr)
{
    // Filling with bytes of −1 works because the entries are one byte wide: each then reads as −1,
    // no attribute.
    std::memset(mUsageAttributeIndex, -1, sizeof(mUsageAttributeIndex));
}

GLShaderPass::GLShaderPass(GLShader* owner, const String& name) : mOwner(owner), mName(name)
{
    std::memset(mUsageAttributeIndex, -1, sizeof(mUsageAttributeIndex));
}

GLShaderPass::~GLShaderPass()
{
    if (mProgram != 0) {
        glDeleteProgram(mProgram);
    }
}

void GLShaderPass::Detach()
{
    if (mProgram != 0) {
        glDeleteProgram(mProgram);
        // Keeps the destructor, or a second Detach, from deleting the name again.
        mProgram = 0;
    }
    // The infos point at the effect's variables, which go with it.
    mVariableInfos.clear();
    mSpareTextureUnit = -1;
    mOwner = nullptr;
}

IShaderVariable* GLShaderPass::GetAnnotation(int index)
{
    return index >= 0 && index < mAnnotations.GetCount() ? mAnnotations[index].Get() : nullptr;
}

void GLShaderPass::LinkProgram(GLuint vertexShader, GLuint fragmentShader, ShaderCompileResult* result)
{
    // Set first, so that a GL error thrown on the way leaves Error behind.
    result->Level = ShaderCompileResultLevel::Error;
    ZV_GL_CHECKED(mProgram = glCreateProgram());
    ZV_GL_CHECKED(glAttachShader(mProgram, vertexShader));
    ZV_GL_CHECKED(glAttachShader(mProgram, fragmentShader));
    ZV_GL_CHECKED(glLinkProgram(mProgram));
    GLint status = GL_FALSE;
    GLint logLength = 0;
    ZV_GL_CHECKED(glGetProgramiv(mProgram, GL_LINK_STATUS, &status));
    ZV_GL_CHECKED(glGetProgramiv(mProgram, GL_INFO_LOG_LENGTH, &logLength));
    // The length counts the terminator: 0 and 1 both mean an empty log.
    if (logLength < 2) {
        result->Level = ShaderCompileResultLevel::Success;
    } else {
        std::vector<GLchar> text(static_cast<size_t>(logLength) + 1, '\0');
        glGetProgramInfoLog(mProgram, logLength, nullptr, text.data());
        result->Message += "Link info:\n";
        result->Message += text.data();
        ZV_GL_CHECKED((void)0);
        result->Level = ShaderCompileResultLevel::Warning;
    }
    // The link status has the last word over the level chosen from the log. Returning here skips
    // both tables, so the pass has no variables to apply.
    if (status != GL_TRUE) {
        glDeleteProgram(mProgram);
        mProgram = 0;
        result->Level = ShaderCompileResultLevel::Error;
        return;
    }
    BuildVariableInfo();
    BuildAttributeInfo();
}

void GLShaderPass::BuildVariableInfo()
{
    // Units are counted from 0 for each pass, so one texture variable can have different units in
    // two passes.
    GLint textureUnit = 0;
    GLint count = 0;
    ZV_GL_CHECKED(glGetProgramiv(mProgram, GL_ACTIVE_UNIFORMS, &count));
    for (GLint i = 0; i < count; ++i) {
        GLchar name[NameBufferSize] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        ZV_GL_CHECKED(glGetActiveUniform(mProgram, static_cast<GLuint>(i), NameBufferSize, &length, &size, &type, name));
        // Stays −1 for an active uniform that has no location, such as a member of a uniform
        // block.
        GLint location = -1;
        ZV_GL_CHECKED(location = glGetUniformLocation(mProgram, name));
        const String variableName(name, length);
        GLShaderVariable* variable = mOwner->FindVariable(variableName);
        // A variable that an earlier pass created is reused with the type it got there; only a new
        // name takes its type from this program.
        if (variable == nullptr) {
            variable = mOwner->CreateVariable(GLShaderVariable::GetVariableTypeDesc(type, size), variableName, String());
        }
        GLShaderPassVariableInfo info;
        info.Variable = variable;
        info.Location = location;
        // Only textures use up a unit: with a matrix, a texture, a float and a texture in that
        // order, the units are −1, 0, −1 and 1.
        info.TextureUnit = variable->GetType() == ShaderVariableType::DeviceTexture ? textureUnit++ : -1;
        mVariableInfos.push_back(info);
    }
    GLint unitLimit = 0;
    ZV_GL_CHECKED(glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &unitLimit));
    // With a limit of 16, two textures take units 0 and 1 and leave 2 as the spare; sixteen leave
    // none.
    mSpareTextureUnit = textureUnit > 0 && textureUnit < unitLimit ? textureUnit : -1;
}

void GLShaderPass::BuildAttributeInfo()
{
    std::memset(mUsageAttributeIndex, -1, sizeof(mUsageAttributeIndex));
    GLint count = 0;
    ZV_GL_CHECKED(glGetProgramiv(mProgram, GL_ACTIVE_ATTRIBUTES, &count));
    for (GLint i = 0; i < count; ++i) {
        GLchar name[NameBufferSize] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        ZV_GL_CHECKED(glGetActiveAttrib(mProgram, static_cast<GLuint>(i), NameBufferSize, &length, &size, &type, name));
        VertexElementUsage usage = VertexElementUsage::Unknown;
        int usageIndex = 0;
        // Attributes under other names, such as GL's built-in ones, get no entry.
        if (!ParseAttributeName(name, length, &usage, &usageIndex)) {
            continue;
        }
        GLint location = -1;
        ZV_GL_CHECKED(location = glGetAttribLocation(mProgram, name));
        SetUsageAttributeIndex(usage, usageIndex, location);
    }
}

// "zv_MultiTexCoord12" has a prefix of 16 characters and the suffix "12", so the index is 1 * 10 +
// 2 = 12. "zv_Color16" reaches 16 and is refused. The outputs are written only on success.
bool GLShaderPass::ParseAttributeName(const char* name, int length, VertexElementUsage* usage, int* usageIndex)
{
    for (const AttributePrefix& entry : AttributePrefixes) {
        const int prefixLength = static_cast<int>(std::strlen(entry.prefix));
        if (length < prefixLength || std::strncmp(name, entry.prefix, static_cast<size_t>(prefixLength)) != 0) {
            continue;
        }
        const char* suffix = name + prefixLength;
        const int suffixLength = length - prefixLength;
        int index = 0;
        if (suffixLength == 1) {
            index = DigitValue(suffix[0]);
        } else if (suffixLength == 2) {
            index = DigitValue(suffix[0]) * 10 + DigitValue(suffix[1]);
        } else if (suffixLength > 2) {
            return false;
        }
        if (index >= UsageIndexCount) {
            return false;
        }
        *usage = entry.usage;
        *usageIndex = index;
        return true;
    }
    return false;
}

void GLShaderPass::Apply()
{
    // A pass that failed to link still has its owner, so it gets past this test and goes on with
    // program 0 and no variables.
    if (mOwner == nullptr && mProgram == 0) {
        ZV_THROW(InvalidOperationException("The effect of pass \"%s\" is gone.", mName.c_str()));
    }
    GLRenderer* renderer =
        mOwner != nullptr && mOwner->GetDevice() != nullptr ? mOwner->GetDevice()->GetGLRenderer() : nullptr;
    if (renderer != nullptr) {
        renderer->UseProgram(mProgram);
    } else {
        // Without an owner or a device there is no renderer to go through, so GL is told directly.
        ZV_GL_CHECKED(glUseProgram(mProgram));
    }
    // Has to follow the program switch, since uniform values go to the program in use. The info is
    // passed for writing because it remembers what was sent.
    for (GLShaderPassVariableInfo& info : mVariableInfos) {
        info.Variable->Apply(&info);
    }
    // Texture uploads bind on the active unit and leave it empty: make that
    // a unit no sampler of this pass reads, so uploads between this Apply
    // and a draw keep the pass's textures.
    if (mSpareTextureUnit >= 0) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + mSpareTextureUnit));
    }
    // Comes last: if a step above throws, the renderer is not told of this pass.
    if (renderer != nullptr) {
        renderer->SetCurrentShaderPass(this);
    }
}

}  // namespace Driver
}  // namespace zv
