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
    btDefaultCollisionConstructionInfo constructionInfo;
    mCollisionConfiguration = new btDefaultCollisionConfiguration(constructionInfo);
    mDispatcher = new btCollisionDispatcher(mCollisionConfiguration);
    mBroadphase = new btDbvtBroadphase();
    mSolver = new btSequentialImpulseConstraintSolver();
    mWorld = new btDiscreteDynamicsWorld(mDispatcher, mBroadphase, mSolver, mCollisionConfiguration);
    mDebugDrawer = new DebugDrawer();

    mWorld->setDebugDrawer(mDebugDrawer);
    mWorld->setGravity(btVector3(0.0f, -24.5f, 0.0f));

    mSoftBodyWorldInfo = new btSoftBodyWorldInfo();
    mSoftBodyWorldInfo->air_density = btScalar(1.2);
    mSoftBodyWorldInfo->water_density = 0;
    mSoftBodyWorldInfo->water_offset = 0;
    mSoftBodyWorldInfo->water_normal = btVector3(0, 0, 0);
    mSoftBodyWorldInfo->m_gravity = mWorld->getGravity();
    mSoftBodyWorldInfo->m_broadphase = mBroadphase;
    mSoftBodyWorldInfo->m_dispatcher = mDispatcher;
    mSoftBodyWorldInfo->m_sparsesdf.Initialize(SparseSdfHashSize, SparseSdfCellClamp);
    mSoftBodyWorldInfo->m_sparsesdf.Reset();

    if (gCurrentInstance == nullptr) {
        gCurrentInstance = this;
    }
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
