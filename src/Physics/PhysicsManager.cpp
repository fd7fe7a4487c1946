#include "Physics/PhysicsManager.h"

#include "RigidBodyStorage.h"

#include "DebugDrawer.h"
#include "Physics/Joint.h"
#include "Physics/RigidBody.h"

#include <BulletSoftBody/btSoftBody.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace zv::Physics {

namespace {

constexpr int MaxSubSteps = 60;
constexpr btScalar FixedTimeStep = btScalar(1.0) / btScalar(60.0);
constexpr int SparseSdfHashSize = 2383;
constexpr int SparseSdfCellClamp = 0x40000;
constexpr int DebugModeWireframe = 1;

// The first manager constructed; cleared by its Finalize or its destruction.
PhysicsManager* gCurrentInstance = nullptr;

template<typename T>
void DeleteOwned(T*& object)
{
    delete object;
    object = nullptr;
}

}  // namespace

PhysicsManager::PhysicsManager(SimulationType simulationType)
    : mSimulationType(simulationType), mBodyStorage(std::make_unique<detail::RigidBodyStorage>())
{
    if (gCurrentInstance == nullptr) {
        gCurrentInstance = this;
    }
}

// Made at the first use rather than with the manager: a game that never
// touches physics does not pay the world's pools (some 4 MB) at start-up.
// A failed creation leaves no part behind, so the next use tries again.
void PhysicsManager::CreateWorld() const
{
    if (mWorld != nullptr) {
        return;
    }
    btDefaultCollisionConstructionInfo constructionInfo;
    std::unique_ptr<btDefaultCollisionConfiguration> collisionConfiguration(
        new btDefaultCollisionConfiguration(constructionInfo));
    std::unique_ptr<btCollisionDispatcher> dispatcher(new btCollisionDispatcher(collisionConfiguration.get()));
    std::unique_ptr<btDbvtBroadphase> broadphase(new btDbvtBroadphase());
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver(new btSequentialImpulseConstraintSolver());
    std::unique_ptr<btDiscreteDynamicsWorld> world(
        new btDiscreteDynamicsWorld(dispatcher.get(), broadphase.get(), solver.get(), collisionConfiguration.get()));
    std::unique_ptr<DebugDrawer> debugDrawer(new DebugDrawer());

    world->setDebugDrawer(debugDrawer.get());
    world->setGravity(btVector3(0.0f, -24.5f, 0.0f));

    std::unique_ptr<btSoftBodyWorldInfo> softBodyWorldInfo(new btSoftBodyWorldInfo());
    softBodyWorldInfo->air_density = btScalar(1.2);
    softBodyWorldInfo->water_density = 0;
    softBodyWorldInfo->water_offset = 0;
    softBodyWorldInfo->water_normal = btVector3(0, 0, 0);
    softBodyWorldInfo->m_gravity = world->getGravity();
    softBodyWorldInfo->m_broadphase = broadphase.get();
    softBodyWorldInfo->m_dispatcher = dispatcher.get();
    softBodyWorldInfo->m_sparsesdf.Initialize(SparseSdfHashSize, SparseSdfCellClamp);
    softBodyWorldInfo->m_sparsesdf.Reset();

    mCollisionConfiguration = collisionConfiguration.release();
    mDispatcher = dispatcher.release();
    mBroadphase = broadphase.release();
    mSolver = solver.release();
    mWorld = world.release();
    mDebugDrawer = debugDrawer.release();
    mSoftBodyWorldInfo = softBodyWorldInfo.release();
}

btDiscreteDynamicsWorld* PhysicsManager::GetWorld() const
{
    CreateWorld();
    return mWorld;
}

btSoftBodyWorldInfo* PhysicsManager::GetSoftBodyWorldInfo() const
{
    CreateWorld();
    return mSoftBodyWorldInfo;
}

PhysicsManager::DebugDrawer* PhysicsManager::GetDebugDrawer() const
{
    CreateWorld();
    return mDebugDrawer;
}

// The world goes before the parts it was built on: its destructor still
// reaches the broadphase and the dispatcher for anything left in it.
PhysicsManager::~PhysicsManager()
{
    if (gCurrentInstance == this) {
        gCurrentInstance = nullptr;
    }
    RemoveJointsFromWorld();
    DeleteOwned(mWorld);
    DeleteOwned(mSoftBodyWorldInfo);
    DeleteOwned(mSolver);
    DeleteOwned(mBroadphase);
    DeleteOwned(mDispatcher);
    DeleteOwned(mCollisionConfiguration);
    DeleteOwned(mDebugDrawer);
}

void PhysicsManager::Finalize()
{
    if (gCurrentInstance == this) {
        gCurrentInstance = nullptr;
    }
    // A constraint leaves the world through the bodies it links, so the
    // joints go out before the bodies can be destroyed.
    RemoveJointsFromWorld();
    mRigidBodyList.Clear();
    mJointList.Clear();
}

void PhysicsManager::RemoveJointsFromWorld()
{
    if (mWorld == nullptr) {
        return;
    }
    for (Joint* joint : mJointList.GetObjectArray()) {
        mWorld->removeConstraint(joint->GetConstraint());
    }
}

void PhysicsManager::UpdateFrame(float elapsedTime)
{
    CreateWorld();
    SyncBeforeUpdate();
    if (mSimulationType == SimulationType::Sync) {
        // One NaN or infinite time would spoil the world's clock for good;
        // a negative one would run it backwards.
        if (!std::isfinite(elapsedTime) || elapsedTime < 0.0f) {
            return;
        }
        mElapsedTime = elapsedTime;
        StepSimulation();
    } else {
        if (mAsyncStepTask != nullptr) {
            ZV_THROW(InvalidOperationException());
        }
        mElapsedTime = elapsedTime;
    }
}

void PhysicsManager::SyncBeforeUpdate()
{
    for (RigidBody* body : mRigidBodyList.GetRegisterList()) {
        mWorld->addRigidBody(body->GetBody(), body->GetGroup(), body->GetGroupMask());
    }
    for (Joint* joint : mJointList.GetRegisterList()) {
        mWorld->addConstraint(joint->GetConstraint(), false);
    }
    mRigidBodyList.Commit();
    mJointList.Commit();
    for (RigidBody* body : mRigidBodyList.GetObjectArray()) {
        body->SyncBeforeStepSimulation();
    }
}

void PhysicsManager::StepSimulation()
{
    mWorld->stepSimulation(mElapsedTime, MaxSubSteps, FixedTimeStep);
    for (RigidBody* body : mRigidBodyList.GetObjectArray()) {
        body->SyncAfterStepSimulation();
    }
}

void PhysicsManager::DrawDebugShapes(IDebugLineRenderer* renderer)
{
    if (renderer == nullptr) {
        ZV_THROW(ArgumentException("renderer"));
    }
    CreateWorld();
    mDebugDrawer->SetRenderer(renderer);
    mWorld->getDebugDrawer()->setDebugMode(DebugModeWireframe);
    mWorld->debugDrawWorld();
}

void PhysicsManager::AddRigidBody(RigidBody* rigidBody)
{
    mRigidBodyList.AddObject(rigidBody);
}

void PhysicsManager::AddJoint(Joint* joint)
{
    mJointList.AddObject(joint);
}

PhysicsManager* PhysicsManager::GetInstance(PhysicsManager* manager)
{
    return manager != nullptr ? manager : gCurrentInstance;
}

}  // namespace zv::Physics
