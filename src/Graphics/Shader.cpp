/*
 * Compiles effect text on the device, wraps the variables and techniques it finds, and brings
 * changed values to the device. Values wait in the wrappers until CommitChanges sends the modified
 * ones, at once or as recorded commands when the manager is threaded. The source text is kept so
 * that the effect can be compiled again after a device change, when the existing wrappers are
 * bound to the new device objects by name. Both Initialize forms end in Compile, which needs the
 * manager to be set already.
 */
#include "Graphics/Shader.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/SetShaderVariableCommand.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/Texture.h"
#include "IO/FileManager.h"
#include "IO/Stream.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"
#include "ShaderBinding.h"

#include <limits>

namespace zv {

namespace {

// The semantic that asks for render target 0's real size; a longer
// semantic that begins with it matches too.
const char ViewportPixelSizeSemantic[] = "VIEWPORTPIXELSIZE";
constexpr int ViewportPixelSizeLength = sizeof(ViewportPixelSizeSemantic) - 1;

bool IsViewportPixelSize(const String& semantic)
{
    // The length test keeps the comparison to semantics of at least 17 characters.
    // ViewportPixelSize0 matches, as letter case is ignored and only the beginning counts.
    return semantic.GetLength() >= ViewportPixelSizeLength &&
           StringTraits::Compare(semantic.c_str(), ViewportPixelSizeLength, ViewportPixelSizeSemantic,
                                 ViewportPixelSizeLength, -1, CaseSensitivity::CaseInsensitive) == 0;
}

// Immediate mode: the device variable's setter for the value's type.
void SendToDevice(Driver::IShaderVariable* variable, const ShaderValue& value)
{
    switch (value.GetType()) {
    case ShaderVariableType::Bool:
        variable->SetBool(value.GetBool());
        break;
    case ShaderVariableType::Int:
        variable->SetInt(value.GetInt());
        break;
    case ShaderVariableType::Float:
        variable->SetFloat(value.GetFloat());
        break;
    case ShaderVariableType::Vector:
        variable->SetVector(value.GetVector());
        break;
    case ShaderVariableType::VectorArray:
        variable->SetVectorArray(value.GetVectorArray(), value.GetArrayLength());
        break;
    case ShaderVariableType::Matrix:
        variable->SetMatrix(value.GetMatrix());
        break;
    case ShaderVariableType::MatrixArray:
        variable->SetMatrixArray(value.GetMatrixArray(), value.GetArrayLength());
        break;
    case ShaderVariableType::DeviceTexture:
        variable->SetTexture(value.GetDeviceTexture());
        break;
    case ShaderVariableType::Unknown:
    case ShaderVariableType::String:
        break;
    }
}

// Throws rather than returning null, so the Create functions can pass the result on unchecked.
GraphicsManager* DefaultManager()
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("No graphics manager exists."));
    }
    return manager;
}

}  // namespace

Shader::Shader() = default;

Shader::~Shader()
{
    // Cleared before mVariables, as it points to one of the variables held there.
    mViewportPixelSize = nullptr;
    mTechniques.Clear();
    mVariables.Clear();
}

RefPtr<Shader> Shader::Create(const StringRef& filePath)
{
    RefPtr<Shader> shader = NewObject<Shader>();
    shader->Initialize(DefaultManager(), filePath);
    return shader;
}

RefPtr<Shader> Shader::Create(const char* code, int length)
{
    RefPtr<Shader> shader = NewObject<Shader>();
    shader->Initialize(DefaultManager(), code, length);
    return shader;
}

void Shader::Initialize(GraphicsManager* manager, const StringRef& filePath)
{
    GraphicsResourceObject::Initialize(manager);
    FileManager* files = manager->GetFileManager();
    if (files == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no file manager to open effects with."));
    }
    const String path(filePath);
    const RefPtr<Stream> stream = files->CreateFileStream(path.c_str(), false);
    const int64_t length = stream->GetLength();
    // The bound leaves room for the added NUL: the longest text accepted is one byte below the int
    // maximum, so the buffer size still fits an int.
    if (length < 0 || static_cast<uint64_t>(length) >= static_cast<uint64_t>(std::numeric_limits<int>::max())) {
        ZV_THROW(InvalidFormatException("The effect file \"%s\" is too large.", path.c_str()));
    }
    // The text ends in a NUL byte that the compiler receives too.
    ByteBuffer text(static_cast<size_t>(length) + 1, true);
    size_t read = 0;
    // One read may give fewer bytes than asked for, so reading goes on until the length is reached
    // or nothing more comes.
    while (read < static_cast<size_t>(length)) {
        const size_t got = stream->Read(text.GetData() + read, static_cast<size_t>(length) - read);
        if (got == 0) {
            break;
        }
        read += got;
    }
    // The size includes the NUL, so a 100-byte file is compiled as 101 bytes.
    Compile(reinterpret_cast<const char*>(text.GetConstData()), text.GetSize());
}

void Shader::Initialize(GraphicsManager* manager, const char* code, int length)
{
    // An empty text with a valid pointer passes this check. Unlike the file form, this one adds no
    // NUL to the text.
    if (code == nullptr || length < 0) {
        ZV_THROW(ArgumentException("An effect text of %d bytes at %p.", length, static_cast<const void*>(code)));
    }
    GraphicsResourceObject::Initialize(manager);
    Compile(code, static_cast<size_t>(length));
}

void Shader::Compile(const char* code, size_t length)
{
    // OnChangeDevice compiles from this copy, so the caller's text need not outlive the call.
    mSourceCode.Alloc(code, length);
    Driver::IGraphicsDevice* device = GetCheckedManager()->GetGraphicsDevice();
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    ShaderCompileResult result;
    // With false the RefPtr takes over the reference that CreateShader returns instead of adding
    // one.
    mDeviceObj = RefPtr<Driver::IShader>(device->CreateShader(mSourceCode.GetConstData(), length, &result), false);
    if (mDeviceObj.IsNull()) {
        ZV_THROW(CompilationException(result));
    }
    const int variableCount = mDeviceObj->GetVariableCount();
    for (int i = 0; i < variableCount; ++i) {
        RefPtr<ShaderVariable> variable = NewObject<ShaderVariable>(this, mDeviceObj->GetVariable(i));
        if (IsViewportPixelSize(variable->GetSemanticName())) {
            // If several variables match, the last one is used.
            mViewportPixelSize = variable.Get();
        }
        mVariables.Add(variable);
    }
    const int techniqueCount = mDeviceObj->GetTechniqueCount();
    for (int i = 0; i < techniqueCount; ++i) {
        mTechniques.Add(NewObject<ShaderTechnique>(this, mDeviceObj->GetTechnique(i)));
    }
}

ShaderVariable* Shader::FindVariable(const char* name, CaseSensitivity cs) const
{
    return detail::FindShaderWrapper(mVariables, name, cs);
}

ShaderVariable* Shader::FindVariable(const String& name, CaseSensitivity cs) const
{
    return FindVariable(name.c_str(), cs);
}

void Shader::CommitChanges()
{
    GraphicsManager* manager = GetCheckedManager();
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The shader has no device effect."));
    }
    Details::Renderer* renderer = manager->GetRenderer();
    // Without render target 0 there is no size to give.
    Texture* target = renderer != nullptr ? renderer->GetRenderTarget(0) : nullptr;
    // Done before the loop, so that a new size goes out in this same commit. A target of 640 by
    // 480 gives the vector (640, 480, 0, 0).
    if (mViewportPixelSize != nullptr && target != nullptr) {
        const Size& size = target->GetRealSize();
        const float width = static_cast<float>(size.width);
        const float height = static_cast<float>(size.height);
        const ShaderValue& value = mViewportPixelSize->GetValue();
        // The type is tested first, so that GetVector is read only from a vector value. An
        // unchanged size is not set again, which spares sending it in every commit.
        if (value.GetType() != ShaderVariableType::Vector || value.GetVector().X != width ||
            value.GetVector().Y != height) {
            mViewportPixelSize->SetVector(Vector4(width, height, 0.0f, 0.0f));
        }
    }
    for (const RefPtr<ShaderVariable>& variable : mVariables) {
        if (variable->IsModified()) {
            SendValue(variable.Get());
            // Lowered after sending, so a value whose sending threw is tried again at the next
            // commit. Types that SendValue skips count as done too.
            variable->SetModified(false);
        }
    }
}

void Shader::SendValue(ShaderVariable* variable)
{
    const ShaderValue& value = variable->GetValue();
    if (value.GetType() == ShaderVariableType::Unknown || value.GetType() == ShaderVariableType::String) {
        return;
    }
    GraphicsManager* manager = GetCheckedManager();
    if (manager->IsThreaded()) {
        // The command copies the value while it is recorded, so the variable may change again
        // before the rendering thread gets to it.
        manager->GetPrimaryRenderingCommandList()->AddCreatedCommand<SetShaderVariableCommand>(
            variable->GetDeviceObject(), value);
    } else {
        SendToDevice(variable->GetDeviceObject(), value);
    }
}

void Shader::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    // Only the device effect is let go; the source and the wrappers stay for the call that brings
    // the new device. Until then CommitChanges throws.
    if (device == nullptr) {
        mDeviceObj = nullptr;
        return;
    }
    ShaderCompileResult result;
    RefPtr<Driver::IShader> effect(device->CreateShader(mSourceCode.GetConstData(), mSourceCode.GetSize(), &result),
                                   false);
    // Checked before any wrapper is touched, so a failed compile leaves their bindings as they
    // were.
    if (effect.IsNull() || result.Level == ShaderCompileResultLevel::Error) {
        ZV_THROW(InvalidOperationException("The effect did not compile on the new device: %s",
                                           result.Message.c_str()));
    }
    const int techniqueCount = effect->GetTechniqueCount();
    for (int i = 0; i < techniqueCount; ++i) {
        Driver::IShaderTechnique* technique = effect->GetTechnique(i);
        // Matched by name and exact case, not by position, so wrappers that callers hold stay in
        // use whatever order the new effect lists its techniques in.
        if (ShaderTechnique* wrapper =
                detail::FindShaderWrapper(mTechniques, technique->GetName(), CaseSensitivity::CaseSensitive)) {
            wrapper->ChangeDevice(technique);
        }
    }
    const int variableCount = effect->GetVariableCount();
    for (int i = 0; i < variableCount; ++i) {
        Driver::IShaderVariable* variable = effect->GetVariable(i);
        if (ShaderVariable* wrapper = FindVariable(variable->GetName(), CaseSensitivity::CaseSensitive)) {
            wrapper->ChangeDevice(variable);
        }
    }
    // Replaced last, so this reference keeps an old effect alive while the wrappers are moved to
    // the new one.
    mDeviceObj = effect;
}

}  // namespace zv
