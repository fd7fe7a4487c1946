#pragma once

#include "Base/Common.h"

#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cxxabi.h>
#include <exception>
#include <new>
#include <typeinfo>
#include <type_traits>

// windows.h maps GetMessage to GetMessageA/GetMessageW by macro. The
// exception keeps its own accessor name; GetMessageA and GetMessageW below
// let Win32 files that include windows.h after this header reach it too.
#undef GetMessage

// Lets the compiler check narrow format strings against their arguments.
// gnu_printf keeps mingw's checks to the C99 conversions the engine's own
// formatting takes; clang knows only the plain form.
#if defined(__clang__)
#define ZV_PRINTF_FORMAT(formatIndex, firstArgument) __attribute__((format(printf, formatIndex, firstArgument)))
#else
#define ZV_PRINTF_FORMAT(formatIndex, firstArgument) \
    __attribute__((format(gnu_printf, formatIndex, firstArgument)))
#endif

namespace zv {

// Base of every failure inside the engine. It carries the source position of
// the throw site, the stack addresses captured at construction with their
// symbolised text (written when first read), and a message of lines: the class's built-in text first,
// then the caller's formatted text. Raise it with ZV_THROW.
class Exception : public std::exception
{
public:
    static constexpr int MaxPathLength = 260;
    static constexpr int MaxStackFrames = 32;
    static constexpr int MaxSymbolTextLength = 2048;
    static constexpr int MaxMessageLength = 1024;

    Exception();
    Exception(const Exception& other);
    Exception& operator=(const Exception& other);
    ~Exception() override = default;

    // The symbolised back trace, turned into text on the first call.
    const char* what() const noexcept override;
    virtual const char* GetMessage() const;
    // A heap copy of the most derived class; the caller owns it.
    virtual Exception* Copy() const;
    // Throws a copy of this object as its most derived class, so that an
    // exception stored on one thread is raised again unchanged on another.
    [[noreturn]] virtual void Rethrow() const;

    // Writes "File:%s Line:%d" as the trace when nothing could be captured.
    Exception& SetSourcePosition(const char* filePath, int line);
    const char* GetSourceFilePath() const { return mSourceFilePath; }
    int GetSourceFileLine() const { return mSourceFileLine; }
    void* const* GetStackBuffer() const { return mStackBuffer; }
    int GetStackBufferSize() const { return mStackBufferSize; }

    // Each call appends one line, cut to the room left; a full message takes
    // nothing more. Wide text is converted to the system code page.
    void AppendMessage(const char* text);
    void AppendMessage(const char* text, size_t length);
    void AppendMessage(const WChar* text);
    void AppendMessage(const WChar* text, size_t length);

    // Appends the caption as one line and the formatted text as a second.
    // In wide formats %s and %ls take wide strings, %hs narrow ones.
    void SetMessage(const char* caption, const char* format, ...) ZV_PRINTF_FORMAT(3, 4);
    void SetMessageV(const char* caption, const char* format, va_list args);
    void SetMessage(const char* caption, const WChar* format, ...);
    void SetMessageV(const char* caption, const WChar* format, va_list args);

    // Every exception constructed afterwards writes its trace to this file.
    // Returns whether the file can be written; an empty path turns it off.
    static bool SetLogFilePath(const char* filePath);

    const char* GetMessageA() const { return GetMessage(); }
    const char* GetMessageW() const { return GetMessage(); }

private:
    // Whether the trace text is written; a copy takes the state with the text.
    class SymbolisedFlag
    {
    public:
        SymbolisedFlag() = default;
        SymbolisedFlag(const SymbolisedFlag& other) : mValue(other.Get()) {}
        SymbolisedFlag& operator=(const SymbolisedFlag& other)
        {
            Set(other.Get());
            return *this;
        }
        bool Get() const { return mValue.load(std::memory_order_acquire); }
        void Set(bool value) { mValue.store(value, std::memory_order_release); }

    private:
        std::atomic<bool> mValue{false};
    };

    bool HasTrace() const;
    void Symbolise() const;
    void CopyFrom(const Exception& other);

    char mSourceFilePath[MaxPathLength];
    int mSourceFileLine;
    void* mStackBuffer[MaxStackFrames];
    int mStackBufferSize;
    // Symbolising costs far more than capturing, and most exceptions are
    // caught without their trace being read: it is written when first read.
    mutable char mSymbolText[MaxSymbolTextLength];
    mutable SymbolisedFlag mSymbolised;
    char mMessage[MaxMessageLength];
};

}  // namespace zv

// The per-class operations that keep the most derived class when an
// exception is copied or raised again. Every exception class names itself
// here, including the subclasses that live with their subsystems.
#define ZV_EXCEPTION_COPY_OPERATIONS(ClassName)                        \
    ClassName* Copy() const override { return new ClassName(*this); } \
    [[noreturn]] void Rethrow() const override { throw *this; }

// A class of the core family: its default constructor appends the built-in
// text of its key, the format constructors add the formatted text as a
// second line.
#define ZV_DECLARE_CORE_EXCEPTION(ClassName, BaseName)         \
    class ClassName : public BaseName                           \
    {                                                           \
    public:                                                     \
        ClassName();                                            \
        explicit ClassName(const char* format, ...)             \
            ZV_PRINTF_FORMAT(2, 3);                             \
        explicit ClassName(const ::zv::WChar* format, ...);     \
        ZV_EXCEPTION_COPY_OPERATIONS(ClassName)                 \
    }

namespace zv {

ZV_DECLARE_CORE_EXCEPTION(VerifyException, Exception);
ZV_DECLARE_CORE_EXCEPTION(ArgumentException, Exception);
ZV_DECLARE_CORE_EXCEPTION(InvalidOperationException, Exception);
ZV_DECLARE_CORE_EXCEPTION(NotImplementedException, Exception);
ZV_DECLARE_CORE_EXCEPTION(OutOfMemoryException, Exception);
ZV_DECLARE_CORE_EXCEPTION(OutOfRangeException, Exception);
ZV_DECLARE_CORE_EXCEPTION(KeyNotFoundException, Exception);
ZV_DECLARE_CORE_EXCEPTION(OverflowException, Exception);
ZV_DECLARE_CORE_EXCEPTION(IOException, Exception);
ZV_DECLARE_CORE_EXCEPTION(FileNotFoundException, Exception);
ZV_DECLARE_CORE_EXCEPTION(DirectoryNotFoundException, Exception);
ZV_DECLARE_CORE_EXCEPTION(InvalidFormatException, Exception);
// Its message starts with the IOError line of its base.
ZV_DECLARE_CORE_EXCEPTION(EndOfStreamException, IOException);
ZV_DECLARE_CORE_EXCEPTION(EncodingException, Exception);
// Caption: the "SystemError" text.
ZV_DECLARE_CORE_EXCEPTION(RuntimeException, Exception);

// A failed Windows call. The system's description of the code is kept
// beside the (empty) message.
class Win32Exception : public Exception
{
public:
    static constexpr int MaxSystemTextLength = 512;

    explicit Win32Exception(uint32_t errorCode);
    ZV_EXCEPTION_COPY_OPERATIONS(Win32Exception)

    uint32_t GetErrorCode() const { return mErrorCode; }
    const char* GetSystemText() const { return mSystemText; }

private:
    uint32_t mErrorCode;
    char mSystemText[MaxSystemTextLength];
};

// A failed COM call; the message stays empty.
class COMException : public Exception
{
public:
    explicit COMException(int32_t result);
    ZV_EXCEPTION_COPY_OPERATIONS(COMException)

    int32_t GetResult() const { return mResult; }

private:
    int32_t mResult;
};

namespace detail {

template<typename TException>
void _GLIBCXX_CDTOR_CALLABI DestroyThrown(void* object)
{
    static_cast<TException*>(object)->~TException();
}

// Builds the exception from `make`, positions it and throws it. The local it
// is built in has no destructor of its own and is destroyed by hand before
// the throw, so the unwinder finds no clean-up in this frame or the
// caller's and needs no second search; a plain throw of a positioned local
// would leave the local to be destroyed on the way out. The expression is evaluated
// first, before the runtime allocates, so that an error code it reads is
// the caller's.
template<typename TMake>
[[noreturn]] void ThrowPositioned(const TMake& make, const char* filePath, int line)
{
    using TException = decltype(make());
    static_assert(std::is_base_of<Exception, TException>::value,
                  "ZV_THROW takes an engine exception");
    alignas(TException) unsigned char local[sizeof(TException)];
    TException* made = ::new (static_cast<void*>(local)) TException(make());
    made->SetSourcePosition(filePath, line);
    void* storage = nullptr;
    TException* thrown = nullptr;
    try {
        storage = abi::__cxa_allocate_exception(sizeof(TException));
        thrown = ::new (storage) TException(*made);
    } catch (...) {
        if (storage != nullptr) {
            abi::__cxa_free_exception(storage);
        }
        made->~TException();
        throw;
    }
    made->~TException();
    abi::__cxa_throw(thrown, const_cast<std::type_info*>(&typeid(TException)), &DestroyThrown<TException>);
}

}  // namespace detail
}  // namespace zv

// Positions a freshly constructed exception at the throw site and throws it
// as its own class: ZV_THROW(zv::ArgumentException("count %d", n)). The
// expression is evaluated once, inside the throw.
#define ZV_THROW(exceptionExpression) \
    ::zv::detail::ThrowPositioned([&]() { return (exceptionExpression); }, __FILE__, __LINE__)
