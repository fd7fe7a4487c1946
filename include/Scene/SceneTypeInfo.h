/*
 * Gives a reflected scene class one static type record and gives each of its objects a
 * pointer-sized slot. The declaring macro goes in the class body and the implementing one at
 * namespace scope in a single source file, since it defines static members. Records link to the
 * base class's record, and a derived class that declares its own gets a further slot beside the
 * inherited one. The declaring macro leaves the access private and needs a closing semicolon at
 * its use.
 */
#pragma once

#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

// The type record of a scene class that keeps a binding slot of its own:
// the exported layer stores its per-object data there, and the record's
// instance accessor gives the slot's address for an object of the class.
#define ZV_SCENE_TYPE_INFO_DECLARE()                                         \
public:                                                                      \
    /* The address of the binding slot of object, a ReflectionObject*. */   \
    static void* GetBindingSlotAddress(void* object);                       \
    ZV_REFLECTION_TYPE_INFO_DECLARE();                                       \
                                                                             \
private:                                                                     \
    void* mBindingSlot = nullptr

// The void pointer must come from a ReflectionObject*, because the casts go back through that type
// before stepping down to ClassName; from another base, such as a second one at a different
// offset, the slot address would be wrong. The record is a function-local static, so asking for a
// derived record builds the base's first, whatever order source files initialise in. The last line
// makes that request during static initialisation. ClassName is pasted into its name, so it must
// be a plain identifier: SceneNode gives sTypeInfoOfSceneNode.
#define ZV_SCENE_TYPE_INFO_IMPLEMENT(ClassName, BaseClassName)                                 \
    void* ClassName::sBindingTypeInfoData = nullptr;                                           \
    void* ClassName::SetBindingTypeInfoData(void* data)                                        \
    {                                                                                          \
        sBindingTypeInfoData = data;                                                           \
        return data;                                                                           \
    }                                                                                          \
    void* ClassName::GetBindingTypeInfoData() { return sBindingTypeInfoData; }                 \
    void* ClassName::GetBindingSlotAddress(void* object)                                       \
    {                                                                                          \
        auto* node = static_cast<ClassName*>(static_cast<::zv::tr::ReflectionObject*>(object)); \
        return &node->mBindingSlot;                                                            \
    }                                                                                          \
    ::zv::tr::TypeInfo* ClassName::GetClassTypeInfo()                                          \
    {                                                                                          \
        static ::zv::tr::TypeInfo record(#ClassName, BaseClassName::GetClassTypeInfo(),        \
                                         &ClassName::GetBindingSlotAddress,                    \
                                         &ClassName::SetBindingTypeInfoData,                   \
                                         &ClassName::GetBindingTypeInfoData);                  \
        return &record;                                                                        \
    }                                                                                          \
    ::zv::tr::TypeInfo* ClassName::GetThisTypeInfo() const { return GetClassTypeInfo(); }      \
    static ::zv::tr::TypeInfo* const sTypeInfoOf##ClassName = ClassName::GetClassTypeInfo()
