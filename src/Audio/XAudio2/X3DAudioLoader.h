#pragma once

#include "XAudio2/X3DAudioDeclarations.h"

#include <xaudio2.h>

namespace zv {

// Finds the X3DAudio entry points in the library the running Windows
// version provides, and creates the XAudio2 2.7 engine through COM.
class X3DAudioLoader
{
public:
    X3DAudioLoader() = default;
    ~X3DAudioLoader() { Free(); }
    X3DAudioLoader(const X3DAudioLoader&) = delete;
    X3DAudioLoader& operator=(const X3DAudioLoader&) = delete;

    bool Load();
    void Free();
    static HRESULT XAudio2Create(IXAudio27** out, UINT32 flags, UINT32 processor);

    void X3DAudioInitialize(UINT32 speakerChannelMask, float speedOfSound, X3DAUDIO_HANDLE instance) const
    {
        mInitialize(speakerChannelMask, speedOfSound, instance);
    }
    void X3DAudioCalculate(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* listener,
                           const X3DAUDIO_EMITTER* emitter, UINT32 flags, X3DAUDIO_DSP_SETTINGS* settings) const
    {
        mCalculate(instance, listener, emitter, flags, settings);
    }

private:
    bool LoadFrom(const wchar_t* name, HMODULE* slot);

    X3DAudioInitializeFunc mInitialize = nullptr;
    X3DAudioCalculateFunc mCalculate = nullptr;
    HMODULE mXAudio2Module = nullptr;   // XAudio2_9.dll or XAudio2_8.dll
    HMODULE mX3DAudioModule = nullptr;  // X3DAudio1_7.dll
};

}  // namespace zv
