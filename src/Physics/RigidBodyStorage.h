#pragma once

#include <cstddef>
#include <vector>

namespace zv::Physics::detail {

// Room for the Bullet bodies of one manager, each with its motion state
// behind it, taken from blocks of many. The engine's own body objects sit
// between Bullet's when each is allocated on its own, and the library's
// passes over its bodies then touch more memory than a program that drives
// it directly: with the bodies side by side they touch what it touches.
// Released room is reused; the blocks go with the storage.
class RigidBodyStorage
{
public:
    // Where the motion state lies behind the body.
    static const size_t MotionStateOffset;

    RigidBodyStorage() = default;
    RigidBodyStorage(const RigidBodyStorage&) = delete;
    RigidBodyStorage& operator=(const RigidBodyStorage&) = delete;
    ~RigidBodyStorage();

    // Room for a btRigidBody at the returned address and a
    // btDefaultMotionState at MotionStateOffset behind it, both aligned as
    // Bullet aligns them.
    void* Acquire();
    void Release(void* slot);

private:
    std::vector<void*> mBlocks;
    std::vector<void*> mFree;
};

}  // namespace zv::Physics::detail
