#pragma once

#include "Base/Array.h"
#include "Text/GenericString.h"

#include <cstdint>

namespace zv::tr {

class ReflectionObject;
class ReflectionEventArgs;
class ReflectionEventInfo;
class Property;

// The run-time record of one reflected class: its name, the record of its
// registered base, the properties and events it declares, and the
// per-class data of a language binding. Records are static objects built at
// load time; only the binding data changes afterwards.
class TypeInfo
{
public:
    static constexpr int MaxPropertyCount = 32;

    // Maps an object address to the address just past its base class part.
    using LocalInstanceCallback = void* (*)(void* object);
    using BindingTypeInfoSetter = void* (*)(void* data);
    using BindingTypeInfoGetter = void* (*)();

    TypeInfo(const char* name, TypeInfo* baseType, LocalInstanceCallback localInstance,
             BindingTypeInfoSetter bindingTypeInfoSetter, BindingTypeInfoGetter bindingTypeInfoGetter);
    TypeInfo(const TypeInfo&) = delete;
    TypeInfo& operator=(const TypeInfo&) = delete;
    virtual ~TypeInfo() = default;

    // Called by the Property constructor only; gives the property its index
    // among this class's own properties.
    void RegisterProperty(Property* prop);
    // Called by the ReflectionEventInfo constructor only.
    void RegisterReflectionEvent(ReflectionEventInfo* ev);

    // Raises `ev` on `target` when this class or one of its bases declares
    // it, the own class first. Returns the handled flag the raiser left.
    bool InvokeReflectionEvent(ReflectionObject* target, const ReflectionEventInfo* ev,
                               ReflectionEventArgs* args) const;

    void SetBindingTypeInfo(void* data);

    static TypeInfo* GetTypeInfo(const ReflectionObject* object);
    // The binding data of the object's most derived registered class.
    static void* GetBindingTypeInfo(const ReflectionObject* object);

    const String& GetName() const { return mName; }
    TypeInfo* GetBaseType() const { return mBaseType; }
    const Array<Property*>& GetPropertyList() const { return mPropertyList; }
    const Array<ReflectionEventInfo*>& GetEventList() const { return mEventList; }
    int32_t GetTypeFlag() const { return mTypeFlag; }

protected:
    int32_t mTypeFlag = 0;

private:
    String mName;
    TypeInfo* mBaseType;
    Array<Property*> mPropertyList;
    Array<ReflectionEventInfo*> mEventList;
    // Kept with the record; nothing asks a type for its local instance yet.
    [[maybe_unused]] LocalInstanceCallback mLocalInstance;
    BindingTypeInfoSetter mBindingTypeInfoSetter;
    BindingTypeInfoGetter mBindingTypeInfoGetter;
};

}  // namespace zv::tr

namespace zv {

// The record kind of UI element and UI window classes.
class UITypeInfo : public tr::TypeInfo
{
public:
    UITypeInfo(const char* name, TypeInfo* baseType, LocalInstanceCallback localInstance,
               BindingTypeInfoSetter bindingTypeInfoSetter, BindingTypeInfoGetter bindingTypeInfoGetter)
        : TypeInfo(name, baseType, localInstance, bindingTypeInfoSetter, bindingTypeInfoGetter)
    {
        mTypeFlag = 1;
    }
};

}  // namespace zv

// Declares, inside a reflected class, its record accessor, the override that
// reports the record of the most derived class, and its binding data.
#define ZV_REFLECTION_TYPE_INFO_DECLARE()                                   \
public:                                                                     \
    static ::zv::tr::TypeInfo* GetClassTypeInfo();                          \
    ::zv::tr::TypeInfo* GetThisTypeInfo() const override;                   \
                                                                            \
private:                                                                    \
    static void* SetBindingTypeInfoData(void* data);                        \
    static void* GetBindingTypeInfoData();                                  \
    static void* sBindingTypeInfoData

// Defines the members declared above, in the namespace of the class. The
// record is built on first use, so that a base record always exists before
// a derived one names it, whatever the order of the object files; the
// namespace-scope pointer makes that first use happen at load time.
#define ZV_REFLECTION_TYPE_INFO_IMPLEMENT(RecordClass, ClassName, BaseClassName)        \
    void* ClassName::sBindingTypeInfoData = nullptr;                                    \
    void* ClassName::SetBindingTypeInfoData(void* data)                                 \
    {                                                                                   \
        sBindingTypeInfoData = data;                                                    \
        return data;                                                                    \
    }                                                                                   \
    void* ClassName::GetBindingTypeInfoData() { return sBindingTypeInfoData; }          \
    ::zv::tr::TypeInfo* ClassName::GetClassTypeInfo()                                   \
    {                                                                                   \
        static RecordClass record(#ClassName, BaseClassName::GetClassTypeInfo(), nullptr, \
                                  &ClassName::SetBindingTypeInfoData,                   \
                                  &ClassName::GetBindingTypeInfoData);                  \
        return &record;                                                                 \
    }                                                                                   \
    ::zv::tr::TypeInfo* ClassName::GetThisTypeInfo() const { return GetClassTypeInfo(); } \
    static ::zv::tr::TypeInfo* const sTypeInfoOf##ClassName = ClassName::GetClassTypeInfo()
