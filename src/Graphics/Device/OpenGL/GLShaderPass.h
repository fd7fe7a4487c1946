#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Device/OpenGL/GLShaderAnnotation.h"
#include "Device/OpenGL/GLShaderPassVariableInfo.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/VertexElementUsage.h"
#include "Text/GenericString.h"

#include <GL/glew.h>

#include <cstdint>
#include <vector>

namespace zv {
namespace Driver {

class GLShader;

// A linked program of an effect. The renderer asks the pass applied last
// where each vertex element goes.
class GLShaderPass : public IShaderPass
{
public:
    static constexpr int UsageCount = 8;
    static constexpr int UsageIndexCount = 16;

    GLShaderPass(GLShader* owner, const String& name);
    ~GLShaderPass() override;

    // Links the program from two compiled objects, which stay attached. The
    // level becomes Success or Warning (with the link log appended), or
    // Error when it did not link: the pass then keeps program 0 and no
    // bindings. GL errors raise zv::OpenGLException.
    void LinkProgram(GLuint vertexShader, GLuint fragmentShader, ShaderCompileResult* result);

    const char* GetName() const override { return mName.c_str(); }
    int GetAnnotationCount() override { return mAnnotations.GetCount(); }
    // Null outside the annotations.
    IShaderVariable* GetAnnotation(int index) override;
    // Uses the program, uploads every bound value and makes this the
    // renderer's current pass.
    void Apply() override;

    void AddAnnotation(const RefPtr<GLShaderAnnotation>& annotation) { mAnnotations.Add(annotation); }
    // The effect is going, in its own context: the program is deleted now,
    // because a pass that outlives it (a front end still holding it) would
    // otherwise delete that name later in whichever context is current then,
    // which may be another device's that reuses it. Apply then raises
    // zv::InvalidOperationException.
    void Detach();
    GLuint GetProgram() const { return mProgram; }
    const std::vector<GLShaderPassVariableInfo>& GetVariableInfos() const { return mVariableInfos; }

    // The attribute location of (usage, usage index), −1 when the program
    // has none.
    int GetUsageAttributeIndex(VertexElementUsage usage, int usageIndex) const
    {
        const int u = static_cast<int>(usage);
        if (u < 0 || u >= UsageCount || usageIndex < 0 || usageIndex >= UsageIndexCount) {
            return -1;
        }
        return mUsageAttributeIndex[u][usageIndex];
    }

    // What an attribute name stands for: "zv_Color1" is (Color, 1), "zv_Color"
    // and "zv_Color0" are (Color, 0). False for names the engine does not
    // feed: other prefixes, suffixes of three characters or more, indices
    // of 16 or more.
    static bool ParseAttributeName(const char* name, int length, VertexElementUsage* usage, int* usageIndex);

protected:
    // For passes that find their attribute locations themselves.
    GLShaderPass();

    void SetUsageAttributeIndex(VertexElementUsage usage, int usageIndex, int location)
    {
        const int u = static_cast<int>(usage);
        if (u >= 0 && u < UsageCount && usageIndex >= 0 && usageIndex < UsageIndexCount) {
            mUsageAttributeIndex[u][usageIndex] = static_cast<int8_t>(location);
        }
    }

private:
    void BuildVariableInfo();
    void BuildAttributeInfo();

    GLShader* mOwner;  // owns this pass; null once detached
    GLuint mProgram = 0;
    String mName;
    Array<RefPtr<GLShaderAnnotation>> mAnnotations;
    int8_t mUsageAttributeIndex[UsageCount][UsageIndexCount];
    std::vector<GLShaderPassVariableInfo> mVariableInfos;
    // The unit after the samplers' own, −1 without samplers or room.
    GLint mSpareTextureUnit = -1;
};

}  // namespace Driver
}  // namespace zv
