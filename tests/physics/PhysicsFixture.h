#pragma once

#include "Base/RefPtr.h"
#include "Physics/PhysicsManager.h"
#include "Physics/RigidBody.h"

#include <gtest/gtest.h>

namespace zv::Physics::testing {

// A manager of its own for each test, finalised and released at the end,
// so that no test leaves a current instance behind for the next.
class PhysicsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(nullptr, PhysicsManager::GetInstance(nullptr));
        mManager = NewObject<PhysicsManager>(SimulationType(SimulationType::Sync));
    }

    void TearDown() override
    {
        mManager->Finalize();
        mManager = nullptr;
        EXPECT_EQ(nullptr, PhysicsManager::GetInstance(nullptr));
    }

    RefPtr<RigidBody> MakeBody(Collider* collider, const RigidBody::ConfigData& config)
    {
        RefPtr<RigidBody> body = NewObject<RigidBody>();
        body->Initialize(mManager.Get(), collider, config);
        return body;
    }

    static RigidBody::ConfigData Dynamic(float mass)
    {
        RigidBody::ConfigData config;
        config.Mass = mass;
        return config;
    }

    RefPtr<PhysicsManager> mManager;
};

}  // namespace zv::Physics::testing
