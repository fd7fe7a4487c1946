/*
 * Calls the physics creation exports in three states of the engine (only flagged as initialised,
 * running, terminated) and checks that they answer ZV_OK, write nothing, add no table entry and
 * leave the last error alone. A second test sets binding pointers through the exports and reads
 * them back through objects of each class. Both work on state the whole process shares, ZVManager
 * and the class records, so each puts back what it changed before it ends.
 */
#include "ZarvecC.h"
#include "ZVManager.h"

#include "Physics/BoxCollider.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/PhysicsManager.h"
#include "Physics/PlaneCollider.h"
#include "Physics/RigidBody.h"
#include "Physics/SphereCollider.h"
#include "Reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using zv::capi::ZVManager;

// Also the input handle of ZVRigidBody_Create, which has to answer ZV_OK for it all the same.
constexpr ZVHandle CanaryHandle = 0x5A5A5A5A;

// Every argument that points somewhere points at a canary; each creation
// export runs once with them and once with null pointers.
struct Canaries
{
    ZVHandle out = CanaryHandle;
    ZVVector3 vector = {7.0f, 8.0f, 9.0f};
};

// One export with its name for the failure trace. A null Canaries pointer means that each pointer
// argument is passed as null.
struct CreationCase
{
    const char* name;
    std::function<ZVResult(Canaries*)> call;
};

const CreationCase CreationCases[] = {
    {"ZVPlaneCollider_Create", [](Canaries* c) { return ZVPlaneCollider_Create(0.0f, 1.0f, 0.0f, c ? &c->out : nullptr); }},
    {"ZVPlaneCollider_CreateVec3",
     [](Canaries* c) { return ZVPlaneCollider_CreateVec3(c ? &c->vector : nullptr, c ? &c->out : nullptr); }},
    {"ZVBoxCollider_Create",
     [](Canaries* c) { return ZVBoxCollider_Create(c ? &c->vector : nullptr, c ? &c->out : nullptr); }},
    {"ZVBoxCollider_CreateXYZ", [](Canaries* c) { return ZVBoxCollider_CreateXYZ(1.0f, 2.0f, 3.0f, c ? &c->out : nullptr); }},
    {"ZVSphereCollider_Create", [](Canaries* c) { return ZVSphereCollider_Create(0.5f, c ? &c->out : nullptr); }},
    {"ZVCapsuleCollider_Create", [](Canaries* c) { return ZVCapsuleCollider_Create(0.5f, 2.0f, c ? &c->out : nullptr); }},
    {"ZVRigidBody_Create", [](Canaries* c) { return ZVRigidBody_Create(CanaryHandle, c ? &c->out : nullptr); }},
};

// The handle the table issues next: it moves on by one for every entry.
ZVHandle NextHandle()
{
    // Takes a handle by really adding an object, so asking uses one up: two calls with nothing
    // between them differ by 1.
    zv::RefPtr<zv::Physics::SphereCollider> probe = zv::NewObject<zv::Physics::SphereCollider>();
    ZVManager& manager = ZVManager::GetInstance();
    const ZVHandle handle = manager.AddObjectEntry(probe.Get());
    // The reference the table entry gives back on release; the RefPtr keeps its own until the end
    // of the scope.
    probe.SafeAddRef();
    manager.ReleaseObject(handle);
    return handle;
}

void ExpectCreationExportsDoNothing(const char* phase)
{
    SCOPED_TRACE(phase);
    // Compared with itself afterwards and not with ZV_OK, since an earlier call may have left an
    // error.
    const ZVResult lastError = ZVError_GetLastErrorCode();
    const ZVHandle before = NextHandle();
    for (const CreationCase& c : CreationCases) {
        SCOPED_TRACE(c.name);
        // Fresh for each export, so that a write by one is not blamed on the next.
        Canaries canaries;
        EXPECT_EQ(ZV_OK, c.call(&canaries));
        EXPECT_EQ(CanaryHandle, canaries.out);
        EXPECT_EQ(7.0f, canaries.vector.X);
        EXPECT_EQ(9.0f, canaries.vector.Z);
        EXPECT_EQ(ZV_OK, c.call(nullptr));
    }
    // If the first probe got 5, this one gets 6; a single entry added by an export would make it
    // 7.
    EXPECT_EQ(before + 1, NextHandle()) << "the table got no entry";
    EXPECT_EQ(lastError, ZVError_GetLastErrorCode());
}

TEST(PhysicsExports, CreationExportsCreateNothingBeforeDuringAndAfterTheEngine)
{
    ASSERT_EQ(nullptr, ZVManager::GetInstance().GetEngine());
    // Sets the flag alone: GetEngine was null just above, so the exports run with no engine behind
    // them.
    ZVManager::GetInstance().SetInitialized(true);
    ExpectCreationExportsDoNothing("before initialisation");
    ZVManager::GetInstance().SetInitialized(false);

    ASSERT_EQ(ZV_OK, ZVEngine_Initialize());
    zv::Physics::PhysicsManager* physics = zv::Physics::PhysicsManager::GetInstance(nullptr);
    ASSERT_NE(nullptr, physics);
    ExpectCreationExportsDoNothing("initialised");
    // The physics manager exists in this phase, so a body made by ZVRigidBody_Create would have
    // had a list to appear in.
    EXPECT_EQ(0, physics->GetRigidBodyList().GetRegisterList().GetCount());
    ZVEngine_Terminate();
    ZVManager::GetInstance().GetSettings().graphicsAPI = zv::detail::EngineSettings().graphicsAPI;
    EXPECT_EQ(nullptr, zv::Physics::PhysicsManager::GetInstance(nullptr));

    ZVManager::GetInstance().SetInitialized(true);
    ExpectCreationExportsDoNothing("after termination");
    // Empties the table before the flag goes back to false, as the next test expects to find it.
    ZVManager::GetInstance().ReleaseAllObjects();
    ZVManager::GetInstance().SetInitialized(false);
}

TEST(PhysicsExports, EachBindingSetterReachesItsOwnClassAndKeepsTheLastValue)
{
    const struct
    {
        void (*set)(void*);
        zv::tr::TypeInfo* record;
        const char* name;
    } cases[] = {
        {ZVPlaneCollider_SetBindingTypeInfo, zv::Physics::PlaneCollider::GetClassTypeInfo(), "PlaneCollider"},
        {ZVBoxCollider_SetBindingTypeInfo, zv::Physics::BoxCollider::GetClassTypeInfo(), "BoxCollider"},
        {ZVSphereCollider_SetBindingTypeInfo, zv::Physics::SphereCollider::GetClassTypeInfo(), "SphereCollider"},
        {ZVCapsuleCollider_SetBindingTypeInfo, zv::Physics::CapsuleCollider::GetClassTypeInfo(), "CapsuleCollider"},
        {ZVRigidBody_SetBindingTypeInfo, zv::Physics::RigidBody::GetClassTypeInfo(), "RigidBody"},
    };
    // Two distinct addresses; the values behind them are not read.
    int first = 0, second = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that the record is the class's own and not one inherited from a base.
        EXPECT_STREQ(c.name, c.record->GetName().c_str());
        c.set(&first);
        c.set(&second);
    }
    // GetBindingTypeInfo is asked through an object, so one of each class is needed.
    zv::RefPtr<zv::Physics::PlaneCollider> plane = zv::NewObject<zv::Physics::PlaneCollider>();
    zv::RefPtr<zv::Physics::BoxCollider> box = zv::NewObject<zv::Physics::BoxCollider>();
    zv::RefPtr<zv::Physics::SphereCollider> sphere = zv::NewObject<zv::Physics::SphereCollider>();
    zv::RefPtr<zv::Physics::CapsuleCollider> capsule = zv::NewObject<zv::Physics::CapsuleCollider>();
    zv::RefPtr<zv::Physics::RigidBody> body = zv::NewObject<zv::Physics::RigidBody>();
    for (const zv::tr::ReflectionObject* object : {static_cast<zv::tr::ReflectionObject*>(plane.Get()),
                                                   static_cast<zv::tr::ReflectionObject*>(box.Get()),
                                                   static_cast<zv::tr::ReflectionObject*>(sphere.Get()),
                                                   static_cast<zv::tr::ReflectionObject*>(capsule.Get()),
                                                   static_cast<zv::tr::ReflectionObject*>(body.Get())}) {
        EXPECT_EQ(&second, zv::tr::TypeInfo::GetBindingTypeInfo(object));
    }
    // Each reached its own record.
    ZVSphereCollider_SetBindingTypeInfo(&first);
    // If all setters wrote to one shared record, the loop above would still pass; changing the
    // sphere alone tells them apart.
    EXPECT_EQ(&first, zv::tr::TypeInfo::GetBindingTypeInfo(sphere.Get()));
    EXPECT_EQ(&second, zv::tr::TypeInfo::GetBindingTypeInfo(box.Get()));
    // The records outlive this test, while first and second do not.
    for (const auto& c : cases) {
        c.set(nullptr);
    }
}

}  // namespace
