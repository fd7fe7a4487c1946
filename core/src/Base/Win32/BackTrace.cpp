/*
 * Records the call stack of the current thread and turns single addresses into module, symbol,
 * source file and line, through functions looked up at run time in kernel32 and the debug-help
 * library. The constructor has Impl::Start load both libraries, fetch the functions and open a
 * symbol session for the process; a missing debug-help function raises no error but leaves
 * IsInitialized false. Backtrace needs just the capture function, while Resolve needs the open
 * session. The destructor ends the session in its body, before the members that hold the libraries
 * are destroyed.
 */
#include "Base/BackTrace.h"

#include "Base/BackTraceSymbol.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <cstring>
#include <string>

#include <windows.h>

namespace zv {
namespace {

// The 32-bit records of the debug-help library, as it documents them. The
// SDK header maps these names to their 64-bit forms, so they are spelled
// out here.
struct ModuleRecord32
{
    DWORD SizeOfStruct;
    DWORD BaseOfImage;
    DWORD ImageSize;
    DWORD TimeDateStamp;
    DWORD CheckSum;
    DWORD NumSyms;
    DWORD SymType;
    CHAR ModuleName[32];
    CHAR ImageName[256];
    CHAR LoadedImageName[256];
};

struct SymbolRecord32
{
    DWORD SizeOfStruct;
    DWORD Address;
    DWORD Size;
    DWORD Flags;
    DWORD MaxNameLength;
    // The name runs on past the end of the record, so whoever makes one must set aside
    // MaxNameLength more bytes behind it, as Resolve does.
    CHAR Name[1];
};

struct LineRecord32
{
    DWORD SizeOfStruct;
    PVOID Key;
    DWORD LineNumber;
    PCHAR FileName;
    DWORD Address;
};

// Seven DWORDs make 28 bytes and the three names 32 + 256 + 256 = 544, together 572. A 64-bit
// build passes without comparing, as its pointers are wider.
static_assert(sizeof(void*) != 4 || sizeof(ModuleRecord32) == 572, "32-bit module record");
static_assert(sizeof(void*) != 4 || sizeof(LineRecord32) == 20, "32-bit line record");

constexpr DWORD SymbolOptions = 0x02 | 0x04 | 0x10;  // undecorated names, deferred loads, line numbers
constexpr DWORD MaxSymbolName = 260;

using CaptureFunction = WORD(WINAPI*)(DWORD, DWORD, PVOID*, PDWORD);
using GetModuleInfoFunction = BOOL(WINAPI*)(HANDLE, DWORD, ModuleRecord32*);
using GetSymFromAddrFunction = BOOL(WINAPI*)(HANDLE, DWORD, PDWORD, SymbolRecord32*);
using GetLineFromAddrFunction = BOOL(WINAPI*)(HANDLE, DWORD, PDWORD, LineRecord32*);
using SetOptionsFunction = DWORD(WINAPI*)(DWORD);
using InitializeFunction = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
using CleanupFunction = BOOL(WINAPI*)(HANDLE);

// A null address stays null through both casts, which is what lets Start test the results.
template<typename TFunction>
TFunction Resolved(FARPROC address)
{
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(address));
}

// Loads a system library from the system directory only, never from the
// current or the program's directory, where a planted copy could be found.
class LoadLibraryHelper
{
public:
    LoadLibraryHelper() = default;
    virtual ~LoadLibraryHelper()
    {
        if (mModule != nullptr) {
            FreeLibrary(mModule);
        }
    }
    LoadLibraryHelper(const LoadLibraryHelper&) = delete;
    LoadLibraryHelper& operator=(const LoadLibraryHelper&) = delete;

    bool Load(const char* fileName)
    {
        char directory[MAX_PATH];
        // On success the length leaves out the terminator; a value of MAX_PATH or more is the size
        // that would have been needed, with no path written.
        UINT length = GetSystemDirectoryA(directory, MAX_PATH);
        if (length == 0 || length >= MAX_PATH) {
            return false;
        }
        std::string path = std::string(directory, length) + "\\" + fileName;
        mModule = LoadLibraryA(path.c_str());
        return mModule != nullptr;
    }

    FARPROC GetProcAddress(const char* name) const
    {
        // The leading :: is needed, since the bare name would find this method instead of the
        // system function.
        return mModule != nullptr ? ::GetProcAddress(mModule, name) : nullptr;
    }

private:
    HMODULE mModule = nullptr;
};

}  // namespace

struct BackTrace::Impl
{
    HANDLE process = GetCurrentProcess();
    // Set once the session is open, which implies that the debug-help pointers below are non-null;
    // Resolve and the destructor rely on that.
    bool initialized = false;
    LoadLibraryHelper kernel32;
    LoadLibraryHelper dbghelp;
    CaptureFunction capture = nullptr;
    GetModuleInfoFunction getModuleInfo = nullptr;
    GetSymFromAddrFunction getSymFromAddr = nullptr;
    GetLineFromAddrFunction getLineFromAddr = nullptr;
    SetOptionsFunction setOptions = nullptr;
    InitializeFunction initialize = nullptr;
    CleanupFunction cleanup = nullptr;

    void Start()
    {
        if (!kernel32.Load("kernel32.dll") || !dbghelp.Load("dbghelp.dll")) {
            return;
        }
        capture = Resolved<CaptureFunction>(kernel32.GetProcAddress("RtlCaptureStackBackTrace"));
        getModuleInfo = Resolved<GetModuleInfoFunction>(dbghelp.GetProcAddress("SymGetModuleInfo"));
        getSymFromAddr = Resolved<GetSymFromAddrFunction>(dbghelp.GetProcAddress("SymGetSymFromAddr"));
        getLineFromAddr = Resolved<GetLineFromAddrFunction>(dbghelp.GetProcAddress("SymGetLineFromAddr"));
        setOptions = Resolved<SetOptionsFunction>(dbghelp.GetProcAddress("SymSetOptions"));
        initialize = Resolved<InitializeFunction>(dbghelp.GetProcAddress("SymInitialize"));
        cleanup = Resolved<CleanupFunction>(dbghelp.GetProcAddress("SymCleanup"));
        // capture is left out of this test: without it Backtrace returns 0, but addresses can
        // still be resolved.
        if (getModuleInfo == nullptr || getSymFromAddr == nullptr || getLineFromAddr == nullptr ||
            setOptions == nullptr || initialize == nullptr || cleanup == nullptr) {
            return;
        }
        // The options go first so that initialize, which with TRUE takes in the modules already
        // loaded, defers reading their symbols.
        setOptions(SymbolOptions);
        initialized = initialize(process, nullptr, TRUE) != FALSE;
    }
};

BackTrace::BackTrace() : mImpl(std::make_unique<Impl>())
{
    mImpl->Start();
}

BackTrace::~BackTrace()
{
    MutexScopedLock scoped(mLock);
    if (mImpl->initialized) {
        mImpl->cleanup(mImpl->process);
        mImpl->initialized = false;
    }
}

bool BackTrace::IsInitialized() const
{
    return mImpl->initialized;
}

int BackTrace::Backtrace(void** buffer, int count)
{
    if (buffer == nullptr || count <= 0 || mImpl->capture == nullptr) {
        return 0;
    }
    MutexScopedLock scoped(mLock);
    return mImpl->capture(0, static_cast<DWORD>(std::min(count, static_cast<int>(MaxCaptureCount))), buffer, nullptr);
}

// Returns true as soon as the module is known; symbol and line are extras, and their fields in
// info keep their old values when a lookup fails.
bool BackTrace::Resolve(void* address, SymbolInfo& info)
{
    if (!mImpl->initialized) {
        return false;
    }
    DWORD value = static_cast<DWORD>(reinterpret_cast<UINT_PTR>(address));
    ModuleRecord32 module{};
    module.SizeOfStruct = sizeof(module);
    if (!mImpl->getModuleInfo(mImpl->process, value, &module)) {
        return false;
    }
    info.module.assign(module.ModuleName, strnlen(module.ModuleName, sizeof(module.ModuleName)));

    // A plain char array has no alignment to suit the DWORD fields, hence the alignas.
    alignas(SymbolRecord32) char storage[sizeof(SymbolRecord32) + MaxSymbolName] = {};
    auto* symbol = reinterpret_cast<SymbolRecord32*>(storage);
    symbol->SizeOfStruct = sizeof(SymbolRecord32);
    symbol->MaxNameLength = MaxSymbolName;
    DWORD displacement = 0;
    if (!mImpl->getSymFromAddr(mImpl->process, value, &displacement, symbol)) {
        return true;
    }
    info.symbol.assign(symbol->Name, strnlen(symbol->Name, MaxSymbolName));
    // Bytes from the start of the symbol: address 0x401234 in a symbol at 0x401200 gives 0x34.
    info.offset = static_cast<ptrdiff_t>(value - symbol->Address);

    LineRecord32 line{};
    line.SizeOfStruct = sizeof(line);
    DWORD lineDisplacement = 0;
    if (mImpl->getLineFromAddr(mImpl->process, value, &lineDisplacement, &line) && line.FileName != nullptr) {
        info.file = line.FileName;
        info.line = static_cast<int>(line.LineNumber);
    }
    return true;
}

}  // namespace zv
