// The physics layer against Bullet driven directly: 1,000 boxes falling on a
// plane for 600 frames, once untouched and once with an impulse on every box
// every frame. The engine's cost is the queued changes, the per-body
// synchronisation before the step and the transform copy after it.
#include "RatioReporter.h"

#include "Physics/BoxCollider.h"
#include "Physics/PhysicsManager.h"
#include "Physics/PlaneCollider.h"
#include "Physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Boxes along each of the three axes, so 10 gives the 1,000 boxes that the text printed in main
// states as a fixed number.
constexpr int GridSize = 10;
// Between box centres. The boxes are 1 wide, so neighbours start with a gap of 1 and do not touch.
constexpr float Spacing = 2.0f;
// Centre height of the lowest layer; the top one starts at 10 + 2 * 9 = 28.
constexpr float Height = 10.0f;
constexpr int FrameCount = 600;
constexpr float FrameTime = 1.0f / 60.0f;
constexpr float ImpulseX = 0.01f;
// Must agree with the number in IterationSuffix, which is part of the names under which the times
// are looked up. If only one is changed, the ratios print as "not run".
constexpr int Iterations = 3;
constexpr const char* IterationSuffix = "/iterations:3";

// Centres the grid on the origin: index 0 gives -9 and index 9 gives 9.
float GridCoordinate(int index)
{
    return Spacing * static_cast<float>(index) - Spacing * (GridSize - 1) * 0.5f;
}

// Both scenes create their boxes through this one loop, so the n-th box starts at the same place
// on both sides. The index pairing in LargestPositionDifference relies on that order.
template<typename Body>
void ForEachGridPoint(Body&& body)
{
    for (int i = 0; i < GridSize; ++i) {
        for (int j = 0; j < GridSize; ++j) {
            for (int k = 0; k < GridSize; ++k) {
                body(GridCoordinate(i), Height + Spacing * static_cast<float>(j), GridCoordinate(k));
            }
        }
    }
}

struct EngineScene
{
    EngineScene()
    {
        manager = zv::NewObject<zv::Physics::PhysicsManager>(
            zv::Physics::SimulationType(zv::Physics::SimulationType::Sync));
        plane = zv::NewObject<zv::Physics::PlaneCollider>();
        plane->Initialize(manager.Get(), zv::Vector3(0.0f, 1.0f, 0.0f));
        box = zv::NewObject<zv::Physics::BoxCollider>();
        // Given as 1 per side, where btBoxShape below takes half extents of 0.5.
        box->Initialize(manager.Get(), zv::Vector3(1.0f, 1.0f, 1.0f));

        ground = zv::NewObject<zv::Physics::RigidBody>();
        ground->Initialize(manager.Get(), plane.Get(), zv::Physics::RigidBody::ConfigData());
        ForEachGridPoint([&](float x, float y, float z) {
            zv::Matrix start;
            start.m41 = x;
            start.m42 = y;
            start.m43 = z;
            zv::Physics::RigidBody::ConfigData config;
            config.Mass = 1.0f;
            // Points to a local that ends with this call of the lambda, so it must stay alive
            // until Initialize has returned.
            config.InitialTransform = &start;
            bodies.push_back(zv::NewObject<zv::Physics::RigidBody>());
            bodies.back()->Initialize(manager.Get(), box.Get(), config);
        });
    }

    ~EngineScene()
    {
        // The scene gives up its references to the bodies before the manager is finalized. The
        // shapes and the manager itself are released afterwards, as members in reverse order of
        // declaration.
        bodies.clear();
        ground = nullptr;
        manager->Finalize();
    }

    zv::RefPtr<zv::Physics::PhysicsManager> manager;
    zv::RefPtr<zv::Physics::PlaneCollider> plane;
    zv::RefPtr<zv::Physics::BoxCollider> box;
    zv::RefPtr<zv::Physics::RigidBody> ground;
    std::vector<zv::RefPtr<zv::Physics::RigidBody>> bodies;
};

// The same world on Bullet itself, bodies set up as the engine sets them up.
struct BulletScene
{
    BulletScene()
        : dispatcher(&configuration),
          world(&dispatcher, &broadphase, &solver, &configuration),
          plane(btVector3(0.0f, 1.0f, 0.0f), 0.0f),
          box(btVector3(0.5f, 0.5f, 0.5f))
    {
        // Set before any body is added, since addRigidBody gives each dynamic body the world's
        // gravity.
        world.setGravity(btVector3(0.0f, -24.5f, 0.0f));
        // The ground goes in first and takes index 0, so box n is at n + 1 in bodies and
        // motionStates. Mass 0 makes it static in Bullet.
        Add(&plane, 0.0f, btVector3(0.0f, 0.0f, 0.0f));
        ForEachGridPoint([&](float x, float y, float z) { Add(&box, 1.0f, btVector3(x, y, z)); });
    }

    ~BulletScene()
    {
        // The world keeps plain pointers to the bodies, and the bodies vector is destroyed before
        // the world. Without the removal the world's destructor would reach freed bodies.
        for (const std::unique_ptr<btRigidBody>& body : bodies) {
            world.removeRigidBody(body.get());
        }
    }

    void Add(btCollisionShape* shape, float mass, const btVector3& origin)
    {
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        shape->calculateLocalInertia(mass, inertia);
        // The body keeps a plain pointer to its motion state. The vector owns the state through a
        // unique_ptr, so its address holds when the vector grows, and motionStates is declared
        // before bodies so that it outlives them.
        motionStates.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), origin)));
        btRigidBody::btRigidBodyConstructionInfo info(mass, motionStates.back().get(), shape, inertia);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        btRigidBody* body = bodies.back().get();
        // Keeps boxes that have come to rest in the simulation, so late frames still step every
        // box.
        body->setActivationState(DISABLE_DEACTIVATION);
        body->setSleepingThresholds(0.0f, 0.0f);
        body->activate(false);
        // All group and mask bits in use are set, so every body may collide with every other.
        world.addRigidBody(body, 0xFFFF, 0xFFFF);
    }

    // The world is built from pointers to the four members before it. They must stay declared
    // ahead of it, to be constructed earlier and destroyed later.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    btStaticPlaneShape plane;
    btBoxShape box;
    std::vector<std::unique_ptr<btDefaultMotionState>> motionStates;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // 16 floats for each of the 1,000 boxes and the ground, one matrix per motion state. Allocated
    // with the scene, so outside the timing.
    std::vector<float> transforms = std::vector<float>(16 * (GridSize * GridSize * GridSize + 1));
};

void EngineFrames(benchmark::State& state, bool impulses)
{
    for (auto _ : state) {
        // Each iteration needs a new scene, because the frames leave the boxes moved. Building it
        // is kept out of the time, which then covers only the 600 frames.
        state.PauseTiming();
        auto scene = std::make_unique<EngineScene>();
        state.ResumeTiming();
        for (int frame = 0; frame < FrameCount; ++frame) {
            if (impulses) {
                for (const zv::RefPtr<zv::Physics::RigidBody>& body : scene->bodies) {
                    body->ApplyImpulse(zv::Vector3(ImpulseX, 0.0f, 0.0f));
                }
            }
            scene->manager->UpdateFrame(FrameTime);
        }
        benchmark::DoNotOptimize(scene->bodies.back()->GetWorldTransform().m42);
        // Destroying the scene here, with the timer stopped, keeps its teardown out of the result;
        // left to the end of the scope it would be timed.
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

void BulletFrames(benchmark::State& state, bool impulses)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<BulletScene>();
        state.ResumeTiming();
        for (int frame = 0; frame < FrameCount; ++frame) {
            if (impulses) {
                // Starts at 1 to leave out the ground.
                for (size_t i = 1; i < scene->bodies.size(); ++i) {
                    scene->bodies[i]->applyImpulse(btVector3(ImpulseX, 0.0f, 0.0f), btVector3(0.0f, 0.0f, 0.0f));
                }
            }
            // The fixed step equals the frame time, so each call advances one step; 60 is only the
            // upper limit on steps per call.
            scene->world.stepSimulation(FrameTime, 60, FrameTime);
            // The counterpart of the engine's transform copy: every body's matrix is written out
            // each frame, so that both sides pay for making the positions available.
            float* out = scene->transforms.data();
            for (const std::unique_ptr<btDefaultMotionState>& motion : scene->motionStates) {
                btTransform transform;
                motion->getWorldTransform(transform);
                transform.getOpenGLMatrix(out);
                out += 16;
            }
        }
        benchmark::DoNotOptimize(scene->transforms.data());
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
}

// A ratio means something only if both sides simulate the same world: the
// largest distance between a box's positions on the two sides at the end.
float LargestPositionDifference(bool impulses)
{
    EngineScene engine;
    BulletScene bullet;
    for (int frame = 0; frame < FrameCount; ++frame) {
        // The flag is part of the loop condition, so without impulses the loop ends at once.
        for (size_t i = 0; impulses && i < engine.bodies.size(); ++i) {
            engine.bodies[i]->ApplyImpulse(zv::Vector3(ImpulseX, 0.0f, 0.0f));
            bullet.bodies[i + 1]->applyImpulse(btVector3(ImpulseX, 0.0f, 0.0f), btVector3(0.0f, 0.0f, 0.0f));
        }
        engine.manager->UpdateFrame(FrameTime);
        bullet.world.stepSimulation(FrameTime, 60, FrameTime);
    }
    float largest = 0.0f;
    for (size_t i = 0; i < engine.bodies.size(); ++i) {
        const zv::Matrix& m = engine.bodies[i]->GetWorldTransform();
        btTransform transform;
        bullet.motionStates[i + 1]->getWorldTransform(transform);
        // The engine keeps the translation in its fourth row, which is compared with Bullet's
        // origin.
        const btVector3 difference = transform.getOrigin() - btVector3(m.m41, m.m42, m.m43);
        largest = std::max(largest, difference.length());
    }
    return largest;
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs both worlds once per case before any benchmark, untimed. The distances are only printed
    // and do not stop the program.
    std::printf("largest position difference after %d frames: falling %g, with impulses %g\n", FrameCount,
                static_cast<double>(LargestPositionDifference(false)),
                static_cast<double>(LargestPositionDifference(true)));
    const struct
    {
        const char* name;
        bool impulses;
    } runs[] = {{"Falling", false}, {"Impulses", true}};
    for (const auto& run : runs) {
        // Captured by value below, because the benchmarks run later, in RunAll.
        const bool impulses = run.impulses;
        benchmark::RegisterBenchmark((std::string("Physics") + run.name + "/zv").c_str(),
                                     [impulses](benchmark::State& state) { EngineFrames(state, impulses); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Iterations);
        benchmark::RegisterBenchmark((std::string("Physics") + run.name + "/bullet").c_str(),
                                     [impulses](benchmark::State& state) { BulletFrames(state, impulses); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(Iterations);
    }
    RatioReporter reporter;
    // 5 repetitions instead of the default 9; with 3 iterations each, every benchmark simulates 15
    // scenes unless the command line sets another number.
    if (!RatioReporter::RunAll(argc, argv, reporter, 5)) {
        return 1;
    }
    std::printf("\n1,000 boxes, 600 frames, engine / Bullet time (1.0: no overhead)\n");
    for (const auto& run : runs) {
        // Names carry the fixed iteration count.
        const std::string base = std::string("Physics") + run.name;
        // Looks up names such as "PhysicsFalling/zv/iterations:3". The goal allows the engine 5 %
        // over Bullet with impulses and nothing without.
        reporter.PrintRatio(run.impulses ? "an impulse per box per frame" : "falling", base + "/zv" + IterationSuffix,
                            base + "/bullet" + IterationSuffix, RatioReporter::Kind::Time,
                            run.impulses ? 1.05 : 1.0);
    }
    return 0;
}
