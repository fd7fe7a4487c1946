#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Device/OpenGL/GLShaderAnnotation.h"
#include "Device/OpenGL/GLShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Text/GenericString.h"

namespace zv {
namespace Driver {

class GLShader;

class GLShaderTechnique : public IShaderTechnique
{
public:
    GLShaderTechnique(GLShader* owner, const String& name) : mOwner(owner), mName(name) {}

    const char* GetName() const override { return mName.c_str(); }
    int GetPassCount() override { return mPasses.GetCount(); }
    // Null outside the passes.
    IShaderPass* GetPass(int index) override;
    int GetAnnotationCount() override { return mAnnotations.GetCount(); }
    // Null outside the annotations.
    IShaderVariable* GetAnnotation(int index) override;

    void AddPass(const RefPtr<GLShaderPass>& pass) { mPasses.Add(pass); }
    void AddAnnotation(const RefPtr<GLShaderAnnotation>& annotation) { mAnnotations.Add(annotation); }
    GLShader* GetOwner() const { return mOwner; }
    // The effect is going: its passes let go of their programs now.
    void Detach();

private:
    GLShader* mOwner;  // owns this technique; null once detached
    String mName;
    Array<RefPtr<GLShaderPass>> mPasses;
    Array<RefPtr<GLShaderAnnotation>> mAnnotations;
};

}  // namespace Driver
}  // namespace zv
