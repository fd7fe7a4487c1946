#include "Base/BackTrace.h"

#include "Base/BackTraceSymbol.h"
#include "Threading/MutexScopedLock.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace zv {

BackTrace& BackTrace::GetInstance()
{
    static BackTrace instance;
    return instance;
}

void BackTrace::AddressToSymbolString(void* address, char* buffer, int length)
{
    if (buffer == nullptr || length <= 0) {
        return;
    }
    SymbolInfo info;
    bool moduleKnown = false;
    {
        MutexScopedLock scoped(mLock);
        moduleKnown = Resolve(address, info);
    }
    size_t size = static_cast<size_t>(length);
    // The address as the Windows runtime prints a pointer: all digits, upper case.
    char text[2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof(text), "%0*" PRIXPTR, static_cast<int>(2 * sizeof(void*)),
                  reinterpret_cast<uintptr_t>(address));
    if (!moduleKnown) {
        std::snprintf(buffer, size, "0x%s @ ??? @ ??? @ ???:???", text);
    } else if (info.symbol.empty()) {
        std::snprintf(buffer, size, "0x%s @ %s @ ??? @ ???:???", text, info.module.c_str());
    } else if (info.line > 0) {
        std::snprintf(buffer, size, "0x%s @ %s @ %s @ %s:%d", text, info.module.c_str(), info.symbol.c_str(),
                      info.file.c_str(), info.line);
    } else {
        std::snprintf(buffer, size, "0x%s @ %s @ %s @ %s+%d", text, info.module.c_str(), info.symbol.c_str(),
                      info.symbol.c_str(), static_cast<int>(info.offset));
    }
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
        AddressToSymbolString(addresses[i], buffer + position, length - position);
        while (position < length - 1 && buffer[position] != '\0') {
            ++position;
        }
        if (length - position > 2) {
            buffer[position++] = '\r';
            buffer[position++] = '\n';
        }
    }
    buffer[position] = '\0';
}

}  // namespace zv
