#include "Base/PlatformText.h"

#include "Base/Posix/IconvHandle.h"
#include "Base/Posix/SystemCodeset.h"
#include "Base/Posix/SystemError.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

namespace zv::detail {
namespace {

constexpr const char* kUTF16Name = "UTF-16LE";  // the machine is little endian

const char* SystemName()
{
    return GetSystemCodeset().iconvName;
}

// The conversions this file makes, each through a handle that its thread
// keeps open: opening one costs far more than a short text's conversion,
// and an iconv handle carries shift state, so no two threads share one.
enum Direction
{
    kSystemToWide,
    kWideToSystem,
    kShiftJisToSystem,
    kShiftJisToUTF8,
    kDirectionCount,
};

struct DirectionNames
{
    const char* to;
    const char* from;
};

DirectionNames GetNames(Direction direction)
{
    switch (direction) {
    case kSystemToWide:
        return {kUTF16Name, SystemName()};
    case kWideToSystem:
        return {SystemName(), kUTF16Name};
    case kShiftJisToSystem:
        return {SystemName(), "CP932"};
    default:
        return {"UTF-8", "CP932"};
    }
}

struct KeptHandles
{
    KeptHandles() = default;
    KeptHandles(const KeptHandles&) = delete;
    KeptHandles& operator=(const KeptHandles&) = delete;
    ~KeptHandles();

    std::unique_ptr<IconvHandle> handles[kDirectionCount];
};

// Trivially destroyed, so still readable while the thread's other objects
// are destroyed after the kept handles (a late log line, say).
thread_local bool tHandlesGone = false;
thread_local KeptHandles tHandles;

KeptHandles::~KeptHandles()
{
    tHandlesGone = true;
}

// The thread's kept handle, in its initial state; or `own`, opened for
// this call once the thread's handles are gone. Null when iconv has no
// such conversion.
IconvHandle* GetHandle(Direction direction, std::unique_ptr<IconvHandle>& own)
{
    if (tHandlesGone) {
        const DirectionNames names = GetNames(direction);
        own = std::make_unique<IconvHandle>(names.to, names.from);
        return own->IsValid() ? own.get() : nullptr;
    }
    std::unique_ptr<IconvHandle>& kept = tHandles.handles[direction];
    if (kept == nullptr) {
        const DirectionNames names = GetNames(direction);
        auto opened = std::make_unique<IconvHandle>(names.to, names.from);
        if (!opened->IsValid()) {
            return nullptr;
        }
        kept = std::move(opened);
        return kept.get();
    }
    // A conversion that failed halfway may have left a shift state.
    kept->ResetState();
    return kept.get();
}

// The whole input or nothing: false on an invalid or unmappable sequence.
bool ConvertAll(Direction direction, const char* text, size_t length, std::string& out)
{
    out.clear();
    if (length == 0) {
        return true;
    }
    // Sized before the converter is asked for, so that a failed allocation
    // leaves nothing half done.
    out.resize(length * 4 + 16);
    std::unique_ptr<IconvHandle> own;
    IconvHandle* converter = GetHandle(direction, own);
    if (converter == nullptr) {
        return false;
    }
    char* in = const_cast<char*>(text);
    size_t inLeft = length;
    size_t used = 0;
    for (;;) {
        char* outPtr = &out[used];
        size_t outLeft = out.size() - used;
        const size_t done = iconv(converter->Get(), &in, &inLeft, &outPtr, &outLeft);
        used = out.size() - outLeft;
        if (done != static_cast<size_t>(-1)) {
            break;
        }
        if (errno != E2BIG) {
            return false;
        }
        out.resize(out.size() * 2);
    }
    char* outPtr = &out[used];
    size_t outLeft = out.size() - used;
    if (iconv(converter->Get(), nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return false;
    }
    out.resize(out.size() - outLeft);
    return true;
}

}  // namespace

uint32_t GetSystemCodePage() noexcept
{
    const CodePageName* entry = GetSystemCodeset().entry;
    return entry != nullptr ? entry->CodePage : 0;
}

bool SystemToWide(const char* text, size_t length, WideString& out)
{
    out.clear();
    std::string units;
    if (!ConvertAll(kSystemToWide, text, length, units)) {
        return false;
    }
    out.resize(units.size() / sizeof(WChar));
    if (!out.empty()) {
        std::memcpy(&out[0], units.data(), out.size() * sizeof(WChar));
    }
    return true;
}

bool WideToSystem(const WChar* text, size_t length, std::string& out)
{
    return ConvertAll(kWideToSystem, reinterpret_cast<const char*>(text), length * sizeof(WChar), out);
}

size_t WideToSystemMultiByte(const WChar* text, size_t length, char* out, size_t room) noexcept
{
    std::unique_ptr<IconvHandle> own;
    IconvHandle* converter = nullptr;
    try {
        converter = GetHandle(kWideToSystem, own);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    if (converter == nullptr) {
        return 0;
    }
    // Runs go through in one call each: iconv stops before a character that
    // does not fit, so the room never cuts one in two, and at one that the
    // code page lacks, which becomes '?'.
    char* outPtr = out;
    size_t outLeft = room;
    for (size_t i = 0; i < length;) {
        char* in = reinterpret_cast<char*>(const_cast<WChar*>(text + i));
        size_t inLeft = (length - i) * sizeof(WChar);
        const size_t done = iconv(converter->Get(), &in, &inLeft, &outPtr, &outLeft);
        i = length - inLeft / sizeof(WChar);
        if (done != static_cast<size_t>(-1) || errno == E2BIG) {
            break;
        }
        converter->ResetState();
        if (outLeft == 0) {
            break;
        }
        *outPtr++ = '?';
        --outLeft;
        const bool pair = i + 1 < length && text[i] >= 0xD800 && text[i] <= 0xDBFF && text[i + 1] >= 0xDC00 &&
                          text[i + 1] <= 0xDFFF;
        i += pair ? 2 : 1;
    }
    return room - outLeft;
}

bool IsSystemLeadByte(unsigned char byte) noexcept
{
    return GetSystemCodeset().leadByte[byte];
}

// A codeset without the Japanese characters (a Latin locale) gets the texts
// in UTF-8, which is still readable on most terminals.
std::string ShiftJisToSystemText(const char* text)
{
    const size_t length = std::strlen(text);
    std::string converted;
    if (ConvertAll(kShiftJisToSystem, text, length, converted) ||
        ConvertAll(kShiftJisToUTF8, text, length, converted)) {
        return converted;
    }
    return text;
}

void GetSystemErrorText(uint32_t code, char* out, size_t size) noexcept
{
    FormatWindowsErrorText(code, out, size);
}

}  // namespace zv::detail
