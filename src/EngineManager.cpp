#include "Engine/EngineManager.h"

#include "Animation/AnimationManager.h"
#include "Audio/AudioManager.h"
#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Base/Logger.h"
#include "Effect/EffectManager.h"
#include "Engine/AssetsManager.h"
#include "Engine/EngineDiagCore.h"
#include "Engine/EngineDiagViewer.h"
#include "Engine/Profiler.h"
#include "Engine/ScopedProfilerSection.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Viewport.h"
#include "IO/FileManager.h"
#include "Input/InputBinding.h"
#include "Input/InputManager.h"
#include "Modeling/ModelManager.h"
#include "Physics/PhysicsManager.h"
#include "Platform/ComApartment.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformWindow.h"
#include "Scene/CameraViewportLayer.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "UI/UIContext.h"
#include "UI/UILayoutView.h"
#include "UI/UIMainWindow.h"
#include "UI/UIManager.h"

#include <exception>

namespace zv {

namespace {

constexpr float BaseFrameRate = 60.0f;

// Shift_JIS, held as the built-in texts are: "%s was not found. Please
// install the DirectX End-User Runtime." and the runtime's download page.
// The Direct3D 9 driver fills in the library name.
constexpr const char DirectXNotInstalledText[] =
    "%s \x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42\n"
    "DirectX \x83G\x83\x93\x83h\x83\x86\x81[\x83U\x81[\x83\x89\x83\x93\x83^\x83\x43\x83\x80 "
    "\x82\xF0\x83\x43\x83\x93\x83X\x83g\x81[\x83\x8B\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42\n"
    "https://www.microsoft.com/download/details.aspx?id=35";

// Clears a flag on every way out of a scope.
class FlagReset
{
public:
    explicit FlagReset(bool& flag) : mFlag(flag) {}
    ~FlagReset() { mFlag = false; }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;

private:
    bool& mFlag;
};

}  // namespace

EngineManager* EngineManager::Create(const detail::EngineSettings& settings, IFrameClock* clock)
{
    return new EngineManager(settings, clock);
}

EngineManager::EngineManager(const detail::EngineSettings& settings, IFrameClock* clock)
    : mConfigData(settings), mFpsController(clock)
{
    mFpsController.SetEnableFpsTest(true);

    Profiler& profiler = Profiler::GetInstance();
    profiler.SetBaseFrameRate(Profiler::Group_MainThread, BaseFrameRate);
    profiler.SetBaseFrameRate(Profiler::Group_RenderThread, BaseFrameRate);

    if (mConfigData.autoCoInitialize) {
        // A thread already in another apartment refuses; the engine runs on
        // and leaves that apartment alone at the end.
        mComInitialized = detail::ComApartment::InitializeMultithreaded();
    }
}

// Taken first by every initialiser. The outermost one notes which managers
// exist; when its start-up leaves by an exception, it shuts down the ones
// made since, so that no manager stays stored without having started and a
// later call runs each failed step again.
class EngineManager::StartUpScope
{
public:
    explicit StartUpScope(EngineManager& engine)
        : mEngine(engine), mOutermost(engine.mStartUpDepth == 0), mUncaught(std::uncaught_exceptions())
    {
        if (mOutermost) {
            mBefore = engine.GetExistingManagers();
        }
        ++mEngine.mStartUpDepth;
    }
    ~StartUpScope()
    {
        --mEngine.mStartUpDepth;
        if (mOutermost && std::uncaught_exceptions() > mUncaught) {
            mEngine.ShutDownManagers(mBefore);
        }
    }
    StartUpScope(const StartUpScope&) = delete;
    StartUpScope& operator=(const StartUpScope&) = delete;

private:
    EngineManager& mEngine;
    bool mOutermost;
    int mUncaught;
    ManagerSet mBefore;
};

EngineManager::~EngineManager()
{
    // Nothing reads this engine's frame rates once it is gone.
    EngineDiagCore::GetInstance().OnEngineManagerDestroyed(this);
    ShutDownManagers(ManagerSet());

    if (mComInitialized) {
        detail::ComApartment::Uninitialize();
        mComInitialized = false;
    }
}

EngineManager::ManagerSet EngineManager::GetExistingManagers() const
{
    ManagerSet set;
    set.animation = mAnimationManager != nullptr;
    set.file = mFileManager != nullptr;
    set.platform = mPlatformManager != nullptr;
    set.input = mInputManager != nullptr;
    set.audio = mAudioManager != nullptr;
    set.physics = mPhysicsManager != nullptr;
    set.graphics = mGraphicsManager != nullptr;
    set.assets = mAssetsManager != nullptr;
    set.effect = mEffectManager != nullptr;
    set.model = mModelManager != nullptr;
    set.sceneGraph = mSceneGraphManager != nullptr;
    set.ui = mUIManager != nullptr;
    set.diagViewer = mDiagViewer != nullptr;
    return set;
}

// The shut-down order is fixed and is not the reverse of the start-up:
// diagnostics viewer; assets; graphics finalisation (rendering thread and
// device resources); platform (listener removed, window layer ended); scene
// graph; model; effect; user interface; graphics release; physics; audio;
// input; file; animation. The managers after the asset and graphics steps
// may still hold textures and device objects, so their Finalize has to cope
// with a finalised graphics manager, and each Finalize with a start-up that
// failed part way.
void EngineManager::ShutDownManagers(const ManagerSet& keep) noexcept
{
    if (!keep.diagViewer) {
        mDiagViewer = nullptr;
    }

    // Parked textures and fonts go while their device and font manager are
    // still there.
    if (mAssetsManager && !keep.assets) {
        mAssetsManager->Finalize();
        mAssetsManager = nullptr;
    }

    // Stops the rendering thread and drops the device resources while the
    // window is still there; the manager itself goes after the managers
    // that may still hold its objects.
    const bool graphicsGoes = mGraphicsManager && !keep.graphics;
    if (graphicsGoes) {
        mGraphicsManager->Finalize();
    }

    if (mPlatformManager && !keep.platform) {
        if (PlatformWindow* mainWindow = mPlatformManager->GetMainWindow()) {
            mainWindow->DetachEventListener(this);
        }
        // The window thread's failure has nowhere to go from here; the
        // engine never starts that thread.
        try {
            mPlatformManager->Finalize();
        } catch (const Exception&) {
        }
        mPlatformManager = nullptr;
    }

    // Finalize also ends the graphs' hold on the manager.
    if (mSceneGraphManager && !keep.sceneGraph) {
        mSceneGraphManager->ReleaseDefaultSceneGraph();
        mSceneGraphManager = nullptr;
    }
    if (mModelManager && !keep.model) {
        mModelManager->Finalize();
        mModelManager = nullptr;
    }
    // Its engine draws on the graphics manager's device; the rendering
    // thread that ran its draws has stopped.
    if (mEffectManager && !keep.effect) {
        if (mGraphicsManager) {
            mGraphicsManager->RemoveDeviceResetListener(mEffectManager.Get());
        }
        mEffectManager->Finalize();
        mEffectManager = nullptr;
    }

    // The element tree lets go of its brushes and fonts before the device.
    if (mUIManager && !keep.ui) {
        mUIManager->Finalize();
        mUIManager = nullptr;
    }

    if (graphicsGoes) {
        mGraphicsManager->SetTextSystem(nullptr);
        mGraphicsManager = nullptr;
    }
    // Made for the graphics manager's start; it goes with it.
    if (!keep.graphics) {
        mTextSystem.reset();
    }

    // Bodies let go of the manager's world only when the lists are cleared.
    if (mPhysicsManager && !keep.physics) {
        mPhysicsManager->Finalize();
        mPhysicsManager = nullptr;
    }

    // Its polling thread and queued loads use the file manager.
    if (mAudioManager && !keep.audio) {
        mAudioManager->Finalize();
        mAudioManager = nullptr;
    }
    // After the audio manager.
    if (mInputManager && !keep.input) {
        mInputManager->Finalize();
        mInputManager = nullptr;
    }
    // Streams and queued loads of the other managers may still use it.
    if (!keep.file) {
        mFileManager = nullptr;
    }
    if (!keep.animation) {
        mAnimationManager = nullptr;
    }
}

// Start-up order: platform, input, file (with the configured archives),
// audio, physics, graphics (with the animation manager it needs), effect,
// model, user interface, scene graph, assets, and last the diagnostics core.
void EngineManager::Initialize()
{
    const StartUpScope scope(*this);
    InitializePlatformManager();
    InitializeInputManager();
    InitializeFileManager();
    InitializeAudioManager();
    InitializePhysicsManager();
    InitializeGraphicsManager();
    InitializeEffectManager();
    InitializeModelManager();
    InitializeUIManager();
    InitializeSceneGraphManager();
    InitializeAssetsManager();
    EngineDiagCore::GetInstance().Initialize(this);
}

void EngineManager::InitializeCommon()
{
    if (mCommonInitialized) {
        return;
    }
    InternalResource::SetShiftJisString("DirectXNotInstalledError", DirectXNotInstalledText);
    if (mConfigData.engineLogEnabled) {
        Logger::Initialize("zvlog.txt");
    }
    mCommonInitialized = true;
}

void EngineManager::InitializeAnimationManager()
{
    const StartUpScope scope(*this);
    if (mAnimationManager) {
        return;
    }
    mAnimationManager = NewObject<detail::AnimationManager>();
    mAnimationManager->Initialize();
}

// The manager is kept only once every configured archive is registered: a
// registration that fails ends the start-up, and a later start-up begins
// the file manager afresh instead of running with part of the archives.
void EngineManager::InitializeFileManager()
{
    const StartUpScope scope(*this);
    if (mFileManager) {
        return;
    }
    InitializeCommon();
    FileManager::ConfigData data;
    data.accessPriority = mConfigData.fileAccessPriority;
    RefPtr<FileManager> fileManager = NewObject<FileManager>(data);
    for (const detail::EngineSettings::ArchiveFileEntry& entry : mConfigData.archiveFileEntryList) {
        fileManager->RegisterArchive(entry.filePath, entry.password);
    }
    mFileManager = fileManager;
}

void EngineManager::InitializePlatformManager()
{
    const StartUpScope scope(*this);
    InitializeCommon();
    if (mPlatformManager && mPlatformManager->GetMainWindow() != nullptr) {
        return;
    }
    PlatformManager::ConfigData data;
    data.windowSystem = mConfigData.windowSystem;
    data.mainWindowSettings.title = mConfigData.mainWindowTitle;
    data.mainWindowSettings.clientSize = mConfigData.mainWindowSize;
    data.mainWindowSettings.fullscreen = false;
    data.mainWindowSettings.resizable = true;
    data.mainWindowSettings.userWindow = mConfigData.userMainWindow;
    data.useInternalUIThread = false;

    // Stored before its start-up, so that a failure's unwinding finalises
    // what the failed start left.
    if (!mPlatformManager) {
        mPlatformManager = NewObject<PlatformManager>();
    }
    mPlatformManager->Initialize(data);
    mPlatformManager->GetMainWindow()->AttachEventListener(this, 0);
}

void EngineManager::InitializeInputManager()
{
    const StartUpScope scope(*this);
    InitializePlatformManager();
    if (mInputManager) {
        return;
    }
    detail::InputManager::ConfigData data;
    data.mainWindow = mPlatformManager->GetMainWindow();
    // Stored only once started, so that a failed start is tried again.
    RefPtr<detail::InputManager> manager = NewObject<detail::InputManager>();
    manager->Initialize(data);
    mInputManager = manager;
}

void EngineManager::InitializeAudioManager()
{
    const StartUpScope scope(*this);
    if (mAudioManager) {
        return;
    }
    InitializeCommon();
    InitializeFileManager();
    // The audio manager takes the window only when the caller gave one; the
    // engine's own window does not exist yet in an audio-only start-up.
    if (mConfigData.userMainWindow != nullptr) {
        InitializePlatformManager();
    }
    detail::AudioManager::ConfigData data;
    data.fileManager = mFileManager.Get();
    data.soundCacheCapacity = mConfigData.soundCacheCapacity.objectCount;
    data.soundCacheMemorySize = mConfigData.soundCacheCapacity.memorySize;
    data.directMusicMode = mConfigData.directMusicMode;
    // An audio-only start-up without a caller's window has no platform
    // manager, and so no window to hand on.
    data.windowHandle = nullptr;
    if (mPlatformManager && mPlatformManager->GetMainWindow()) {
        data.windowHandle = PlatformSupport::GetWindowHandle(mPlatformManager->GetMainWindow());
    }
    data.reverbLevel = mConfigData.directMusicReverbLevel;
    RefPtr<detail::AudioManager> audioManager = NewObject<detail::AudioManager>();
    audioManager->Initialize(data);
    mAudioManager = audioManager;
}

// Synchronous: the frame never steps the world, so there is no step to
// run beside the frame.
void EngineManager::InitializePhysicsManager()
{
    const StartUpScope scope(*this);
    if (mPhysicsManager) {
        return;
    }
    InitializeCommon();
    mPhysicsManager = NewObject<Physics::PhysicsManager>(Physics::SimulationType(Physics::SimulationType::Sync));
}

void EngineManager::InitializeGraphicsManager()
{
    const StartUpScope scope(*this);
    if (mGraphicsManager) {
        return;
    }
    InitializeCommon();
    InitializeAnimationManager();
    InitializeFileManager();
    InitializePlatformManager();
    InitializePhysicsManager();

    GraphicsManager::ConfigData data;
    data.graphicsAPI = mConfigData.graphicsAPI;
    data.renderingType = mConfigData.renderingType;
    data.mainWindow = mPlatformManager->GetMainWindow();
    data.backBufferSize = mConfigData.mainBackBufferSize;
    data.animationManager = mAnimationManager.Get();
    data.fileManager = mFileManager.Get();
    data.platformTextureLoading = true;
    data.d3d9Device = mConfigData.d3d9Device;
    data.preserveFpuState = false;
    // Started here and handed over for the manager's start, so that the
    // text shader compiles with the device: a back end that refuses it
    // fails the start with the compiler's result, not the first text.
    mTextSystem = detail::CreateTextSystem();
    mTextSystem->Initialize(mFileManager.Get());
    data.textSystem = mTextSystem.get();
    // Stored before its start-up, so that a failure's unwinding finalises
    // what the failed start left.
    mGraphicsManager = NewObject<GraphicsManager>();
    mGraphicsManager->Initialize(data);

    // Stored only once initialised, so that the frame and the toggle never
    // meet a viewer without its window and font.
    RefPtr<EngineDiagViewer> viewer = NewObject<EngineDiagViewer>();
    viewer->Initialize(this, &EngineDiagCore::GetInstance());
    mDiagViewer = viewer;
}

// The audio manager is passed as it is: the full start-up has made it by
// now, and this step does not make it.
void EngineManager::InitializeEffectManager()
{
    const StartUpScope scope(*this);
    if (mEffectManager) {
        return;
    }
    InitializeCommon();
    InitializeGraphicsManager();
    detail::EffectManager::ConfigData data;
    data.fileManager = mFileManager.Get();
    data.graphicsManager = mGraphicsManager.Get();
    data.audioManager = mAudioManager.Get();
    // Stored before its start-up, as every manager is.
    mEffectManager = NewObject<detail::EffectManager>();
    mEffectManager->Initialize(data);
    mGraphicsManager->AddDeviceResetListener(mEffectManager.Get());
}

void EngineManager::InitializeModelManager()
{
    const StartUpScope scope(*this);
    if (mModelManager) {
        return;
    }
    InitializeCommon();
    InitializeGraphicsManager();
    InitializePhysicsManager();
    detail::ModelManager::ConfigData data;
    data.fileManager = mFileManager.Get();
    data.physicsManager = mPhysicsManager.Get();
    data.graphicsManager = mGraphicsManager.Get();
    data.modelCoreCacheSize = 32;
    data.modelCoreCacheMemorySize = 0;
    // Stored before its start-up, so that a failure's unwinding finalises
    // what the failed start left.
    mModelManager = NewObject<detail::ModelManager>();
    mModelManager->Initialize(data);
}

void EngineManager::InitializeDocumentsManager()
{
}

void EngineManager::InitializeUIManager()
{
    const StartUpScope scope(*this);
    if (mUIManager) {
        return;
    }
    InitializeCommon();
    InitializePlatformManager();
    InitializeGraphicsManager();
    InitializeDocumentsManager();
    InitializeAssetsManager();
    detail::UIManager::Settings data;
    data.graphicsManager = mGraphicsManager.Get();
    data.assetsManager = mAssetsManager.Get();
    data.mainWindow = mPlatformManager->GetMainWindow();
    data.documentsManager = nullptr;
    RefPtr<detail::UIManager> manager = NewObject<detail::UIManager>();
    manager->Initialize(data);
    mUIManager = manager;
}

void EngineManager::InitializeSceneGraphManager()
{
    const StartUpScope scope(*this);
    if (mSceneGraphManager) {
        return;
    }
    InitializeCommon();
    InitializeFileManager();
    InitializeGraphicsManager();
    InitializePhysicsManager();
    InitializeEffectManager();
    InitializeModelManager();

    SceneGraphManager::ConfigData data;
    data.diagnostics = &EngineDiagCore::GetInstance();
    data.fileManager = mFileManager.Get();
    data.physicsManager = mPhysicsManager.Get();
    data.graphicsManager = mGraphicsManager.Get();
    // The 3D graph draws the effects through the manager's drawing side.
    data.effectManager = mEffectManager.Get();
    data.effectBatchRenderer = mEffectManager.Get();
    data.modelManager = mModelManager.Get();
    data.mainViewport = mGraphicsManager->GetMainViewport();
    mSceneGraphManager = NewObject<SceneGraphManager>(data);
    mSceneGraphManager->CreateDefaultSceneGraph();
    SceneGraphManager::SetInstance(mSceneGraphManager.Get());
}

void EngineManager::InitializeAssetsManager()
{
    const StartUpScope scope(*this);
    if (mAssetsManager) {
        return;
    }
    InitializeCommon();
    InitializeGraphicsManager();
    RefPtr<AssetsManager> assets = NewObject<AssetsManager>();
    assets->Initialize(this);
    mAssetsManager = assets;
}

// Frame order: window messages, animation clocks, input, scene graphs,
// user-interface time and layout, rendering, pacing, the profiler's frame
// rates, the window-title statistics. Every step tests for its manager:
// after the audio-only start-up there is neither a window nor a
// diagnostics viewer.
bool EngineManager::UpdateFrame()
{
    // However the frame ends, the next one may render again.
    FlagReset renderingBegun(mFrameRenderingBegun);

    if (mPlatformManager && !mPlatformManager->DoEvents()) {
        mEndRequested = true;
    }

    const float elapsedTime = mFpsController.GetElapsedGameTime();

    if (mAnimationManager) {
        mAnimationManager->AdvanceTime(elapsedTime);
    }

    if (mInputManager) {
        mInputManager->UpdateFrame();
    }

    if (mSceneGraphManager) {
        mSceneGraphManager->UpdateFrameDefaultSceneGraph(elapsedTime);
    }

    if (mUIManager) {
        UIMainWindow* mainWindow = mUIManager->GetMainWindow();
        mainWindow->InjectElapsedTime(elapsedTime);
        ScopedProfilerSection section(Profiler::Group_MainThread, Profiler::Section_MainThread_GUILayout);
        const Size size = mGraphicsManager->GetMainSwapChain()->GetBackBuffer()->GetSize();
        mainWindow->UpdateLayout(SizeF(static_cast<float>(size.width), static_cast<float>(size.height)));
    }

    if (!mFrameRenderingBegun && BeginRendering()) {
        Render();
        EndRendering();
    }

    mFpsController.Process();

    Profiler& profiler = Profiler::GetInstance();
    profiler.SetMainFps(mFpsController.GetFps());
    profiler.SetMainFpsCapacity(mFpsController.GetCapacityFps());

    if (mDiagViewer) {
        mDiagViewer->UpdateFrame();
    }

    return !mEndRequested;
}

bool EngineManager::BeginRendering()
{
    mFrameRenderingSkipped = true;
    // Nothing draws without a graphics manager.
    if (!mGraphicsManager) {
        return false;
    }
    // The rendering thread still works on earlier lists: this frame is not
    // drawn, its updates have run all the same.
    if (mGraphicsManager->IsThreaded()) {
        RenderingThread* thread = mGraphicsManager->GetRenderingThread();
        if (thread != nullptr && thread->IsRunning()) {
            return false;
        }
    }
    // Without its swap chain or renderer there is nothing to draw with.
    SwapChain* swapChain = mGraphicsManager->GetMainSwapChain();
    Details::Renderer* renderer = mGraphicsManager->GetRenderer();
    if (swapChain == nullptr || renderer == nullptr) {
        return false;
    }
    // In immediate mode a reset that failed at the last present would leave
    // this frame drawing on a paused device: retry it, skip while it fails.
    if (!mGraphicsManager->IsThreaded() && !swapChain->TryResetDevice()) {
        return false;
    }
    mFrameRenderingSkipped = false;

    // The effects update on a worker while this frame is recorded; their
    // draw inside the 3D scene waits for it.
    if (mEffectManager) {
        mEffectManager->StartUpdateTask();
    }
    renderer->Begin();
    renderer->SetRenderTarget(0, swapChain->GetBackBuffer());
    renderer->SetDepthBuffer(swapChain->GetBackBufferDepth());
    // The main viewport draws over every pixel and clears the depth buffer
    // itself: a clear here would only be overwritten.
    Viewport* viewport = mGraphicsManager->GetMainViewport();
    if (viewport == nullptr || !viewport->OverwritesBackBuffer(swapChain->GetBackBuffer(), swapChain->GetBackBufferDepth())) {
        renderer->Clear(ClearFlags::All, ColorF(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    }
    mFrameRenderingBegun = true;
    return true;
}

// The user interface and then the diagnostics overlay draw after the
// viewport, each on a cleared depth buffer in 2D.
void EngineManager::Render()
{
    if (!mGraphicsManager) {
        return;
    }
    EngineDiagCore::GetInstance().ResetGraphicsFrameReport();
    if (Viewport* viewport = mGraphicsManager->GetMainViewport()) {
        viewport->Render();
    }
    // The user interface draws over the scene, in pixels of the back buffer.
    if (mUIManager) {
        GraphicsContext* g = mGraphicsManager->GetGraphicsContext();
        g->Clear(ClearFlags::Depth, ColorF(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        g->Set2DRenderingMode(-1.0f, 1.0f);
        mUIManager->GetMainWindow()->Render(g);
    }
    // The diagnostics overlay goes over both.
    if (mDiagViewer && mDiagViewer->IsVisible()) {
        GraphicsContext* g = mGraphicsManager->GetGraphicsContext();
        g->Clear(ClearFlags::Depth, ColorF(1.0f, 1.0f, 1.0f, 1.0f), 1.0f, 0);
        g->Set2DRenderingMode(-1.0f, 1.0f);
        mDiagViewer->Render(g);
    }
}

void EngineManager::EndRendering()
{
    if (!mGraphicsManager || mFrameRenderingSkipped) {
        return;
    }
    mGraphicsManager->SwitchActiveContext(nullptr);
    mGraphicsManager->GetRenderer()->End();
    mGraphicsManager->GetMainSwapChain()->Present();
}

// Mouse events go to the user interface's view, then to the default 3D
// scene graph; key and character events to the view, with the diagnostics
// toggle for a key-down the view did not take; size changes to the swap
// chain. Whatever no receiver took goes on to the input manager, and then
// the event counts as not handled.
bool EngineManager::OnEvent(const PlatformEventArgs& e)
{
    // The user interface's view sees mouse, key and character events first.
    if (mUIManager && RouteToUI(e)) {
        return true;
    }
    if (mSceneGraphManager && RouteMouseToScene(e)) {
        return true;
    }
    // A key-down that gets here is one the UI view did not take.
    if (e.type == PlatformEventType::KeyDown && IsToggleDiagKey(e)) {
        mDiagViewer->SetVisible(!mDiagViewer->IsVisible());
    }
    if (e.type == PlatformEventType::WindowSizeChanged && mGraphicsManager) {
        // A minimised window reports an empty client area; the back buffer
        // keeps its size until the window has one again.
        if (e.size.width > 0 && e.size.height > 0) {
            if (SwapChain* swapChain = mGraphicsManager->GetMainSwapChain()) {
                swapChain->Resize(Size(e.size.width, e.size.height));
            }
        }
    }
    if (mInputManager) {
        mInputManager->OnEvent(e);
    }
    return false;
}

bool EngineManager::RouteToUI(const PlatformEventArgs& e)
{
    UILayoutView* view = mUIManager->GetMainWindow()->GetMainUIContext()->GetMainWindowView();
    switch (e.type) {
    case PlatformEventType::MouseDown:
        return view->InjectMouseButtonDown(MouseButton(e.mouse.button), static_cast<float>(e.mouse.x),
                                           static_cast<float>(e.mouse.y));
    case PlatformEventType::MouseUp:
        return view->InjectMouseButtonUp(MouseButton(e.mouse.button), static_cast<float>(e.mouse.x),
                                         static_cast<float>(e.mouse.y));
    case PlatformEventType::MouseMove:
        return view->InjectMouseMove(static_cast<float>(e.mouse.x), static_cast<float>(e.mouse.y));
    case PlatformEventType::MouseWheel:
        return view->InjectMouseWheel(e.wheel.delta);
    case PlatformEventType::KeyDown:
        return view->InjectKeyDown(static_cast<Keys>(e.key.keyCode), ModifierKeys(e.key.modifierKeys));
    case PlatformEventType::KeyUp:
        return view->InjectKeyUp(static_cast<Keys>(e.key.keyCode), ModifierKeys(e.key.modifierKeys));
    case PlatformEventType::KeyChar:
        return view->InjectTextInput(static_cast<char>(e.key.keyChar));
    default:
        return false;
    }
}

// Without a viewer (the audio-only start-up) nothing toggles.
bool EngineManager::IsToggleDiagKey(const PlatformEventArgs& e) const
{
    const RefPtr<InputBinding>& binding = mConfigData.toggleShowDiagBinding;
    return mDiagViewer && binding &&
           binding->EqualKeyInput(static_cast<Keys>(e.key.keyCode), ModifierKeys(e.key.modifierKeys));
}

// The default 3D graph answers true for every move, so moves stop there.
bool EngineManager::RouteMouseToScene(const PlatformEventArgs& e)
{
    MMDSceneGraph* graph = mSceneGraphManager->GetDefault3DSceneGraph();
    if (graph == nullptr) {
        return false;
    }
    switch (e.type) {
    case PlatformEventType::MouseDown:
        return graph->InjectMouseButtonDown(MouseButton(e.mouse.button), e.mouse.x, e.mouse.y);
    case PlatformEventType::MouseUp:
        return graph->InjectMouseButtonUp(MouseButton(e.mouse.button), e.mouse.x, e.mouse.y);
    case PlatformEventType::MouseMove:
        return graph->InjectMouseMove(e.mouse.x, e.mouse.y);
    case PlatformEventType::MouseWheel:
        return graph->InjectMouseWheel(e.wheel.delta);
    default:
        return false;
    }
}

detail::EngineSettings& EngineManager::GetStaticSettings()
{
    static detail::EngineSettings settings;
    return settings;
}

void EngineManager::SetMainWindowSize(const Size& size)
{
    GetStaticSettings().mainWindowSize = size;
}

void EngineManager::SetMainWindowSize(int width, int height)
{
    SetMainWindowSize(Size(width, height));
}

void EngineManager::SetMainBackBufferSize(const Size& size)
{
    GetStaticSettings().mainBackBufferSize = size;
}

void EngineManager::SetMainBackBufferSize(int width, int height)
{
    SetMainBackBufferSize(Size(width, height));
}

void EngineManager::SetMainWindowTitle(const String& title)
{
    GetStaticSettings().mainWindowTitle = title;
}

void EngineManager::SetEngineLogEnabled(bool enabled)
{
    GetStaticSettings().engineLogEnabled = enabled;
}

void EngineManager::SetGraphicsAPI(GraphicsAPI api)
{
    GetStaticSettings().graphicsAPI = api;
}

void EngineManager::SetRenderingType(GraphicsRenderingType renderingType)
{
    GetStaticSettings().renderingType = renderingType;
}

void EngineManager::SetDirectMusicMode(DirectMusicMode mode)
{
    GetStaticSettings().directMusicMode = mode;
}

void EngineManager::SetDirectMusicReverbLevel(float level)
{
    GetStaticSettings().directMusicReverbLevel = level;
}

}  // namespace zv
