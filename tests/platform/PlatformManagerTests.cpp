/*
 * Runs the platform manager against the real window system. A test fills a config, starts the
 * manager, then changes the window or posts a message and calls DoEvents, which dispatches waiting
 * messages and returns false once the loop should end. The platformtest helpers look at the window
 * from the system's side, so the engine's answers are checked against what is really on the
 * screen. Just one manager can hold a window system at a time, so each test has to finalize what
 * it starts.
 */
#include "EventText.h"
#include "FakeWindow.h"
#include "PlatformTestSupport.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Leaves the window system, user window and thread options at their defaults; tests change just
// the ones they are about.
zv::PlatformManager::ConfigData Config(zv::Size clientSize = zv::Size(640, 480))
{
    zv::PlatformManager::ConfigData data;
    data.mainWindowSettings.title = "Platform test";
    data.mainWindowSettings.clientSize = clientSize;
    return data;
}

class PlatformManagerTest : public ::testing::Test
{
protected:
    // Runs after failed tests too, so no window is left to block the next one. Several tests have
    // already finalized by then, so a repeated Finalize has to do no harm.
    void TearDown() override { mManager->Finalize(); }

    // If Initialize throws, the exception passes through to the test. The returned window belongs
    // to the manager and is gone after Finalize.
    zv::PlatformWindow* Start(const zv::PlatformManager::ConfigData& data = Config())
    {
        mManager->Initialize(data);
        return mManager->GetMainWindow();
    }

    zv::RefPtr<zv::PlatformManager> mManager = zv::NewObject<zv::PlatformManager>();
};

TEST_F(PlatformManagerTest, WindowSystemsZeroAndOneOpenTheWindowOthersAreRefused)
{
    struct Case
    {
        int windowSystem;
        bool opens;
    };
    // The same manager object is used for the four cases, so it has to start again after a
    // Finalize and after a refused start.
    const Case cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        zv::PlatformManager::ConfigData data = Config();
        data.windowSystem = c.windowSystem;
        if (c.opens) {
            ASSERT_NE(nullptr, Start(data)) << c.windowSystem;
            // The running manager is the current instance, and Finalize must clear that again.
            EXPECT_EQ(mManager.Get(), zv::PlatformManager::GetInstance(nullptr));
        } else {
            EXPECT_THROW(Start(data), zv::ArgumentException) << c.windowSystem;
            EXPECT_EQ(nullptr, mManager->GetMainWindow());
        }
        mManager->Finalize();
        EXPECT_EQ(nullptr, zv::PlatformManager::GetInstance(nullptr));
    }
}

TEST_F(PlatformManagerTest, MainWindowHasExactlyItsClientSizeCentredOnTheScreen)
{
    zv::PlatformWindow* window = Start();
    // Lets the messages from creating the window be handled before it is measured.
    mManager->DoEvents();
    const platformtest::ScreenRect area = platformtest::GetClientArea(window);
    EXPECT_EQ(640, area.width);
    EXPECT_EQ(480, area.height);
    EXPECT_EQ(zv::Size(640, 480), window->GetSize());

    // Centred as a whole window; the client area sits inside the frame.
    const zv::Size screen = platformtest::GetScreenSize();
    // On a 1920x1080 screen the client area is expected near (640, 300). The tolerance leaves room
    // for the frame, and more of it vertically because the caption bar pushes the client area
    // down.
    EXPECT_NEAR((screen.width - 640) / 2, area.x, 16);
    EXPECT_NEAR((screen.height - 480) / 2, area.y, 48);
}

TEST_F(PlatformManagerTest, FullScreenCoversTheScreenAndOffRestoresSizeAndPosition)
{
    zv::PlatformWindow* window = Start();
    mManager->DoEvents();
    // Measured and not assumed, so the last four checks hold wherever the window was first placed.
    const platformtest::ScreenRect before = platformtest::GetClientArea(window);

    window->SetFullScreenEnabled(true);
    mManager->DoEvents();
    EXPECT_TRUE(window->IsFullScreenEnabled());
    const platformtest::ScreenRect full = platformtest::GetClientArea(window);
    const zv::Size screen = platformtest::GetScreenSize();
    // It is the client area that starts at the corner and has the screen's size, so no frame or
    // caption may remain.
    EXPECT_EQ(0, full.x);
    EXPECT_EQ(0, full.y);
    EXPECT_EQ(screen.width, full.width);
    EXPECT_EQ(screen.height, full.height);

    window->SetFullScreenEnabled(false);
    mManager->DoEvents();
    EXPECT_FALSE(window->IsFullScreenEnabled());
    const platformtest::ScreenRect after = platformtest::GetClientArea(window);
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(before.width, after.width);
    EXPECT_EQ(before.height, after.height);
}

// SetTitleText reaches the visible caption alone; GetTitleText goes on returning the title the
// window was created with.
TEST_F(PlatformManagerTest, NewCaptionLeavesTheCreationTitle)
{
    zv::PlatformWindow* window = Start();
    EXPECT_EQ("Platform test", platformtest::GetCaption(window));

    window->SetTitleText("60 fps");
    EXPECT_EQ("60 fps", platformtest::GetCaption(window));
    EXPECT_STREQ("Platform test", window->GetTitleText().c_str());
}

TEST_F(PlatformManagerTest, UnhandledCloseEndsTheLoopAndTheWindowStays)
{
    zv::PlatformWindow* window = Start();
    RecordingListener listener;
    window->AttachEventListener(&listener, 0);
    // Handles the start-up messages and shows that the loop runs, so the false below is due to the
    // close request.
    EXPECT_TRUE(mManager->DoEvents());

    platformtest::PostCloseRequest(window);
    EXPECT_FALSE(mManager->DoEvents());
    // No new message was posted, so the manager must remember the request.
    EXPECT_FALSE(mManager->DoEvents()) << "the end stays requested";
    // A close request ends the loop but does not destroy the window; pointer and handle stay
    // usable until Finalize.
    EXPECT_EQ(window, mManager->GetMainWindow());
    EXPECT_NE(nullptr, zv::PlatformSupport::GetWindowHandle(window));
    EXPECT_EQ(1, static_cast<int>(std::count(listener.events.begin(), listener.events.end(), "Close")));
    // The listener is destroyed when the test body ends, while the window lives on until TearDown.
    window->DetachEventListener(&listener);
}

// A listener that returns true takes the close request over, so no end is requested and DoEvents
// still returns true.
TEST_F(PlatformManagerTest, HandledCloseKeepsTheLoopGoing)
{
    zv::PlatformWindow* window = Start();
    RecordingListener handling(true);
    window->AttachEventListener(&handling, 0);
    platformtest::PostCloseRequest(window);
    EXPECT_TRUE(mManager->DoEvents());
    window->DetachEventListener(&handling);
}

// No window is closed here; the system's quit message alone has to end the loop.
TEST_F(PlatformManagerTest, QuitMessageEndsTheLoop)
{
    Start();
    platformtest::PostQuit();
    EXPECT_FALSE(mManager->DoEvents());
}

// Throws at the close request, from inside the system's dispatch.
class ThrowingListener : public zv::IEventListener
{
public:
    bool OnEvent(const zv::PlatformEventArgs& e) override
    {
        // Other events pass unhandled, so the test can start up and go on calling DoEvents.
        if (e.type == zv::PlatformEventType::Close) {
            ZV_THROW(zv::InvalidOperationException("listener failed"));
        }
        return false;
    }
};

TEST_F(PlatformManagerTest, ListenerFailureInsideTheMessageIsRaisedByDoEvents)
{
    zv::PlatformWindow* window = Start();
    ThrowingListener throwing;
    window->AttachEventListener(&throwing, 0);
    platformtest::PostCloseRequest(window);

    // Caught by hand and not with EXPECT_THROW, because the message has to arrive along with the
    // exception type.
    try {
        mManager->DoEvents();
        ADD_FAILURE() << "DoEvents returned";
    } catch (const zv::InvalidOperationException& e) {
        EXPECT_NE(nullptr, std::strstr(e.GetMessage(), "listener failed"));
    }
    // Detached first, so the next DoEvents shows the manager's own state: the failure is not
    // raised again, and no end was requested.
    window->DetachEventListener(&throwing);
    EXPECT_TRUE(mManager->DoEvents()) << "the failed close requested nothing";
}

TEST_F(PlatformManagerTest, SecondWindowManagerFailsUntilTheFirstIsGone)
{
    Start();
    zv::RefPtr<zv::PlatformManager> second = zv::NewObject<zv::PlatformManager>();
    // The first manager still holds the window system. The failed attempt must leave the second
    // one fit to be initialised below.
    EXPECT_THROW(second->Initialize(Config()), zv::Exception);
    EXPECT_EQ(nullptr, second->GetMainWindow());

    mManager->Finalize();
    second->Initialize(Config());
    EXPECT_NE(nullptr, second->GetMainWindow());
    // TearDown takes care of mManager only.
    second->Finalize();
}

TEST_F(PlatformManagerTest, NonPositiveClientSizeMakesNothing)
{
    // Zero in either direction is enough to be refused, and so are negative sizes.
    const zv::Size sizes[] = {{0, 480}, {640, 0}, {-1, -1}};
    for (const zv::Size& size : sizes) {
        EXPECT_THROW(Start(Config(size)), zv::ArgumentException) << size.width << "x" << size.height;
        EXPECT_EQ(nullptr, mManager->GetMainWindow());
    }
    // Uses the manager that has just been refused three times, which would fail if one of those
    // attempts had kept a window or window system.
    EXPECT_NE(nullptr, Start()) << "nothing was left behind";
}

TEST_F(PlatformManagerTest, FailedCreationOnTheWindowThreadIsRaisedOnTheCaller)
{
    // A size of zero serves as a sure way to make creation fail, here on the window's own thread.
    // The exception has to be carried over to the thread that called Initialize.
    zv::PlatformManager::ConfigData data = Config(zv::Size(0, 0));
    data.useInternalUIThread = true;
    EXPECT_THROW(Start(data), zv::ArgumentException);
    EXPECT_EQ(nullptr, mManager->GetMainWindow());

    EXPECT_NE(nullptr, Start()) << "the failed thread left no window manager";
}

// With the window on its own thread the caller still uses DoEvents to learn whether to go on.
// Finalize must end that ownership, so no main window is reported afterwards.
TEST_F(PlatformManagerTest, WindowThreadOwnsTheMainWindowUntilFinalize)
{
    zv::PlatformManager::ConfigData data = Config();
    data.useInternalUIThread = true;
    zv::PlatformWindow* window = Start(data);
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(mManager->DoEvents());
    mManager->Finalize();
    EXPECT_EQ(nullptr, mManager->GetMainWindow());
}

// The title comes from the given window and not from the config's "Platform test". Renaming
// changes that window's caption, while GetTitleText keeps the title read at the start.
TEST_F(PlatformManagerTest, UserWindowLendsItsTitleAndHandle)
{
    void* userWindow = platformtest::CreateUserWindow("Host window");
    zv::PlatformManager::ConfigData data = Config();
    data.mainWindowSettings.userWindow = userWindow;
    zv::PlatformWindow* window = Start(data);

    EXPECT_STREQ("Host window", window->GetTitleText().c_str());
    EXPECT_EQ(userWindow, platformtest::UserWindowOfHandle(zv::PlatformSupport::GetWindowHandle(window)));
    window->SetTitleText("Renamed");
    EXPECT_EQ("Renamed", platformtest::GetCaption(window));
    EXPECT_STREQ("Host window", window->GetTitleText().c_str());

    // Finalized before the user window is destroyed, so the manager lets go of it while it still
    // exists.
    mManager->Finalize();
    EXPECT_TRUE(platformtest::IsUserWindowAlive(userWindow)) << "the application's window is its own";
    platformtest::DestroyUserWindow(userWindow);
}

TEST_F(PlatformManagerTest, UserHandleThatIsNoWindowIsRefused)
{
    zv::PlatformManager::ConfigData data = Config();
    // Not null, so the refusal has to come from checking the handle itself.
    data.mainWindowSettings.userWindow = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1FFFFFF0));
    EXPECT_THROW(Start(data), zv::ArgumentException);
    EXPECT_EQ(nullptr, mManager->GetMainWindow());
}

TEST(PlatformSupport, WindowHandleOfNullOrForeignWindowIsRefused)
{
    EXPECT_THROW(zv::PlatformSupport::GetWindowHandle(nullptr), zv::ArgumentException);
    // A FakeWindow is a valid PlatformWindow but was made by no window system, so it has no handle
    // to return.
    zv::RefPtr<FakeWindowManager> manager = zv::NewObject<FakeWindowManager>();
    zv::RefPtr<FakeWindow> window = zv::NewObject<FakeWindow>(manager.Get());
    EXPECT_THROW(zv::PlatformSupport::GetWindowHandle(window.Get()), zv::ArgumentException);
}

struct ShownBox
{
    void* owner = nullptr;
    std::string message;
    int count = 0;
};
// RecordBox gets no context argument, so it leaves what it saw here for the test to read.
ShownBox gShownBox;

void RecordBox(void* owner, const char* message)
{
    gShownBox.owner = owner;
    // Copied into a string, so the text can be checked after the call has returned.
    gShownBox.message = message;
    ++gShownBox.count;
}

TEST_F(PlatformManagerTest, AlertBoxIsOwnedByTheMainWindowOnceThereIsOne)
{
    // The replaced function is kept and put back at the end, or later alerts would still go to
    // RecordBox.
    zv::PlatformSupport::AlertBoxFunction previous = zv::PlatformSupport::SetAlertBoxFunction(RecordBox);
    // Cleared so that the count of 1 below belongs to this test alone.
    gShownBox = ShownBox();

    // No manager has been started, so there is no window to own the box. After Start the same call
    // must pass the main window's handle.
    zv::PlatformSupport::ShowAlertMessageBox("before");
    EXPECT_EQ(1, gShownBox.count);
    EXPECT_EQ(nullptr, gShownBox.owner);
    EXPECT_EQ("before", gShownBox.message);

    zv::PlatformWindow* window = Start();
    zv::PlatformSupport::ShowAlertMessageBox("after");
    EXPECT_EQ(zv::PlatformSupport::GetWindowHandle(window), gShownBox.owner);
    EXPECT_EQ("after", gShownBox.message);

    zv::PlatformSupport::SetAlertBoxFunction(previous);
}

}  // namespace
