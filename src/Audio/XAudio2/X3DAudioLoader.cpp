/*
 * Binds the X3DAudio functions of one system library, chosen by Windows version, and separately
 * creates the XAudio2 2.7 engine as a COM object. A successful load leaves both function pointers
 * and one module handle set; a failed one leaves them all null. The forwarding calls to X3DAudio
 * do not test the pointers, so they need a load that returned true and no free since.
 */
#include "XAudio2/X3DAudioLoader.h"

namespace zv {

namespace {

// Defined once here: no import library carries them.
const GUID ClsidXAudio27 = {0x5a508685, 0xa254, 0x4fba, {0x9b, 0x82, 0x9a, 0x24, 0xb0, 0x03, 0x06, 0xaf}};
const GUID ClsidXAudio27Debug = {0xdb05ea35, 0x0329, 0x4d4b, {0xa5, 0x3a, 0x6d, 0xea, 0xd0, 0x3d, 0x38, 0x52}};
const GUID IidIXAudio27 = {0x8bcf1f58, 0x9fe7, 0x4583, {0x8a, 0xc6, 0xe2, 0xad, 0xc4, 0x65, 0xc8, 0xbb}};

// Selects the debug class in XAudio2Create, and is still passed on to the engine with the other
// flags.
constexpr UINT32 DebugEngineFlag = 0x1;

// The three fields are compared as one version, major first, so 10.0 also satisfies 6.1 although
// its minor number is lower. That is why the table below has to be searched from the newest entry
// down.
bool IsWindowsVersionAtLeast(DWORD major, DWORD minor)
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwMajorVersion = major;
    info.dwMinorVersion = minor;
    info.wServicePackMajor = 0;
    DWORDLONG mask = 0;
    mask = VerSetConditionMask(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    return VerifyVersionInfoW(&info, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR, mask) != FALSE;
}

struct LibraryChoice
{
    DWORD major;
    DWORD minor;
    const wchar_t* name;
    bool isX3DAudio17;
};

// Newest system first; each Windows version has exactly one of them.
const LibraryChoice kLibraries[] = {
    {10, 0, L"XAudio2_9.dll", false},
    {6, 2, L"XAudio2_8.dll", false},
    {6, 1, L"X3DAudio1_7.dll", true},
};

}  // namespace

// The first entry that the system satisfies decides the result, and a failure there does not fall
// back to an older library. Version 6.3 fails the 10.0 test, passes 6.2 and gets XAudio2_8.dll;
// 6.0 passes none and gives false.
bool X3DAudioLoader::Load()
{
    Free();
    for (const LibraryChoice& choice : kLibraries) {
        if (IsWindowsVersionAtLeast(choice.major, choice.minor)) {
            return LoadFrom(choice.name, choice.isX3DAudio17 ? &mX3DAudioModule : &mXAudio2Module);
        }
    }
    return false;
}

bool X3DAudioLoader::LoadFrom(const wchar_t* name, HMODULE* slot)
{
    *slot = LoadLibraryW(name);
    if (*slot == nullptr) {
        return false;
    }
    mInitialize = reinterpret_cast<X3DAudioInitializeFunc>(
        reinterpret_cast<void*>(GetProcAddress(*slot, "X3DAudioInitialize")));
    mCalculate = reinterpret_cast<X3DAudioCalculateFunc>(
        reinterpret_cast<void*>(GetProcAddress(*slot, "X3DAudioCalculate")));
    // One function without the other is no use, so the library is let go again. The slot is a
    // member that Free knows, which also resets it to null.
    if (mInitialize == nullptr || mCalculate == nullptr) {
        Free();
        return false;
    }
    return true;
}

// May be called repeatedly, since each handle is nulled once released. The function pointers are
// cleared too, because they point into the library being unloaded.
void X3DAudioLoader::Free()
{
    mInitialize = nullptr;
    mCalculate = nullptr;
    if (mXAudio2Module != nullptr) {
        FreeLibrary(mXAudio2Module);
        mXAudio2Module = nullptr;
    }
    if (mX3DAudioModule != nullptr) {
        FreeLibrary(mX3DAudioModule);
        mX3DAudioModule = nullptr;
    }
}

// Needs COM to be usable on the calling thread. The output is written only on success, and the
// caller then owns one reference to release.
HRESULT X3DAudioLoader::XAudio2Create(IXAudio27** out, UINT32 flags, UINT32 processor)
{
    const GUID& clsid = (flags & DebugEngineFlag) != 0 ? ClsidXAudio27Debug : ClsidXAudio27;
    IXAudio27* engine = nullptr;
    HRESULT result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IidIXAudio27,
                                      reinterpret_cast<void**>(&engine));
    if (FAILED(result)) {
        return result;
    }
    result = engine->Initialize(flags, static_cast<XAUDIO2_PROCESSOR>(processor));
    if (FAILED(result)) {
        // The object exists by now even though it could not be initialised, so its reference is
        // dropped here.
        engine->Release();
        return result;
    }
    *out = engine;
    return S_OK;
}

}  // namespace zv
