#pragma once

#include "Base/RefObject.h"

class btTypedConstraint;

namespace zv::Physics {

// Base of the joints between bodies: owns one Bullet constraint. The
// manager takes the constraint out of its world before it lets go of the
// joint, so the constraint is never deleted while the world holds it.
class Joint : public RefObject
{
public:
    btTypedConstraint* GetConstraint() const { return mConstraint; }

protected:
    // Takes ownership of the constraint, which must not be null.
    explicit Joint(btTypedConstraint* constraint);
    ~Joint() override;

private:
    btTypedConstraint* mConstraint;
};

}  // namespace zv::Physics
