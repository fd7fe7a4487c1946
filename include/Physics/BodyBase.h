#pragma once

#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

namespace zv::Physics {

class PhysicsManager;

// Common base of the physics bodies: holds a reference to the manager the
// body lives in.
class BodyBase : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // 1 for a rigid body.
    virtual int GetBodyType() const = 0;
    virtual void OnBodyEvent(void* args);

    PhysicsManager* GetPhysicsManager() const { return mManager.Get(); }

protected:
    BodyBase();
    ~BodyBase() override;

    void Initialize(PhysicsManager* manager);

private:
    RefPtr<PhysicsManager> mManager;
};

}  // namespace zv::Physics
