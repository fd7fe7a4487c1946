#include "Base/Exception.h"

#include "Base/BackTrace.h"
#include "Base/InternalResource.h"
#include "Base/PlatformText.h"
#include "Text/WideFormatter.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace zv {
namespace {

// The exception log: a path that every new exception writes its trace to.
// Never destroyed, so that exceptions built during static destruction still
// find it.
struct ExceptionLog
{
    Mutex lock;
    char path[Exception::MaxPathLength] = {};  // guarded by lock
    // Whether a path is set, so that a new exception asks without the lock.
    std::atomic<bool> enabled{false};

    static ExceptionLog& Get()
    {
        static ExceptionLog* log = new ExceptionLog();
        return *log;
    }

    void Write(const char* symbolText)
    {
        MutexScopedLock scoped(lock);
        if (path[0] == '\0') {
            return;
        }
        // Appending keeps the traces of earlier exceptions; setting the
        // path is what empties the file.
        FILE* file = std::fopen(path, "a");
        if (file == nullptr) {
            return;
        }
        std::time_t now = std::time(nullptr);
        // ctime shares one buffer; the log lock serialises its callers.
        const char* timeText = std::ctime(&now);
        std::fprintf(file, "%s\n%s\n\n", timeText != nullptr ? timeText : "", symbolText);
        std::fclose(file);
    }
};

// Serialises the first reading of traces, so that an exception read from
// two threads is written once.
Mutex& SymboliseLock()
{
    static Mutex* lock = new Mutex();
    return *lock;
}

// Copies as much of the tail of `text` as fits, so that the file name of a
// long path survives.
void CopyPathTail(char* out, const char* text)
{
    if (text == nullptr) {
        out[0] = '\0';
        return;
    }
    size_t length = std::strlen(text);
    size_t kept = std::min(length, static_cast<size_t>(Exception::MaxPathLength - 1));
    std::memcpy(out, text + (length - kept), kept);
    out[kept] = '\0';
}

}  // namespace

// The buffers are large and mostly unused: only their texts are cleared and
// copied, so that building and throwing costs what the texts hold.
Exception::Exception() : mSourceFileLine(0), mStackBufferSize(0)
{
    mSourceFilePath[0] = '\0';
    mMessage[0] = '\0';
    // The trace text is written in full when first read.
    mSymbolText[0] = '\0';
    mStackBufferSize = BackTrace::GetInstance().Backtrace(mStackBuffer, MaxStackFrames);
    const int captured = std::max(0, std::min(mStackBufferSize, static_cast<int>(MaxStackFrames)));
    std::memset(mStackBuffer + captured, 0, sizeof(void*) * static_cast<size_t>(MaxStackFrames - captured));
    ExceptionLog& log = ExceptionLog::Get();
    if (log.enabled.load(std::memory_order_acquire)) {
        Symbolise();
        log.Write(mSymbolText);
    }
}

Exception::Exception(const Exception& other)
    : std::exception(other), mSourceFileLine(other.mSourceFileLine), mStackBufferSize(other.mStackBufferSize)
{
    CopyFrom(other);
}

Exception& Exception::operator=(const Exception& other)
{
    if (this != &other) {
        std::exception::operator=(other);
        mSourceFileLine = other.mSourceFileLine;
        mStackBufferSize = other.mStackBufferSize;
        CopyFrom(other);
    }
    return *this;
}

void Exception::CopyFrom(const Exception& other)
{
    std::memcpy(mStackBuffer, other.mStackBuffer, sizeof(mStackBuffer));
    std::strcpy(mSourceFilePath, other.mSourceFilePath);
    std::strcpy(mMessage, other.mMessage);
    // The flag is read first: text written by another thread's first read
    // is complete once the flag shows it.
    const bool symbolised = other.mSymbolised.Get();
    std::strcpy(mSymbolText, symbolised ? other.mSymbolText : "");
    mSymbolised.Set(symbolised);
}

bool Exception::HasTrace() const
{
    return mStackBufferSize > 0 && mStackBuffer[0] != nullptr;
}

void Exception::Symbolise() const
{
    if (mSymbolised.Get()) {
        return;
    }
    MutexScopedLock scoped(SymboliseLock());
    if (mSymbolised.Get()) {
        return;
    }
    BackTrace::GetInstance().AddressToFullSymbolString(
        mStackBuffer, std::min(mStackBufferSize, static_cast<int>(MaxStackFrames)), mSymbolText, MaxSymbolTextLength);
    mSymbolised.Set(true);
}

const char* Exception::what() const noexcept
{
    Symbolise();
    return mSymbolText;
}

const char* Exception::GetMessage() const
{
    return mMessage;
}

Exception* Exception::Copy() const
{
    return new Exception(*this);
}

void Exception::Rethrow() const
{
    throw *this;
}

Exception& Exception::SetSourcePosition(const char* filePath, int line)
{
    // Without a captured address the trace would be empty: the position
    // stands in for it.
    if (!HasTrace() && (!mSymbolised.Get() || mSymbolText[0] == '\0')) {
        std::snprintf(mSymbolText, MaxSymbolTextLength, "File:%s Line:%d", filePath != nullptr ? filePath : "",
                      line);
        mSymbolised.Set(true);
    }
    CopyPathTail(mSourceFilePath, filePath);
    mSourceFileLine = line;
    return *this;
}

void Exception::AppendMessage(const char* text)
{
    AppendMessage(text, text != nullptr ? std::strlen(text) : 0);
}

void Exception::AppendMessage(const char* text, size_t length)
{
    size_t used = std::strlen(mMessage);
    // One place stays for the line feed and one for the NUL; a message that
    // already fills them takes nothing more.
    if (used + 2 > static_cast<size_t>(MaxMessageLength)) {
        return;
    }
    size_t room = MaxMessageLength - 2 - used;
    size_t count = text != nullptr ? std::min(room, length) : 0;
    std::memcpy(mMessage + used, text, count);
    mMessage[used + count] = '\n';
    mMessage[used + count + 1] = '\0';
}

void Exception::AppendMessage(const WChar* text)
{
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != 0) {
            ++length;
        }
    }
    AppendMessage(text, length);
}

void Exception::AppendMessage(const WChar* text, size_t length)
{
    size_t used = std::strlen(mMessage);
    if (used + 2 > static_cast<size_t>(MaxMessageLength)) {
        return;
    }
    size_t room = MaxMessageLength - 2 - used;
    size_t count = text != nullptr ? detail::WideToSystemMultiByte(text, length, mMessage + used, room) : 0;
    mMessage[used + count] = '\n';
    mMessage[used + count + 1] = '\0';
}

void Exception::SetMessage(const char* caption, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    SetMessageV(caption, format, args);
    va_end(args);
}

void Exception::SetMessageV(const char* caption, const char* format, va_list args)
{
    AppendMessage(caption);
    // Formatted straight into the message: the room left is never more than
    // a separate buffer of the message's size would hold, so the line is
    // cut where it would have been.
    size_t used = std::strlen(mMessage);
    if (used + 2 > static_cast<size_t>(MaxMessageLength)) {
        return;
    }
    size_t room = MaxMessageLength - 2 - used;
    int written = std::vsnprintf(mMessage + used, room + 1, format != nullptr ? format : "", args);
    size_t count = written < 0 ? 0 : std::min(room, static_cast<size_t>(written));
    mMessage[used + count] = '\n';
    mMessage[used + count + 1] = '\0';
}

void Exception::SetMessage(const char* caption, const WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    SetMessageV(caption, format, args);
    va_end(args);
}

void Exception::SetMessageV(const char* caption, const WChar* format, va_list args)
{
    AppendMessage(caption);
    // A conversion that cannot be applied stays in the message as written.
    std::basic_string<WChar> text;
    detail::WideFormatter::Format(text, format, args);
    AppendMessage(text.c_str(), text.size());
}

bool Exception::SetLogFilePath(const char* filePath)
{
    ExceptionLog& log = ExceptionLog::Get();
    MutexScopedLock scoped(log.lock);
    std::memset(log.path, 0, sizeof(log.path));
    log.enabled.store(false, std::memory_order_release);
    if (filePath == nullptr || filePath[0] == '\0') {
        return false;
    }
    // A path that does not fit would name another file: leave the log off.
    if (std::strlen(filePath) >= sizeof(log.path)) {
        return false;
    }
    std::strcpy(log.path, filePath);
    FILE* file = std::fopen(log.path, "w");
    // The path stays set even when the file cannot be made now: a later
    // exception tries again, as before.
    log.enabled.store(true, std::memory_order_release);
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

// The core classes differ only in their key and base.
#define ZV_DEFINE_CORE_EXCEPTION(ClassName, BaseName, Key)                       \
    ClassName::ClassName()                                                       \
    {                                                                            \
        AppendMessage(InternalResource::GetString(InternalResource::Key, ""));   \
    }                                                                            \
    ClassName::ClassName(const char* format, ...)                                \
    {                                                                            \
        va_list args;                                                            \
        va_start(args, format);                                                  \
        SetMessageV(InternalResource::GetString(InternalResource::Key, ""), format, args); \
        va_end(args);                                                            \
    }                                                                            \
    ClassName::ClassName(const WChar* format, ...)                               \
    {                                                                            \
        va_list args;                                                            \
        va_start(args, format);                                                  \
        SetMessageV(InternalResource::GetString(InternalResource::Key, ""), format, args); \
        va_end(args);                                                            \
    }

ZV_DEFINE_CORE_EXCEPTION(VerifyException, Exception, VerifyError)
ZV_DEFINE_CORE_EXCEPTION(ArgumentException, Exception, ArgumentError)
ZV_DEFINE_CORE_EXCEPTION(InvalidOperationException, Exception, InvalidOperationError)
ZV_DEFINE_CORE_EXCEPTION(NotImplementedException, Exception, NotImplementedError)
ZV_DEFINE_CORE_EXCEPTION(OutOfMemoryException, Exception, OutOfMemoryError)
ZV_DEFINE_CORE_EXCEPTION(OutOfRangeException, Exception, OutOfRangeError)
ZV_DEFINE_CORE_EXCEPTION(KeyNotFoundException, Exception, KeyNotFoundError)
ZV_DEFINE_CORE_EXCEPTION(OverflowException, Exception, OverflowError)
ZV_DEFINE_CORE_EXCEPTION(IOException, Exception, IOError)
ZV_DEFINE_CORE_EXCEPTION(FileNotFoundException, Exception, FileNotFoundError)
ZV_DEFINE_CORE_EXCEPTION(DirectoryNotFoundException, Exception, DirectoryNotFoundError)
ZV_DEFINE_CORE_EXCEPTION(InvalidFormatException, Exception, InvalidFormatError)
ZV_DEFINE_CORE_EXCEPTION(EndOfStreamException, IOException, EndOfStreamError)
ZV_DEFINE_CORE_EXCEPTION(EncodingException, Exception, EncodingError)
ZV_DEFINE_CORE_EXCEPTION(RuntimeException, Exception, SystemError)

#undef ZV_DEFINE_CORE_EXCEPTION

Win32Exception::Win32Exception(uint32_t errorCode) : mErrorCode(errorCode), mSystemText()
{
    detail::GetSystemErrorText(errorCode, mSystemText, sizeof(mSystemText));
}

COMException::COMException(int32_t result) : mResult(result) {}

}  // namespace zv
