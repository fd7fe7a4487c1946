/*
 * Declares a test double whose setters override those of the driver's base variable, and which
 * holds further variables of its own kind as its annotations.
 */
#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/ShaderVariableBase.h"

#include <string>

namespace zv::Driver {
class NullGraphicsDevice;
}

namespace zvtest {

// A variable or annotation whose stores are recorded as
// "ShaderVariable.SetFloat" and the like, with the name first.
class RecordingShaderVariable : public zv::Driver::ShaderVariableBase
{
public:
    explicit RecordingShaderVariable(zv::Driver::NullGraphicsDevice* device) : mDevice(device) {}

    void SetBool(bool value) override;
    void SetInt(int value) override;
    void SetFloat(float value) override;
    void SetVector(const zv::Vector4& value) override;
    void SetVectorArray(const zv::Vector4* vectors, int count) override;
    void SetMatrix(const zv::Matrix& value) override;
    void SetMatrixArray(const zv::Matrix* matrices, int count) override;
    void SetTexture(zv::Driver::ITexture* texture) override;
    int GetAnnotationCount() override { return mAnnotations.GetCount(); }
    // The pointer is borrowed: the reference kept in mAnnotations holds the object alive. The
    // index goes to the array as it is, so callers must stay below GetAnnotationCount().
    zv::Driver::IShaderVariable* GetAnnotation(int index) override { return mAnnotations[index].Get(); }

    // Annotations are handed out by position, so the order of these calls decides the index of
    // each one.
    void AddAnnotation(zv::RefPtr<RecordingShaderVariable> annotation) { mAnnotations.Add(annotation); }

private:
    void Record(const char* call, const std::string& value);

    zv::Driver::NullGraphicsDevice* mDevice;  // outlives its objects
    zv::Array<zv::RefPtr<RecordingShaderVariable>> mAnnotations;
};

}  // namespace zvtest
