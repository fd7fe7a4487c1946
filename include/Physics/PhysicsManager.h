#pragma once

#include "Base/RefObject.h"
#include "Physics/MultiThreadingObjectList.h"
#include "Physics/SimulationType.h"

#include <memory>

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btDbvtBroadphase;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
struct btSoftBodyWorldInfo;

namespace zv::Physics {

class RigidBody;
class Joint;
class IDebugLineRenderer;

namespace detail {
class RigidBodyStorage;
}

// Owns one Bullet dynamics world (gravity (0, -24.5, 0), fixed internal
// step 1/60 s) and the bodies and joints that live in it. Bodies register
// at any time; the next frame update adds them to the world, applies their
// queued changes, steps and copies the transforms back. Everything runs on
// the caller's thread.
class PhysicsManager : public RefObject
{
public:
    class DebugDrawer;

    explicit PhysicsManager(SimulationType simulationType);
    ~PhysicsManager() override;

    // Takes the joints out of the world and lets go of every body and joint.
    // A manager that is the current instance stops being it, so that the
    // next manager constructed becomes current.
    void Finalize();

    // A time that is negative, NaN or infinite steps nothing; the lists are
    // still committed and the bodies synchronised.
    void UpdateFrame(float elapsedTime);

    // Hands every line of the world's debug drawing to the renderer, which
    // must not be null.
    void DrawDebugShapes(IDebugLineRenderer* renderer);

    void AddRigidBody(RigidBody* rigidBody);
    void AddJoint(Joint* joint);

    // The world and its parts are made at the first call that needs them
    // (these getters, UpdateFrame, DrawDebugShapes); a failure to make them
    // raises std::bad_alloc and leaves nothing made.
    btDiscreteDynamicsWorld* GetWorld() const;
    // Whether the world was made; asks nothing of Bullet.
    bool HasWorld() const { return mWorld != nullptr; }
    // Room for the Bullet bodies of the rigid bodies initialised on this
    // manager.
    detail::RigidBodyStorage& GetBodyStorage() const { return *mBodyStorage; }
    btSoftBodyWorldInfo* GetSoftBodyWorldInfo() const;
    DebugDrawer* GetDebugDrawer() const;
    SimulationType GetSimulationType() const { return mSimulationType; }
    float GetElapsedTime() const { return mElapsedTime; }
    const MultiThreadingObjectList<RigidBody>& GetRigidBodyList() const { return mRigidBodyList; }
    const MultiThreadingObjectList<Joint>& GetJointList() const { return mJointList; }

    // The given manager when it is not null, otherwise the current one
    // (null when there is none).
    static PhysicsManager* GetInstance(PhysicsManager* manager);

protected:
    // A running asynchronous step; nothing in the engine starts one yet.
    void SetAsyncStepTask(void* task) { mAsyncStepTask = task; }

private:
    void CreateWorld() const;
    void SyncBeforeUpdate();
    void StepSimulation();
    void RemoveJointsFromWorld();

    SimulationType mSimulationType;
    // Made by CreateWorld, at the first use.
    mutable btDefaultCollisionConfiguration* mCollisionConfiguration = nullptr;
    mutable btCollisionDispatcher* mDispatcher = nullptr;
    mutable btDbvtBroadphase* mBroadphase = nullptr;
    mutable btSequentialImpulseConstraintSolver* mSolver = nullptr;
    mutable btDiscreteDynamicsWorld* mWorld = nullptr;
    mutable btSoftBodyWorldInfo* mSoftBodyWorldInfo = nullptr;
    void* mAsyncStepTask = nullptr;
    MultiThreadingObjectList<RigidBody> mRigidBodyList;
    MultiThreadingObjectList<Joint> mJointList;
    float mElapsedTime = 0.0f;
    mutable DebugDrawer* mDebugDrawer = nullptr;
    std::unique_ptr<detail::RigidBodyStorage> mBodyStorage;
};

}  // namespace zv::Physics
