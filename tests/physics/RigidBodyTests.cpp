/*
 * Drives the engine's rigid bodies and checks the result on the Bullet objects beneath them.
 * Setters on a body leave modified flags or pending values, which reach Bullet when
 * SyncBeforeStepSimulation is called directly or when the manager runs UpdateFrame. The manager
 * comes from the base fixture, and MakeBody registers a body with it, but the body joins the world
 * at the next update. Most comparisons of floats are exact, so the tests use numbers that survive
 * the arithmetic unrounded.
 */
#include "PhysicsFixture.h"

#include "Physics/BoxCollider.h"
#include "Physics/PlaneCollider.h"
#include "Physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

namespace zv::Physics::testing {
namespace {

// Serves the last test both as the time passed per call and as Bullet's fixed step, so one call
// makes exactly one substep.
constexpr float Frame = 1.0f / 60.0f;

// Lets engine vectors be compared with Bullet's own operator==, which also looks at the fourth
// component; this constructor sets that to zero.
btVector3 AsBullet(const Vector3& v)
{
    return btVector3(v.X, v.Y, v.Z);
}

// Writes the fourth row and leaves the rest to Matrix's default constructor, which the tests rely
// on being the identity. The order in memory is that of Bullet's getOpenGLMatrix, where the
// translation is in elements 12 to 14.
Matrix Translation(float x, float y, float z)
{
    Matrix m;
    m.m41 = x;
    m.m42 = y;
    m.m43 = z;
    return m;
}

class RigidBodyTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so without this call the base fixture's own
        // preparation would not run.
        PhysicsFixture::SetUp();
        mBox = BoxCollider::Create(1.0f, 1.0f, 1.0f);
    }

    // A body that the manager has put into its world.
    RefPtr<RigidBody> CommittedBody(const RigidBody::ConfigData& config)
    {
        // No time is passed in, so the body joins the world without gravity having given it any
        // speed. Tests can then expect exact velocities.
        RefPtr<RigidBody> body = MakeBody(mBox.Get(), config);
        mManager->UpdateFrame(0.0f);
        return body;
    }

    RefPtr<BoxCollider> mBox;
};

// Between MakeBody and the next update a body is on the register list but not in the world: the
// list counts one and Bullet counts none.
TEST_F(RigidBodyTest, InitialisedBodyWaitsForTheNextUpdate)
{
    RefPtr<RigidBody> body = MakeBody(mBox.Get(), Dynamic(1.0f));
    EXPECT_EQ(1, body->GetBodyType());
    EXPECT_EQ(uint32_t(RigidBody::Modified_Activate), body->GetModifiedFlags());
    // The user pointer is the way back from a Bullet object to the engine's body.
    EXPECT_EQ(body.Get(), body->GetBody()->getUserPointer());
    // This state, together with the zero threshold below, keeps Bullet from putting the body to
    // sleep by itself.
    EXPECT_EQ(DISABLE_DEACTIVATION, body->GetBody()->getActivationState());
    EXPECT_EQ(0.0f, body->GetBody()->getLinearSleepingThreshold());
    EXPECT_EQ(0.5f, body->GetBody()->getFriction());
    EXPECT_EQ(1, mManager->GetRigidBodyList().GetRegisterList().GetCount());
    EXPECT_EQ(0, mManager->GetWorld()->getNumCollisionObjects());
    // The caller's reference and the list's; the body holds the manager.
    EXPECT_EQ(2, body->GetReferenceCount());
    // One reference is the fixture's and one the body's.
    EXPECT_EQ(2, mManager->GetReferenceCount());
}

TEST_F(RigidBodyTest, MatrixAfterPositionWinsAndActivates)
{
    RefPtr<RigidBody> body = CommittedBody(Dynamic(1.0f));
    // Forced, because Bullet's plain setActivationState does nothing to a body in the
    // DISABLE_DEACTIVATION state that MakeBody gave it.
    body->GetBody()->forceActivationState(ISLAND_SLEEPING);
    Matrix matrix = Translation(4.0f, 5.0f, 6.0f);
    // A quarter turn about Z. Zeros and ones come through the conversion without rounding, and a
    // transposed rotation would fail the comparison below.
    matrix.m11 = 0.0f;
    matrix.m12 = 1.0f;
    matrix.m21 = -1.0f;
    matrix.m22 = 0.0f;
    body->SetPosition(1.0f, 2.0f, 3.0f);
    body->SetWorldTransform(matrix);
    // The whole mask is compared, so the earlier SetPosition may leave no other bit behind.
    EXPECT_EQ(uint32_t(RigidBody::Modified_Activate | RigidBody::Modified_WorldTransform),
              body->GetModifiedFlags());
    body->SyncBeforeStepSimulation();
    EXPECT_EQ(0u, body->GetModifiedFlags());
    EXPECT_EQ(ACTIVE_TAG, body->GetBody()->getActivationState());

    Matrix fromBody;
    // Bullet writes sixteen floats starting at m11, which needs the Matrix elements to lie next to
    // each other in row order.
    body->GetBody()->getWorldTransform().getOpenGLMatrix(&fromBody.m11);
    EXPECT_EQ(matrix, fromBody);
    btTransform motion;
    // The motion state holds its own copy of the transform. If it kept the old one, a later
    // read-back would undo the new matrix.
    body->GetBody()->getMotionState()->getWorldTransform(motion);
    motion.getOpenGLMatrix(&fromBody.m11);
    EXPECT_EQ(matrix, fromBody);
}

// Two impulses of 1 are summed to 2, and at mass 1 the sync turns them into a speed of 2. The sync
// also empties the pending sum, so the second one must not raise the speed to 4.
TEST_F(RigidBodyTest, ImpulsesAddUpAndApplyOnce)
{
    RefPtr<RigidBody> body = CommittedBody(Dynamic(1.0f));
    body->ApplyImpulse(Vector3(1.0f, 0.0f, 0.0f));
    body->ApplyImpulse(Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(btVector3(2.0f, 0.0f, 0.0f), AsBullet(body->GetPendingImpulse()));
    body->SyncBeforeStepSimulation();
    EXPECT_EQ(btVector3(2.0f, 0.0f, 0.0f), body->GetBody()->getLinearVelocity());
    EXPECT_EQ(btVector3(0.0f, 0.0f, 0.0f), AsBullet(body->GetPendingImpulse()));
    body->SyncBeforeStepSimulation();
    EXPECT_EQ(btVector3(2.0f, 0.0f, 0.0f), body->GetBody()->getLinearVelocity());
}

// ClearForces takes away velocity as well, linear and angular, once the next sync has run.
TEST_F(RigidBodyTest, ClearForcesStopsTheBody)
{
    RefPtr<RigidBody> body = CommittedBody(Dynamic(1.0f));
    body->GetBody()->setLinearVelocity(btVector3(1.0f, 2.0f, 3.0f));
    body->GetBody()->setAngularVelocity(btVector3(1.0f, 0.0f, 0.0f));
    body->ClearForces();
    body->SyncBeforeStepSimulation();
    EXPECT_EQ(btVector3(0.0f, 0.0f, 0.0f), body->GetBody()->getLinearVelocity());
    EXPECT_EQ(btVector3(0.0f, 0.0f, 0.0f), body->GetBody()->getAngularVelocity());
}

// Static and moving bodies are kept apart in Bullet: a change of kind
// re-adds the body with the default group and mask of the new kind, not
// with its own.
TEST_F(RigidBodyTest, MassChangeBetweenStaticAndDynamicReAddsTheBody)
{
    RefPtr<RigidBody> body = CommittedBody(Dynamic(1.0f));
    btBroadphaseProxy* proxy = body->GetBody()->getBroadphaseHandle();
    // Bullet gives a body its proxy when the body enters the world. The test stops here without
    // one, as the next lines read through it.
    ASSERT_NE(nullptr, proxy);
    EXPECT_EQ(0xFFFF, proxy->m_collisionFilterGroup);
    EXPECT_EQ(0xFFFF, proxy->m_collisionFilterMask);

    body->SetMass(0.0f);
    mManager->UpdateFrame(Frame);
    EXPECT_TRUE(body->GetBody()->isStaticObject());
    EXPECT_EQ(0.0f, body->GetMass());
    // Fetched again because re-adding a body destroys its proxy and makes a new one; the old
    // pointer would dangle.
    proxy = body->GetBody()->getBroadphaseHandle();
    EXPECT_EQ(int(btBroadphaseProxy::StaticFilter), proxy->m_collisionFilterGroup);
    // All bits except the static one, so that static bodies are not tested against each other.
    EXPECT_EQ(int(btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter), proxy->m_collisionFilterMask);
    // Still one object: the body was taken out before it was added again.
    EXPECT_EQ(1, mManager->GetWorld()->getNumCollisionObjects());

    body->SetMass(1.0f);
    mManager->UpdateFrame(Frame);
    EXPECT_FALSE(body->GetBody()->isStaticObject());
    EXPECT_EQ(1.0f, body->GetBody()->getInvMass());
    proxy = body->GetBody()->getBroadphaseHandle();
    EXPECT_EQ(int(btBroadphaseProxy::DefaultFilter), proxy->m_collisionFilterGroup);
    EXPECT_EQ(int(btBroadphaseProxy::AllFilter), proxy->m_collisionFilterMask);
    EXPECT_EQ(1, mManager->GetWorld()->getNumCollisionObjects());
}

// Going from mass 1 to 2 the body stays dynamic, so only its mass properties change: the inverse
// mass becomes 1 / 2 = 0.5. Group 4 and mask 8 differ from both the 0xFFFF default and Bullet's
// own defaults, so either of those creeping in would show.
TEST_F(RigidBodyTest, MassChangeWithinOneKindKeepsTheGroups)
{
    RigidBody::ConfigData config = Dynamic(1.0f);
    config.Group = 4;
    config.GroupMask = 8;
    RefPtr<RigidBody> body = CommittedBody(config);
    body->SetMass(2.0f);
    mManager->UpdateFrame(Frame);
    EXPECT_EQ(0.5f, body->GetBody()->getInvMass());
    EXPECT_EQ(4, body->GetBody()->getBroadphaseHandle()->m_collisionFilterGroup);
    EXPECT_EQ(8, body->GetBody()->getBroadphaseHandle()->m_collisionFilterMask);
}

// The kinematic body's matrix is the application's; the static one's is
// read back from its motion state after every step.
TEST_F(RigidBodyTest, KinematicKeepsItsMatrixStaticIsRewritten)
{
    RigidBody::ConfigData kinematicConfig = Dynamic(1.0f);
    kinematicConfig.KinematicObject = true;
    RefPtr<RigidBody> kinematic = CommittedBody(kinematicConfig);
    RefPtr<RigidBody> fixed = CommittedBody(Dynamic(0.0f));
    // The full flag word is compared, so the static flag must not be set beside the kinematic one.
    EXPECT_EQ(btCollisionObject::CF_KINEMATIC_OBJECT, kinematic->GetBody()->getCollisionFlags());
    // The configured mass of 1 has no effect on a kinematic body, which Bullet treats as immovable
    // by forces.
    EXPECT_EQ(0.0f, kinematic->GetBody()->getInvMass());

    const Matrix applied = Translation(1.0f, 2.0f, 3.0f);
    kinematic->SetWorldTransform(applied);
    fixed->SetWorldTransform(applied);
    mManager->UpdateFrame(Frame);
    // Both motion states are now moved without telling the engine. After the next update the
    // static body reports (7, 8, 9), while the kinematic one still reports the (1, 2, 3) that was
    // set.
    const btTransform moved(btQuaternion::getIdentity(), btVector3(7.0f, 8.0f, 9.0f));
    kinematic->GetBody()->getMotionState()->setWorldTransform(moved);
    fixed->GetBody()->getMotionState()->setWorldTransform(moved);
    mManager->UpdateFrame(Frame);

    EXPECT_EQ(applied, kinematic->GetWorldTransform());
    EXPECT_EQ(Translation(7.0f, 8.0f, 9.0f), fixed->GetWorldTransform());
}

// A locked axis becomes a factor of 0 and a free one a factor of 1, and Bullet multiplies motion
// by these. PositionY gives (1, 0, 1) for movement; RotationX with RotationZ gives (0, 1, 0) for
// turning.
TEST_F(RigidBodyTest, AxisLocksBecomeFactors)
{
    RefPtr<RigidBody> body = CommittedBody(Dynamic(1.0f));
    body->SetConstraints(RigidBodyConstraintFlags::PositionY | RigidBodyConstraintFlags::RotationX |
                         RigidBodyConstraintFlags::RotationZ);
    body->SyncBeforeStepSimulation();
    EXPECT_EQ(btVector3(1.0f, 0.0f, 1.0f), body->GetBody()->getLinearFactor());
    EXPECT_EQ(btVector3(0.0f, 1.0f, 0.0f), body->GetBody()->getAngularFactor());

    // Clearing the flags has to write the ones back, or the earlier locks would stay in Bullet.
    body->SetConstraints(RigidBodyConstraintFlags::None);
    body->SyncBeforeStepSimulation();
    EXPECT_EQ(btVector3(1.0f, 1.0f, 1.0f), body->GetBody()->getLinearFactor());
    EXPECT_EQ(btVector3(1.0f, 1.0f, 1.0f), body->GetBody()->getAngularFactor());
}

// With scale 2, mass 3 becomes 6 inside Bullet and the start (1, 2, 3) becomes (2, 4, 6), while
// GetMass still returns the 3 that was configured.
TEST_F(RigidBodyTest, ScaleMultipliesMassAndStartPosition)
{
    const Matrix start = Translation(1.0f, 2.0f, 3.0f);
    RigidBody::ConfigData config = Dynamic(3.0f);
    config.Scale = 2.0f;
    // Passed by address, so the matrix has to live at least until MakeBody returns.
    config.InitialTransform = &start;
    RefPtr<RigidBody> body = MakeBody(mBox.Get(), config);
    EXPECT_FLOAT_EQ(1.0f / 6.0f, body->GetBody()->getInvMass());
    EXPECT_EQ(btVector3(2.0f, 4.0f, 6.0f), body->GetBody()->getWorldTransform().getOrigin());
    EXPECT_EQ(3.0f, body->GetMass());
    btVector3 inertia;
    // The expected inertia uses the scaled mass, 3 * 2 = 6.
    mBox->GetShape()->calculateLocalInertia(6.0f, inertia);
    EXPECT_EQ(inertia, body->GetBody()->getLocalInertia());
}

// Without a manager argument the body goes to the current manager, and without a config it comes
// out static.
TEST_F(RigidBodyTest, CreateUsesTheCurrentManager)
{
    RefPtr<RigidBody> body = RigidBody::Create(mBox.Get());
    EXPECT_EQ(mManager.Get(), body->GetPhysicsManager());
    EXPECT_TRUE(body->GetBody()->isStaticObject());
    EXPECT_EQ(1, mManager->GetRigidBodyList().GetRegisterList().GetCount());
}

TEST_F(RigidBodyTest, BadInitialisationIsRefused)
{
    RefPtr<RigidBody> body = NewObject<RigidBody>();
    EXPECT_THROW(body->Initialize(mManager.Get(), nullptr, Dynamic(1.0f)), ArgumentException);
    EXPECT_THROW(body->Initialize(nullptr, mBox.Get(), Dynamic(1.0f)), ArgumentException);
    // Never initialised, so it is a real collider that has no shape to give.
    SphereCollider noShape;
    EXPECT_THROW(body->Initialize(mManager.Get(), &noShape, Dynamic(1.0f)), ArgumentException);
    // The refusals left nothing half made, which is why the same object can be initialised below.
    // A second success is refused and must not register the body twice.
    EXPECT_EQ(nullptr, body->GetBody());

    body->Initialize(mManager.Get(), mBox.Get(), Dynamic(1.0f));
    EXPECT_THROW(body->Initialize(mManager.Get(), mBox.Get(), Dynamic(1.0f)), InvalidOperationException);
    EXPECT_EQ(1, mManager->GetRigidBodyList().GetRegisterList().GetCount());
}

TEST(RigidBodyWithoutManager, CreateIsRefused)
{
    // The test means something only while no manager is alive, so one left over from an earlier
    // test stops it here.
    ASSERT_EQ(nullptr, PhysicsManager::GetInstance(nullptr));
    SphereCollider sphere;
    sphere.Initialize(nullptr, 0.5f);
    EXPECT_THROW(RigidBody::Create(&sphere), InvalidOperationException);
}

// A body that the application still holds after the manager let go of it
// leaves the world when it goes.
TEST_F(RigidBodyTest, DestroyedBodyLeavesTheWorld)
{
    RefPtr<RigidBody> body = CommittedBody(Dynamic(1.0f));
    RefPtr<RigidBody> other = CommittedBody(Dynamic(1.0f));
    EXPECT_EQ(2, mManager->GetWorld()->getNumCollisionObjects());
    // Empties the manager's lists but not its world: both bodies stay there, held by the test's
    // references. Dropping each one takes its body out, and with the last body gone the fixture's
    // reference to the manager is the only one.
    mManager->Finalize();
    body = nullptr;
    EXPECT_EQ(1, mManager->GetWorld()->getNumCollisionObjects());
    other = nullptr;
    EXPECT_EQ(0, mManager->GetWorld()->getNumCollisionObjects());
    EXPECT_EQ(1, mManager->GetReferenceCount());
}

// Bullet's bodies and their motion states live in blocks of the manager's
// storage: bodies over several blocks keep Bullet's alignment, room given
// back by destroyed bodies is taken again, and the world holds exactly the
// live bodies throughout.
TEST_F(RigidBodyTest, BodiesComeAndGoInTheManagersStorage)
{
    std::vector<RefPtr<RigidBody>> bodies;
    // The counts run 150 kept to 75, then 225 kept to 113, then 263 kept to 132. From the second
    // round on, new bodies join a manager that has already been finalized once.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 150; ++i) {
            bodies.push_back(MakeBody(mBox.Get(), Dynamic(1.0f)));
            // Three units apart, the boxes of a round start clear of each other.
            bodies.back()->SetPosition(static_cast<float>(i) * 3.0f, static_cast<float>(round) * 3.0f, 0.0f);
        }
        mManager->UpdateFrame(Frame);
        ASSERT_EQ(static_cast<int>(bodies.size()), mManager->GetWorld()->getNumCollisionObjects());
        for (const RefPtr<RigidBody>& body : bodies) {
            // Bullet's vector types need 16-byte alignment for SIMD access.
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(body->GetBody()) % 16);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(body->GetBody()->getMotionState()) % 16);
            ASSERT_EQ(body.Get(), body->GetBody()->getUserPointer());
        }
        // The lists let go; every other body goes with its last reference.
        mManager->Finalize();
        std::vector<RefPtr<RigidBody>> kept;
        for (size_t i = 0; i < bodies.size(); i += 2) {
            kept.push_back(bodies[i]);
        }
        // Overwriting the vector drops the last references to the odd-numbered bodies, so they are
        // destroyed within this statement and the next count already excludes them.
        bodies = kept;
        ASSERT_EQ(static_cast<int>(bodies.size()), mManager->GetWorld()->getNumCollisionObjects());
    }
    bodies.clear();
    EXPECT_EQ(0, mManager->GetWorld()->getNumCollisionObjects());
}

// The engine's body over the same world settings moves exactly as a body
// built on Bullet directly.
TEST_F(RigidBodyTest, DroppedSphereMatchesBulletExactly)
{
    RefPtr<SphereCollider> sphere = SphereCollider::Create(0.5f);
    const Matrix start = Translation(0.0f, 10.0f, 0.0f);
    RigidBody::ConfigData config = Dynamic(1.0f);
    config.InitialTransform = &start;
    RefPtr<RigidBody> body = MakeBody(sphere.Get(), config);

    // The world points to the objects declared before it, and destruction runs in reverse, so it
    // goes before they do.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    // Has to equal the gravity the manager uses, since the final comparison allows no difference.
    world.setGravity(btVector3(0.0f, -24.5f, 0.0f));
    btSphereShape shape(0.5f);
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    shape.calculateLocalInertia(1.0f, inertia);
    btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0.0f, 10.0f, 0.0f)));
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, &motion, &shape, inertia);
    btRigidBody raw(info);
    // Repeats the engine body's sleep settings, and the 0xFFFF filters below repeat its groups.
    raw.setActivationState(DISABLE_DEACTIVATION);
    raw.setSleepingThresholds(0.0f, 0.0f);
    world.addRigidBody(&raw, 0xFFFF, 0xFFFF);

    for (int frame = 0; frame < 60; ++frame) {
        mManager->UpdateFrame(Frame);
        raw.activate(false);
        world.stepSimulation(Frame, 60, Frame);
    }
    Matrix expected;
    btTransform rawTransform;
    motion.getWorldTransform(rawTransform);
    rawTransform.getOpenGLMatrix(&expected.m11);
    // Shows that the sphere really fell. One second at 24.5 covers a little over 12 units, which
    // takes it from 10 to below zero.
    EXPECT_LT(expected.m42, 0.0f);
    EXPECT_EQ(expected, body->GetWorldTransform());
    // The raw body is destroyed before the world, which would otherwise still point to it while
    // shutting down.
    world.removeRigidBody(&raw);
}

}  // namespace
}  // namespace zv::Physics::testing
