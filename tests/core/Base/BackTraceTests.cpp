/*
 * Checks the stack capture and the text made from it, from raw frame addresses up to the trace an
 * exception returns from what(). One helper recurses to give a known minimum depth, another throws
 * and hands back the trace as a string. The tests that need function names first ask a third
 * helper whether the trace holds a symbol at all. Without one, the name test is skipped and the
 * thread test expects zero matches.
 */
#include "Base/BackTrace.h"
#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Not inlined and not a tail call, so that each level keeps its frame.
__attribute__((noinline)) int CaptureAtDepth(int depth, void** buffer, int count)
{
    if (depth > 0) {
        // The result is kept in a local so that the statement below still has work to do after the
        // call. A depth of 80 therefore puts 81 frames of this function on the stack.
        int captured = CaptureAtDepth(depth - 1, buffer, count);
        asm volatile("" ::: "memory");
        return captured;
    }
    return zv::BackTrace::GetInstance().Backtrace(buffer, count);
}

__attribute__((noinline)) std::string ThrowFromNamedFunction()
{
    try {
        ZV_THROW(zv::InvalidFormatException("named"));
    } catch (const zv::Exception& e) {
        return e.what();
    }
}

// Whether the symbol handler named at least one frame: it cannot read every
// debug format (older ones cannot read DWARF 5 in Windows images).
bool TraceHasSymbols(const std::string& trace)
{
    for (size_t line = 0; line < trace.size();) {
        size_t end = trace.find("\r\n", line);
        std::string text = trace.substr(line, end == std::string::npos ? std::string::npos : end - line);
        size_t first = text.find(" @ ");
        size_t second = first == std::string::npos ? first : text.find(" @ ", first + 3);
        if (second != std::string::npos && text.compare(second + 3, 3, "???") != 0) {
            return true;
        }
        // A last line without a terminator ends the loop; otherwise the scan goes on past the two
        // terminator characters.
        line = end == std::string::npos ? trace.size() : end + 2;
    }
    return false;
}

TEST(BackTrace, CapturesAtMost62Frames)
{
    void* buffer[100] = {};
    // The buffer has more room than the limit, so it is the limit and not the size of the array
    // that ends the capture. The zero-initialised slot just past the limit must stay null.
    int captured = CaptureAtDepth(80, buffer, 100);
    EXPECT_EQ(zv::BackTrace::MaxCaptureCount, captured);
    EXPECT_EQ(nullptr, buffer[zv::BackTrace::MaxCaptureCount]);
}

TEST(BackTrace, TraceHasOneLinePerFrame)
{
    zv::ArgumentException e;
    std::string trace = e.what();
    ASSERT_GT(e.GetStackBufferSize(), 0);
    EXPECT_LE(e.GetStackBufferSize(), zv::Exception::MaxStackFrames);
    size_t lines = 0;
    for (size_t at = trace.find("\r\n"); at != std::string::npos; at = trace.find("\r\n", at + 2)) {
        ++lines;
    }
    // Long symbol names may fill the text before the last frames.
    if (trace.size() + 1 < static_cast<size_t>(zv::Exception::MaxSymbolTextLength)) {
        EXPECT_EQ(static_cast<size_t>(e.GetStackBufferSize()), lines) << trace;
    } else {
        EXPECT_LT(lines, static_cast<size_t>(e.GetStackBufferSize()));
    }
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(0u, trace.rfind("0x", 0));
    EXPECT_NE(std::string::npos, trace.find(" @ "));
}

TEST(BackTrace, UnknownAddressIsWrittenWithQuestionMarks)
{
    char line[128];
    zv::BackTrace::GetInstance().AddressToSymbolString(reinterpret_cast<void*>(16), line, sizeof(line));
    std::string text = line;
    EXPECT_EQ(0u, text.find("0x"));
    EXPECT_NE(std::string::npos, text.find(" @ ??? @ ??? @ ???:???"));
}

TEST(BackTrace, FullTraceIsCutToTheBuffer)
{
    void* addresses[8] = {};
    int captured = CaptureAtDepth(4, addresses, 8);
    char small[40];
    // The fill leaves no zero byte, so a length below 40 comes from a terminator that the call
    // itself wrote.
    std::memset(small, 'z', sizeof(small));
    zv::BackTrace::GetInstance().AddressToFullSymbolString(addresses, captured, small, sizeof(small));
    EXPECT_LT(std::strlen(small), sizeof(small));
}

TEST(BackTrace, NamesTheThrowingFunction)
{
    std::string trace = ThrowFromNamedFunction();
    ASSERT_FALSE(trace.empty());
    if (!TraceHasSymbols(trace)) {
        GTEST_SKIP() << "the symbol handler read no debug information of this build:\n" << trace;
    }
    EXPECT_NE(std::string::npos, trace.find("ThrowFromNamedFunction")) << trace;
}

TEST(BackTrace, ManyThreadsBuildTracesAtOnce)
{
    bool symbols = TraceHasSymbols(ThrowFromNamedFunction());
    std::vector<std::thread> threads;
    std::vector<int> named(8, 0);
    for (int t = 0; t < 8; ++t) {
        // The index is captured by value because the loop goes on changing it. Each thread writes
        // only its own element, so the counters need no lock, and they are read after the joins.
        threads.emplace_back([&named, t] {
            for (int i = 0; i < 25; ++i) {
                if (ThrowFromNamedFunction().find("ThrowFromNamedFunction") != std::string::npos) {
                    ++named[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int count : named) {
        EXPECT_EQ(symbols ? 25 : 0, count);
    }
}

}  // namespace
