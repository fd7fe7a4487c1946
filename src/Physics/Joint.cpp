/*
 * Owns a Bullet constraint, which must not be null, and deletes it on destruction.
 */
#include "Physics/Joint.h"

#include "Base/Exception.h"

#include <btBulletDynamicsCommon.h>

namespace zv::Physics {

Joint::Joint(btTypedConstraint* constraint) : mConstraint(constraint)
{
    if (mConstraint == nullptr) {
        ZV_THROW(ArgumentException("constraint"));
    }
}

Joint::~Joint()
{
    // The dynamics world keeps a bare pointer, so the constraint must have been removed from it by
    // now.
    delete mConstraint;
    mConstraint = nullptr;
}

}  // namespace zv::Physics
