/*
 * Drives the static zv::Logger against a file in a temporary directory and compares the file's
 * bytes with text built by hand. The logger is state of the whole process, so the fixture installs
 * a fake clock before each test and switches the logger off afterwards. Tests call Initialize,
 * move gNow and write; the number that opens an expected line is gNow at the write minus gNow at
 * Initialize. The last test needs a child process, because the closing line is written only at
 * exit.
 */
#include "Base/Logger.h"

#include "IOTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string Header =
    "===============================================================\r\n"
    " Zarvec Log    Version:0.0.0\r\n"
    "---------------------------------------------------------------\r\n"
    "BuildConfig : Debug\r\n"
    "CharSet     : Unicode\r\n"
    "===============================================================\r\n";
const std::string Footer = "============== Application Exit ============== \r\n";

// A plain variable that the logger reads through FixedClock, so it may change only while no other
// thread is logging.
uint64_t gNow = 0;
uint64_t FixedClock()
{
    return gNow;
}

class LoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gNow = 1000;
        zv::Logger::SetClock(&FixedClock);
        mPath = mDirectory.Path("zvlog.txt");
    }
    void TearDown() override
    {
        // Later tests and the exit footer must not write into a removed
        // directory's file.
        zv::Logger::Initialize(nullptr);
        zv::Logger::SetClock(nullptr);
    }

    zvtest::TempDirectory mDirectory;
    std::string mPath;
};

TEST_F(LoggerTest, WritesTheHeaderAndTimestampedLinesWithCarriageReturns)
{
    ASSERT_TRUE(zv::Logger::Initialize(mPath.c_str()));
    EXPECT_EQ(Header, zvtest::ReadFileBytes(mPath));

    gNow = 2500;
    EXPECT_EQ(0, zv::Logger::WriteLine(zv::Logger::Error, "device %s lost %d", "gpu", 3));
    gNow = 2501;
    EXPECT_EQ(0, zv::Logger::WriteLine(zv::Logger::Warning, ZV_W("wide %d"), 7));
    zv::Logger::WriteLine("two\nlines");
    // Level 9 is still written, under the Info label that a call without a level also gets.
    zv::Logger::WriteLine(static_cast<zv::Logger::Level>(9), "odd level");
    EXPECT_EQ(Header +
                  "1500 Error   : device gpu lost 3\r\n"
                  "1501 Warning : wide 7\r\n"
                  "1501 Info    : two\r\nlines\r\n"
                  "1501 Info    : odd level\r\n",
              zvtest::ReadFileBytes(mPath));
}

TEST_F(LoggerTest, CutsLinesAtTheBufferSize)
{
    ASSERT_TRUE(zv::Logger::Initialize(mPath.c_str()));
    const std::string longText(5000, 'x');
    zv::Logger::WriteLine("%s", longText.c_str());
    // The clock has not moved since Initialize, hence time 0. The limit covers the message alone;
    // prefix and line end come on top of it.
    const std::string expected = Header + "0 Info    : " + std::string(zv::Logger::MaxLineLength - 1, 'x') + "\r\n";
    EXPECT_EQ(expected, zvtest::ReadFileBytes(mPath));
}

TEST_F(LoggerTest, WritesNothingWhileOff)
{
    // SetUp does not call Initialize, so the logger is off, and 1 is the result for a line dropped
    // for that reason.
    EXPECT_EQ(1, zv::Logger::WriteLine(zv::Logger::Info, "nothing"));
    EXPECT_FALSE(zvtest::FileExists(mPath));

    EXPECT_FALSE(zv::Logger::Initialize(mDirectory.Path("missing/zvlog.txt").c_str()));
    EXPECT_EQ(1, zv::Logger::WriteLine(zv::Logger::Info, "still nothing"));
    EXPECT_FALSE(zv::Logger::Initialize(std::string(300, 'a').c_str()));
}

TEST_F(LoggerTest, InitializingAgainStartsANewFile)
{
    ASSERT_TRUE(zv::Logger::Initialize(mPath.c_str()));
    zv::Logger::WriteLine("first");
    gNow = 5000;
    // The second call drops the earlier text and restarts the time base, so the next line shows
    // 5007 - 5000 = 7.
    ASSERT_TRUE(zv::Logger::Initialize(mPath.c_str()));
    gNow = 5007;
    zv::Logger::WriteLine("second");
    EXPECT_EQ(Header + "7 Info    : second\r\n", zvtest::ReadFileBytes(mPath));
}

TEST_F(LoggerTest, ReportsTheErrorWhenTheFileCannotBeOpened)
{
    const std::string directory = mDirectory.Path("sub");
    std::filesystem::create_directory(directory);
    const std::string path = directory + "/zvlog.txt";
    ASSERT_TRUE(zv::Logger::Initialize(path.c_str()));
    // The logger stays on while its directory disappears. The result must then differ from 0, a
    // written line, and from 1, a logger that is off.
    std::filesystem::remove_all(directory);
    EXPECT_NE(0, zv::Logger::WriteLine(zv::Logger::Error, "lost"));
    EXPECT_NE(1, zv::Logger::WriteLine(zv::Logger::Error, "lost"));
}

// Lines longer than the C runtime's file buffer reach the file in more than
// one write each; without one lock per line those of other threads land in
// between.
TEST_F(LoggerTest, LinesFromSeveralThreadsComeOutWhole)
{
    ASSERT_TRUE(zv::Logger::Initialize(mPath.c_str()));
    constexpr int kThreads = 6;
    constexpr int kLines = 40;
    // Each break becomes two bytes in the file. The longest message, "5:39:" and 2040 breaks, has
    // 2045 characters and must fit into MaxLineLength - 1, or the cut would remove breaks that the
    // parser below expects.
    const std::string breaks(2040, '\n');
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &breaks] {
            for (int n = 0; n < kLines; ++n) {
                zv::Logger::WriteLine("%d:%d:%s", t, n, breaks.c_str());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const std::string text = zvtest::ReadFileBytes(mPath);
    ASSERT_EQ(0u, text.find(Header));
    std::string expectedBreaks;
    // One pair more than the message holds, for the line end the logger adds.
    for (size_t i = 0; i < breaks.size() + 1; ++i) {
        expectedBreaks += "\r\n";
    }
    std::vector<int> next(kThreads, 0);
    size_t at = Header.size();
    int lines = 0;
    while (at < text.size()) {
        const std::string prefix = "0 Info    : ";
        ASSERT_EQ(prefix, text.substr(at, prefix.size())) << "line " << lines;
        at += prefix.size();
        // The search starts behind the prefix, whose own colon would otherwise be found first.
        const size_t colon = text.find(':', at);
        const size_t second = text.find(':', colon + 1);
        ASSERT_NE(std::string::npos, second);
        const int t = std::stoi(text.substr(at, colon - at));
        const int n = std::stoi(text.substr(colon + 1, second - colon - 1));
        ASSERT_TRUE(t >= 0 && t < kThreads) << t;
        // Threads may interleave in any order, but the lines of one thread must keep theirs, so
        // each thread has its own counter.
        EXPECT_EQ(next[t]++, n) << "thread " << t;
        at = second + 1;
        ASSERT_EQ(expectedBreaks, text.substr(at, expectedBreaks.size())) << "line " << lines;
        at += expectedBreaks.size();
        ++lines;
    }
    EXPECT_EQ(kThreads * kLines, lines);
}

TEST_F(LoggerTest, AppendsTheClosingLineAtProcessExit)
{
    // Where the death test runs in a new process, that process runs this
    // test again with a fixture of its own; the parent's log path reaches
    // it through the inherited environment.
    if (std::getenv("ZV_TEST_EXIT_LOG") == nullptr) {
        zvtest::SetEnvironmentVariable("ZV_TEST_EXIT_LOG", mPath);
    }
    EXPECT_EXIT(
        {
            const std::string path = std::getenv("ZV_TEST_EXIT_LOG");
            if (path != mPath) {
                // std::exit does not destroy the fixture, so a re-run child removes its own
                // directory here; it is still empty because the log goes to the parent's path.
                // With equal paths the directory is the parent's and must stay for the read after
                // the child has ended.
                std::filesystem::remove(mDirectory.Path());
            }
            zv::Logger::Initialize(path.c_str());
            gNow = 1042;
            zv::Logger::WriteLine("bye");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Header + "42 Info    : bye\r\n" + Footer, zvtest::ReadFileBytes(mPath));
}

}  // namespace
