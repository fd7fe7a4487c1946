/*
 * Creates colliders of each kind and inspects the Bullet shape behind them, both for accepted
 * sizes and for refused ones. The static Create functions take no manager and use the current one,
 * which the fixture makes before each test. Further tests cover the reflection records of the
 * collider and body classes, and the reference a rigid body holds on its collider.
 */
#include "PhysicsFixture.h"

#include "Physics/BoxCollider.h"
#include "Physics/CapsuleCollider.h"
#include "Physics/PlaneCollider.h"
#include "Physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zv::Physics::testing {
namespace {

// NaN needs cases of its own, because every ordered comparison with it is false: a check written
// as value <= 0 would let it through.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

using ColliderTest = PhysicsFixture;

TEST_F(ColliderTest, PlaneNormalIsTheDirectionScaledToLengthOne)
{
    RefPtr<PlaneCollider> plane = PlaneCollider::Create(Vector3(0.0f, 2.0f, 0.0f));
    auto* shape = static_cast<btStaticPlaneShape*>(plane->GetShape());
    // The cast above is unchecked, so the shape's type is asserted before any member of the
    // derived class is read.
    ASSERT_EQ(STATIC_PLANE_PROXYTYPE, shape->getShapeType());
    // The input has length 2, so (0, 2, 0) becomes (0, 1, 0). The constant of 0 below puts the
    // plane through the origin.
    EXPECT_EQ(btVector3(0.0f, 1.0f, 0.0f), shape->getPlaneNormal());
    EXPECT_EQ(0.0f, shape->getPlaneConstant());
    EXPECT_EQ(mManager.Get(), plane->GetPhysicsManager());
    // One reference, the local one: the manager is known to the collider but does not hold it.
    EXPECT_EQ(1, plane->GetReferenceCount());
}

TEST_F(ColliderTest, BoxHalfExtentsInBothForms)
{
    for (const RefPtr<BoxCollider>& box : {BoxCollider::Create(Vector3(2.0f, 4.0f, 6.0f)),
                                           BoxCollider::Create(2.0f, 4.0f, 6.0f)}) {
        auto* shape = static_cast<btBoxShape*>(box->GetShape());
        ASSERT_EQ(BOX_SHAPE_PROXYTYPE, shape->getShapeType());
        // Full edge lengths go in and Bullet keeps halves, so 2, 4, 6 becomes 1, 2, 3. Bullet
        // stores a box's extents less the collision margin, hence the getter that adds it back.
        EXPECT_EQ(btVector3(1.0f, 2.0f, 3.0f), shape->getHalfExtentsWithMargin());
    }
}

TEST_F(ColliderTest, SphereAndCapsuleHandTheirValuesOn)
{
    RefPtr<SphereCollider> sphere = SphereCollider::Create(0.5f);
    auto* sphereShape = static_cast<btSphereShape*>(sphere->GetShape());
    ASSERT_EQ(SPHERE_SHAPE_PROXYTYPE, sphereShape->getShapeType());
    EXPECT_EQ(0.5f, sphereShape->getRadius());

    RefPtr<CapsuleCollider> capsule = CapsuleCollider::Create(0.5f, 2.0f);
    auto* capsuleShape = static_cast<btCapsuleShape*>(capsule->GetShape());
    ASSERT_EQ(CAPSULE_SHAPE_PROXYTYPE, capsuleShape->getShapeType());
    EXPECT_EQ(0.5f, capsuleShape->getRadius());
    // The height of 2 is halved. In Bullet it spans the centres of the two end caps, so the whole
    // capsule is 2 + 2 * 0.5 = 3 long.
    EXPECT_EQ(1.0f, capsuleShape->getHalfHeight());
}

// Edge lengths of 0 and a capsule height of 0 are shapes Bullet handles.
TEST_F(ColliderTest, DegenerateButValidSizesAreKept)
{
    // The temporary collider lives until the end of the full expression, long enough for the null
    // check, and the shape pointer is not kept.
    EXPECT_NE(nullptr, BoxCollider::Create(0.0f, 1.0f, 1.0f)->GetShape());
    EXPECT_NE(nullptr, CapsuleCollider::Create(0.5f, 0.0f)->GetShape());
}

TEST_F(ColliderTest, RefusedValuesMakeNoShape)
{
    struct Case
    {
        const char* what;
        std::function<void()> create;
    };
    // Zero is refused for a radius and for a plane direction, which could not be scaled to length
    // 1. Box edges and capsule heights are refused from below zero on, as the test above accepts 0
    // for both.
    const Case cases[] = {
        {"plane of length 0", [] { PlaneCollider::Create(Vector3(0.0f, 0.0f, 0.0f)); }},
        {"plane with NaN", [] { PlaneCollider::Create(Vector3(0.0f, NaN, 0.0f)); }},
        {"plane with infinity", [] { PlaneCollider::Create(Vector3(Inf, 1.0f, 0.0f)); }},
        {"box negative", [] { BoxCollider::Create(1.0f, -1.0f, 1.0f); }},
        {"box NaN", [] { BoxCollider::Create(Vector3(1.0f, 1.0f, NaN)); }},
        {"box infinite", [] { BoxCollider::Create(Inf, 1.0f, 1.0f); }},
        {"sphere 0", [] { SphereCollider::Create(0.0f); }},
        {"sphere negative", [] { SphereCollider::Create(-0.5f); }},
        {"sphere NaN", [] { SphereCollider::Create(NaN); }},
        {"capsule radius 0", [] { CapsuleCollider::Create(0.0f, 1.0f); }},
        {"capsule negative height", [] { CapsuleCollider::Create(0.5f, -1.0f); }},
        {"capsule NaN height", [] { CapsuleCollider::Create(0.5f, NaN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.create(), ArgumentException);
    }
    // An initialiser that refused leaves the collider without a shape.
    SphereCollider sphere;
    // Initialize is called on a local object because a Create that throws returns nothing to look
    // at. Its shape must still be null afterwards.
    EXPECT_THROW(sphere.Initialize(mManager.Get(), -1.0f), ArgumentException);
    EXPECT_EQ(nullptr, sphere.GetShape());
}

TEST_F(ColliderTest, TypeRecordsNameTheirBase)
{
    const struct
    {
        tr::TypeInfo* record;
        const char* name;
        const char* base;
    } cases[] = {
        {Collider::GetClassTypeInfo(), "Collider", "ReflectionObject"},
        {PlaneCollider::GetClassTypeInfo(), "PlaneCollider", "Collider"},
        {BoxCollider::GetClassTypeInfo(), "BoxCollider", "Collider"},
        {SphereCollider::GetClassTypeInfo(), "SphereCollider", "Collider"},
        {CapsuleCollider::GetClassTypeInfo(), "CapsuleCollider", "Collider"},
        {BodyBase::GetClassTypeInfo(), "BodyBase", "ReflectionObject"},
        {RigidBody::GetClassTypeInfo(), "RigidBody", "BodyBase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.name, c.record->GetName().c_str());
        // Asserted because a record without a base would make the next line dereference null.
        ASSERT_NE(nullptr, c.record->GetBaseType());
        EXPECT_STREQ(c.base, c.record->GetBaseType()->GetName().c_str());
    }
}

// The body keeps the collider, and with it the shape, while it uses it.
TEST_F(ColliderTest, BodyKeepsItsColliderAlive)
{
    RefPtr<SphereCollider> sphere = SphereCollider::Create(0.5f);
    RefPtr<RigidBody> body = MakeBody(sphere.Get(), Dynamic(1.0f));
    // One reference is the local one, the other the body's.
    EXPECT_EQ(2, sphere->GetReferenceCount());
    // The address is taken while the local reference exists, for comparison after it is dropped.
    btCollisionShape* shape = sphere->GetShape();
    sphere = nullptr;
    // A step after the release makes Bullet use the shape while the body alone keeps its collider
    // alive.
    mManager->UpdateFrame(1.0f / 60.0f);
    EXPECT_EQ(shape, body->GetBody()->getCollisionShape());
    EXPECT_EQ(shape, body->GetCollider()->GetShape());
}

}  // namespace
}  // namespace zv::Physics::testing
