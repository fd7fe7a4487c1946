/*
 * Holds a pass's name and annotations, and the device that Apply reports to. Annotations are
 * appended, so the order of the AddAnnotation calls gives their indices.
 */
#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderVariable.h"

#include <string>

namespace zv::Driver {
class NullGraphicsDevice;
}

namespace zvtest {

// Records "ShaderPass.Apply" with its name.
class RecordingShaderPass : public zv::Driver::IShaderPass
{
public:
    RecordingShaderPass(zv::Driver::NullGraphicsDevice* device, std::string name)
        : mDevice(device), mName(std::move(name))
    {
    }

    // The pointer is good for as long as the pass lives, since no member changes the name after
    // construction.
    const char* GetName() const override { return mName.c_str(); }
    int GetAnnotationCount() override { return mAnnotations.GetCount(); }
    zv::Driver::IShaderVariable* GetAnnotation(int index) override;
    void AddAnnotation(zv::RefPtr<zv::Driver::IShaderVariable> annotation) { mAnnotations.Add(annotation); }
    void Apply() override;

private:
    zv::Driver::NullGraphicsDevice* mDevice;  // outlives its objects
    std::string mName;
    zv::Array<zv::RefPtr<zv::Driver::IShaderVariable>> mAnnotations;
};

}  // namespace zvtest
