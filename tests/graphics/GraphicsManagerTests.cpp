/*
 * Takes a graphics manager from start-up to finalisation, in immediate and in threaded mode, and
 * checks what it builds, how it activates contexts, when it calls reset listeners and what it
 * gives back. The first cases use a manager that the fixture has already started. The count of
 * registered resource objects ties the later ones together: it rises as render targets are made
 * and has to fall again when they go, whichever thread drops them. The last group starts its own
 * managers over recording devices and expects Initialize to throw and leave nothing behind.
 */
#include "Base/CacheManager.h"
#include "Base/Exception.h"
#include "Graphics/DepthBuffer.h"
#include "FrontEndFixture.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/IDeviceResetListener.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Viewport.h"

#include <string>
#include <vector>

namespace {

using zv::RefPtr;

// Appends its name with ".Pre" or ".Post" to the log, so a single vector shows the order of calls
// across several listeners.
class LogListener : public zv::IDeviceResetListener
{
public:
    LogListener(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    void OnPreDeviceReset() override { mLog->push_back(mName + ".Pre"); }
    void OnPostDeviceReset() override { mLog->push_back(mName + ".Post"); }

private:
    std::string mName;
    // Borrowed from the test and shared between listeners, so it has to outlive them.
    std::vector<std::string>* mLog;
};

using GraphicsManagerTest = zvtest::FrontEndTest;

TEST_P(GraphicsManagerTest, BuildsTheWholeCore)
{
    EXPECT_EQ(zv::GraphicsManager::GetInstance(nullptr), mManager.Get());
    // ASSERT rather than EXPECT, because later lines call through these pointers.
    ASSERT_NE(mManager->GetMainSwapChain(), nullptr);
    ASSERT_NE(mManager->GetMainViewport(), nullptr);
    EXPECT_EQ(mManager->GetMainViewport()->GetSize(), zv::Size(64, 48));
    EXPECT_NE(mManager->GetGraphicsContext(), nullptr);
    EXPECT_NE(mManager->GetRenderingContext(), nullptr);
    ASSERT_NE(mManager->GetGlyphTextureCache(), nullptr);
    // Building both contexts activates neither; that takes a call to SwitchActiveContext.
    EXPECT_EQ(mManager->GetActiveContext(), nullptr);
    // The parameter is true for threaded mode, so a rendering thread exists exactly then.
    EXPECT_EQ(mManager->GetRenderingThread() != nullptr, GetParam());
    EXPECT_EQ(mManager->GetMainSwapChain()->GetBackBufferDepth()->GetFormat(), zv::TextureFormat::D24S8);
}

TEST_P(GraphicsManagerTest, SwitchingToTheActiveContextDoesNothingAndNullDeactivates)
{
    zv::RenderingContext* rendering = mManager->GetRenderingContext();
    mManager->SwitchActiveContext(rendering);
    EXPECT_EQ(mManager->GetActiveContext(), rendering);
    // Brings the modified flags down to None. An activation sets them to All, as the end of this
    // test shows, so a repeated one could not go unnoticed.
    rendering->SwitchActiveRendererPloxy(nullptr);
    ASSERT_EQ(rendering->GetModifiedFlags(), zv::detail::ContextStateFlags::None);
    mManager->SwitchActiveContext(rendering);
    EXPECT_EQ(rendering->GetModifiedFlags(), zv::detail::ContextStateFlags::None) << "no second activation";
    mManager->SwitchActiveContext(nullptr);
    EXPECT_EQ(mManager->GetActiveContext(), nullptr);
    // After the null switch the same context counts as newly activated, so its whole state is
    // marked modified again.
    mManager->SwitchActiveContext(rendering);
    EXPECT_EQ(rendering->GetModifiedFlags(), zv::detail::ContextStateFlags::All);
}

TEST_P(GraphicsManagerTest, ListenersHearAroundTheDeviceInListOrder)
{
    std::vector<std::string> log;
    LogListener first("first", &log);
    LogListener second("second", &log);
    mManager->AddDeviceResetListener(&first);
    mManager->AddDeviceResetListener(&second);
    // The Pre calls belong to PauseDevice: the second round below reads the log straight after the
    // pause and finds one there.
    mManager->PauseDevice();
    EXPECT_EQ(Device()->GetDeviceState(), zv::Driver::DeviceState::Paused);
    // The manager does not reset the device here; the test does it between the pause and the
    // resume.
    Device()->ResetDevice();
    mManager->ResumeDevice();
    EXPECT_EQ(log, (std::vector<std::string>{"first.Pre", "second.Pre", "first.Post", "second.Post"}));
    mManager->RemoveDeviceResetListener(&first);
    // Removing a listener that is no longer registered must do no harm and must leave the second
    // one in place.
    mManager->RemoveDeviceResetListener(&first);
    log.clear();
    mManager->PauseDevice();
    EXPECT_EQ(log, std::vector<std::string>{"second.Pre"});
    Device()->ResetDevice();
    mManager->ResumeDevice();
    // The listeners are locals registered by address, so each has to be removed before it goes out
    // of scope.
    mManager->RemoveDeviceResetListener(&second);
}

TEST_P(GraphicsManagerTest, FinalizeReleasesTheContextsAndUnregistersEverything)
{
    // Makes a context active first, so that Finalize has one to let go of.
    mManager->SwitchActiveContext(mManager->GetGraphicsContext());
    mManager->Finalize();
    EXPECT_EQ(mManager->GetActiveContext(), nullptr);
    EXPECT_EQ(mManager->GetGraphicsContext(), nullptr);
    EXPECT_EQ(mManager->GetRenderingContext(), nullptr);
    EXPECT_EQ(mManager->GetRenderingThread(), nullptr);
    EXPECT_EQ(mManager->GetResourceObjectCount(), 0);
    // The static accessors are read only after the fixture's own reference has been given up.
    mManager = nullptr;
    EXPECT_EQ(zv::GraphicsManager::GetInstance(nullptr), nullptr);
    EXPECT_EQ(zv::GraphicsContext::GetContext(), nullptr);
    EXPECT_EQ(zv::Viewport::GetMainViewport(), nullptr);
}

// Bool() yields false and true, so each case runs once immediate and once threaded.
INSTANTIATE_TEST_SUITE_P(Modes, GraphicsManagerTest, ::testing::Bool(), zvtest::ModeName);

// Holds an object until its list is reset; on the rendering thread that
// reset may drop the last reference.
class HoldCommand : public zv::RenderingCommand
{
public:
    // Only the reference taken here matters to the test, which is why Execute does nothing.
    void Create(zv::RefObject* object) { MarshalObject(object); }
    void Execute() override {}
};

// Needs a rendering thread in every case, so SetUp starts in threaded mode instead of reading a
// parameter.
class ThreadedManagerTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override { Start(true); }
};

// Render targets whose last reference a pushed list holds unregister on the
// rendering thread, while the main thread registers and unregisters others.
TEST_F(ThreadedManagerTest, ResourcesDroppedOnTheRenderingThreadUnregisterAlongsideTheMainThread)
{
    constexpr int Count = 300;
    // Baseline for what is registered already; the checks below are relative to it.
    const int registered = mManager->GetResourceObjectCount();
    zv::RenderingThread* thread = mManager->GetRenderingThread();
    for (int round = 0; round < 30; ++round) {
        RefPtr<zv::RenderingCommandList> list = zv::NewObject<zv::RenderingCommandList>();
        for (int i = 0; i < Count; ++i) {
            // This reference ends with each pass of the loop, which leaves the list holding the
            // target.
            const RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(2, 2));
            list->AddCreatedCommand<HoldCommand>(target.Get());
        }
        ASSERT_EQ(mManager->GetResourceObjectCount(), registered + Count);
        thread->PushRender(list.Get());
        std::vector<RefPtr<zv::RenderTarget>> made;
        for (int i = 0; i < Count; ++i) {
            made.push_back(zv::RenderTarget::Create(zv::Size(2, 2)));
            // Drops the oldest target at i = 0, 3, ..., 297, which is 100 times, so 200 of the 300
            // are left in made.
            if (i % 3 == 0) {
                made.erase(made.begin());
            }
        }
        // Until the list is reset the rendering thread may still be unregistering targets, so an
        // exact count makes sense only after this wait.
        thread->WaitForReset(list.Get());
        EXPECT_EQ(mManager->GetResourceObjectCount(), registered + static_cast<int>(made.size()));
        made.clear();
        EXPECT_EQ(mManager->GetResourceObjectCount(), registered);
    }
}

// Initialisation that must be refused, with no device or resource left.
class RefusedInitializeTest : public ::testing::TestWithParam<bool>
{
protected:
    // Runs one Initialize that must throw TException, then checks that the manager has undone
    // whatever it had built by then. expectedDevices tells how far it got: 0 if it was refused
    // before a device was created, 1 if afterwards.
    template<typename TException>
    void ExpectRefused(zv::GraphicsManager::ConfigData config, bool withoutSwapChain, int expectedDevices)
    {
        int created = 0;
        zv::Driver::detail::ScopedDeviceOverride override(
            [&](zv::GraphicsAPI api, const zv::Driver::DeviceCreationParameters& parameters) {
                auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>(api);
                device->Initialize(parameters.backBufferSize);
                device->SetWithoutDefaultSwapChain(withoutSwapChain);
                ++created;
                return RefPtr<zv::Driver::IGraphicsDevice>(device);
            });
        config.renderingType = GetParam() ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.backBufferSize = zv::Size(32, 32);
        // A new manager for each call, so one refusal cannot affect the next.
        RefPtr<zv::GraphicsManager> manager = zv::NewObject<zv::GraphicsManager>();
        EXPECT_THROW(manager->Initialize(config), TException);
        EXPECT_EQ(created, expectedDevices);
        EXPECT_EQ(manager->GetGraphicsDevice(), nullptr);
        EXPECT_EQ(manager->GetResourceObjectCount(), 0);
        EXPECT_EQ(manager->GetRenderingThread(), nullptr);
        EXPECT_EQ(zv::GraphicsManager::GetInstance(nullptr), nullptr);
    }
};

TEST_P(RefusedInitializeTest, AnUnknownGraphicsApiCreatesNoDevice)
{
    zv::GraphicsManager::ConfigData config;
    // Neither 2 nor -1 is accepted as an API, and the refusal comes before the device factory is
    // called.
    config.graphicsAPI = 2;
    ExpectRefused<zv::ArgumentException>(config, false, 0);
    config.graphicsAPI = -1;
    ExpectRefused<zv::ArgumentException>(config, false, 0);
}

TEST_P(RefusedInitializeTest, ADeviceWithoutADefaultSwapChainIsRefused)
{
    zv::GraphicsManager::ConfigData config;
    config.graphicsAPI = zv::GraphicsAPI::OpenGL;
    // The lack of a swap chain shows only once the device exists, hence one creation.
    ExpectRefused<zv::NotImplementedException>(config, true, 1);
    int hostDevice = 0;
    // The int merely supplies a non-null address; a host device is refused before the factory
    // runs, hence zero creations.
    config.d3d9Device = &hostDevice;
    ExpectRefused<zv::NotImplementedException>(config, false, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, RefusedInitializeTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
