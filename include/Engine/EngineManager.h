#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Engine/EngineSettings.h"
#include "Game/FpsController.h"
#include "Game/IFrameClock.h"
#include "Platform/IEventListener.h"

#include <memory>

namespace zv {

class AssetsManager;
class EngineDiagViewer;
class FileManager;
class GraphicsManager;
class PlatformManager;
class SceneGraphManager;

namespace detail {
class ITextSystem;
class AnimationManager;
class AudioManager;
class EffectManager;
class InputManager;
class UIManager;
class ModelManager;
}

namespace Physics {
class PhysicsManager;
}

// The root of the running engine. It creates every manager on demand in
// dependency order from its settings, runs them through each frame in a
// fixed order, routes the main window's events to them and shuts them down
// in a fixed order. Everything here runs on the caller's thread.
//
// The managers of subsystems that are not part of the engine yet are
// absent: each initialiser still starts what its manager depends on, and
// each step of the frame, the event routing and the shut-down tests for
// the manager it needs.
class EngineManager : public RefObject, public IEventListener
{
public:
    // A new engine manager with one reference, which the caller owns. It
    // keeps its own copy of `settings`. Frames are timed and paced on
    // `clock`, or on the system clock when it is null; a given clock must
    // outlive the engine manager.
    static EngineManager* Create(const detail::EngineSettings& settings, IFrameClock* clock = nullptr);

    // Passes a given manager through; there is no process-wide engine
    // manager, so null gives null.
    static EngineManager* GetInstance(EngineManager* manager) { return manager; }

    EngineManager(const EngineManager&) = delete;
    EngineManager& operator=(const EngineManager&) = delete;

    // The full start-up. When a step fails, every manager this call made is
    // finalised and released again before the failure passes on, so that a
    // later call starts them afresh: it either really starts or fails the
    // same way. Managers that existed before the call stay.
    void Initialize();
    // One per manager; each returns at once when its manager exists, and
    // starts the managers it needs first. A failure unwinds as Initialize's
    // does.
    void InitializeAnimationManager();
    void InitializeFileManager();
    void InitializePlatformManager();
    void InitializeInputManager();
    void InitializeAudioManager();
    void InitializePhysicsManager();
    void InitializeGraphicsManager();
    void InitializeEffectManager();
    void InitializeModelManager();
    void InitializeDocumentsManager();
    void InitializeUIManager();
    void InitializeSceneGraphManager();
    void InitializeAssetsManager();
    // The once-only start-up shared by the managers' initialisers.
    void InitializeCommon();

    // Runs one frame; false once the end was requested.
    bool UpdateFrame();
    bool BeginRendering();
    void Render();
    void EndRendering();

    bool IsEndRequested() const { return mEndRequested; }
    void Exit() { mEndRequested = true; }
    // Restarts frame timing after a long pause.
    void ResetFrameDelay() { mFpsController.RefreshSystemDelay(); }

    // Routes an event of the main window; true when a receiver handled it.
    bool OnEvent(const PlatformEventArgs& e) override;

    detail::AnimationManager* GetAnimationManager() const { return mAnimationManager.Get(); }
    FileManager* GetFileManager() const { return mFileManager.Get(); }
    PlatformManager* GetPlatformManager() const { return mPlatformManager.Get(); }
    detail::AudioManager* GetAudioManager() const { return mAudioManager.Get(); }
    Physics::PhysicsManager* GetPhysicsManager() const { return mPhysicsManager.Get(); }
    detail::InputManager* GetInputManager() const { return mInputManager.Get(); }
    GraphicsManager* GetGraphicsManager() const { return mGraphicsManager.Get(); }
    AssetsManager* GetAssetsManager() const { return mAssetsManager.Get(); }
    detail::EffectManager* GetEffectManager() const { return mEffectManager.Get(); }
    detail::ModelManager* GetModelManager() const { return mModelManager.Get(); }
    SceneGraphManager* GetSceneGraphManager() const { return mSceneGraphManager.Get(); }
    EngineDiagViewer* GetDiagViewer() const { return mDiagViewer.Get(); }
    detail::UIManager* GetUIManager() const { return mUIManager.Get(); }
    FpsController* GetFpsController() { return &mFpsController; }
    const detail::EngineSettings& GetConfigData() const { return mConfigData; }

    // A process-wide settings record beside the engine. Its setters only
    // store their values: an engine reads nothing but the record it was
    // created from.
    static detail::EngineSettings& GetStaticSettings();
    static void SetMainWindowSize(const Size& size);
    static void SetMainWindowSize(int width, int height);
    static void SetMainBackBufferSize(const Size& size);
    static void SetMainBackBufferSize(int width, int height);
    static void SetMainWindowTitle(const String& title);
    static void SetEngineLogEnabled(bool enabled);
    static void SetGraphicsAPI(GraphicsAPI api);
    static void SetRenderingType(GraphicsRenderingType renderingType);
    static void SetDirectMusicMode(DirectMusicMode mode);
    static void SetDirectMusicReverbLevel(float level);

protected:
    EngineManager(const detail::EngineSettings& settings, IFrameClock* clock);
    ~EngineManager() override;

private:
    // Which managers exist.
    struct ManagerSet
    {
        bool animation = false;
        bool file = false;
        bool platform = false;
        bool input = false;
        bool audio = false;
        bool physics = false;
        bool graphics = false;
        bool assets = false;
        bool effect = false;
        bool model = false;
        bool sceneGraph = false;
        bool ui = false;
        bool diagViewer = false;
    };
    class StartUpScope;

    ManagerSet GetExistingManagers() const;
    // Finalises and releases, in the shut-down order, every manager that
    // `keep` does not name. It must not throw: the destructor runs it, and
    // so does a failing start-up on its way out.
    void ShutDownManagers(const ManagerSet& keep) noexcept;
    // Mouse events to the default 3D scene graph; true when it took one.
    bool RouteToUI(const PlatformEventArgs& e);
    bool RouteMouseToScene(const PlatformEventArgs& e);
    // A key-down that matches the diagnostics toggle binding.
    bool IsToggleDiagKey(const PlatformEventArgs& e) const;

    detail::EngineSettings mConfigData;
    FpsController mFpsController;
    RefPtr<detail::AnimationManager> mAnimationManager;
    RefPtr<FileManager> mFileManager;
    RefPtr<PlatformManager> mPlatformManager;
    RefPtr<detail::AudioManager> mAudioManager;
    RefPtr<Physics::PhysicsManager> mPhysicsManager;
    RefPtr<detail::InputManager> mInputManager;
    RefPtr<GraphicsManager> mGraphicsManager;
    RefPtr<AssetsManager> mAssetsManager;
    RefPtr<detail::EffectManager> mEffectManager;
    RefPtr<detail::ModelManager> mModelManager;
    RefPtr<SceneGraphManager> mSceneGraphManager;
    // The fonts and text renderers the graphics manager starts; they
    // outlive it.
    std::unique_ptr<detail::ITextSystem> mTextSystem;
    RefPtr<detail::UIManager> mUIManager;
    RefPtr<EngineDiagViewer> mDiagViewer;
    bool mFrameRenderingSkipped = false;
    bool mFrameRenderingBegun = false;
    bool mCommonInitialized = false;
    bool mEndRequested = false;
    bool mComInitialized = false;
    // Initialisers running inside one another; the outermost one unwinds.
    int mStartUpDepth = 0;
};

}  // namespace zv
