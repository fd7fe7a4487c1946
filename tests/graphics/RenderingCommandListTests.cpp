/*
 * Exercises a list that stores commands and their extra data in growing byte buffers, runs them in
 * order and is then emptied for the next frame. The order of use is to record, call Execute, then
 * call PostExecute, which releases what the list holds and starts both buffers over. Small command
 * classes make this visible by logging, holding a reference, throwing or carrying bytes. Reference
 * counts, a counter of live objects and the returned offsets show what was kept, destroyed or
 * reserved.
 */
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Graphics/CommandBulkData.h"
#include "Graphics/RenderingCommandList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using zv::CommandBulkData;
using zv::RefPtr;
using zv::RenderingCommand;
using zv::RenderingCommandList;

// Counts the objects alive, so that a lost reference shows.
class Counted : public zv::RefObject
{
public:
    // The counter must outlive the object, because the destructor writes through the pointer as
    // well.
    explicit Counted(int* alive) : mAlive(alive) { ++*mAlive; }
    ~Counted() override { --*mAlive; }

private:
    int* mAlive;
};

using Log = std::vector<std::string>;

class LoggingCommand : public RenderingCommand
{
public:
    LoggingCommand(Log* log, int id) : mLog(log), mId(id) {}
    // Logging the destruction too lets a test see its place between the executions, and whether it
    // is missing or happens twice. The log must outlive the list for this reason.
    ~LoggingCommand() override { mLog->push_back("destroy " + std::to_string(mId)); }
    void Execute() override { mLog->push_back("execute " + std::to_string(mId)); }

private:
    Log* mLog;
    int mId;
};

// Holds a reference until it is destroyed, as commands with driver objects do.
class HoldingCommand : public RenderingCommand
{
public:
    // With true the pointer takes a reference of its own. The tests pass false for a fresh object,
    // whose first reference the pointer then takes over.
    explicit HoldingCommand(zv::RefObject* object) : mObject(object, true) {}
    void Execute() override {}

private:
    RefPtr<zv::RefObject> mObject;
};

class FailingCommand : public RenderingCommand
{
public:
    void Execute() override { ZV_THROW(zv::InvalidOperationException("command failed")); }
};

// Forces a 16-byte alignment on WideCommand, stricter than what the single char in SmallCommand
// asks for.
struct alignas(16) Wide
{
    float values[4];
};

// Different sizes and alignments side by side.
class SmallCommand : public RenderingCommand
{
public:
    explicit SmallCommand(char c) : mValue(c) {}
    void Execute() override {}
    char mValue;
};

class WideCommand : public RenderingCommand
{
public:
    WideCommand() : mWide{{1, 2, 3, 4}} {}
    void Execute() override {}
    Wide mWide;
};

class BulkCommand : public RenderingCommand
{
public:
    // This form starts with a plain pointer to the caller's bytes, which still have to be copied;
    // the next one takes bulk data that may already be in a list.
    BulkCommand(const void* data, size_t size, std::string* out) : mData(data, size), mOut(out) {}
    BulkCommand(const CommandBulkData& data, std::string* out) : mData(data), mOut(out) {}
    void Execute() override
    {
        mOut->assign(static_cast<const char*>(mData.GetData()), mData.GetByteCount());
    }
    const CommandBulkData& GetBulkData() const { return mData; }

protected:
    // The copy needs the owning list, so it cannot be made in the constructor; it happens while
    // the command is being added.
    void MarshalBulkData() override { mData.Marshal(GetOwnerList()); }

private:
    CommandBulkData mData;
    std::string* mOut;
};

// The second recording form: built empty, then Create inside the list.
class CreatedCommand : public RenderingCommand
{
public:
    void Create(zv::RefObject* object, const char* text)
    {
        // The reference goes to the list and not to the command, so this class needs no destructor
        // to give it back.
        MarshalObject(object);
        // What is kept is an offset, which stays valid when the buffer grows, and not an address.
        // The extra byte stores the terminator, so the text can be read back as a C string: "text"
        // takes 5 bytes.
        mText = AllocExtData(std::strlen(text) + 1, text);
    }
    void Execute() override {}
    size_t mText;
};

TEST(RenderingCommandListTest, NewListAndBufferGrowth)
{
    RenderingCommandList list;
    EXPECT_EQ(list.GetCommandCount(), 0);
    EXPECT_EQ(list.GetCommandBufferSize(), 20u);
    list.Execute(nullptr);

    // Two blocks of 16 need 32 bytes, more than the initial 20, so the buffer grows to 40.
    EXPECT_EQ(list.AllocCommand(16, nullptr), 0u);
    EXPECT_EQ(list.AllocCommand(16, nullptr), 16u);
    EXPECT_EQ(list.GetCommandBufferSize(), 40u);

    RenderingCommandList large;
    // One large request is met in a single step: 100 bytes give 120, where repeated doubling from
    // 20 would have ended at 160.
    EXPECT_EQ(large.AllocCommand(100, nullptr), 0u);
    EXPECT_EQ(large.GetCommandBufferSize(), 120u);

    list.PostExecute();
    EXPECT_EQ(list.AllocCommand(8, nullptr), 0u);
    EXPECT_EQ(list.GetCommandBufferSize(), 40u) << "a reset keeps the buffer";
}

// A reset keeps a buffer up to the steady size, and above it one that the
// frame used more than half of; otherwise the buffer shrinks to what the
// frame used, or to the steady size.
TEST(RenderingCommandListTest, AResetGivesBackWhatABurstTook)
{
    constexpr size_t MiB = size_t(1) << 20;
    constexpr size_t Steady = RenderingCommandList::SteadyBufferSize;
    // The cases below are worked out for a steady size of 1 MiB, so a changed constant stops the
    // test here first.
    ASSERT_EQ(Steady, MiB);
    struct Case
    {
        const char* name;
        size_t grownTo;    // reserved in the first frame
        size_t nextFrame;  // and in the second
        bool shrinks;      // at the second reset
    };
    // With 16 bytes used after a 64 MiB burst the buffer falls back to 1 MiB. Using 5 of 8 MiB is
    // more than half and keeps it; using 3 of 8 is less, and as 3 MiB lies above the steady size,
    // that is what remains.
    const Case cases[] = {
        {"up to the steady size all stays", 700 * 1024, 16, false},
        {"a burst goes back to the steady size", 64 * MiB, 16, true},
        {"a frame using more than half keeps it", 8 * MiB, 5 * MiB, false},
        {"a frame using less than half keeps what it used", 8 * MiB, 3 * MiB, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The command buffer and the extra data buffer follow the same rule, so each case runs
        // once for either.
        for (bool commands : {false, true}) {
            RenderingCommandList list;
            // Extra data starts at 16, past the offset that means none.
            const size_t first = commands ? 0u : 16u;
            const auto reserve = [&](size_t bytes) {
                return commands ? list.AllocCommand(bytes, nullptr) : list.AllocExtData(bytes, nullptr);
            };
            const auto size = [&] { return commands ? list.GetCommandBufferSize() : list.GetExtDataBufferSize(); };
            reserve(c.grownTo);
            list.PostExecute();
            const size_t grown = size();
            // Only a lower bound, since growing may reserve more than was asked for.
            EXPECT_GE(grown, c.grownTo) << "the frame that grew it keeps it";
            reserve(c.nextFrame);
            list.PostExecute();
            // The extra data buffer also counts the 16 bytes passed over at its start: a 3 MiB
            // frame leaves 3 MiB and 16 bytes there, but exactly 3 MiB in the command buffer.
            EXPECT_EQ(size(), c.shrinks ? std::max(Steady, first + c.nextFrame) : grown);
            EXPECT_EQ(reserve(8), first) << "the list is empty after either reset";
        }
    }
}

TEST(RenderingCommandListTest, CommandsAndExtraDataAreAligned)
{
    RenderingCommandList list;
    const size_t first = list.AllocExtData(3, "ab");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(first % RenderingCommandList::MaxAlignment, 0u);
    const size_t second = list.AllocExtData(5, "wxyz");
    EXPECT_EQ(second % RenderingCommandList::MaxAlignment, 0u);
    EXPECT_STREQ(static_cast<const char*>(list.GetExtData(first)), "ab");
    EXPECT_STREQ(static_cast<const char*>(list.GetExtData(second)), "wxyz");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(list.GetExtData(second)) % RenderingCommandList::MaxAlignment, 0u);
    // The first block sits at 16 and ends at 19, the second at 32 and ends at 37, and the next
    // multiple of 16 is 48.
    EXPECT_EQ(list.AllocExtData(0, "ignored"), 48u) << "a zero-byte request takes the aligned position";

    // A small command may end at a position that does not suit a wide one, so alternating them
    // makes the list pad between the two.
    for (int i = 0; i < 8; ++i) {
        list.AddCommand<SmallCommand>('a');
        list.AddCommand<WideCommand>();
    }
    // Reading through the stored commands trips the sanitizers when they
    // sit at odd offsets.
    list.Execute(nullptr);
    list.PostExecute();
    EXPECT_EQ(list.AllocExtData(1, nullptr), first) << "extra data starts over after a reset";
}

TEST(RenderingCommandListTest, CommandsRunInOrderEachDestroyedAfterItsExecute)
{
    Log log;
    RenderingCommandList list;
    for (int id = 1; id <= 3; ++id) {
        list.AddCommand<LoggingCommand>(&log, id);
    }
    list.Execute(nullptr);
    // Each command is destroyed before the next one runs, so PostExecute must pass over those
    // already gone.
    EXPECT_EQ(log, (Log{"execute 1", "destroy 1", "execute 2", "destroy 2", "execute 3", "destroy 3"}));
    list.PostExecute();
    EXPECT_EQ(log.size(), 6u) << "nothing is destroyed twice";
}

TEST(RenderingCommandListTest, MarshalledObjectsAreHeldUntilTheReset)
{
    int alive = 0;
    RenderingCommandList list;
    Counted* object = new Counted(&alive);
    list.MarshalObject(nullptr);
    list.MarshalObject(object);
    list.MarshalObject(object);
    // One reference from new and one for each MarshalObject call, even for the same object; the
    // null before them is accepted and adds nothing.
    EXPECT_EQ(object->GetReferenceCount(), 3);
    object->Release();
    list.AddCreatedCommand<CreatedCommand>(object, "text");
    // Release took the count to 2 and Create marshals the object once more. All three references
    // now belong to the list, so the object dies in PostExecute and must not be used after it.
    EXPECT_EQ(object->GetReferenceCount(), 3);
    const auto* command = static_cast<CreatedCommand*>(list.GetCommand(0));
    EXPECT_EQ(command->GetOwnerList(), &list);
    EXPECT_STREQ(static_cast<const char*>(list.GetExtData(command->mText)), "text");
    list.PostExecute();
    EXPECT_EQ(alive, 0);
}

TEST(RenderingCommandListTest, BulkDataIsCopiedOnceAndOutlivesItsSource)
{
    std::string seen;
    RenderingCommandList list;
    {
        auto source = std::make_unique<char[]>(6);
        std::memcpy(source.get(), "bytes", 6);
        CommandBulkData unmarshalled(source.get(), 6);
        // Until it is marshalled, bulk data merely points at its source.
        EXPECT_EQ(unmarshalled.GetData(), source.get());
        list.AddCommand<BulkCommand>(source.get(), 5, &seen);
        // Overwrites the source after recording, and the end of the block frees it. A command that
        // still pointed there could not give back the old text in Execute.
        std::memcpy(source.get(), "XXXXX", 6);
    }
    auto* command = static_cast<BulkCommand*>(list.GetCommand(0));
    ASSERT_TRUE(command->GetBulkData().IsMarshalled());
    const void* copy = command->GetBulkData().GetData();
    // A request for zero bytes reserves nothing and returns the next free position, which makes it
    // a probe for whether anything was written in between.
    const size_t used = list.AllocExtData(0, nullptr);
    CommandBulkData again = command->GetBulkData();
    again.Marshal(&list);
    EXPECT_EQ(again.GetData(), copy);
    EXPECT_EQ(list.AllocExtData(0, nullptr), used) << "marshalling again copies nothing";
    list.Execute(nullptr);
    EXPECT_EQ(seen, "bytes");
    list.PostExecute();
}

TEST(RenderingCommandListTest, ProducerWritesStraightIntoTheList)
{
    std::string seen;
    RenderingCommandList list;
    CommandBulkData data;
    // Reserves the bytes in the list up front, so the producer fills their final place and adding
    // the command needs no copy.
    data.Alloc(&list, 3);
    ASSERT_NE(data.GetWritableData(), nullptr);
    std::memcpy(data.GetWritableData(), "abc", 3);
    const size_t used = list.AllocExtData(0, nullptr);
    list.AddCommand<BulkCommand>(data, &seen);
    EXPECT_EQ(list.AllocExtData(0, nullptr), used) << "bulk data marshalled already is not copied again";
    list.Execute(nullptr);
    EXPECT_EQ(seen, "abc");
    list.PostExecute();
}

TEST(RenderingCommandListTest, AFailingCommandLeavesNothingHeld)
{
    int alive = 0;
    Log log;
    RenderingCommandList list;
    RefPtr<Counted> before(new Counted(&alive), false);
    RefPtr<Counted> after(new Counted(&alive), false);
    list.AddCommand<HoldingCommand>(before.Get());
    list.AddCommand<FailingCommand>();
    list.AddCommand<HoldingCommand>(after.Get());
    list.AddCommand<LoggingCommand>(&log, 1);
    list.MarshalObject(after.Get());
    EXPECT_THROW(list.Execute(nullptr), zv::InvalidOperationException);
    EXPECT_EQ(before->GetReferenceCount(), 1) << "the command that ran is destroyed";
    // The three are the test's own pointer, the command that never ran and the MarshalObject call;
    // the reset drops the last two.
    EXPECT_EQ(after->GetReferenceCount(), 3);
    list.PostExecute();
    EXPECT_EQ(after->GetReferenceCount(), 1) << "the commands after the failure are destroyed by the reset";
    // The logging command was destroyed without having been executed.
    EXPECT_EQ(log, (Log{"destroy 1"}));
    before = nullptr;
    after = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST(RenderingCommandListTest, SizesThatOverflowAreRefused)
{
    RenderingCommandList list;
    list.AllocCommand(8, nullptr);
    // Added to the 8 bytes already used, this size would wrap around to 3 and look like a tiny
    // request.
    const size_t huge = std::numeric_limits<size_t>::max() - 4;
    EXPECT_THROW(list.AllocCommand(huge, nullptr), zv::OverflowException);
    EXPECT_THROW(list.AllocExtData(huge, nullptr), zv::OverflowException);
    EXPECT_THROW(list.AllocCommand(8, nullptr, 3), zv::ArgumentException);
    // The first block ends at 8 and the next aligned position is 16, so the three refused calls
    // did not move it.
    EXPECT_EQ(list.AllocCommand(8, nullptr), 16u) << "a refused request reserves nothing";
}

}  // namespace
