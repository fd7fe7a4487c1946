#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/ShaderVariable.h"
#include "Text/StringTraits.h"

namespace zv {
namespace detail {

// The first wrapper whose name equals name under cs (null counts as
// empty), or null.
template<typename TWrapper>
TWrapper* FindShaderWrapper(const Array<RefPtr<TWrapper>>& wrappers, const char* name, CaseSensitivity cs)
{
    const char* wanted = name != nullptr ? name : "";
    for (const RefPtr<TWrapper>& wrapper : wrappers) {
        const String& own = wrapper->GetName();
        if (StringTraits::Compare(own.c_str(), own.GetLength(), wanted, StringTraits::StrLen(wanted), -1, cs) == 0) {
            return wrapper.Get();
        }
    }
    return nullptr;
}

// One wrapper per annotation of a device object, in order.
template<typename TDevice>
Array<RefPtr<ShaderVariable>> WrapShaderAnnotations(Shader* owner, TDevice* device)
{
    Array<RefPtr<ShaderVariable>> annotations;
    const int count = device->GetAnnotationCount();
    for (int i = 0; i < count; ++i) {
        annotations.Add(NewObject<ShaderVariable>(owner, device->GetAnnotation(i)));
    }
    return annotations;
}

// Points the annotations at the same-named ones of a new device object.
template<typename TDevice>
void RebindShaderAnnotations(const Array<RefPtr<ShaderVariable>>& annotations, TDevice* device)
{
    const int count = device->GetAnnotationCount();
    for (int i = 0; i < count; ++i) {
        Driver::IShaderVariable* annotation = device->GetAnnotation(i);
        if (ShaderVariable* wrapper =
                FindShaderWrapper(annotations, annotation->GetName().c_str(), CaseSensitivity::CaseSensitive)) {
            wrapper->ChangeDevice(annotation);
        }
    }
}

}  // namespace detail
}  // namespace zv
