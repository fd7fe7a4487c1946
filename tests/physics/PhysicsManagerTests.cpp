/*
 * Drives PhysicsManager through its life: lazy creation of the Bullet world, registration of
 * bodies and joints, stepping, debug drawing and Finalize. Added objects wait in a register list,
 * and UpdateFrame first commits that list to the world and then steps, so many tests compare
 * counts before and after an update. Helpers record drawn lines, make Bullet's allocator fail once
 * and mark an asynchronous step as running. The last test exercises the register list by itself,
 * without a manager.
 */
#include "PhysicsFixture.h"

#include "DebugDrawer.h"
#include "Physics/BoxCollider.h"
#include "Physics/IDebugLineRenderer.h"
#include "Physics/Joint.h"
#include "Physics/PlaneCollider.h"
#include "Physics/SphereCollider.h"

#include <BulletSoftBody/btSoftBody.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletDynamicsCommon.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <new>
#include <vector>

namespace zv::Physics::testing {
namespace {

// One step of Bullet's default fixed length, so an update with this time advances the simulation
// by a single step.
constexpr float Frame = 1.0f / 60.0f;

// Puts the offset into m41 to m43, the same entries the tests read back from GetWorldTransform.
Matrix Translation(float x, float y, float z)
{
    Matrix m;
    m.m41 = x;
    m.m42 = y;
    m.m43 = z;
    return m;
}

struct Line
{
    Vector3 from, to, fromColor, toColor;
};

// Stores lines instead of drawing them. The tests pass it by raw pointer, so it has to outlive the
// calls that draw through it.
class RecordingRenderer : public IDebugLineRenderer
{
public:
    void DrawLine(const Vector3& from, const Vector3& to, const Vector3& fromColor,
                  const Vector3& toColor) override
    {
        lines.push_back({from, to, fromColor, toColor});
    }

    std::vector<Line> lines;
};

// A joint over a point-to-point constraint between two bodies.
class PointJoint : public Joint
{
public:
    PointJoint(btRigidBody& a, btRigidBody& b)
        : Joint(new btPoint2PointConstraint(a, b, btVector3(0, 1, 0), btVector3(0, -1, 0)))
    {
    }
};

// Lets a test mark an asynchronous step as running.
class AsyncManager : public PhysicsManager
{
public:
    AsyncManager() : PhysicsManager(SimulationType(SimulationType::Async)) {}
    // A task pointer that is not null stands for a running step; the manager's own address serves
    // as one. Reset it before the manager is finalised.
    void MarkStepRunning(bool running) { SetAsyncStepTask(running ? this : nullptr); }
};

// While it lives, the next allocation through Bullet's allocator fails as
// operator new fails; the ones after it succeed again.
class FailingBulletAllocation
{
public:
    FailingBulletAllocation()
    {
        // Armed before the functions are installed, so the very first allocation that reaches
        // Allocate is the one that fails.
        sArmed = true;
        btAlignedAllocSetCustom(&Allocate, &Free);
    }
    ~FailingBulletAllocation()
    {
        // Null arguments put Bullet's default functions back.
        btAlignedAllocSetCustom(nullptr, nullptr);
        sArmed = false;
    }
    FailingBulletAllocation(const FailingBulletAllocation&) = delete;
    FailingBulletAllocation& operator=(const FailingBulletAllocation&) = delete;

private:
    static void* Allocate(size_t size)
    {
        if (sArmed) {
            // Disarmed before the throw, so that one failure is all there is and later allocations
            // succeed while the guard still lives.
            sArmed = false;
            throw std::bad_alloc();
        }
        // Plain malloc and free match Bullet's default functions, so a block may be allocated
        // under the guard and freed after it, or the other way round.
        return std::malloc(size);
    }
    static void Free(void* block) { std::free(block); }

    // Static because Bullet takes plain function pointers, which carry no object. Two guards at
    // once would share this flag.
    static bool sArmed;
};

bool FailingBulletAllocation::sArmed = false;

using PhysicsManagerTest = PhysicsFixture;

// The world is made by the first call that needs it, not with the manager;
// a body made and dropped before that never makes it.
TEST_F(PhysicsManagerTest, WorldIsMadeAtItsFirstUse)
{
    RecordingRenderer renderer;
    // Every entry point that needs the world gets a manager of its own, since a world made by one
    // call would hide that the next can make it.
    const struct
    {
        const char* use;
        std::function<void(PhysicsManager&)> call;
    } cases[] = {
        {"GetWorld", [](PhysicsManager& m) { m.GetWorld(); }},
        {"GetSoftBodyWorldInfo", [](PhysicsManager& m) { m.GetSoftBodyWorldInfo(); }},
        {"GetDebugDrawer", [](PhysicsManager& m) { m.GetDebugDrawer(); }},
        {"UpdateFrame", [](PhysicsManager& m) { m.UpdateFrame(Frame); }},
        {"DrawDebugShapes", [&renderer](PhysicsManager& m) { m.DrawDebugShapes(&renderer); }},
    };
    RefPtr<SphereCollider> sphere = SphereCollider::Create(1.0f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.use);
        RefPtr<PhysicsManager> manager = NewObject<PhysicsManager>(SimulationType(SimulationType::Sync));
        {
            // The body is registered, the manager finalised, and then the body dropped at the end
            // of the scope. None of these may create the world, which the HasWorld check after the
            // scope confirms.
            RefPtr<RigidBody> early = NewObject<RigidBody>();
            early->Initialize(manager.Get(), sphere.Get(), Dynamic(1.0f));
            manager->Finalize();
        }
        EXPECT_FALSE(manager->HasWorld());
        c.call(*manager);
        ASSERT_TRUE(manager->HasWorld());
        EXPECT_EQ(btVector3(0.0f, -24.5f, 0.0f), manager->GetWorld()->getGravity());
        EXPECT_EQ(manager->GetWorld()->getDispatcher(), manager->GetSoftBodyWorldInfo()->m_dispatcher);
        // The dropped body must not turn up in the world made later.
        EXPECT_EQ(0, manager->GetWorld()->getNumCollisionObjects());
    }
}

// A world that cannot be made fails the call that needed it, leaves no
// half-made world, and the next use makes it.
TEST_F(PhysicsManagerTest, FailedWorldIsReportedAndMadeAtTheNextUse)
{
    // Collider and body are made before the guard, so that the single failure is not spent on
    // their allocations.
    RefPtr<BoxCollider> box = BoxCollider::Create(1.0f, 1.0f, 1.0f);
    RefPtr<RigidBody> body = MakeBody(box.Get(), Dynamic(1.0f));
    {
        FailingBulletAllocation failing;
        EXPECT_THROW(mManager->UpdateFrame(Frame), std::bad_alloc);
    }
    EXPECT_FALSE(mManager->HasWorld());
    // Runs after the guard's scope, with Bullet's own allocator back in place.
    mManager->UpdateFrame(2.0f * Frame);
    ASSERT_TRUE(mManager->HasWorld());
    // The body was queued before the failed update and still joins now, so the failure did not
    // lose the registration.
    EXPECT_EQ(1, mManager->GetWorld()->getNumCollisionObjects());
    EXPECT_LT(body->GetWorldTransform().m42, 0.0f);
}

TEST_F(PhysicsManagerTest, WorldIsBuiltAsConfigured)
{
    // No update has run: GetWorld makes the world here, and the values are those of a manager set
    // up with nothing but its simulation type.
    EXPECT_EQ(btVector3(0.0f, -24.5f, 0.0f), mManager->GetWorld()->getGravity());
    EXPECT_EQ(mManager.Get(), PhysicsManager::GetInstance(nullptr));
    EXPECT_NE(nullptr, mManager->GetWorld()->getDebugDrawer());
    // Mode 0 means no debug drawing; DrawDebugShapes is what switches it on.
    EXPECT_EQ(0, mManager->GetWorld()->getDebugDrawer()->getDebugMode());
    const btSoftBodyWorldInfo* info = mManager->GetSoftBodyWorldInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_FLOAT_EQ(1.2f, info->air_density);
    EXPECT_EQ(btVector3(0.0f, -24.5f, 0.0f), info->m_gravity);
    // The soft body information must point at the world's own dispatcher and broadphase, or soft
    // bodies would collide through different ones.
    EXPECT_EQ(mManager->GetWorld()->getDispatcher(), info->m_dispatcher);
    EXPECT_EQ(mManager->GetWorld()->getBroadphase(), info->m_broadphase);
    // The distance field has no cells until it is initialised, so the count shows that this was
    // done.
    EXPECT_EQ(2383, info->m_sparsesdf.cells.size());
}

// The body registered between frames is in the world, with its queued
// impulse applied, before the next update's step.
TEST_F(PhysicsManagerTest, BodyRegisteredMidFrameJoinsBeforeTheStep)
{
    RefPtr<BoxCollider> box = BoxCollider::Create(1.0f, 1.0f, 1.0f);
    // An update with nothing registered, so the world already exists when the body is made.
    mManager->UpdateFrame(Frame);
    RefPtr<RigidBody> body = MakeBody(box.Get(), Dynamic(1.0f));
    // The body is not in the world yet, so the impulse has to be kept until the commit.
    body->ApplyImpulse(Vector3(6.0f, 0.0f, 0.0f));
    EXPECT_EQ(0, mManager->GetWorld()->getNumCollisionObjects());

    mManager->UpdateFrame(2.0f * Frame);
    EXPECT_EQ(1, mManager->GetWorld()->getNumCollisionObjects());
    // The commit empties the register list and moves the body to the object array.
    EXPECT_EQ(0, mManager->GetRigidBodyList().GetRegisterList().GetCount());
    EXPECT_EQ(1, mManager->GetRigidBodyList().GetObjectArray().GetCount());
    // Bullet assigns the broadphase handle when a body enters the world, so it can be read just
    // after the update.
    EXPECT_EQ(0xFFFF, body->GetBody()->getBroadphaseHandle()->m_collisionFilterGroup);
    // The impulse moved the body during the step.
    EXPECT_NEAR(12.0f * Frame, body->GetBody()->getWorldTransform().getOrigin().getX(), 1e-4f);
    EXPECT_GT(body->GetWorldTransform().m41, 0.0f);
    EXPECT_LT(body->GetWorldTransform().m42, 0.0f);
}

TEST_F(PhysicsManagerTest, EmptyUpdateStepsTheEmptyWorld)
{
    mManager->UpdateFrame(Frame);
    EXPECT_EQ(Frame, mManager->GetElapsedTime());
    EXPECT_EQ(0, mManager->GetWorld()->getNumCollisionObjects());
}

TEST_F(PhysicsManagerTest, OnlyTheFirstManagerIsCurrentUntilItsFinalize)
{
    RefPtr<PhysicsManager> second = NewObject<PhysicsManager>(SimulationType(SimulationType::Sync));
    EXPECT_EQ(mManager.Get(), PhysicsManager::GetInstance(nullptr));
    // A manager passed in is returned as it is, even when another one is current.
    EXPECT_EQ(second.Get(), PhysicsManager::GetInstance(second.Get()));

    // After a restart, bodies made with Create go to the new world.
    mManager->Finalize();
    // The second manager still exists but does not take over: the place stays empty until a new
    // manager is made. TearDown finalises mManager again, so the test also relies on Finalize
    // being callable twice.
    EXPECT_EQ(nullptr, PhysicsManager::GetInstance(nullptr));
    RefPtr<PhysicsManager> third = NewObject<PhysicsManager>(SimulationType(SimulationType::Sync));
    EXPECT_EQ(third.Get(), PhysicsManager::GetInstance(nullptr));
    RefPtr<BoxCollider> box = BoxCollider::Create(1.0f, 1.0f, 1.0f);
    RefPtr<RigidBody> body = RigidBody::Create(box.Get());
    EXPECT_EQ(third.Get(), body->GetPhysicsManager());
    // The body goes first, while its manager is still running.
    body = nullptr;
    third->Finalize();
    third = nullptr;
    second = nullptr;
    EXPECT_EQ(nullptr, PhysicsManager::GetInstance(nullptr));
}

TEST_F(PhysicsManagerTest, DuplicatesAndNullAreRefused)
{
    RefPtr<BoxCollider> box = BoxCollider::Create(1.0f, 1.0f, 1.0f);
    RefPtr<RigidBody> body = MakeBody(box.Get(), Dynamic(1.0f));
    // The body is refused while it waits in the register list, and again further down once it is
    // committed, so both lists have to be searched.
    EXPECT_THROW(mManager->AddRigidBody(body.Get()), ArgumentException);
    EXPECT_THROW(mManager->AddRigidBody(nullptr), ArgumentException);
    mManager->UpdateFrame(Frame);
    EXPECT_THROW(mManager->AddRigidBody(body.Get()), ArgumentException);
    EXPECT_THROW(mManager->AddJoint(nullptr), ArgumentException);
    EXPECT_EQ(1, mManager->GetWorld()->getNumCollisionObjects());
    EXPECT_EQ(1, mManager->GetRigidBodyList().GetObjectArray().GetCount());
    // The local reference and the manager's. A refused call must not leave an extra one behind.
    EXPECT_EQ(2, body->GetReferenceCount());
}

// Bullet's clock would keep a NaN for good. The body registered meanwhile
// still joins, and its first step after the bad times is the very first step
// of a body that never saw them.
TEST_F(PhysicsManagerTest, UnusableTimesStepNothingAndStepsResume)
{
    RefPtr<SphereCollider> sphere = SphereCollider::Create(0.5f);
    const Matrix start = Translation(0.0f, 10.0f, 0.0f);
    RigidBody::ConfigData config = Dynamic(1.0f);
    // The configuration holds a pointer, so the matrix must live until Initialize has read it.
    config.InitialTransform = &start;
    RefPtr<RigidBody> body = MakeBody(sphere.Get(), config);
    mManager->UpdateFrame(Frame);
    // Read from Bullet's body right after its first step, as the reference for the last check.
    const float firstStepY = body->GetBody()->getWorldTransform().getOrigin().getY();
    mManager->UpdateFrame(Frame);
    const Matrix afterTwoFrames = body->GetWorldTransform();
    EXPECT_LT(afterTwoFrames.m42, 10.0f);

    // Same height but 5 units to the side: the fall is identical, and two spheres of radius 0.5
    // cannot touch.
    const Matrix aside = Translation(5.0f, 10.0f, 0.0f);
    config.InitialTransform = &aside;
    RefPtr<RigidBody> late = MakeBody(sphere.Get(), config);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(), -1.0f}) {
        // The first of these updates commits the late body; none of them may step the world or
        // change the stored elapsed time.
        mManager->UpdateFrame(bad);
        EXPECT_EQ(afterTwoFrames, body->GetWorldTransform());
        EXPECT_EQ(Frame, mManager->GetElapsedTime());
    }
    // Both bodies are in the world, so an unusable time skips the step but not the commit.
    EXPECT_EQ(2, mManager->GetWorld()->getNumCollisionObjects());

    mManager->UpdateFrame(Frame);
    EXPECT_LT(body->GetWorldTransform().m42, afterTwoFrames.m42);
    // Exact equality is intended: same height, mass and step length. Had a bad time reached
    // Bullet's clock, or stepped the late body, the two heights would differ.
    EXPECT_EQ(firstStepY, late->GetBody()->getWorldTransform().getOrigin().getY());
}

TEST_F(PhysicsManagerTest, AsyncUpdateWhileAStepRunsIsRefusedAfterTheCommit)
{
    // Frees the place of current manager, so the asynchronous one made next takes it and
    // BoxCollider::Create finds it.
    mManager->Finalize();
    RefPtr<AsyncManager> manager = NewObject<AsyncManager>();
    RefPtr<BoxCollider> box = BoxCollider::Create(1.0f, 1.0f, 1.0f);
    RefPtr<RigidBody> body = NewObject<RigidBody>();
    body->Initialize(manager.Get(), box.Get(), Dynamic(1.0f));
    manager->UpdateFrame(Frame);
    EXPECT_EQ(Frame, manager->GetElapsedTime());
    // After a single asynchronous update the body still reports its starting transform.
    EXPECT_EQ(Matrix(), body->GetWorldTransform());

    RefPtr<RigidBody> second = NewObject<RigidBody>();
    second->Initialize(manager.Get(), box.Get(), Dynamic(1.0f));
    manager->MarkStepRunning(true);
    EXPECT_THROW(manager->UpdateFrame(Frame), InvalidOperationException);
    // Two objects show that the second body was committed before the update threw, so a refused
    // update still has an effect.
    EXPECT_EQ(2, manager->GetRigidBodyList().GetObjectArray().GetCount());
    // Cleared before the bodies are released and the manager finalised, since no step is really
    // running.
    manager->MarkStepRunning(false);
    body = nullptr;
    second = nullptr;
    manager->Finalize();
}

TEST_F(PhysicsManagerTest, DebugLinesKeepBothColoursAndNothingElseDraws)
{
    RecordingRenderer renderer;
    PhysicsManager::DebugDrawer* drawer = mManager->GetDebugDrawer();
    drawer->SetRenderer(&renderer);
    const btVector3 a(1, 2, 3), b(4, 5, 6), red(1, 0, 0), blue(0, 0, 1);
    // Two lines are expected from all of these calls: one with a colour for each end, one with a
    // single colour. Bullet's base class would break the triangles and the sphere into lines, so
    // the count also shows that the drawer overrides those.
    drawer->drawLine(a, b, red, blue);
    drawer->drawLine(b, a, blue);
    drawer->drawTriangle(a, b, red, blue, 1.0f);
    drawer->drawTriangle(a, b, red, blue, blue, blue, red, 1.0f);
    drawer->drawContactPoint(a, b, 0.5f, 1, red);
    drawer->draw3dText(a, "text");
    drawer->drawSphere(a, 1.0f, red);
    // Asserted before the lines are indexed.
    ASSERT_EQ(2u, renderer.lines.size());
    EXPECT_EQ(4.0f, renderer.lines[0].to.X);
    EXPECT_EQ(1.0f, renderer.lines[0].fromColor.X);
    EXPECT_EQ(1.0f, renderer.lines[0].toColor.Z);
    // Red at the start and blue at the end, so the end must have no red. For the second line the
    // single colour, blue, is expected at both ends.
    EXPECT_EQ(0.0f, renderer.lines[0].toColor.X);
    EXPECT_EQ(1.0f, renderer.lines[1].fromColor.Z);
    EXPECT_EQ(1.0f, renderer.lines[1].toColor.Z);

    // A box draws its twelve edges through the world's debug drawing.
    renderer.lines.clear();
    RefPtr<BoxCollider> box = BoxCollider::Create(2.0f, 2.0f, 2.0f);
    RefPtr<RigidBody> body = MakeBody(box.Get(), Dynamic(1.0f));
    // A time of zero commits the body without moving it, so the box is still centred at the origin
    // when drawn.
    mManager->UpdateFrame(0.0f);
    mManager->DrawDebugShapes(&renderer);
    // Mode 1 is Bullet's wireframe drawing, and it remains set after the call.
    EXPECT_EQ(1, drawer->getDebugMode());
    EXPECT_EQ(12u, renderer.lines.size());
    for (const Line& line : renderer.lines) {
        EXPECT_EQ(line.fromColor.X, line.toColor.X);
        EXPECT_EQ(line.fromColor.Y, line.toColor.Y);
        EXPECT_EQ(line.fromColor.Z, line.toColor.Z);
        // Edge length 2 gives corners at -1 and 1; the small tolerance allows for rounding in the
        // transform.
        EXPECT_LE(std::abs(line.from.X), 1.0f + 1e-5f);
    }
}

TEST_F(PhysicsManagerTest, DrawWithoutRendererIsRefused)
{
    EXPECT_THROW(mManager->DrawDebugShapes(nullptr), ArgumentException);
}

TEST_F(PhysicsManagerTest, WarningsGoToStandardOutput)
{
    ::testing::internal::CaptureStdout();
    mManager->GetDebugDrawer()->reportErrorWarning("too many pairs");
    // Pushes buffered text out before the captured output is read.
    std::fflush(stdout);
    // The drawer adds the prefix and the line end to Bullet's bare message.
    EXPECT_EQ("Physics: too many pairs\n", ::testing::internal::GetCapturedStdout());
}

// Joints join the world at the update; at Finalize they leave it before the
// bodies they link can go.
TEST_F(PhysicsManagerTest, JointsJoinAndLeaveTheWorld)
{
    RefPtr<SphereCollider> sphere = SphereCollider::Create(0.5f);
    RefPtr<RigidBody> a = MakeBody(sphere.Get(), Dynamic(1.0f));
    RefPtr<RigidBody> b = MakeBody(sphere.Get(), Dynamic(1.0f));
    // The bodies' Bullet objects exist as soon as they are initialised, so a joint can be built
    // before either body is in the world.
    RefPtr<PointJoint> joint = NewObject<PointJoint>(*a->GetBody(), *b->GetBody());
    mManager->AddJoint(joint.Get());
    EXPECT_EQ(0, mManager->GetWorld()->getNumConstraints());
    mManager->UpdateFrame(Frame);
    EXPECT_EQ(1, mManager->GetWorld()->getNumConstraints());

    // From here on the manager's references keep both bodies alive, while the joint's constraint
    // still refers to them.
    a = nullptr;
    b = nullptr;
    mManager->Finalize();
    EXPECT_EQ(0, mManager->GetWorld()->getNumConstraints());
    EXPECT_EQ(0, mManager->GetWorld()->getNumCollisionObjects());
    // Finalize has given up the manager's reference to the joint, which leaves the local one.
    EXPECT_EQ(1, joint->GetReferenceCount());
}

TEST(MultiThreadingObjectList, CommitMovesReferencesAndClearReleasesThem)
{
    // Made with NewObject and not Create, because this test has no fixture and so no current
    // manager.
    RefPtr<BoxCollider> first = NewObject<BoxCollider>();
    RefPtr<BoxCollider> second = NewObject<BoxCollider>();
    {
        MultiThreadingObjectList<BoxCollider> list;
        list.AddObject(first.Get());
        list.Commit();
        list.AddObject(second.Get());
        // A list holds one reference to an object whether it is committed, as the first is, or
        // still waiting, as the second is.
        EXPECT_EQ(2, first->GetReferenceCount());
        EXPECT_EQ(2, second->GetReferenceCount());
        EXPECT_EQ(1, list.GetObjectArray().GetCount());
        EXPECT_EQ(1, list.GetRegisterList().GetCount());
        list.Commit();
        ASSERT_EQ(2, list.GetObjectArray().GetCount());
        // A later commit appends, so the objects keep the order in which they were added.
        EXPECT_EQ(second.Get(), list.GetObjectArray()[1]);
        // Still 2: Commit hands the reference over from one list to the other without adding one.
        EXPECT_EQ(2, second->GetReferenceCount());
    }
    // The end of the scope destroyed the list, which released what it held.
    EXPECT_EQ(1, first->GetReferenceCount());
    EXPECT_EQ(1, second->GetReferenceCount());
}

}  // namespace
}  // namespace zv::Physics::testing
