#include "Base/Logger.h"

#include "Base/Environment.h"
#include "Base/PlatformText.h"
#include "Text/WideFormatter.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <mutex>
#include <thread>

namespace zv {
namespace {

constexpr const char* ProductName = "Zarvec";
constexpr const char* ProductVersion = "0.0.0";

// A lock that is constant-initialised on every target (the engine's mutex
// and the Windows runtime's std::mutex are not), so that the logger can be
// used from any static initialiser. Lines are short; a waiter yields.
class LineLock
{
public:
    constexpr LineLock() = default;
    void lock()
    {
        while (mHeld.exchange(true, std::memory_order_acquire)) {
            std::this_thread::yield();
        }
    }
    void unlock() { mHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> mHeld{false};
};

// The one logger of the process. It is constant-initialised, so it can be
// used from any static initialiser; its destructor writes the closing line.
class LoggerInstance
{
public:
    constexpr LoggerInstance() = default;
    ~LoggerInstance();

    // One line at a time reaches the file, and a new path never shows half
    // written.
    LineLock mMutex;
    char mFilePath[Logger::MaxPathLength] = {};  // guarded by mMutex
    uint64_t mStartTime = 0;                     // guarded by mMutex
    Logger::Clock mClock = nullptr;              // guarded by mMutex

    uint64_t Now() const { return mClock != nullptr ? mClock() : Environment::GetTickCount(); }
};

LoggerInstance gLogger;

// The file is written in binary mode with every line feed expanded to CR LF,
// so that both targets write the bytes that Windows text mode writes.
void WriteText(FILE* file, const char* text)
{
    const char* start = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            std::fwrite(start, 1, static_cast<size_t>(p - start), file);
            std::fwrite("\r\n", 1, 2, file);
            start = p + 1;
        }
    }
    std::fwrite(start, 1, std::strlen(start), file);
}

FILE* OpenForAppending(int* error)
{
    errno = 0;
    FILE* file = gLogger.mFilePath[0] != '\0' ? std::fopen(gLogger.mFilePath, "ab") : nullptr;
    if (file == nullptr && error != nullptr) {
        *error = errno != 0 ? errno : ENOENT;
    }
    return file;
}

int WriteFormattedLine(Logger::Level level, const char* text)
{
    std::lock_guard<LineLock> lock(gLogger.mMutex);
    if (gLogger.mFilePath[0] == '\0') {
        return 1;
    }
    int error = 0;
    FILE* file = OpenForAppending(&error);
    if (file == nullptr) {
        return error;
    }
    char prefix[64];
    std::snprintf(prefix, sizeof(prefix), "%llu %s: ",
                  static_cast<unsigned long long>(gLogger.Now() - gLogger.mStartTime),
                  Logger::GetLevelString(level));
    WriteText(file, prefix);
    WriteText(file, text);
    WriteText(file, "\n");
    return std::fclose(file);
}

bool IsLogging()
{
    std::lock_guard<LineLock> lock(gLogger.mMutex);
    return gLogger.mFilePath[0] != '\0';
}

int WriteNarrow(Logger::Level level, const char* format, va_list args)
{
    if (!IsLogging()) {
        return 1;
    }
    char text[Logger::MaxLineLength];
    std::vsnprintf(text, sizeof(text), format, args);
    return WriteFormattedLine(level, text);
}

int WriteWide(Logger::Level level, const WChar* format, va_list args)
{
    if (!IsLogging()) {
        return 1;
    }
    std::basic_string<WChar> wide;
    detail::WideFormatter::Format(wide, format, args);
    const size_t length = std::min(wide.size(), static_cast<size_t>(Logger::MaxLineLength - 1));
    // A wide line reaches the file in the system code page, like narrow ones.
    char text[Logger::MaxLineLength * 4];
    const size_t bytes = detail::WideToSystemMultiByte(wide.data(), length, text, sizeof(text) - 1);
    text[bytes] = '\0';
    return WriteFormattedLine(level, text);
}

LoggerInstance::~LoggerInstance()
{
    std::lock_guard<LineLock> lock(mMutex);
    FILE* file = OpenForAppending(nullptr);
    if (file != nullptr) {
        WriteText(file, "============== Application Exit ============== \n");
        std::fclose(file);
    }
}

}  // namespace

bool Logger::Initialize(const char* filePath)
{
    std::lock_guard<LineLock> lock(gLogger.mMutex);
    gLogger.mFilePath[0] = '\0';
    if (filePath == nullptr || std::strlen(filePath) >= static_cast<size_t>(MaxPathLength)) {
        return false;
    }
    FILE* file = std::fopen(filePath, "wb");
    if (file == nullptr) {
        return false;
    }
    char line[128];
    WriteText(file, "===============================================================\n");
    std::snprintf(line, sizeof(line), " %s Log    Version:%s\n", ProductName, ProductVersion);
    WriteText(file, line);
    WriteText(file, "---------------------------------------------------------------\n");
    WriteText(file, "BuildConfig : Debug\n");
    WriteText(file, "CharSet     : Unicode\n");
    WriteText(file, "===============================================================\n");
    std::fclose(file);
    std::memcpy(gLogger.mFilePath, filePath, std::strlen(filePath) + 1);
    gLogger.mStartTime = gLogger.Now();
    return true;
}

int Logger::WriteLine(Level level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = WriteNarrow(level, format, args);
    va_end(args);
    return result;
}

int Logger::WriteLine(Level level, const WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    const int result = WriteWide(level, format, args);
    va_end(args);
    return result;
}

void Logger::WriteLine(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteNarrow(Info, format, args);
    va_end(args);
}

void Logger::WriteLine(const WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteWide(Info, format, args);
    va_end(args);
}

const char* Logger::GetLevelString(int level)
{
    switch (level) {
    case Warning:
        return "Warning ";
    case Error:
        return "Error   ";
    default:
        return "Info    ";
    }
}

void Logger::SetClock(Clock clock)
{
    std::lock_guard<LineLock> lock(gLogger.mMutex);
    gLogger.mClock = clock;
}

}  // namespace zv
