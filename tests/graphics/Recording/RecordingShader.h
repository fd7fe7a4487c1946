/*
 * Holds the variables and techniques of one effect behind the shader interface. The constructor
 * fills both arrays and no member changes them later, so counts and indices stay fixed. The
 * getters hand out plain pointers while the arrays keep the references.
 */
#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "EffectDescription.h"
#include "Graphics/Device/IShader.h"
#include "RecordingShaderTechnique.h"
#include "RecordingShaderVariable.h"

namespace zv::Driver {
class NullGraphicsDevice;
}

namespace zvtest {

// An effect built from its description.
class RecordingShader : public zv::Driver::IShader
{
public:
    RecordingShader(zv::Driver::NullGraphicsDevice* device, const EffectDescription& description);

    // Losing or resetting the device leaves the variables and techniques as they are.
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    int GetVariableCount() override { return mVariables.GetCount(); }
    zv::Driver::IShaderVariable* GetVariable(int index) override { return mVariables[index].Get(); }
    int GetTechniqueCount() override { return mTechniques.GetCount(); }
    zv::Driver::IShaderTechnique* GetTechnique(int index) override { return mTechniques[index].Get(); }

private:
    zv::Array<zv::RefPtr<RecordingShaderVariable>> mVariables;
    zv::Array<zv::RefPtr<RecordingShaderTechnique>> mTechniques;
};

}  // namespace zvtest
