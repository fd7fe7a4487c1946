#pragma once

#include "Base/RefPtr.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"
#include "Physics/BodyBase.h"
#include "Physics/RigidBodyConstraintFlags.h"

#include <cstdint>

class btRigidBody;

namespace zv::Physics {

class Collider;

// One Bullet rigid body with a default motion state. Setters only record
// the change; the manager applies the pending changes in a fixed order just
// before it steps the world, and copies the simulated transform back into
// the body's matrix after the step.
class RigidBody : public BodyBase
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    struct ConfigData
    {
        float Mass = 0.0f;  // 0: static
        uint16_t Group = 0xFFFF;
        uint16_t GroupMask = 0xFFFF;
        float Restitution = 0.0f;
        float Friction = 0.5f;
        float LinearDamping = 0.0f;
        float AngularDamping = 0.0f;
        const Matrix* InitialTransform = nullptr;
        bool AdditionalDamping = false;
        bool KinematicObject = false;
        float Scale = 1.0f;  // multiplies the mass and the start position
    };

    // Pending changes, applied by SyncBeforeStepSimulation.
    enum ModifiedFlags : uint32_t
    {
        Modified_Activate = 0x01,
        Modified_WorldTransform = 0x02,
        Modified_ClearForces = 0x04,
        Modified_Mass = 0x08,
        Modified_Impulse = 0x10,
        Modified_Constraints = 0x20,
    };

    // On the current physics manager with the default settings; without a
    // current manager there is nowhere to put the body.
    static RefPtr<RigidBody> Create(Collider* collider);

    RigidBody() = default;
    ~RigidBody() override;

    // Once per body; registers it with the manager, whose next update adds
    // it to the world.
    void Initialize(PhysicsManager* manager, Collider* collider, const ConfigData& config);

    void SetPosition(const Vector3& position);
    void SetPosition(float x, float y, float z);
    void SetWorldTransform(const Matrix& matrix);
    const Matrix& GetWorldTransform() const { return mTransform; }
    void SetMass(float mass);
    float GetMass() const { return mMass; }
    void ApplyImpulse(const Vector3& impulse);
    const Vector3& GetPendingImpulse() const { return mImpulse; }
    void SetConstraints(RigidBodyConstraintFlags flags);
    RigidBodyConstraintFlags GetConstraints() const { return mConstraints; }
    void ClearForces();
    void Activate();

    void SyncBeforeStepSimulation();
    void SyncAfterStepSimulation();

    int GetBodyType() const override { return 1; }

    btRigidBody* GetBody() const { return mBody; }
    Collider* GetCollider() const { return mCollider.Get(); }
    uint16_t GetGroup() const { return mGroup; }
    uint16_t GetGroupMask() const { return mGroupMask; }
    uint32_t GetModifiedFlags() const { return mModifiedFlags; }

private:
    btRigidBody* mBody = nullptr;
    RefPtr<Collider> mCollider;
    uint16_t mGroup = 0xFFFF;
    uint16_t mGroupMask = 0xFFFF;
    Matrix mTransform;
    float mMass = 0.0f;
    Vector3 mImpulse;
    RigidBodyConstraintFlags mConstraints;
    uint32_t mModifiedFlags = 0;
};

}  // namespace zv::Physics
