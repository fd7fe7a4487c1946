/*
 * Groups named passes and annotations into a technique. Both lists only grow, through AddPass and
 * AddAnnotation, and the order of adding gives the indices. Choosing a technique records nothing
 * here; the log entry comes from applying one of its passes.
 */
#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "RecordingShaderPass.h"

#include <string>

namespace zvtest {

class RecordingShaderTechnique : public zv::Driver::IShaderTechnique
{
public:
    explicit RecordingShaderTechnique(std::string name) : mName(std::move(name)) {}

    const char* GetName() const override { return mName.c_str(); }
    int GetPassCount() override { return mPasses.GetCount(); }
    // The index must lie between 0 and GetPassCount() - 1; unlike GetAnnotation, this does no
    // check of its own.
    zv::Driver::IShaderPass* GetPass(int index) override { return mPasses[index].Get(); }
    int GetAnnotationCount() override { return mAnnotations.GetCount(); }
    zv::Driver::IShaderVariable* GetAnnotation(int index) override;
    void AddAnnotation(zv::RefPtr<zv::Driver::IShaderVariable> annotation) { mAnnotations.Add(annotation); }

    void AddPass(zv::RefPtr<RecordingShaderPass> pass) { mPasses.Add(pass); }

private:
    std::string mName;
    zv::Array<zv::RefPtr<zv::Driver::IShaderVariable>> mAnnotations;
    zv::Array<zv::RefPtr<RecordingShaderPass>> mPasses;
};

}  // namespace zvtest
