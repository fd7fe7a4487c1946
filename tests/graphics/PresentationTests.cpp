/*
 * Checks that presents, device resets and resizes reach the graphics device in the right order,
 * with and without a rendering thread. The tests act through the manager, its renderer and its
 * main swap chain, then compare names or arguments from the recording device's call log with an
 * expected list. In threaded mode a call is only recorded at first and is logged once the
 * rendering thread walks the list, so a test waits for that thread before it reads what a frame
 * did. Failures are injected by call name and show how the swap chain retries, raises and keeps
 * its two command lists usable. The derived fixtures change how the device is prepared or how the
 * start is made.
 */
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/Bitmap.h"
#include "Graphics/BitmapPainter.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/IDeviceResetListener.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingCommand.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"
#include "Graphics/Viewport.h"
#include "GraphicsTestSupport.h"
#include "Threading/Thread.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zv::RefPtr;
using zv::Size;
using zv::Driver::DeviceState;

// Writes the reset notifications into the device's call log, so that
// they can be ordered against the driver calls.
class LogListener : public zv::IDeviceResetListener
{
public:
    explicit LogListener(zvtest::RecordingGraphicsDevice* device) : mDevice(device) {}
    void OnPreDeviceReset() override { mDevice->OnDriverCall("Listener.OnPreDeviceReset", ""); }
    void OnPostDeviceReset() override { mDevice->OnDriverCall("Listener.OnPostDeviceReset", ""); }

private:
    // Borrowed, never deleted here: the device has to stay alive for as long as a reset can reach
    // this listener.
    zvtest::RecordingGraphicsDevice* mDevice;
};

// Keeps the rendering thread busy for a while.
class SlowCommand : public zv::RenderingCommand
{
public:
    // The sleep takes place on the thread that executes the list, so a caller that did not wait
    // would very likely get to its check first.
    void Execute() override { zv::Thread::Sleep(30); }
};

// Throws while a list is being executed. Its class differs from the InvalidOperationException that
// the tests expect for injected driver failures, so a test can tell whether the original class
// survives the way from the rendering thread to the caller.
class FailingCommand : public zv::RenderingCommand
{
public:
    void Execute() override { ZV_THROW(zv::IOException("failed upload")); }
};

// Base of the swap chain fixtures. It adds a wait, a log filter and a whole frame; the fixtures
// derived from it override only SetUp.
class PresentationTest : public zvtest::FrontEndTest
{
protected:
    zv::SwapChain* Chain() const { return mManager->GetMainSwapChain(); }

    // Has to come before a threaded test reads what a list did, because the log is filled while
    // the rendering thread walks that list. Immediate mode has no such thread and nothing to wait
    // for.
    void WaitForRenderingThread()
    {
        if (Threaded()) {
            mManager->GetRenderingThread()->WaitIdle();
        }
    }

    // The calls of these names, in order.
    std::vector<std::string> Names(const std::set<std::string>& wanted)
    {
        std::vector<std::string> names;
        for (const zvtest::DriverCall& call : Device()->GetCalls()) {
            // Repeated calls are kept and arguments are dropped, so comparing the result with an
            // expected list also catches a wanted call that is made twice.
            if (wanted.count(call.name) != 0) {
                names.push_back(call.name);
            }
        }
        return names;
    }

    // One frame in the engine's order.
    void RunFrame()
    {
        zv::Details::Renderer* renderer = mManager->GetRenderer();
        renderer->Begin();
        // A clear acts on what is bound, so both buffers are bound before the clear that follows.
        renderer->SetRenderTarget(0, Chain()->GetBackBuffer());
        renderer->SetDepthBuffer(Chain()->GetBackBufferDepth());
        renderer->Clear(zv::ClearFlags::All, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
        // The viewport clears its own layer target and then blits it into the back buffer, as the
        // expected list of the first test shows.
        mManager->GetMainViewport()->Render();
        zv::GraphicsContext* context = mManager->GetGraphicsContext();
        // Depth alone: clearing the colour as well would wipe the layer image that has just been
        // copied into the back buffer.
        context->Clear(zv::ClearFlags::Depth, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
        context->Set2DRenderingMode(-1.0f, 1.0f);
        mManager->SwitchActiveContext(nullptr);
        renderer->End();
        // In threaded mode this hands the recorded list over and may return before the frame has
        // run, hence the wait after it.
        Chain()->Present();
        WaitForRenderingThread();
    }
};

// As the recording device writes a pointer argument.
std::string Hex(const void* pointer)
{
    // The text of a pointer is up to the standard library, so the expected side has to go through
    // the same kind of stream output as the log.
    std::ostringstream out;
    out << pointer;
    return out.str();
}

TEST_P(PresentationTest, AFrameRecordsTheEngineOrder)
{
    // Starts from an empty log, so that calls made during set-up cannot come before the frame's
    // Begin.
    Device()->ClearCalls();
    RunFrame();
    const zv::Viewport* viewport = mManager->GetMainViewport();
    const std::string back = Hex(Chain()->GetBackBuffer()->GetDeviceObject());
    const std::string depth = Hex(Chain()->GetBackBufferDepth()->GetDeviceObject());
    const std::string layer = Hex(viewport->GetPrimaryLayerTarget()->GetDeviceObject());
    // Written out instead of using Hex, since standard libraries differ in how they print a null
    // pointer.
    const std::string none = "0";
    // A context's whole push: depth-stencil state, four targets, depth
    // buffer, viewport.
    const auto push = [&](const std::string& target) {
        // The layer and the back buffer share one depth buffer and the full 64 x 48 viewport, so
        // target 0 is the only thing that varies. Targets 1 to 3 are unbound explicitly, which
        // keeps a target left by another user from staying bound.
        return std::vector<std::pair<std::string, std::string>>{
            {"Renderer.SetDepthStencilState", ""},
            {"Renderer.SetRenderTarget", "0, " + target},
            {"Renderer.SetRenderTarget", "1, " + none},
            {"Renderer.SetRenderTarget", "2, " + none},
            {"Renderer.SetRenderTarget", "3, " + none},
            {"Renderer.SetDepthBuffer", depth},
            {"Renderer.SetViewport", "0, 0, 64, 48"},
        };
    };
    // The arguments of a clear are the flags, four colour components, depth and stencil: All is
    // logged as 7, opaque black as 0, 0, 0, 1, then depth 1 and stencil 0.
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Renderer.Begin", ""},
        {"Renderer.SetRenderTarget", "0, " + back},
        {"Renderer.SetDepthBuffer", depth},
        {"Renderer.Clear", "7, 0, 0, 0, 1, 1, 0"},
    };
    const auto append = [&](const std::vector<std::pair<std::string, std::string>>& part) {
        expected.insert(expected.end(), part.begin(), part.end());
    };
    append(push(layer));
    expected.push_back({"Renderer.Clear", "7, 1, 1, 1, 1, 1, 0"});
    append(push(layer));  // the blit's states; its restore waits for a draw
    // The blit itself draws into the back buffer and gives target 0 back.
    expected.push_back({"Renderer.SetRenderTarget", "0, " + back});
    expected.push_back({"Renderer.SetRenderTarget", "0, " + layer});
    // The 2D context pushes its complete state before its first call. That call is the depth
    // clear, whose flags are logged as 2 instead of 7.
    append(push(back));
    expected.push_back({"Renderer.Clear", "2, 0, 0, 0, 1, 1, 0"});
    expected.push_back({"Renderer.End", ""});
    expected.push_back({"SwapChain.Present", back});

    // Only these names are compared. Draws and shader calls may change without breaking the test,
    // while one extra call of a listed name fails it.
    const std::set<std::string> wanted = {"Renderer.Begin",          "Renderer.End",          "Renderer.Clear",
                                          "Renderer.SetRenderTarget", "Renderer.SetDepthBuffer", "Renderer.SetViewport",
                                          "Renderer.SetDepthStencilState", "SwapChain.Present"};
    std::vector<std::pair<std::string, std::string>> recorded;
    for (const zvtest::DriverCall& call : Device()->GetCalls()) {
        if (wanted.count(call.name) != 0) {
            recorded.push_back({call.name, call.arguments});
        }
    }
    EXPECT_EQ(recorded, expected);
}

TEST_P(PresentationTest, ResetsRunInOrderAndAFailedResetIsRetried)
{
    LogListener listener(Device());
    mManager->AddDeviceResetListener(&listener);
    // The present goes through and the loss is reported after it. In immediate mode the whole
    // reset then runs inside this Present, which is why that mode needs no second one before its
    // check.
    Device()->SetLostAfterPresent(true);
    Chain()->Present();
    WaitForRenderingThread();
    Device()->SetLostAfterPresent(false);
    if (Threaded()) {
        // The rendering thread's present reported the loss; the reset waits
        // for the next frame.
        EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Lost);
        // Set only once the thread is idle, so that the failure hits the reset started by the next
        // present.
        Device()->FailCall("Device.ResetDevice");
    }
    const std::set<std::string> wanted = {"Listener.OnPreDeviceReset", "Device.OnLostDevice",
                                          "Renderer.LeaveRenderState", "Device.ResetDevice",
                                          "Renderer.EnterRenderState", "Device.OnResetDevice",
                                          "Listener.OnPostDeviceReset"};
    std::vector<std::string> expected;
    if (Threaded()) {
        Device()->ClearCalls();
        EXPECT_THROW(Chain()->Present(), zv::InvalidOperationException);
        // The failing call itself is logged and the sequence stops there: neither OnResetDevice
        // nor the post-reset notification may follow a reset that did not succeed.
        EXPECT_EQ(Names(wanted), (std::vector<std::string>{"Listener.OnPreDeviceReset", "Device.OnLostDevice",
                                                            "Device.ResetDevice"}));
        // Paused differs from Lost in that the loss has already been announced. The retry
        // therefore starts at ResetDevice and does not send OnPreDeviceReset or OnLostDevice a
        // second time.
        EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Paused);
        Device()->FailCall("");
        Device()->ClearCalls();
        Chain()->Present();
        expected = {"Device.ResetDevice", "Device.OnResetDevice", "Listener.OnPostDeviceReset"};
    } else {
        // The renderer rebinds its targets once the device objects are back:
        // before OnResetDevice the back buffer has no surface to bind.
        expected = {"Listener.OnPreDeviceReset", "Device.OnLostDevice", "Renderer.LeaveRenderState",
                    "Device.ResetDevice",        "Device.OnResetDevice", "Listener.OnPostDeviceReset",
                    "Renderer.EnterRenderState"};
    }
    EXPECT_EQ(Names(wanted), expected);
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Enabled);

    // A failed reset leaves the device paused; the next present retries.
    Device()->SetDeviceLost();
    // The loss was set directly and not by a present, so from here both modes take the same path:
    // Present attempts the reset and raises when it fails.
    Device()->FailCall("Device.ResetDevice");
    EXPECT_THROW(Chain()->Present(), zv::InvalidOperationException);
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Paused);
    Device()->FailCall("");
    Device()->ClearCalls();
    Chain()->Present();
    WaitForRenderingThread();
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Enabled);
    // The log was cleared after the failed attempt, which leaves the second half of the sequence.
    // Only immediate mode enters the render state again, just as only immediate mode left it in
    // the first reset.
    expected = Threaded() ? std::vector<std::string>{"Device.ResetDevice", "Device.OnResetDevice",
                                                     "Listener.OnPostDeviceReset"}
                          : std::vector<std::string>{"Device.ResetDevice", "Device.OnResetDevice",
                                                     "Listener.OnPostDeviceReset", "Renderer.EnterRenderState"};
    EXPECT_EQ(Names(wanted), expected);
    // The listener is a local object, so its registration has to end before the test returns.
    mManager->RemoveDeviceResetListener(&listener);
}

// TryResetDevice answers whether the frame may draw: true if the device is enabled or becomes so,
// false if the reset failed. Unlike Present, it does not raise for a failed reset.
TEST_P(PresentationTest, AFrameRetriesAFailedResetBeforeItDraws)
{
    if (Threaded()) {
        EXPECT_THROW(Chain()->TryResetDevice(), zv::InvalidOperationException)
            << "threaded swap chains reset at their present";
        return;
    }
    EXPECT_TRUE(Chain()->TryResetDevice()) << "an enabled device needs nothing";

    Device()->SetDeviceLost();
    Device()->FailCall("Device.ResetDevice");
    EXPECT_FALSE(Chain()->TryResetDevice());
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Paused);
    // A failed attempt has to leave a state from which the next one can start, so two failures in
    // a row come before the success.
    EXPECT_FALSE(Chain()->TryResetDevice()) << "still failing: the frame is skipped again";

    Device()->FailCall("");
    EXPECT_TRUE(Chain()->TryResetDevice());
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Enabled);
}

TEST_P(PresentationTest, ResizeMakesANewDepthBufferOnTheSameBackBuffer)
{
    // The reference keeps the old buffer alive through the resize. Otherwise the new one could be
    // allocated at the same address and the inequality check below would fail by chance.
    const RefPtr<zv::DepthBuffer> oldDepth(Chain()->GetBackBufferDepth(), true);
    zv::RenderTarget* back = Chain()->GetBackBuffer();
    RefPtr<zv::RenderingCommandList> busy;
    // Pushed without waiting, so that the resize meets a rendering thread that is still asleep in
    // its command. Immediate mode leaves the pointer null.
    if (Threaded()) {
        busy = zv::NewObject<zv::RenderingCommandList>();
        busy->AddCommand<SlowCommand>();
        mManager->GetRenderingThread()->PushRender(busy.Get());
    }
    Chain()->Resize(Size(80, 60));
    if (Threaded()) {
        EXPECT_TRUE(busy->GetIdleFlag().IsTrue()) << "the resize waited for the rendering thread";
    }
    // The back buffer object survives a resize and only changes its size, so pointers to it stay
    // usable. The depth buffer is replaced, so whoever holds it has to fetch the new one.
    EXPECT_EQ(Chain()->GetBackBuffer(), back);
    EXPECT_EQ(back->GetSize(), Size(80, 60));
    EXPECT_NE(Chain()->GetBackBufferDepth(), oldDepth.Get());
    EXPECT_EQ(Chain()->GetBackBufferDepth()->GetSize(), Size(80, 60));
}

// What reaches the device in every driver state push: each depth buffer
// named with the size of the render target 0 named before it.
struct TargetAndDepth
{
    // Both fields hold logged text: the target without its leading index, the depth buffer as the
    // complete argument.
    std::string target;
    std::string depth;
};

// Walks the log once and remembers the latest target 0, so it relies on a push naming its target
// before its depth buffer. A depth call with no target 0 before it is paired with an empty text.
std::vector<TargetAndDepth> DepthPushes(zvtest::RecordingGraphicsDevice* device)
{
    std::vector<TargetAndDepth> pushes;
    std::string target;
    for (const zvtest::DriverCall& call : device->GetCalls()) {
        // Searching backwards from position 0 tests for a prefix: "0, 0x12" matches and substr(3)
        // leaves "0x12", while "1, 0" is passed over.
        if (call.name == "Renderer.SetRenderTarget" && call.arguments.rfind("0, ", 0) == 0) {
            target = call.arguments.substr(3);
        } else if (call.name == "Renderer.SetDepthBuffer") {
            pushes.push_back({target, call.arguments});
        }
    }
    return pushes;
}

TEST_P(PresentationTest, AfterAResizeTheContextsAndEveryFrameTakeTheNewDepthBuffer)
{
    // A frame at the old size comes first, so the contexts have already drawn with the old depth
    // buffer when the resize happens.
    RunFrame();
    Chain()->Resize(Size(80, 60));
    zv::DepthBuffer* depth = Chain()->GetBackBufferDepth();
    ASSERT_EQ(depth->GetSize(), Chain()->GetBackBuffer()->GetSize());
    zv::GraphicsContext* graphics = mManager->GetGraphicsContext();
    zv::RenderingContext* rendering = mManager->GetRenderingContext();
    EXPECT_EQ(graphics->GetDepthBuffer(), depth);
    EXPECT_EQ(rendering->GetDepthBuffer(), depth);
    EXPECT_EQ(graphics->GetViewport(), zv::Rect(0, 0, 80, 60)) << "the 2D context draws over the whole back buffer";

    Device()->ClearCalls();
    RunFrame();
    const std::string newDepth = Hex(depth->GetDeviceObject());
    const std::vector<TargetAndDepth> pushes = DepthPushes(Device());
    // With no pushes at all the loop below would pass without checking anything.
    ASSERT_FALSE(pushes.empty());
    for (const TargetAndDepth& push : pushes) {
        EXPECT_EQ(push.depth, newDepth) << "drawing into " << push.target;
    }
    EXPECT_EQ(Device()->GetCalls("Renderer.SetViewport").back().arguments, "0, 0, 80, 60");
    EXPECT_EQ(mManager->GetMainViewport()->GetPrimaryLayerTarget()->GetSize(), Size(80, 60));
}

// A recording made right after a threaded present goes into the list that
// present took back. Here the rendering thread stalls right after that
// list's present command set the presented flag, while it still walks the
// list: the recording must wait for the list's reset, not land in it and
// be thrown away (or grow its buffers under the walking thread).
TEST_P(PresentationTest, ARecordingRightAfterAPresentReachesTheDevice)
{
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(Size(256, 256));
    zv::Bitmap image(Size(256, 256), zv::PixelFormat::R8G8B8A8);
    zv::BitmapPainter(&image).Clear(zv::Color(10, 20, 30, 255));
    Chain()->SetPresentedHook([] { zv::Thread::Sleep(20); });
    Chain()->Present();
    // The first present moves recording to the spare list. This one waits for the first to be
    // presented and takes its list back, so the blit below is recorded into a list that the
    // rendering thread may still be walking.
    Chain()->Present();
    // 256 KiB of pixels: the list's buffers grow while it takes them.
    texture->Blt(0, 0, &image);
    Chain()->Present();
    WaitForRenderingThread();
    // The hook is taken away only while the thread is idle, so it cannot be replaced in the middle
    // of a call.
    Chain()->SetPresentedHook(nullptr);
    zv::Driver::ScopedTextureLock device(texture->GetDeviceObject());
    // The last pixel of the bitmap lies at the end of the copied data, where an upload cut short
    // would show.
    EXPECT_EQ(zvtest::PixelBytes(*device.GetBitmap(), 255, 255), (std::vector<uint8_t>{10, 20, 30, 255}));
    // The count shows that no present was thrown away together with a list.
    EXPECT_EQ(Device()->GetCalls("SwapChain.Present").size(), 3u);
}

// 64 blits of a 512 x 512 bitmap take 64 MiB of a list's extra data at
// once; the frames after give it back, while frames of one size keep what
// they need and allocate nothing again.
TEST_P(PresentationTest, ABurstOfBlitsGivesItsScratchMemoryBack)
{
    constexpr size_t MiB = size_t(1) << 20;
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(Size(512, 512));
    // One blit carries 512 x 512 x 4 bytes, which is 1 MiB, so a number of blits is also their
    // size in MiB.
    zv::Bitmap image(Size(512, 512), zv::PixelFormat::R8G8B8A8);
    const auto blit = [&](int count) {
        for (int i = 0; i < count; ++i) {
            texture->Blt(0, 0, &image);
        }
    };
    // Fetched anew at each call, because threaded presents exchange the two lists and a stored
    // pair would end up in the wrong order.
    const auto lists = [&] {
        return std::vector<zv::RenderingCommandList*>{mManager->GetPrimaryRenderingCommandList(),
                                                      Chain()->GetSpareCommandList()};
    };
    blit(64);
    EXPECT_GE(mManager->GetPrimaryRenderingCommandList()->GetExtDataBufferSize(), 64 * MiB);
    // With two lists taking turns, the one that held the burst is presented first and third and
    // the other second, so each has had the chance to shrink.
    for (int frame = 0; frame < 3; ++frame) {
        Chain()->Present();
        WaitForRenderingThread();
    }
    for (zv::RenderingCommandList* list : lists()) {
        EXPECT_LE(list->GetExtDataBufferSize(), zv::RenderingCommandList::SteadyBufferSize);
    }

    // Three blits a frame, 3 MiB: once grown, each list keeps its size.
    std::vector<size_t> sizes;
    for (int frame = 0; frame < 6; ++frame) {
        blit(3);
        Chain()->Present();
        WaitForRenderingThread();
        // Frame 1 is the second one, so both lists have carried three blits by now and have grown
        // to fit. Four more presents follow, an even number, so lists() returns the two in the
        // same order for the comparison.
        if (frame == 1) {
            for (zv::RenderingCommandList* list : lists()) {
                sizes.push_back(list->GetExtDataBufferSize());
            }
        }
    }
    std::vector<size_t> after;
    for (zv::RenderingCommandList* list : lists()) {
        after.push_back(list->GetExtDataBufferSize());
    }
    EXPECT_EQ(after, sizes);
    // Equal sizes alone would also be met by lists that had given everything back; the lower bound
    // rules that out.
    EXPECT_GE(after[0], 3 * MiB);
}

// Bool() supplies false and true, so each parameterised test of this fixture runs once in
// immediate and once in threaded mode.
INSTANTIATE_TEST_SUITE_P(Modes, PresentationTest, ::testing::Bool(), zvtest::ModeName);

// Direct3D 9 resizes at its next reset: the swap chain gets its new depth
// buffer only after that reset, at the new size, and the contexts follow.
class ResizeAtResetTest : public PresentationTest
{
protected:
    void SetUp() override
    {
        // Has to be set before the base SetUp, which starts the front end: the preparation is
        // applied during that start.
        mPrepareDevice = [](zvtest::RecordingGraphicsDevice* device) { device->SetResizeAtReset(true); };
        PresentationTest::SetUp();
    }
};

TEST_P(ResizeAtResetTest, TheDepthBufferIsMadeAfterTheResetAtTheNewSize)
{
    RunFrame();
    zv::DepthBuffer* before = Chain()->GetBackBufferDepth();
    Device()->ClearCalls();
    Chain()->Resize(Size(80, 60));
    // A resize that depends on a reset leaves the device Lost, so the ordinary reset path
    // completes it.
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Lost);
    EXPECT_EQ(Chain()->GetBackBufferDepth(), before) << "no depth buffer of the old size is made";
    EXPECT_TRUE(Device()->GetCalls("Device.CreateDepthBuffer").empty());

    // Each mode goes through the entry point that resets for it: a threaded swap chain refuses
    // TryResetDevice and resets at its present.
    if (Threaded()) {
        Chain()->Present();
        WaitForRenderingThread();
    } else {
        EXPECT_TRUE(Chain()->TryResetDevice()) << "the next frame resets first";
    }
    EXPECT_EQ(Device()->GetDeviceState(), DeviceState::Enabled);
    zv::DepthBuffer* depth = Chain()->GetBackBufferDepth();
    EXPECT_NE(depth, before);
    EXPECT_EQ(depth->GetSize(), Size(80, 60));
    EXPECT_EQ(Chain()->GetBackBuffer()->GetSize(), Size(80, 60));
    // The log still reaches back to before the resize, so the comparison demands exactly one reset
    // followed by exactly one creation.
    const std::vector<std::string> order = Names({"Device.ResetDevice", "Device.CreateDepthBuffer"});
    EXPECT_EQ(order, (std::vector<std::string>{"Device.ResetDevice", "Device.CreateDepthBuffer"}));
    EXPECT_EQ(Device()->GetCalls("Device.CreateDepthBuffer").back().arguments, "80, 60, 9");
    // No frame has been drawn since the reset, so the contexts must have received the new buffer
    // from the reset itself.
    EXPECT_EQ(mManager->GetGraphicsContext()->GetDepthBuffer(), depth);
    EXPECT_EQ(mManager->GetRenderingContext()->GetDepthBuffer(), depth);
    EXPECT_EQ(mManager->GetGraphicsContext()->GetViewport(), zv::Rect(0, 0, 80, 60));

    Device()->ClearCalls();
    RunFrame();
    for (const TargetAndDepth& push : DepthPushes(Device())) {
        EXPECT_EQ(push.depth, Hex(depth->GetDeviceObject())) << "drawing into " << push.target;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, ResizeAtResetTest, ::testing::Bool(), zvtest::ModeName);

// A rendering thread that cannot bind the device ends at once: whatever
// waits on it raises instead of hanging. Immediate mode binds the calling
// thread at the start, which raises there.
class UnboundRenderingThreadTest : public PresentationTest
{
protected:
    // Does not call the base SetUp, because in immediate mode the start raises and the test body
    // has to make it inside its own check.
    void SetUp() override
    {
        mPrepareDevice = [](zvtest::RecordingGraphicsDevice* device) { device->SetFailAttach(true); };
    }
};

TEST_P(UnboundRenderingThreadTest, ReadsAndPresentsRaiseInsteadOfHanging)
{
    if (!GetParam()) {
        EXPECT_THROW(Start(false), zv::InvalidOperationException);
        return;
    }
    // The start returns normally here: the failed binding happens on the rendering thread and
    // surfaces only in calls that wait on it.
    Start(true);
    RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(Size(4, 4));
    // Whether the thread has failed yet or not when the read is pushed.
    EXPECT_THROW(target->Lock(), zv::InvalidOperationException);
    // The first read has already raised, so this one covers a push to a thread that is known to
    // have failed.
    EXPECT_THROW(target->Lock(), zv::InvalidOperationException);
    // A list still marked as busy after the raise would make the next wait for it hang.
    EXPECT_TRUE(mManager->GetPrimaryRenderingCommandList()->GetIdleFlag().IsTrue());
    EXPECT_THROW(Chain()->Present(), zv::Exception);
    EXPECT_THROW(Chain()->Present(), zv::Exception);
    EXPECT_TRUE(mManager->GetPrimaryRenderingCommandList()->GetIdleFlag().IsTrue());
    EXPECT_TRUE(Chain()->GetSpareCommandList()->GetIdleFlag().IsTrue());
    // A resize normally waits for the rendering thread, so it has to return, and do its work, even
    // after that thread has ended.
    Chain()->Resize(Size(80, 60));
    EXPECT_EQ(Chain()->GetBackBufferDepth()->GetSize(), Size(80, 60));
}

INSTANTIATE_TEST_SUITE_P(Modes, UnboundRenderingThreadTest, ::testing::Bool(), zvtest::ModeName);

// Used with TEST_F, so it passes the mode to the start itself instead of taking it from a test
// parameter. The hand-over of lists needs a rendering thread.
class ThreadedPresentTest : public PresentationTest
{
protected:
    void SetUp() override { Start(true); }
};

TEST_F(ThreadedPresentTest, TheListsChangeHandsAtEveryPresent)
{
    zv::RenderingCommandList* primary = mManager->GetPrimaryRenderingCommandList();
    zv::RenderingCommandList* spare = Chain()->GetSpareCommandList();
    // Two lists rotate: after one present recording goes on in the former spare, and after two
    // both are back in their first roles.
    Chain()->Present();
    EXPECT_EQ(mManager->GetPrimaryRenderingCommandList(), spare);
    EXPECT_EQ(Chain()->GetSpareCommandList(), primary);
    Chain()->Present();
    // Only a lower bound is certain here, since the second present may or may not have run yet.
    // After the wait below the count is exact.
    EXPECT_GE(Device()->GetCalls("SwapChain.Present").size(), 1u) << "the second waited for the first's present";
    EXPECT_EQ(mManager->GetPrimaryRenderingCommandList(), primary);
    EXPECT_EQ(Chain()->GetSpareCommandList(), spare);
    WaitForRenderingThread();
    EXPECT_EQ(Device()->GetCalls("SwapChain.Present").size(), 2u);
}

TEST_F(ThreadedPresentTest, AFailedFrameRaisesAtTheNextPresentWithoutHanging)
{
    // The failure strikes when the rendering thread executes the recorded clear. The Clear call
    // and the first Present therefore return normally, and the second Present reports it.
    Device()->FailCall("Renderer.Clear");
    zv::Details::Renderer* renderer = mManager->GetRenderer();
    renderer->Begin();
    renderer->Clear(zv::ClearFlags::All, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
    renderer->End();
    Chain()->Present();
    EXPECT_THROW(Chain()->Present(), zv::InvalidOperationException);
    // Even after a raise, the list that takes the next recording must not be waiting in the
    // rendering thread's queue.
    EXPECT_TRUE(mManager->GetPrimaryRenderingCommandList()->GetQueuedFlag().IsFalse());
    renderer->Clear(zv::ClearFlags::All, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
    EXPECT_THROW(Chain()->Present(), zv::InvalidOperationException);
    EXPECT_TRUE(mManager->GetPrimaryRenderingCommandList()->GetQueuedFlag().IsFalse());
    // Execution stops at the failed clear, so the present recorded behind it in the same list
    // never reaches the driver.
    EXPECT_EQ(Device()->GetCalls("SwapChain.Present").size(), 0u);
    Device()->FailCall("");
    // TearDown's release runs the swap chain's destructor, which must not
    // wait for the present that never ran.
}

TEST_F(ThreadedPresentTest, AFailureRaisedByTheHandOverLeavesTheListsExchanged)
{
    // A failure from a list of its own: the last frame was presented, so
    // the hand-over's push is what reports it.
    RefPtr<zv::RenderingCommandList> upload = zv::NewObject<zv::RenderingCommandList>();
    upload->AddCommand<FailingCommand>();
    mManager->GetRenderingThread()->PushRender(upload.Get());
    // Makes certain that the failure has already happened when Present pushes its list.
    WaitForRenderingThread();
    zv::RenderingCommandList* pushed = mManager->GetPrimaryRenderingCommandList();
    zv::RenderingCommandList* spare = Chain()->GetSpareCommandList();
    // The raise comes in the middle of the hand-over. Without the exchange, recording would go on
    // in the very list that was just handed over.
    EXPECT_THROW(Chain()->Present(), zv::Exception);
    EXPECT_EQ(mManager->GetPrimaryRenderingCommandList(), spare) << "recording goes on in a list not queued";
    EXPECT_EQ(Chain()->GetSpareCommandList(), pushed);
    EXPECT_TRUE(spare->GetQueuedFlag().IsFalse());
    EXPECT_THROW(Chain()->Present(), zv::IOException) << "the next present raises the failure's own class";
}

}  // namespace
