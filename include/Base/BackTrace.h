#pragma once

#include "Threading/Mutex.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace zv {

// The process-wide service that captures the stack's return addresses and
// turns them into text, one line per address:
// "address @ module @ symbol @ file:line" (or "symbol+offset" when no line
// is known, "???" for what is unknown).
class BackTrace
{
public:
    static constexpr int MaxCaptureCount = 62;

    static BackTrace& GetInstance();

    ~BackTrace();
    BackTrace(const BackTrace&) = delete;
    BackTrace& operator=(const BackTrace&) = delete;

    // Fills up to min(count, 62) addresses; returns how many were captured.
    int Backtrace(void** buffer, int count);
    void AddressToSymbolString(void* address, char* buffer, int length);
    // Lines joined by "\r\n", up to a null address, the count or a full
    // buffer; always NUL-terminated.
    void AddressToFullSymbolString(void* const* addresses, int count, char* buffer, int length);

    bool IsInitialized() const;

private:
    struct SymbolInfo;
    struct Impl;

    BackTrace();
    bool Resolve(void* address, SymbolInfo& info);
    const std::string& GetLine(void* address);

    // The system's symbol functions are not thread-safe: every capture and
    // look-up runs under this lock.
    Mutex mLock;
    std::unique_ptr<Impl> mImpl;
    // Each address's line, looked up once: the same throw sites come back.
    std::unordered_map<void*, std::string> mLines;  // guarded by mLock
};

}  // namespace zv
