/*
 * Checks how exceptions build, copy, throw, limit and log their text. A table with one row per
 * core class holds factories for its constructors, and the message, copy and rethrow tests all
 * walk it, so a class added there is covered by the three at once. The other tests work on single
 * exceptions: source position and trace, the fixed room for the message, conversion of wide text,
 * and the printf-like formatter. The log tests change a path that the whole process shares, so it
 * has to be cleared after each of them.
 */
#include "Base/Exception.h"
#include "Text/GenericString.h"
#include "Base/InternalResource.h"
#include "BuiltInText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace {

using ExceptionPtr = std::unique_ptr<zv::Exception>;

// One row per core class: how to build it three ways, the UTF-8 form of
// the built-in text lines that start its message.
struct ExceptionCase
{
    const char* name;
    // Factories instead of objects, because the tests need a fresh exception of the concrete
    // class, held through a base pointer.
    std::function<ExceptionPtr()> makeDefault;
    std::function<ExceptionPtr()> makeNarrow;  // format "value %d %s", 42, "narrow"
    std::function<ExceptionPtr()> makeWide;    // format "value %d %s", 42, "wide"
    // A reference is enough: the object that typeid yields lives until the program ends.
    const std::type_info& type;
    std::string captionUtf8;  // the built-in lines, each ending in a line feed
};

// Builds the row for T, which needs a default constructor and both format constructors. The
// lambdas capture nothing, so a row stays valid after this call returns.
template<typename T>
ExceptionCase Case(const char* name, std::string captionUtf8)
{
    return {name,
            [] { return ExceptionPtr(new T()); },
            [] { return ExceptionPtr(new T("value %d %s", 42, "narrow")); },
            [] { return ExceptionPtr(new T(ZV_W("value %d %s"), 42, ZV_W("wide"))); },
            typeid(T),
            std::move(captionUtf8)};
}

// Adds the line feed that closes each message line, so captions can be joined by plain
// concatenation.
std::string Caption(const char* utf8)
{
    return zvtest::ExpectedBuiltInText(utf8) + "\n";
}

// EndOfStream is the one row that opens with two built-in lines: the general I/O text, then its
// own.
std::vector<ExceptionCase> CoreCases()
{
    return {
        Case<zv::VerifyException>("Verify", Caption(u8"前提条件の検証エラーです。")),
        Case<zv::ArgumentException>("Argument", Caption(u8"引数に無効な値が渡されました。")),
        Case<zv::InvalidOperationException>(
            "InvalidOperation", Caption(u8"オブジェクトの状態に対して無効な呼び出しが行われました。")),
        Case<zv::NotImplementedException>("NotImplemented", Caption(u8"未実装の機能を呼び出しました。")),
        Case<zv::OutOfMemoryException>("OutOfMemory", Caption(u8"十分なメモリ領域がありません。")),
        Case<zv::OutOfRangeException>("OutOfRange", Caption(u8"値が有効な範囲にありません。")),
        Case<zv::KeyNotFoundException>("KeyNotFound", Caption(u8"指定されたキーは存在しませんでした。")),
        Case<zv::OverflowException>("Overflow", Caption(u8"数値演算によるオーバーフローが発生しました。")),
        Case<zv::IOException>("IO", Caption(u8"I/Oエラーが発生しました。")),
        Case<zv::FileNotFoundException>("FileNotFound", Caption(u8"指定されたファイルが見つかりません。")),
        Case<zv::DirectoryNotFoundException>("DirectoryNotFound",
                                             Caption(u8"指定されたディレクトリが見つかりません。")),
        Case<zv::InvalidFormatException>(
            "InvalidFormat", Caption(u8"入力データの形式が不正、あるいはサポートされていません。")),
        Case<zv::EndOfStreamException>("EndOfStream",
                                       Caption(u8"I/Oエラーが発生しました。") +
                                           Caption(u8"ストリームの末尾を越えてアクセスしようとしました。")),
        Case<zv::EncodingException>(
            "Encoding", Caption(u8"マッピングできない文字または不正シーケンスが見つかりました。")),
        Case<zv::RuntimeException>("Runtime",
                                   Caption(u8"ランタイム機能の呼び出しで予期しないエラーが発生しました。")),
    };
}

TEST(Exception, EachClassBuildsItsMessageFromItsBuiltInText)
{
    for (const ExceptionCase& c : CoreCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.captionUtf8, c.makeDefault()->GetMessage());
        EXPECT_EQ(c.captionUtf8 + "value 42 narrow\n", c.makeNarrow()->GetMessage());
        EXPECT_EQ(c.captionUtf8 + "value 42 wide\n", c.makeWide()->GetMessage());
    }
}

TEST(Exception, CopyKeepsClassMessagePositionAndTrace)
{
    for (const ExceptionCase& c : CoreCases()) {
        SCOPED_TRACE(c.name);
        ExceptionPtr original = c.makeNarrow();
        original->SetSourcePosition("dir/Source.cpp", 321);
        ExceptionPtr copy(original->Copy());
        // Through a reference to a polymorphic object typeid reports the dynamic class, so a copy
        // sliced down to the base would fail the next check.
        const zv::Exception& copied = *copy;
        EXPECT_EQ(c.type, typeid(copied));
        EXPECT_STREQ(original->GetMessage(), copy->GetMessage());
        EXPECT_STREQ("dir/Source.cpp", copy->GetSourceFilePath());
        EXPECT_EQ(321, copy->GetSourceFileLine());
        EXPECT_STREQ(original->what(), copy->what());
        ASSERT_EQ(original->GetStackBufferSize(), copy->GetStackBufferSize());
        // The second bound stops the comparison at MaxStackFrames, whatever size is reported.
        for (int i = 0; i < copy->GetStackBufferSize() && i < zv::Exception::MaxStackFrames; ++i) {
            EXPECT_EQ(original->GetStackBuffer()[i], copy->GetStackBuffer()[i]);
        }
    }
}

TEST(Exception, RethrowRaisesTheMostDerivedClass)
{
    for (const ExceptionCase& c : CoreCases()) {
        SCOPED_TRACE(c.name);
        ExceptionPtr stored = c.makeDefault();
        try {
            // A plain throw of *this inside a base class method would raise the base class.
            // Catching by reference and comparing typeid brings such slicing to light.
            stored->Rethrow();
        } catch (const zv::Exception& raised) {
            EXPECT_EQ(c.type, typeid(raised));
            EXPECT_STREQ(stored->GetMessage(), raised.GetMessage());
        }
    }
}

// The throw stands exactly three lines below this one. Inserting or removing a line between them
// breaks the position check.
const int ThrowLine = __LINE__ + 3;
[[noreturn]] void ThrowArgument(int count)
{
    ZV_THROW(zv::ArgumentException("count %d", count));
}

TEST(Exception, ThrowMacroPositionsAndKeepsTheClass)
{
    try {
        ThrowArgument(7);
        FAIL() << "nothing thrown";
    } catch (const zv::Exception& e) {
        EXPECT_EQ(typeid(zv::ArgumentException), typeid(e));
        EXPECT_EQ(ThrowLine, e.GetSourceFileLine());
        // Only the file name is matched, because the directory in front of it depends on how the
        // build names its sources.
        EXPECT_NE(nullptr, std::strstr(e.GetSourceFilePath(), "ExceptionTests.cpp"));
        EXPECT_EQ(Caption(u8"引数に無効な値が渡されました。") + "count 7\n", e.GetMessage());
    }
}

TEST(Exception, ThrowMacroEvaluatesItsExpressionOnceAndFirst)
{
    int evaluations = 0;
    // Counts its calls, so a macro that expanded its argument twice would show up as 2. It also
    // reads errno only when it is evaluated, which ties the text of the message to the moment the
    // macro runs it.
    auto make = [&evaluations] {
        ++evaluations;
        return zv::IOException("error %d", errno);
    };
    errno = 1234;
    // The offset of 2 points at the throw below and must follow any change to the lines between.
    const int throwLine = __LINE__ + 2;
    try {
        ZV_THROW(make());
        FAIL() << "nothing thrown";
    } catch (const zv::IOException& e) {
        EXPECT_EQ(1, evaluations);
        // The code the caller left is the one read, whatever the throw
        // itself allocates.
        EXPECT_NE(nullptr, std::strstr(e.GetMessage(), "error 1234\n"));
        EXPECT_EQ(throwLine, e.GetSourceFileLine());
    }
    // A stored exception thrown again is copied, not moved from.
    const zv::KeyNotFoundException stored("kept");
    try {
        ZV_THROW(stored);
    } catch (const zv::KeyNotFoundException& e) {
        EXPECT_STREQ(stored.GetMessage(), e.GetMessage());
    }
    EXPECT_NE(nullptr, std::strstr(stored.GetMessage(), "kept\n"));
}

TEST(Exception, SetSourcePositionKeepsAnExistingTrace)
{
    zv::ArgumentException e;
    // The trace already exists after construction, before anything is thrown. Setting a position
    // must not replace it with one taken at this later place.
    std::string trace = e.what();
    ASSERT_FALSE(trace.empty());
    e.SetSourcePosition("File.cpp", 12);
    EXPECT_EQ(trace, e.what());
}

TEST(Exception, MessageStopsGrowingWhenFull)
{
    zv::ArgumentException e;
    // The constructor has already stored the built-in line, so 3000 more characters overrun
    // whatever room is left.
    std::string longLine(3000, 'a');
    e.AppendMessage(longLine.c_str());
    std::string full = e.GetMessage();
    // The limit counts the terminator, so the longest message is one character shorter. The
    // closing line feed takes the last usable place, and the text is cut early enough to keep it.
    ASSERT_EQ(static_cast<size_t>(zv::Exception::MaxMessageLength - 1), full.size());
    EXPECT_EQ('\n', full.back());

    // Once full, the room left would be negative: nothing may be written.
    e.AppendMessage("more");
    e.AppendMessage(ZV_W("wide"));
    e.SetMessage("caption", "text %d", 1);
    EXPECT_EQ(full, e.GetMessage());
}

TEST(Exception, LineThatExactlyFillsTheRoomKeepsItsLineFeed)
{
    zv::Exception e;
    // This is the longest text that fits uncut: one place goes to the line feed and one to the
    // terminator. Afterwards not even a single character can be added, so the "x" below changes
    // nothing.
    std::string line(zv::Exception::MaxMessageLength - 2, 'b');
    e.AppendMessage(line.c_str(), line.size());
    EXPECT_EQ(line + "\n", e.GetMessage());
    e.AppendMessage("x");
    EXPECT_EQ(line + "\n", e.GetMessage());
}

TEST(Exception, WideLinesKeepTheirTextInTheSystemCodePage)
{
    // U+00E9 exists in every code page the engine runs under (1252, 932's
    // full-width forms aside, UTF-8); compare with the string value's own
    // conversion, which uses the system code page too.
    const zv::WChar wide[] = {'c', 'a', 'f', 0x00E9, 0};
    const zv::String narrow = zv::StringW(wide).ToStringA();
    zv::Exception e;
    e.AppendMessage(wide);
    EXPECT_EQ(std::string(narrow.c_str()) + "\n", e.GetMessage());

    // A character the code page lacks becomes '?', the rest stays.
    const zv::WChar unmappable[] = {'a', 0xD83D, 0xDE00, 'b', 0};
    zv::Exception f;
    f.AppendMessage(unmappable);
    // The pair 0xD83D 0xDE00 is one character outside the 16-bit range. UTF-8 can hold it while
    // other code pages substitute it, so only the two ends of the message are compared.
    const std::string message = f.GetMessage();
    EXPECT_EQ('a', message.front());
    EXPECT_EQ("b\n", message.substr(message.size() - 2));
}

// Wide text goes to the system code page through converters that each
// thread keeps: threads converting at once, failures among them, still get
// every line whole, and a line the room cannot hold is cut between
// characters.
TEST(Exception, WideLinesConvertAlikeOnManyThreadsAndAfterFailures)
{
    const zv::WChar wide[] = {'c', 'a', 'f', 0x00E9, ' ', 'n', 'o', ' ', '1', 0};
    const std::string expected = std::string(zv::StringW(wide).ToStringA().c_str()) + "\n";
    // Both surrogates stand alone, a low one with no high one before it and a high one at the end.
    // Neither is a valid character, so each becomes '?' and the line reads "x?y?".
    const zv::WChar broken[] = {'x', 0xDC00, 'y', 0xD800, 0};
    // The threads only count mismatches; the one assertion runs after the join, on the main
    // thread.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                // The failing conversion comes right before the good one on the same thread, so
                // anything it left behind in that thread's converter would spoil the good line.
                zv::Exception bad;
                bad.AppendMessage(broken);
                zv::Exception good;
                good.AppendMessage(wide);
                if (expected != good.GetMessage() || std::string("x?y?\n") != bad.GetMessage()) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(0, wrong.load());

    // The last character that fits ends the line, in any code page.
    std::basic_string<zv::WChar> longLine(zv::Exception::MaxMessageLength, zv::WChar(0x00E9));
    zv::Exception e;
    e.AppendMessage(longLine.c_str());
    const std::string cut = e.GetMessage();
    // These are the bytes that one U+00E9 takes in the code page, for example one in 1252 and two
    // in UTF-8. Without its line feed, the cut line must be a whole number of them and must begin
    // and end with a complete one.
    const std::string one = zv::StringW(ZV_W("\u00e9")).ToStringA().c_str();
    ASSERT_FALSE(one.empty());
    ASSERT_EQ('\n', cut.back());
    EXPECT_EQ(0u, (cut.size() - 1) % one.size());
    EXPECT_EQ(0, cut.compare(0, one.size(), one));
    EXPECT_EQ(0, cut.compare(cut.size() - 1 - one.size(), one.size(), one));
}

TEST(Exception, AppendMessageTakesTheGivenLength)
{
    zv::Exception e;
    e.AppendMessage("abcdef", 3);
    // The length counts wide characters, not bytes: 2 keeps "uv", where a byte count would keep
    // only "u".
    e.AppendMessage(ZV_W("uvwxyz"), 2);
    EXPECT_STREQ("abc\nuv\n", e.GetMessage());
}

TEST(Exception, LongFormattedTextIsCut)
{
    // Longer than the whole room, so the cut happens however long the caption in front of it is.
    std::string longText(5000, 'c');
    zv::ArgumentException e("%s", longText.c_str());
    EXPECT_EQ(static_cast<size_t>(zv::Exception::MaxMessageLength - 1), std::strlen(e.GetMessage()));
}

TEST(Exception, FormattedLineIsCutToTheRoomLeft)
{
    zv::Exception e;
    const std::string first(1000, 'a');
    e.AppendMessage(first.c_str());
    // A hundred characters are more than the 1022 - 1001 - 4 = 17 that remain after the first line
    // and the caption.
    const std::string longText(100, 'c');
    e.SetMessage("cap", "%s", longText.c_str());
    // 1022 characters of room in all: 1001 taken, "cap" and its line feed,
    // then what is left of the formatted text.
    EXPECT_EQ(first + "\ncap\n" + std::string(17, 'c') + "\n", e.GetMessage());
}

TEST(Exception, WideFormatsFollowOneRuleOnEveryTarget)
{
    struct Row
    {
        const char* name;
        std::string message;
        const char* expected;
    };
    // Each result starts with the caption line "c", followed by the formatted text and its line
    // feed. The message is copied into a string because the exception ends with the call.
    auto format = [](const zv::WChar* f, auto... args) {
        zv::Exception e;
        e.SetMessage("c", f, args...);
        return std::string(e.GetMessage());
    };
    // Its address goes to %n below. Still finding -1 at the end shows that nothing was written
    // through the argument.
    int nWritten = -1;
    // In these wide formats %s and %ls take wide text, while %hs, %S and %C take narrow. Precision
    // cuts before width pads, so %-4.2s turns "xyz" into "xy" and then into "xy" with two blanks.
    // An unknown conversion such as %y uses up no argument, but a refused one that is known still
    // does: the oversized %*s skips both 200000 and "x", which is why the last %d prints 2.
    const Row rows[] = {
        {"wide strings", format(ZV_W("%s|%ls"), ZV_W("ab"), ZV_W("cd")), "c\nab|cd\n"},
        {"narrow string", format(ZV_W("%hs"), "narrow"), "c\nnarrow\n"},
        {"width and precision", format(ZV_W("[%5s][%-4.2s]"), ZV_W("ab"), ZV_W("xyz")), "c\n[   ab][xy  ]\n"},
        {"numbers", format(ZV_W("%d %u %x %05.1f %lld"), -3, 7u, 255u, 2.75, 1234567890123LL),
         "c\n-3 7 ff 002.8 1234567890123\n"},
        {"characters and percent", format(ZV_W("%c%c 100%%"), ZV_W('o'), ZV_W('k')), "c\nok 100%\n"},
        {"star width", format(ZV_W("[%*d]"), 4, 9), "c\n[   9]\n"},
        {"null string", format(ZV_W("%s"), static_cast<const zv::WChar*>(nullptr)), "c\n(null)\n"},
        {"capital and sized text", format(ZV_W("%S|%hc|%lS|%wc|%C"), "ab", 'c', ZV_W("de"), ZV_W('f'), 'g'),
         "c\nab|c|de|f|g\n"},
        {"Windows integer sizes", format(ZV_W("%I64d %I32u %Iu"), -5000000000LL, 7u, size_t{9}),
         "c\n-5000000000 7 9\n"},
        // What cannot be applied stays as written, and the arguments after
        // it still line up.
        {"unknown conversion", format(ZV_W("%y %d"), 5), "c\n%y 5\n"},
        {"writing through an argument", format(ZV_W("%n%d"), &nWritten, 6), "c\n%n6\n"},
        {"oversized width", format(ZV_W("[%999999d|%*s|%d]"), 1, 200000, ZV_W("x"), 2), "c\n[%999999d|%*s|2]\n"},
        {"format ending inside a conversion", format(ZV_W("100%")), "c\n100%\n"},
        {"null format", format(static_cast<const zv::WChar*>(nullptr)), "c\n\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.expected, row.message);
    }
    EXPECT_EQ(-1, nWritten);
}

TEST(Exception, Win32AndComExceptionsKeepTheirCodeAndAnEmptyMessage)
{
    // The message holds only text the caller supplies, so it stays empty here; the description of
    // the code is read through GetSystemText.
    zv::Win32Exception win32(2);
    EXPECT_STREQ("", win32.GetMessage());
    EXPECT_EQ(2u, win32.GetErrorCode());
    EXPECT_STRNE("", win32.GetSystemText());
    EXPECT_STRNE("", win32.what());

    // The top bit is set, so the code is written as unsigned and cast to the signed type that
    // GetResult returns.
    zv::COMException com(static_cast<int32_t>(0x80004005u));
    EXPECT_STREQ("", com.GetMessage());
    EXPECT_EQ(static_cast<int32_t>(0x80004005u), com.GetResult());
    EXPECT_STRNE("", com.what());

    std::unique_ptr<zv::Exception> copy(win32.Copy());
    const zv::Exception& copied = *copy;
    // This has to stop the test on failure, because the static_cast below does not check the class
    // itself.
    ASSERT_EQ(typeid(zv::Win32Exception), typeid(copied));
    EXPECT_STREQ(win32.GetSystemText(), static_cast<zv::Win32Exception&>(*copy).GetSystemText());
}

// The log path is static state of the exception class. Left set, it would make exceptions built by
// later tests go on writing to the file.
class ExceptionLogFile : public ::testing::Test
{
protected:
    // Runs even when a fatal assertion has ended the test body early, which a reset at the end of
    // the body would not.
    void TearDown() override { zv::Exception::SetLogFilePath(""); }

    std::string mPath = ::testing::TempDir() + "zv_exception_log.txt";
};

// Returns the whole content, read in blocks until fread delivers nothing. A file that cannot be
// opened gives an empty string, so the caller cannot tell a missing file from an empty one.
std::string ReadFile(const std::string& path)
{
    std::string content;
    // Text mode on both sides, as the log is written.
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) {
        return content;
    }
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        content.append(buffer, count);
    }
    std::fclose(file);
    return content;
}

TEST_F(ExceptionLogFile, EachNewExceptionAppendsItsTrace)
{
    ASSERT_TRUE(zv::Exception::SetLogFilePath(mPath.c_str()));
    // Entries left over from an earlier run must be gone once the path is set, or the searches
    // below could find them.
    EXPECT_EQ("", ReadFile(mPath));

    zv::InvalidOperationException first;
    zv::ArgumentException second;
    const std::string content = ReadFile(mPath);
    // Each entry: the time line of ctime, an empty line, the trace and an
    // empty line. The second must not erase the first.
    const size_t firstAt = content.find(std::string("\n\n") + first.what() + "\n\n");
    // Searching for the first entry from the front and for the second from the back keeps them
    // apart even if both traces read the same. Equal positions would then mean that only one entry
    // was kept.
    const size_t secondAt = content.rfind(std::string("\n\n") + second.what() + "\n\n");
    EXPECT_NE(std::string::npos, firstAt);
    EXPECT_NE(std::string::npos, secondAt);
    EXPECT_NE(firstAt, secondAt);

    zv::Exception::SetLogFilePath("");
    std::remove(mPath.c_str());
    // With the log off, building an exception must not bring the removed file back, so opening it
    // has to fail.
    zv::ArgumentException later;
    EXPECT_EQ(nullptr, std::fopen(mPath.c_str(), "rb"));
}

TEST_F(ExceptionLogFile, UnwritablePathTurnsTheLogOff)
{
    std::string path = ::testing::TempDir() + "no_such_directory/log.txt";
    EXPECT_FALSE(zv::Exception::SetLogFilePath(path.c_str()));
    // A path this long must be refused, not shortened and opened under another name.
    std::string tooLong(400, 'p');
    EXPECT_FALSE(zv::Exception::SetLogFilePath(tooLong.c_str()));
}

}  // namespace
