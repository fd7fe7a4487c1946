#include "RigidBodyStorage.h"

#include <LinearMath/btAlignedAllocator.h>
#include <LinearMath/btDefaultMotionState.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <new>

namespace zv::Physics::detail {

namespace {

// Bullet aligns its objects to 16 bytes.
constexpr size_t kAlignment = 16;
constexpr size_t kSlotsPerBlock = 64;

constexpr size_t RoundUp(size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

constexpr size_t kSlotSize = RoundUp(sizeof(btRigidBody)) + RoundUp(sizeof(btDefaultMotionState));

}  // namespace

const size_t RigidBodyStorage::MotionStateOffset = RoundUp(sizeof(btRigidBody));

RigidBodyStorage::~RigidBodyStorage()
{
    for (void* block : mBlocks) {
        btAlignedFree(block);
    }
}

void* RigidBodyStorage::Acquire()
{
    if (mFree.empty()) {
        // Room for every slot's release is made now, so that a release
        // never allocates.
        mBlocks.reserve(mBlocks.size() + 1);
        mFree.reserve((mBlocks.size() + 1) * kSlotsPerBlock);
        void* block = btAlignedAlloc(kSlotSize * kSlotsPerBlock, kAlignment);
        if (block == nullptr) {
            throw std::bad_alloc();
        }
        mBlocks.push_back(block);
        // Handed out from the block's start: the last slot goes in first.
        for (size_t i = kSlotsPerBlock; i > 0; --i) {
            mFree.push_back(static_cast<unsigned char*>(block) + (i - 1) * kSlotSize);
        }
    }
    void* slot = mFree.back();
    mFree.pop_back();
    return slot;
}

void RigidBodyStorage::Release(void* slot)
{
    mFree.push_back(slot);
}

}  // namespace zv::Physics::detail
