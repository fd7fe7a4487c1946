/*
 * Plays sound through XAudio2 2.7 and computes 3D settings through X3DAudio, behind the
 * platform-neutral engine interface. Creation loads the X3DAudio library, enters COM, creates the
 * engine and then its mastering voice; a failure on the way yields null, and the destructor undoes
 * whatever was reached. Source voices are wrapped in adapters that send to that one mastering
 * voice, so they have to be destroyed before the engine. Failures during creation and the device
 * query are returned, while failed voice operations throw.
 */
#include "XAudio2/XAudio2VoiceEngine.h"

#include "Audio/AudioUtils.h"
#include "Base/Exception.h"
#include "NativeWaveFormat.h"
#include "PlatformAudioVoiceEngine.h"

#include <objbase.h>


namespace zv::detail {

namespace {

// Only failure codes throw; success codes other than S_OK, such as S_FALSE, pass.
void Check(HRESULT result)
{
    if (FAILED(result)) {
        ZV_THROW(COMException(static_cast<int32_t>(result)));
    }
}

// Stops at the terminator or at the capacity, so an unterminated array is not overrun. Each UTF-16
// unit outside ASCII becomes one question mark, and a surrogate pair therefore gives two.
std::string Narrow(const WCHAR* text, size_t capacity)
{
    std::string result;
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        result.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    }
    return result;
}

// The 2.7 engine hands out its voices under the later version's types;
// their tables are those of the 2.7 interfaces.
IXAudio27Voice* AsVoice27(IXAudio2Voice* voice)
{
    return reinterpret_cast<IXAudio27Voice*>(voice);
}

// Owns the source voice and only borrows the mastering voice, which must outlive it: XAudio2 does
// not destroy a mastering voice that others still send to.
class XAudio2SourceVoiceAdapter : public IAudioSourceVoice
{
public:
    XAudio2SourceVoiceAdapter(IXAudio27SourceVoice* voice, IXAudio2MasteringVoice* master)
        : mVoice(voice), mMaster(master)
    {
    }
    // DestroyVoice waits until the audio thread has finished with the voice, so the sample memory
    // can be freed afterwards but not before.
    ~XAudio2SourceVoiceAdapter() override { mVoice->DestroyVoice(); }

    void Start() override { Check(mVoice->Start(0, XAUDIO2_COMMIT_NOW)); }
    void Stop() override { Check(mVoice->Stop(0, XAUDIO2_COMMIT_NOW)); }
    void FlushSourceBuffers() override { Check(mVoice->FlushSourceBuffers()); }
    // XAudio2 copies the small buffer record but not the samples. The memory behind the data
    // pointer must stay alive and unchanged until the buffer has been played or flushed.
    void SubmitSourceBuffer(const AudioVoiceBuffer& buffer) override
    {
        XAUDIO2_BUFFER native{};
        native.Flags = buffer.endOfStream ? XAUDIO2_END_OF_STREAM : 0;
        native.AudioBytes = buffer.bytes;
        native.pAudioData = buffer.data;
        native.LoopBegin = buffer.loopBegin;
        native.LoopLength = buffer.loopLength;
        native.LoopCount = buffer.loopCount;
        Check(mVoice->SubmitSourceBuffer(&native, nullptr));
    }
    void SetVolume(float volume) override { Check(mVoice->SetVolume(volume, XAUDIO2_COMMIT_NOW)); }
    void SetFrequencyRatio(float ratio) override { Check(mVoice->SetFrequencyRatio(ratio, XAUDIO2_COMMIT_NOW)); }
    void SetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels, const float* matrix) override
    {
        // The matrix holds sourceChannels * destinationChannels gains, with source s to
        // destination d at s + sourceChannels * d. For stereo into six channels that is 12 values,
        // and source 1 to destination 2 is at 1 + 2 * 2 = 5.
        Check(mVoice->SetOutputMatrix(reinterpret_cast<IXAudio2Voice*>(mMaster), sourceChannels,
                                      destinationChannels, matrix, XAUDIO2_COMMIT_NOW));
    }
    AudioVoiceState GetState() override
    {
        XAUDIO2_VOICE_STATE state{};
        mVoice->GetState(&state);
        return AudioVoiceState{state.BuffersQueued, state.SamplesPlayed};
    }

private:
    IXAudio27SourceVoice* mVoice;
    IXAudio2MasteringVoice* mMaster;
};

}  // namespace

// Each early return destroys the half-built engine, and its destructor skips the steps not reached
// because their members still hold null or false.
std::unique_ptr<XAudio2VoiceEngine> XAudio2VoiceEngine::Create()
{
    std::unique_ptr<XAudio2VoiceEngine> engine(new XAudio2VoiceEngine());
    if (!engine->mLoader.Load()) {
        return nullptr;
    }
    // S_FALSE, for a thread already in COM, counts as success and needs its own CoUninitialize. If
    // the thread already uses another threading model the call fails, yet COM works there;
    // creation goes on and the flag stays false, so the other owner's count is left alone.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    engine->mComInitialized = SUCCEEDED(com);
    if (FAILED(X3DAudioLoader::XAudio2Create(&engine->mEngine, 0, XAUDIO2_DEFAULT_PROCESSOR))) {
        return nullptr;
    }
    // With no output device the device queries crash inside some runtimes
    // instead of failing: the count is asked first.
    UINT32 count = 0;
    if (FAILED(engine->mEngine->GetDeviceCount(&count)) || count == 0) {
        return nullptr;
    }
    if (FAILED(engine->mEngine->CreateMasteringVoice(&engine->mMaster, XAUDIO2_DEFAULT_CHANNELS,
                                                     XAUDIO2_DEFAULT_SAMPLERATE, 0, 0, nullptr)) ||
        engine->mMaster == nullptr) {
        engine->mMaster = nullptr;
        return nullptr;
    }
    return engine;
}

// Undoes creation backwards: the mastering voice belongs to the engine, and the engine needs COM
// until its release. COM is counted per thread, so destruction belongs on the thread that called
// Create. The loader, being a member, unloads its library after this body.
XAudio2VoiceEngine::~XAudio2VoiceEngine()
{
    if (mMaster != nullptr) {
        AsVoice27(mMaster)->DestroyVoice();
    }
    if (mEngine != nullptr) {
        mEngine->StopEngine();
        mEngine->Release();
    }
    if (mComInitialized) {
        CoUninitialize();
    }
}

bool XAudio2VoiceEngine::GetDeviceDetails(AudioDeviceDetails* details)
{
    XAUDIO2_DEVICE_DETAILS native{};
    if (FAILED(mEngine->GetDeviceDetails(0, &native))) {
        return false;
    }
    // 256 is the length of both name arrays in XAUDIO2_DEVICE_DETAILS.
    details->deviceId = Narrow(native.DeviceID, 256);
    details->displayName = Narrow(native.DisplayName, 256);
    details->role = static_cast<int>(native.Role);
    details->channelMask = native.OutputFormat.dwChannelMask;
    details->outputFormat = FromNativeWaveFormat(native.OutputFormat.Format);
    return true;
}

std::unique_ptr<IAudioSourceVoice> XAudio2VoiceEngine::CreateSourceVoice(const WaveFormatEx& format,
                                                                         float maxFrequencyRatio)
{
    // XAudio2 reads past a plain record's end for the formats it does not
    // know, and decodes nothing for some it accepts.
    AudioUtils::CheckVoiceFormat(format, "the source voice");
    WaveFormatExtensible whole;
    AudioUtils::CopyWaveFormat(format, &whole);
    // The engine receives a pointer to the plain header, but it is the head of a full extensible
    // record, so reading the extension behind it stays within this object.
    WAVEFORMATEXTENSIBLE native = ToNativeWaveFormat<WAVEFORMATEXTENSIBLE>(whole);
    IXAudio2SourceVoice* voice = nullptr;
    // The maximum ratio is fixed here for the life of the voice, and XAudio2 clamps later
    // frequency ratios to it. The null send list routes the voice to the mastering voice.
    Check(mEngine->CreateSourceVoice(&voice, &native.Format, 0, maxFrequencyRatio, nullptr, nullptr, nullptr));
    return std::make_unique<XAudio2SourceVoiceAdapter>(reinterpret_cast<IXAudio27SourceVoice*>(voice), mMaster);
}

// Fills the handle that Calculate3D reads, so it has to run first, and again if the speaker layout
// changes.
void XAudio2VoiceEngine::Initialize3D(uint32_t channelMask, float speedOfSound)
{
    mLoader.X3DAudioInitialize(channelMask, speedOfSound, mHandle);
}

void XAudio2VoiceEngine::Calculate3D(const Audio3DListener& listener, const Audio3DEmitter& emitter, uint32_t flags,
                                     Audio3DResult* result)
{
    // The lambda adds what the calculation is not given, the loaded function and this engine's
    // handle.
    mCalculation.Run(
        [&](const X3DAUDIO_LISTENER* l, const X3DAUDIO_EMITTER* e, UINT32 f, X3DAUDIO_DSP_SETTINGS* dsp) {
            mLoader.X3DAudioCalculate(mHandle, l, e, f, dsp);
        },
        listener, emitter, flags, result);
}

// A null from Create passes through, so the caller must test the result.
std::unique_ptr<IAudioVoiceEngine> CreatePlatformAudioVoiceEngine()
{
    return XAudio2VoiceEngine::Create();
}

}  // namespace zv::detail
