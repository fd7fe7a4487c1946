/*
 * Turns code addresses into text lines for stack traces. A request takes mLock, looks the address
 * up in the mLines cache, and on a miss resolves and formats it once. The result is then copied
 * into the caller's buffer, cut to fit and closed with a NUL.
 */
#include "Base/BackTrace.h"

#include "Base/BackTraceSymbol.h"
#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <cstdint>
#include <cstdio>

namespace zv {

BackTrace& BackTrace::GetInstance()
{
    static BackTrace instance;
    return instance;
}

namespace {

// Past this many addresses the cache starts again, so that a program that
// loads and unloads many modules cannot grow it without end.
constexpr size_t kMaxCachedLines = 4096;

std::string FormatLine(const char* format, ...) ZV_PRINTF_FORMAT(1, 2);

std::string FormatLine(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    if (length < 0) {
        return std::string();
    }
    if (static_cast<size_t>(length) < sizeof(text)) {
        return std::string(text, static_cast<size_t>(length));
    }
    // A result of 600 characters misses the 512-byte array, so it is formatted again into a string
    // with one extra place for the NUL. The first pass used up args, hence the second va_start.
    std::string line(static_cast<size_t>(length) + 1, '\0');
    va_start(args, format);
    std::vsnprintf(&line[0], line.size(), format, args);
    va_end(args);
    line.resize(static_cast<size_t>(length));
    return line;
}

}  // namespace

// The caller must hold mLock and finish with the returned reference before releasing it, since a
// later miss may clear the cache.
const std::string& BackTrace::GetLine(void* address)
{
    const auto found = mLines.find(address);
    if (found != mLines.end()) {
        return found->second;
    }
    SymbolInfo info;
    const bool moduleKnown = Resolve(address, info);
    // The address as the Windows runtime prints a pointer: all digits, upper case.
    char text[2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof(text), "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(address));
    std::string line;
    // Each form fills in what was resolved and keeps the same @ separators. A symbol without a
    // line number falls back to its offset, such as name+16.
    if (!moduleKnown) {
        line = FormatLine("0x%s @ ??? @ ??? @ ???:???", text);
    } else if (info.symbol.empty()) {
        line = FormatLine("0x%s @ %s @ ??? @ ???:???", text, info.module.c_str());
    } else if (info.line > 0) {
        line = FormatLine("0x%s @ %s @ %s @ %s:%d", text, info.module.c_str(), info.symbol.c_str(),
                          info.file.c_str(), info.line);
    } else {
        line = FormatLine("0x%s @ %s @ %s @ %s+%d", text, info.module.c_str(), info.symbol.c_str(),
                          info.symbol.c_str(), static_cast<int>(info.offset));
    }
    // Clearing comes before the insert, so the new line survives and its reference stays valid.
    if (mLines.size() >= kMaxCachedLines) {
        mLines.clear();
    }
    return mLines.emplace(address, std::move(line)).first->second;
}

void BackTrace::AddressToSymbolString(void* address, char* buffer, int length)
{
    if (buffer == nullptr || length <= 0) {
        return;
    }
    MutexScopedLock scoped(mLock);
    const std::string& line = GetLine(address);
    // Cut to the buffer as snprintf would.
    const size_t kept = std::min(line.size(), static_cast<size_t>(length) - 1);
    std::memcpy(buffer, line.data(), kept);
    buffer[kept] = '\0';
}

void BackTrace::AddressToFullSymbolString(void* const* addresses, int count, char* buffer, int length)
{
    if (buffer == nullptr || length <= 0) {
        return;
    }
    // One lock for the whole trace, so that the lines of two threads'
    // traces do not interleave their look-ups.
    MutexScopedLock scoped(mLock);
    int position = 0;
    for (int i = 0; i < count && addresses[i] != nullptr && position < length - 1; ++i) {
        // This call takes mLock again on the same thread, so the lock has to be recursive.
        AddressToSymbolString(addresses[i], buffer + position, length - position);
        while (position < length - 1 && buffer[position] != '\0') {
            ++position;
        }
        // Two places for the line break and one for the NUL: with length 10 and position 7 the
        // break fills 7 and 8, leaving 9.
        if (length - position > 2) {
            buffer[position++] = '\r';
            buffer[position++] = '\n';
        }
    }
    buffer[position] = '\0';
}

}  // namespace zv
