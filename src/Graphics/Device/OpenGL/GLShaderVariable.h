#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Device/OpenGL/GLShaderAnnotation.h"
#include "Graphics/Device/ShaderVariableBase.h"

#include <GL/glew.h>

namespace zv {
namespace Driver {

class GLShader;
struct GLShaderPassVariableInfo;

// A uniform of the effect's programs, or a name only the metadata gives.
// Stores keep the value; it reaches GL when a pass that uses it is applied.
class GLShaderVariable : public ShaderVariableBase
{
public:
    explicit GLShaderVariable(GLShader* owner) : mOwner(owner) {}

    int GetAnnotationCount() override { return mAnnotations.GetCount(); }
    // Null outside the annotations.
    IShaderVariable* GetAnnotation(int index) override;
    void AddAnnotation(const RefPtr<GLShaderAnnotation>& annotation) { mAnnotations.Add(annotation); }
    GLShader* GetOwner() const { return mOwner; }
    // The effect is going: the texture kept as value is let go now, in the
    // effect's context, for the reason GLShaderPass::Detach gives.
    void Detach();

    // Uploads the kept value to the current program's uniform at the
    // info's location, unless the info says the uniform holds it already;
    // nothing while no value was stored.
    void Apply(GLShaderPassVariableInfo* info);

    // The description of an active uniform of that GL type and size.
    static ShaderVariableTypeDesc GetVariableTypeDesc(GLenum type, GLint size);

private:
    void ApplyMatrices(GLint location, const Matrix* matrices, int count);
    void ApplyVectors(GLint location, const Vector4* vectors, int count);
    void ApplyTexture(GLShaderPassVariableInfo* info);
    // Whether the uniform holds these floats already; if not, they are
    // noted as sent.
    static bool AlreadySent(GLShaderPassVariableInfo* info, const float* values, int count);

    GLShader* mOwner;  // owns this variable; null once detached
    Array<RefPtr<GLShaderAnnotation>> mAnnotations;
};

}  // namespace Driver
}  // namespace zv
