/*
 * Runs the engine with its default scene and checks how a frame passes through the 3D and 2D
 * graphs, how window events reach the 3D graph's camera, and how the diagnostics singleton follows
 * the engine. Frame moves the clock and runs UpdateFrame; Post sends mouse events through the
 * window, so that they reach the engine as its listener. LogPass and UpdateLog write into one list
 * owned by the test, which records the order of updating and rendering. The last test uses the
 * diagnostics and the log file without an engine.
 */
#include "Engine/EngineManager.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Engine/EngineDiagCore.h"
#include "FakeFrameClock.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Viewport.h"
#include "Modeling/ModelManager.h"
#include "Physics/PhysicsManager.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/Camera.h"
#include "Scene/CameraViewportLayer.h"
#include "Scene/CylinderMouseMoveCameraBehavior.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Notes which graph it closes a pass for and draws every node handed to it.
class LogPass : public zv::RenderingPass
{
public:
    // The log is borrowed. It has to outlive the last frame that uses this pass, not the pass
    // itself, which the graphs still hold when the test body ends.
    LogPass(zv::SceneGraphManager* manager, std::vector<std::string>* log) : RenderingPass(manager), mLog(log) {}
    void RenderNode(zv::SceneGraphRenderingContext* context, zv::VisualNode* node) override { node->Render(context); }
    void PostRender(zv::SceneGraphRenderingContext* context) override
    {
        // The graph is found through the current camera, so one pass object can serve both graphs.
        zv::SceneGraph* graph = context->GetCurrentCamera()->GetOwnerSceneGraph();
        mLog->push_back(graph == zv::SceneGraphManager::GetInstance()->GetDefault3DSceneGraph() ? "render 3D"
                                                                                                : "render 2D");
    }

private:
    std::vector<std::string>* mLog;
};

class UpdateLog : public zv::SceneNode
{
public:
    UpdateLog(std::vector<std::string>* log, const char* entry) : mLog(log), mEntry(entry) {}
    void UpdateFrame(float) override { mLog->push_back(mEntry); }

private:
    std::vector<std::string>* mLog;
    std::string mEntry;
};

class EngineSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Engine scene";
        settings.mainWindowSize = zv::Size(640, 480);
        settings.mainBackBufferSize = zv::Size(640, 480);
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        ASSERT_NE(Scene(), nullptr);
    }

    zv::SceneGraphManager* Scene() const { return mEngine->GetSceneGraphManager(); }
    zv::PlatformWindow* Window() const { return mEngine->GetPlatformManager()->GetMainWindow(); }

    void Frame()
    {
        // Does not wait for a rendering thread, so callers check what UpdateFrame itself has done
        // and no pixels.
        mClock.Advance(16);
        ASSERT_TRUE(mEngine->UpdateFrame());
    }

    // Sent to the window and not straight to the engine, so it arrives through the listener that
    // the start-up attached. Coordinates are cut to 16 bits.
    void Post(zv::PlatformEventType type, int button, int x, int y)
    {
        zv::PlatformEventArgs e{};
        e.type = type;
        e.sender = Window();
        e.mouse.button = button;
        e.mouse.x = static_cast<int16_t>(x);
        e.mouse.y = static_cast<int16_t>(y);
        e.mouse.inClientArea = true;
        Window()->SendPlatformEvent(e);
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
};

TEST_F(EngineSceneTest, StartsTheSceneWithTheEnginesManagers)
{
    zv::SceneGraphManager* scene = Scene();
    EXPECT_EQ(zv::SceneGraphManager::GetInstance(), scene);
    EXPECT_EQ(scene->GetGraphicsManager(), mEngine->GetGraphicsManager());
    EXPECT_EQ(scene->GetFileManager(), mEngine->GetFileManager());
    EXPECT_EQ(scene->GetPhysicsManager(), mEngine->GetPhysicsManager());
    EXPECT_EQ(scene->GetModelManager(), mEngine->GetModelManager());
    EXPECT_EQ(scene->GetEffectManager(), mEngine->GetEffectManager());
    EXPECT_EQ(scene->GetDiagnostics(), &zv::EngineDiagCore::GetInstance());
    EXPECT_EQ(scene->GetMainViewport(), mEngine->GetGraphicsManager()->GetMainViewport());
    // One layer for the 3D graph and one for the 2D graph.
    EXPECT_EQ(scene->GetMainViewport()->GetViewportLayerCount(), 2);
    EXPECT_EQ(zv::CameraViewportLayer::GetDefault3D()->GetCamera(), zv::Camera::GetDefault3DCamera());
    EXPECT_EQ(zv::EngineDiagCore::GetInstance().GetManager(), mEngine.Get());

    zv::detail::ModelManager* models = mEngine->GetModelManager();
    ASSERT_NE(models, nullptr);
    EXPECT_EQ(models->GetFileManager(), mEngine->GetFileManager());
    EXPECT_EQ(models->GetPhysicsManager(), mEngine->GetPhysicsManager());
    EXPECT_EQ(models->GetGraphicsManager(), mEngine->GetGraphicsManager());
    EXPECT_NE(models->GetDefaultToonTexture(0), nullptr);

    // Repeated start-ups must keep both managers, since the scene already points to the model
    // manager.
    mEngine->InitializeSceneGraphManager();
    mEngine->InitializeModelManager();
    EXPECT_EQ(mEngine->GetSceneGraphManager(), scene);
    EXPECT_EQ(mEngine->GetModelManager(), models);
}

TEST_F(EngineSceneTest, FrameUpdatesThenRendersThe3DGraphThenThe2DGraph)
{
    std::vector<std::string> log;
    zv::MMDSceneGraph* graph3D = Scene()->GetDefault3DSceneGraph();
    zv::Basic2DSceneGraph* graph2D = Scene()->GetDefault2DSceneGraph();
    auto pass = zv::NewObject<LogPass>(Scene(), &log);
    // In place of the built-in passes, so that only this one draws.
    for (zv::SceneGraph* graph : {static_cast<zv::SceneGraph*>(graph3D), static_cast<zv::SceneGraph*>(graph2D)}) {
        // GetAt returns the slot itself, a raw pointer that carries one reference. The old pass
        // gives that reference back and the new one gains one for each graph; without the AddRef
        // the graphs would later release a reference they never took.
        zv::RenderingPass*& slot = graph->GetRenderingPasses()->GetAt(0);
        slot->Release();
        pass->AddRef();
        slot = pass.Get();
    }
    auto in3D = zv::NewObject<UpdateLog>(&log, "update 3D");
    in3D->Initialize(graph3D);
    graph3D->GetRootNode()->AddChild(in3D.Get());
    auto in2D = zv::NewObject<UpdateLog>(&log, "update 2D");
    in2D->Initialize(graph2D);
    graph2D->GetRootNode()->AddChild(in2D.Get());
    for (int i = 0; i < 2; ++i) {
        auto sprite = zv::NewObject<zv::VisualNode>();
        sprite->Initialize(graph2D, 1);
        graph2D->GetRootNode()->AddChild(sprite.Get());
    }

    zv::EngineDiagCore& diagnostics = zv::EngineDiagCore::GetInstance();
    // Three stale draws from before the frame. If rendering did not reset the count, the report
    // would say 6 and not 3.
    for (int i = 0; i < 3; ++i) {
        diagnostics.IncreaseGraphicsDrawCount();
    }
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"update 3D", "update 2D", "render 3D", "render 2D"}));
    // Reset when rendering began, then the two sprites and the 3D graph's
    // effect node.
    EXPECT_EQ(diagnostics.GetGraphicsFrameReport(), 3);
    // A second frame gives 3 again, so the draws do not add up from frame to frame.
    Frame();
    EXPECT_EQ(diagnostics.GetGraphicsFrameReport(), 3);
}

TEST_F(EngineSceneTest, MouseGoesToThe3DGraphAndARightDragOrbitsItsCamera)
{
    zv::MMDSceneGraph* graph = Scene()->GetDefault3DSceneGraph();
    Post(zv::PlatformEventType::MouseMove, zv::MouseButton::None, 12, 34);
    EXPECT_EQ(graph->GetMousePosition(), zv::Point(12, 34));

    zv::Camera* camera = zv::Camera::GetDefault3DCamera();
    auto behavior = zv::NewObject<zv::CylinderMouseMoveCameraBehavior>();
    camera->SetCameraBehavior(behavior.Get());
    Post(zv::PlatformEventType::MouseDown, zv::MouseButton::Right, 100, 100);
    EXPECT_TRUE(graph->GetMouseButtonState(zv::MouseButton::Right).pressed);
    // The position is that of the last move, (12, 34), and not the (100, 100) that came with the
    // button.
    EXPECT_EQ(graph->GetMouseButtonState(zv::MouseButton::Right).position, zv::Point(12, 34));
    // The move names no button; the turn rests on the right button that MouseDown left pressed.
    Post(zv::PlatformEventType::MouseMove, zv::MouseButton::None, 110, 100);
    Post(zv::PlatformEventType::MouseUp, zv::MouseButton::Right, 110, 100);
    EXPECT_FALSE(graph->GetMouseButtonState(zv::MouseButton::Right).pressed);

    const zv::Vector3 position = camera->GetPosition();
    EXPECT_NEAR(position.GetLength(), 20.0f, 1e-4f);
    // The distance stays 20 while the camera turns by a tenth of pi, 18 degrees. Angle 0 means Z =
    // -20; after the turn Z is -20 times the cosine of 18 degrees, about -19.02. The arc cosine
    // gives no sign, so the test does not tell left from right.
    EXPECT_NEAR(std::acos(-position.Z / 20.0f), 0.1f * 3.14159265f, 1e-4f);
    Frame();
    camera->SetCameraBehavior(nullptr);
}

TEST_F(EngineSceneTest, DiagnosticsFollowTheFrameRateUntilTermination)
{
    zv::EngineDiagCore& diagnostics = zv::EngineDiagCore::GetInstance();
    // Seventy paced frames run past a full second of clock time, so that a rate has been measured.
    for (int i = 0; i < 70; ++i) {
        Frame();
    }
    EXPECT_GT(diagnostics.GetMainFPS(), 0.0f);
    EXPECT_EQ(diagnostics.GetMainFPS(), mEngine->GetFpsController()->GetFps());
    EXPECT_EQ(diagnostics.GetMainFPSCapacity(), mEngine->GetFpsController()->GetCapacityFps());
    // A refused call must leave the present manager in place.
    EXPECT_THROW(diagnostics.Initialize(nullptr), zv::ArgumentException);
    EXPECT_EQ(diagnostics.GetManager(), mEngine.Get());

    mEngine = nullptr;
    // The singleton outlives the engine, so it has to drop its pointer and set its rates back to
    // zero. The default camera and layer go with the scene, and their accessors then throw instead
    // of returning null.
    EXPECT_EQ(diagnostics.GetManager(), nullptr);
    EXPECT_EQ(diagnostics.GetMainFPS(), 0.0f);
    EXPECT_EQ(diagnostics.GetMainFPSCapacity(), 0.0f);
    EXPECT_EQ(zv::SceneGraphManager::GetInstance(), nullptr);
    EXPECT_THROW(zv::Camera::GetDefault3DCamera(), zv::InvalidOperationException);
    EXPECT_THROW(zv::CameraViewportLayer::GetDefault2D(), zv::InvalidOperationException);
}

TEST(EngineDiagCore, ReportCapabilityLogsIndentedNameAndValue)
{
    namespace fs = std::filesystem;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path file = fs::temp_directory_path() / ("zv_diag_log_" + std::to_string(stamp) + ".txt");
    ASSERT_TRUE(zv::Logger::Initialize(file.string().c_str()));
    zv::EngineDiagCore& diagnostics = zv::EngineDiagCore::GetInstance();
    diagnostics.ReportCapability(2, "a", "b");
    diagnostics.ReportCapability(0, "Device", "OpenGL");
    // The refused calls carry the word "refused" in an argument, so the search below would find a
    // line that was logged before the arguments were checked.
    EXPECT_THROW(diagnostics.ReportCapability(1, nullptr, "refused"), zv::ArgumentException);
    EXPECT_THROW(diagnostics.ReportCapability(1, "refused", nullptr), zv::ArgumentException);
    EXPECT_THROW(diagnostics.ReportCapability(-1, "refused", "refused"), zv::ArgumentException);
    // Closes the log, so that its text is in the file before it is read and the file can be
    // removed.
    zv::Logger::Initialize("");

    std::ifstream stream(file);
    const std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    stream.close();
    // Found with two tabs and not with three, the line is indented by exactly the level of 2 that
    // was passed.
    EXPECT_NE(text.find("\t\ta : b"), std::string::npos) << text;
    EXPECT_EQ(text.find("\t\t\ta : b"), std::string::npos) << text;
    EXPECT_NE(text.find("Device : OpenGL"), std::string::npos) << text;
    EXPECT_EQ(text.find("refused"), std::string::npos) << text;
    fs::remove(file);
}

}  // namespace
