#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "RecordingShaderPass.h"

#include <string>

namespace zvtest {

class RecordingShaderTechnique : public zv::Driver::IShaderTechnique
{
public:
    explicit RecordingShaderTechnique(std::string name) : mName(std::move(name)) {}

    const char* GetName() const override { return mName.c_str(); }
    int GetPassCount() override { return mPasses.GetCount(); }
    zv::Driver::IShaderPass* GetPass(int index) override { return mPasses[index].Get(); }
    int GetAnnotationCount() override { return 0; }
    zv::Driver::IShaderVariable* GetAnnotation(int index) override;

    void AddPass(zv::RefPtr<RecordingShaderPass> pass) { mPasses.Add(pass); }

private:
    std::string mName;
    zv::Array<zv::RefPtr<RecordingShaderPass>> mPasses;
};

}  // namespace zvtest
