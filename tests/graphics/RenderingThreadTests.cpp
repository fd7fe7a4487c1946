/*
 * Runs command lists on a real rendering thread against a recording device and checks order,
 * waiting, shutdown and the way a failure travels back. The fixture initializes the device, gives
 * it to the thread and starts that; teardown ends the thread before the device. RunCommand lets a
 * test choose what happens on the rendering thread, and SharedLog brings the outcome back under a
 * lock. Once a command has thrown, nothing recorded after it runs, and later pushes raise the
 * stored failure.
 */
#include "Recording/RecordingGraphicsDevice.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "Threading/ConditionFlag.h"
#include "Threading/Mutex.h"
#include "Threading/MutexScopedLock.h"
#include "Threading/Thread.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

namespace {

using zv::RefPtr;
using zv::RenderingCommandList;
using zv::RenderingThread;
using zvtest::RecordingGraphicsDevice;

// What the commands saw, written on the rendering thread.
struct SharedLog
{
    zv::Mutex lock;
    std::vector<std::string> entries;  // guarded by lock

    void Add(const std::string& entry)
    {
        zv::MutexScopedLock guard(lock);
        entries.push_back(entry);
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the lock.
    std::vector<std::string> Get()
    {
        zv::MutexScopedLock guard(lock);
        return entries;
    }
};

class RunCommand : public zv::RenderingCommand
{
public:
    // A std::function may keep a small callable inside itself and refer to its own address, which
    // a move as bytes would break. On the heap it stays where it is, and the command's destructor
    // frees it.
    explicit RunCommand(std::function<void(zv::RenderingCommandList*)> body) : mBody(new Body{std::move(body)}) {}
    ~RunCommand() override { delete mBody; }
    void Execute() override { mBody->function(GetOwnerList()); }

private:
    struct Body
    {
        std::function<void(zv::RenderingCommandList*)> function;
    };
    // Behind a pointer: the command is moved as bytes.
    Body* mBody;
};

class RenderingThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDevice = zv::NewObject<RecordingGraphicsDevice>();
        mDevice->Initialize(zv::Size(64, 32));
        mThread.Initialize(mDevice.Get());
        mThread.Start();
    }
    void TearDown() override
    {
        // The thread must let go of the device before the device is finalized. Some tests have
        // disposed mThread themselves, so a second Dispose has to be accepted.
        mThread.Dispose();
        mDevice->Finalize();
    }

    // The command first checks that it runs on the device's thread, then logs. It runs later and
    // elsewhere, so entry is captured by value, while the fixture must outlive the run. Lists that
    // must not run are given the entry "never", which would show up in the log.
    RefPtr<RenderingCommandList> ListThatLogs(const std::string& entry)
    {
        RefPtr<RenderingCommandList> list = zv::NewObject<RenderingCommandList>();
        list->AddCommand<RunCommand>([this, entry](RenderingCommandList* owner) {
            EXPECT_EQ(owner->GetCurrentDevice(), mDevice.Get());
            EXPECT_EQ(owner->GetCurrentRenderer(), mDevice->GetRenderer());
            EXPECT_EQ(mDevice->GetRenderingThreadId(), zv::Thread::GetCurrentThreadId())
                << "the device is bound to the rendering thread";
            mLog.Add(entry);
        });
        return list;
    }

    RefPtr<RecordingGraphicsDevice> mDevice;
    RenderingThread mThread;
    SharedLog mLog;
};

TEST_F(RenderingThreadTest, ListsRunInPushOrderOnceEach)
{
    std::vector<RefPtr<RenderingCommandList>> lists;
    for (const char* name : {"first", "second", "third"}) {
        lists.push_back(ListThatLogs(name));
        // The vector keeps its own reference, so the lists can still be examined after the queue
        // has dropped its one.
        mThread.PushRender(lists.back().Get());
    }
    mThread.WaitIdle();
    EXPECT_FALSE(mThread.IsRunning());
    EXPECT_EQ(mLog.Get(), (std::vector<std::string>{"first", "second", "third"}));
    for (const RefPtr<RenderingCommandList>& list : lists) {
        list->WaitForIdle();
        // The thread resets a list after running it, which leaves it empty, idle and ready to be
        // recorded again.
        EXPECT_EQ(list->GetCommandCount(), 0);
        EXPECT_TRUE(list->GetIdleFlag().IsTrue());
        EXPECT_FALSE(list->GetQueuedFlag().IsTrue());
        EXPECT_EQ(list->GetReferenceCount(), 1) << "the queue's reference is released";
    }
}

TEST_F(RenderingThreadTest, IsRunningUntilTheQueueRunsDry)
{
    // The command blocks on this flag, which keeps the queue busy during the checks below. Without
    // it the list could be finished before IsRunning is asked.
    zv::ConditionFlag release(false);
    RefPtr<RenderingCommandList> list = zv::NewObject<RenderingCommandList>();
    list->AddCommand<RunCommand>([&release](RenderingCommandList*) { release.Wait(); });
    mThread.PushRender(list.Get());
    EXPECT_TRUE(mThread.IsRunning());
    EXPECT_FALSE(list->GetIdleFlag().IsTrue());
    // Has to come before WaitIdle, or the two threads would wait for each other.
    release.SetTrue();
    mThread.WaitIdle();
    EXPECT_FALSE(mThread.IsRunning());
}

TEST_F(RenderingThreadTest, DisposeRightAfterAPushRunsIt)
{
    RefPtr<RenderingCommandList> list = ListThatLogs("pushed");
    mThread.PushRender(list.Get());
    // The list may not have been started yet, so Dispose has to finish the queue before it ends
    // the thread.
    mThread.Dispose();
    EXPECT_EQ(mLog.Get(), (std::vector<std::string>{"pushed"}));
    EXPECT_EQ(list->GetReferenceCount(), 1);
    EXPECT_EQ(mDevice->GetRenderingThreadId(), 0u) << "the device is unbound";
}

// A way to fail, run on the rendering thread, and the message that the pushing thread must then
// see.
struct FailureCase
{
    const char* name;
    std::function<void()> raise;
    std::string message;
};

TEST_F(RenderingThreadTest, AFailureIsRaisedByTheNextPush)
{
    // An engine exception keeps its message. A foreign one arrives as an engine exception whose
    // message is its what() text followed by a newline.
    const FailureCase cases[] = {
        {"engine", [] { ZV_THROW(zv::InvalidOperationException("device call failed")); },
         zv::InvalidOperationException("device call failed").GetMessage()},
        {"foreign", [] { throw std::bad_alloc(); }, std::string(std::bad_alloc().what()) + "\n"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        RenderingThread thread;
        thread.Initialize(mDevice.Get());
        // The fixture's thread gives up the device before the thread under test binds it. In the
        // second round it is disposed already.
        mThread.Dispose();
        thread.Start();

        RefPtr<RenderingCommandList> failing = zv::NewObject<RenderingCommandList>();
        failing->AddCommand<RunCommand>([&failure](RenderingCommandList*) { failure.raise(); });
        // Belongs to the same list, so its entry would show that the list went on after the
        // failure.
        failing->AddCommand<RunCommand>([this](RenderingCommandList*) { mLog.Add("after the failure"); });
        thread.PushRender(failing.Get());
        zv::ConditionFlag presented(false);
        // Nothing sets this flag, so only the failure can end the wait. It also ensures that the
        // failure is stored before the next push, which is expected to raise it.
        EXPECT_FALSE(thread.WaitForFlagOrFailure(presented)) << "a wait for a present that never runs ends";
        thread.WaitIdle();
        EXPECT_FALSE(thread.IsRunning());

        RefPtr<RenderingCommandList> next = ListThatLogs("never");
        try {
            thread.PushRender(next.Get());
            ADD_FAILURE() << "the push raises the stored failure";
        } catch (const zv::Exception& e) {
            EXPECT_EQ(std::string(e.GetMessage()), failure.message);
        }
        EXPECT_THROW(thread.PushRender(ListThatLogs("never").Get()), zv::Exception) << "and so does every later one";
        thread.WaitIdle();
        EXPECT_FALSE(thread.IsRunning());
        thread.Dispose();
        EXPECT_TRUE(mLog.Get().empty()) << "nothing after the failure runs";
        // A refused push keeps no reference, and it empties the list although nothing in it ran.
        EXPECT_EQ(next->GetReferenceCount(), 1);
        EXPECT_EQ(next->GetCommandCount(), 0);
        EXPECT_EQ(mDevice->GetRenderingThreadId(), 0u) << "the device is unbound";
    }
}

// The thread cannot bind the device: it ends at once, resets what was
// queued without running it, and resets what is pushed later right away,
// so that no wait for a list hangs.
TEST_F(RenderingThreadTest, AThreadThatCannotBindTheDeviceResetsEveryListItIsHanded)
{
    // A device of its own, since the fixture's thread is already bound to mDevice.
    RefPtr<RecordingGraphicsDevice> device = zv::NewObject<RecordingGraphicsDevice>();
    device->Initialize(zv::Size(16, 16));
    device->SetFailAttach(true);
    RenderingThread thread;
    thread.Initialize(device.Get());
    RefPtr<RenderingCommandList> queued = ListThatLogs("never");
    // Pushed before Start, so the list is already waiting in the queue when the binding fails.
    thread.PushRender(queued.Get());
    thread.Start();
    // The wait raises the failure only after the list was reset, so the list can be examined right
    // away.
    EXPECT_THROW(thread.WaitForReset(queued.Get()), zv::InvalidOperationException) << "the binding's failure";
    EXPECT_EQ(queued->GetCommandCount(), 0);
    EXPECT_EQ(queued->GetReferenceCount(), 1);

    RefPtr<RenderingCommandList> later = ListThatLogs("never");
    EXPECT_THROW(thread.PushRender(later.Get()), zv::InvalidOperationException);
    // No wait is needed before these checks, because the push itself has reset the list by the
    // time it throws.
    EXPECT_TRUE(later->GetIdleFlag().IsTrue());
    EXPECT_TRUE(later->GetQueuedFlag().IsFalse());
    EXPECT_EQ(later->GetCommandCount(), 0);
    EXPECT_EQ(later->GetReferenceCount(), 1);
    EXPECT_THROW(thread.WaitForReset(later.Get()), zv::InvalidOperationException);
    zv::ConditionFlag presented(false);
    EXPECT_FALSE(thread.WaitForFlagOrFailure(presented));
    thread.WaitIdle();
    EXPECT_FALSE(thread.IsRunning());
    thread.Dispose();
    EXPECT_TRUE(mLog.Get().empty());
    EXPECT_EQ(device->GetRenderingThreadId(), 0u);
    // TearDown finalizes only mDevice, so this one is finalized here, after its thread has been
    // disposed.
    device->Finalize();
}

TEST_F(RenderingThreadTest, WaitForAFlagReturnsOnceItIsSet)
{
    zv::ConditionFlag presented(false);
    RefPtr<RenderingCommandList> list = zv::NewObject<RenderingCommandList>();
    list->AddCommand<RunCommand>([&presented](RenderingCommandList*) { presented.SetTrue(); });
    mThread.PushRender(list.Get());
    // True means that the flag was set; a failure on the thread would have ended the wait with
    // false.
    EXPECT_TRUE(mThread.WaitForFlagOrFailure(presented));
}

TEST_F(RenderingThreadTest, ANullListIsRefused)
{
    EXPECT_THROW(mThread.PushRender(nullptr), zv::ArgumentException);
}

}  // namespace
