/*
 * Wraps a Bullet rigid body whose changes are deferred. The setters store values in fields and
 * raise bits in mModifiedFlags; SyncBeforeStepSimulation carries the flagged values to Bullet, and
 * SyncAfterStepSimulation reads the resulting transform back. Until Initialize has made the body,
 * both sync methods do nothing. Body and motion state share one slot of the manager's storage,
 * which the destructor gives back.
 */
#include "Physics/RigidBody.h"

#include "BulletConvert.h"
#include "Physics/Collider.h"
#include "Physics/PhysicsManager.h"
#include "RigidBodyStorage.h"

#include <new>

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, RigidBody, BodyBase);

namespace {

// Lock bit of each axis, for the linear factor and then the angular one.
constexpr int32_t LinearLocks[3] = {RigidBodyConstraintFlags::PositionX, RigidBodyConstraintFlags::PositionY,
                                    RigidBodyConstraintFlags::PositionZ};
constexpr int32_t AngularLocks[3] = {RigidBodyConstraintFlags::RotationX, RigidBodyConstraintFlags::RotationY,
                                     RigidBodyConstraintFlags::RotationZ};

// Bullet multiplies motion along each axis by this factor, so 0 freezes an axis and 1 leaves it
// free. With only PositionY set, the linear factor is (1, 0, 1).
btVector3 FactorOf(const int32_t (&locks)[3], RigidBodyConstraintFlags flags)
{
    btVector3 factor(1.0f, 1.0f, 1.0f);
    for (int axis = 0; axis < 3; ++axis) {
        if (flags.TestFlag(locks[axis])) {
            factor[axis] = 0.0f;
        }
    }
    return factor;
}

}  // namespace

RefPtr<RigidBody> RigidBody::Create(Collider* collider)
{
    PhysicsManager* manager = PhysicsManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("no physics manager exists"));
    }
    RefPtr<RigidBody> body = NewObject<RigidBody>();
    body->Initialize(manager, collider, ConfigData());
    return body;
}

RigidBody::~RigidBody()
{
    // A null mBody means Initialize never ran or failed before keeping a body, so there is nothing
    // to take apart.
    if (mBody != nullptr) {
        PhysicsManager* manager = GetPhysicsManager();
        // A body cannot be in a world that was never made.
        if (manager->HasWorld()) {
            manager->GetWorld()->removeCollisionObject(mBody);
        }
        // The motion state and the body live in the manager's storage.
        btMotionState* motionState = mBody->getMotionState();
        // Both objects were made with placement new, so their destructors are called by hand. The
        // slot is released after both have run, because the next Acquire may hand it out again.
        motionState->~btMotionState();
        mCollider = nullptr;
        mBody->~btRigidBody();
        manager->GetBodyStorage().Release(mBody);
        mBody = nullptr;
    }
}

void RigidBody::Initialize(PhysicsManager* manager, Collider* collider, const ConfigData& config)
{
    // A second body would be registered beside the first and leak.
    if (mBody != nullptr) {
        ZV_THROW(InvalidOperationException("the rigid body is already initialised"));
    }
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("manager"));
    }
    if (collider == nullptr || collider->GetShape() == nullptr) {
        ZV_THROW(ArgumentException("collider"));
    }
    // Bullet's body holds a bare pointer to the shape, so the collider has to stay alive while the
    // body uses it.
    mCollider = collider;
    btCollisionShape* shape = collider->GetShape();

    // A Mass of 2 with a Scale of 10 gives Bullet a mass of 20.
    float bulletMass = config.Mass * config.Scale;
    btVector3 localInertia(0.0f, 0.0f, 0.0f);
    // Bullet takes a mass of zero as not moved by forces, which a kinematic body needs; its
    // inertia stays zero as well.
    if (config.KinematicObject) {
        bulletMass = 0.0f;
    } else {
        shape->calculateLocalInertia(bulletMass, localInertia);
    }

    btTransform startTransform;
    startTransform.setIdentity();
    // Scale applies to the position and not to the rotation: an origin of (1, 2, 3) with a Scale
    // of 10 becomes (10, 20, 30). Without a transform the body starts at the origin, unrotated.
    if (config.InitialTransform != nullptr) {
        startTransform = detail::ToBullet(*config.InitialTransform);
        startTransform.getOrigin() *= config.Scale;
    }

    detail::RigidBodyStorage& storage = manager->GetBodyStorage();
    void* slot = storage.Acquire();
    // The motion state comes first because the construction info needs its address, and the body
    // takes its starting transform from it.
    auto* motionState = ::new (static_cast<unsigned char*>(slot) + detail::RigidBodyStorage::MotionStateOffset)
        btDefaultMotionState(startTransform);
    btRigidBody::btRigidBodyConstructionInfo info(bulletMass, motionState, shape, localInertia);
    info.m_linearDamping = config.LinearDamping;
    info.m_angularDamping = config.AngularDamping;
    info.m_friction = config.Friction;
    info.m_restitution = config.Restitution;
    info.m_additionalDamping = config.AdditionalDamping;

    btRigidBody* body = nullptr;
    try {
        body = ::new (slot) btRigidBody(info);
    } catch (...) {
        // The body's constructor failed, so only the motion state is alive and needs destroying
        // before the slot goes back.
        motionState->~btDefaultMotionState();
        storage.Release(slot);
        throw;
    }
    if (config.KinematicObject) {
        // This replaces the whole flag set, including the static flag that Bullet derives from
        // zero mass.
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    }
    // Bullet's own sleeping is switched off, so a body at rest keeps being simulated.
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setSleepingThresholds(0.0f, 0.0f);

    mGroup = config.Group;
    mGroupMask = config.GroupMask;
    mModifiedFlags = Modified_Activate;

    // The manager is known before the body is kept: the body's room goes
    // back to it.
    BodyBase::Initialize(manager);
    mBody = body;
    body->setUserPointer(this);
    mMass = config.Mass;
    // Registration comes last, when the body, its group and its mask are already in place for the
    // manager to read.
    manager->AddRigidBody(this);
}

void RigidBody::SetPosition(const Vector3& position)
{
    // The translation lies in the matrix's fourth row; the rotation in the other rows is kept.
    mTransform.m41 = position.X;
    mTransform.m42 = position.Y;
    mTransform.m43 = position.Z;
    mModifiedFlags |= Modified_WorldTransform | Modified_Activate;
}

void RigidBody::SetPosition(float x, float y, float z)
{
    SetPosition(Vector3(x, y, z));
}

// Replaces rotation and position together. Unlike SetPosition it does not raise Modified_Activate.
void RigidBody::SetWorldTransform(const Matrix& matrix)
{
    mTransform = matrix;
    mModifiedFlags |= Modified_WorldTransform;
}

void RigidBody::SetMass(float mass)
{
    mMass = mass;
    mModifiedFlags |= Modified_Mass;
}

// Impulses add up until the next sync: (1, 0, 0) followed by (0, 2, 0) reaches Bullet as a single
// (1, 2, 0).
void RigidBody::ApplyImpulse(const Vector3& impulse)
{
    mImpulse.X += impulse.X;
    mImpulse.Y += impulse.Y;
    mImpulse.Z += impulse.Z;
    mModifiedFlags |= Modified_Impulse;
}

void RigidBody::SetConstraints(RigidBodyConstraintFlags flags)
{
    mConstraints = flags;
    mModifiedFlags |= Modified_Constraints;
}

void RigidBody::ClearForces()
{
    mModifiedFlags |= Modified_ClearForces;
}

void RigidBody::Activate()
{
    mModifiedFlags |= Modified_Activate;
}

void RigidBody::SyncBeforeStepSimulation()
{
    if (mBody == nullptr) {
        return;
    }
    // Constraints and mass are set before the impulse further down, because Bullet scales an
    // impulse by both when it turns it into velocity.
    if (mModifiedFlags & Modified_Constraints) {
        mBody->setLinearFactor(FactorOf(LinearLocks, mConstraints));
        mBody->setAngularFactor(FactorOf(AngularLocks, mConstraints));
    }
    if (mModifiedFlags & Modified_WorldTransform) {
        const btTransform transform = detail::ToBullet(mTransform);
        // Both copies are written: Bullet moves a dynamic body from the body's own transform,
        // while kinematic bodies and SyncAfterStepSimulation read the motion state.
        mBody->getMotionState()->setWorldTransform(transform);
        mBody->setWorldTransform(transform);
    }
    if (mModifiedFlags & Modified_Mass) {
        // Read before setMassProps, which sets the static flag for a mass of zero and clears it
        // for any other.
        const bool wasStatic = mBody->isStaticObject();
        btVector3 localInertia(0.0f, 0.0f, 0.0f);
        mBody->getCollisionShape()->calculateLocalInertia(mMass, localInertia);
        mBody->setMassProps(mMass, localInertia);
        // Only a body that is in the world has a broadphase handle.
        if (wasStatic != mBody->isStaticObject() && mBody->getBroadphaseHandle() != nullptr) {
            // Bullet keeps static and moving bodies apart; the one-argument
            // add gives the body the default group and mask of its new kind.
            btDiscreteDynamicsWorld* world = GetPhysicsManager()->GetWorld();
            world->removeRigidBody(mBody);
            world->addRigidBody(mBody);
        }
    }
    // Velocities are cleared along with the forces. As this runs before the impulse, an impulse
    // requested since the last sync survives, whichever of the two calls came first.
    if (mModifiedFlags & Modified_ClearForces) {
        mBody->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        mBody->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
        mBody->clearForces();
    }
    if (mModifiedFlags & Modified_Impulse) {
        // A zero offset puts the impulse through the centre of mass, so it adds no spin. The sum
        // is then reset, or the next impulse would include it again.
        mBody->applyImpulse(detail::ToBullet(mImpulse), btVector3(0.0f, 0.0f, 0.0f));
        mImpulse = Vector3(0.0f, 0.0f, 0.0f);
    }
    if (mModifiedFlags & Modified_Activate) {
        // With false, Bullet leaves static and kinematic bodies as they are.
        mBody->activate(false);
    }
    mModifiedFlags = 0;
}

void RigidBody::SyncAfterStepSimulation()
{
    // A kinematic body is placed by its owner and not by the step, so mTransform already holds its
    // position.
    if (mBody == nullptr || (mBody->getCollisionFlags() & btCollisionObject::CF_KINEMATIC_OBJECT) != 0) {
        return;
    }
    btTransform transform;
    mBody->getMotionState()->getWorldTransform(transform);
    mTransform = detail::FromBullet(transform);
}

}  // namespace zv::Physics
