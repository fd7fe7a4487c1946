/*
 * Implements the voice engine interface on FAudio and F3DAudio. Create opens the library and a
 * mastering voice, and CreateSourceVoice wraps each native source voice in an adapter that sends
 * its output to that mastering voice. The engine owns the library handle and the mastering voice,
 * while adapters only borrow the latter, so source voices must be destroyed before the engine.
 * Errors become exceptions, except in Create and GetDeviceDetails, which report them by their
 * return value. Initialize3D must run before Calculate3D, as it fills the handle the calculation
 * reads.
 */
#include "FAudio/FAudioVoiceEngine.h"

#include "Audio/AudioUtils.h"
#include "Base/Exception.h"
#include "NativeWaveFormat.h"
#include "PlatformAudioVoiceEngine.h"


namespace zv::detail {

namespace {

// FAudio returns 0 for success; every other value is thrown as the exception's code.
void Check(uint32_t result)
{
    if (result != 0) {
        ZV_THROW(COMException(static_cast<int32_t>(result)));
    }
}

// The identity texts are UTF-16; the log gets their ASCII part.
std::string Narrow(const int16_t* text, size_t capacity)
{
    std::string result;
    // Stops at the terminator or at the capacity, so a text that fills its array without a
    // terminator is not read past its end.
    for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
        const auto unit = static_cast<uint16_t>(text[i]);
        // Works on single UTF-16 units, so a character stored as a surrogate pair gives two
        // question marks.
        result.push_back(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return result;
}

// Owns the source voice and destroys it with itself, but only borrows the mastering voice. The
// commit-now flag makes each change take effect at once instead of waiting for a batch commit.
class FAudioSourceVoiceAdapter : public IAudioSourceVoice
{
public:
    FAudioSourceVoiceAdapter(FAudioSourceVoice* voice, FAudioMasteringVoice* master) : mVoice(voice), mMaster(master) {}
    ~FAudioSourceVoiceAdapter() override { FAudioVoice_DestroyVoice(mVoice); }

    void Start() override { Check(FAudioSourceVoice_Start(mVoice, 0, FAUDIO_COMMIT_NOW)); }
    void Stop() override { Check(FAudioSourceVoice_Stop(mVoice, 0, FAUDIO_COMMIT_NOW)); }
    void FlushSourceBuffers() override { Check(FAudioSourceVoice_FlushSourceBuffers(mVoice)); }
    // FAudio keeps the pointer to the samples and does not copy them, so the caller must leave the
    // data in place until the buffer has played or been flushed. The play range stays zero, which
    // means the whole buffer.
    void SubmitSourceBuffer(const AudioVoiceBuffer& buffer) override
    {
        FAudioBuffer native{};
        native.Flags = buffer.endOfStream ? FAUDIO_END_OF_STREAM : 0;
        native.AudioBytes = buffer.bytes;
        native.pAudioData = buffer.data;
        native.LoopBegin = buffer.loopBegin;
        native.LoopLength = buffer.loopLength;
        native.LoopCount = buffer.loopCount;
        Check(FAudioSourceVoice_SubmitSourceBuffer(mVoice, &native, nullptr));
    }
    void SetVolume(float volume) override { Check(FAudioVoice_SetVolume(mVoice, volume, FAUDIO_COMMIT_NOW)); }
    void SetFrequencyRatio(float ratio) override
    {
        Check(FAudioSourceVoice_SetFrequencyRatio(mVoice, ratio, FAUDIO_COMMIT_NOW));
    }
    void SetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels, const float* matrix) override
    {
        Check(FAudioVoice_SetOutputMatrix(mVoice, mMaster, sourceChannels, destinationChannels, matrix,
                                          FAUDIO_COMMIT_NOW));
    }
    AudioVoiceState GetState() override
    {
        FAudioVoiceState state{};
        // With flags of 0 the played sample count is filled in along with the queue length. The
        // call returns nothing to check.
        FAudioSourceVoice_GetState(mVoice, &state, 0);
        return AudioVoiceState{state.BuffersQueued, state.SamplesPlayed};
    }

private:
    FAudioSourceVoice* mVoice;
    FAudioMasteringVoice* mMaster;
};

}  // namespace

// Failure gives null rather than an exception, so a caller can carry on without sound. Devices are
// counted before the mastering voice is made, and either failure releases the library handle.
std::unique_ptr<FAudioVoiceEngine> FAudioVoiceEngine::Create()
{
    FAudio* audio = nullptr;
    if (FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR) != 0 || audio == nullptr) {
        return nullptr;
    }
    uint32_t count = 0;
    FAudioMasteringVoice* master = nullptr;
    if (FAudio_GetDeviceCount(audio, &count) != 0 || count == 0 ||
        FAudio_CreateMasteringVoice(audio, &master, 0, 0, 0, 0, nullptr) != 0 || master == nullptr) {
        FAudio_Release(audio);
        return nullptr;
    }
    // The constructor is private, so make_unique could not call it.
    return std::unique_ptr<FAudioVoiceEngine>(new FAudioVoiceEngine(audio, master));
}

FAudioVoiceEngine::~FAudioVoiceEngine()
{
    // The voice belongs to the library object and has to go before that object is stopped and
    // released.
    FAudioVoice_DestroyVoice(mMaster);
    FAudio_StopEngine(mAudio);
    FAudio_Release(mAudio);
}

// Describes device 0. On failure it returns false and leaves the caller's record untouched.
bool FAudioVoiceEngine::GetDeviceDetails(AudioDeviceDetails* details)
{
    FAudioDeviceDetails native{};
    if (FAudio_GetDeviceDetails(mAudio, 0, &native) != 0) {
        return false;
    }
    details->deviceId = Narrow(native.DeviceID, 256);
    details->displayName = Narrow(native.DisplayName, 256);
    details->role = static_cast<int>(native.Role);
    details->channelMask = native.OutputFormat.dwChannelMask;
    details->outputFormat = FromNativeWaveFormat(native.OutputFormat.Format);
    return true;
}

std::unique_ptr<IAudioSourceVoice> FAudioVoiceEngine::CreateSourceVoice(const WaveFormatEx& format,
                                                                        float maxFrequencyRatio)
{
    // FAudio reads past a plain record's end for the formats it does not
    // know, and decodes nothing for some it accepts.
    AudioUtils::CheckVoiceFormat(format, "the source voice");
    // A plain format is copied into a full extensible record, so FAudio gets a record with room
    // for the extra fields.
    WaveFormatExtensible whole;
    AudioUtils::CopyWaveFormat(format, &whole);
    FAudioWaveFormatExtensible native = ToNativeWaveFormat<FAudioWaveFormatExtensible>(whole);
    FAudioSourceVoice* voice = nullptr;
    // The maximum ratio is fixed here and caps what SetFrequencyRatio can reach later.
    Check(FAudio_CreateSourceVoice(mAudio, &voice, &native.Format, 0, maxFrequencyRatio, nullptr, nullptr, nullptr));
    return std::make_unique<FAudioSourceVoiceAdapter>(voice, mMaster);
}

void FAudioVoiceEngine::Initialize3D(uint32_t channelMask, float speedOfSound)
{
    F3DAudioInitialize(channelMask, speedOfSound, mHandle);
}

void FAudioVoiceEngine::Calculate3D(const Audio3DListener& listener, const Audio3DEmitter& emitter, uint32_t flags,
                                    Audio3DResult* result)
{
    // The lambda supplies the F3DAudio call together with this engine's handle, while Run passes
    // it the native records.
    mCalculation.Run(
        [&](const F3DAUDIO_LISTENER* l, const F3DAUDIO_EMITTER* e, uint32_t f, F3DAUDIO_DSP_SETTINGS* dsp) {
            F3DAudioCalculate(mHandle, l, e, f, dsp);
        },
        listener, emitter, flags, result);
}

// Null passes straight through to the caller when the engine cannot start.
std::unique_ptr<IAudioVoiceEngine> CreatePlatformAudioVoiceEngine()
{
    return FAudioVoiceEngine::Create();
}

}  // namespace zv::detail
