#pragma once

#include "Base/Array.h"
#include "Base/ByteBuffer.h"
#include "Base/RefPtr.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/ShaderTechnique.h"
#include "Graphics/ShaderVariable.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

namespace zv {

namespace Driver {
class IShader;
}

// A compiled effect. The device compiles and holds it; the shader keeps a
// wrapper for each variable, technique and pass, holds the values on the
// main thread and sends only changed ones when a pass is applied. It keeps
// its text to compile again on a new device.
class Shader : public GraphicsResourceObject
{
public:
    Shader();
    ~Shader() override;

    // With the default graphics manager.
    static RefPtr<Shader> Create(const StringRef& filePath);
    static RefPtr<Shader> Create(const char* code, int length);

    // A missing file is a zv::FileNotFoundException.
    void Initialize(GraphicsManager* manager, const StringRef& filePath);
    // A text that does not compile is a zv::CompilationException with the
    // compiler's output.
    void Initialize(GraphicsManager* manager, const char* code, int length);

    ShaderVariable* FindVariable(const char* name, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    ShaderVariable* FindVariable(const String& name, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    const Array<RefPtr<ShaderVariable>>& GetVariables() const { return mVariables; }
    const Array<RefPtr<ShaderTechnique>>& GetTechniques() const { return mTechniques; }

    // Gives the viewport-size variable render target 0's real size, then
    // sends every changed variable.
    void CommitChanges();

    bool IsModified() const { return mModified; }
    void SetModified(bool modified) { mModified = modified; }
    Driver::IShader* GetDeviceObject() const { return mDeviceObj.Get(); }

    // A new device compiles the kept text and rebinds the wrappers by name;
    // a failure is a zv::InvalidOperationException, a pass the new effect
    // lacks a zv::KeyNotFoundException.
    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

private:
    void Compile(const char* code, size_t length);
    void SendValue(ShaderVariable* variable);

    ByteBuffer mSourceCode;
    RefPtr<Driver::IShader> mDeviceObj;
    Array<RefPtr<ShaderVariable>> mVariables;
    Array<RefPtr<ShaderTechnique>> mTechniques;
    ShaderVariable* mViewportPixelSize = nullptr;
    bool mModified = true;
};

}  // namespace zv
