// FAudio and F3DAudio, the Linux audio output. No output device is needed:
// the engine object, its device count and the 3D calculation work without.
#include <F3DAudio.h>
#include <FAudio.h>

#include <gtest/gtest.h>

namespace {

TEST(Dependencies, FAudioEngineStartsAndCountsDevices)
{
    FAudio* audio = nullptr;
    ASSERT_EQ(0u, FAudioCreate(&audio, 0, FAUDIO_DEFAULT_PROCESSOR));
    ASSERT_NE(nullptr, audio);
    // The count starts at a value no real device count reaches, so the second check proves that
    // the call wrote it. A machine with zero devices still passes.
    uint32_t count = 0xFFFFFFFF;
    EXPECT_EQ(0u, FAudio_GetDeviceCount(audio, &count));
    EXPECT_NE(0xFFFFFFFFu, count);
    FAudio_Release(audio);
}

TEST(Dependencies, F3DAudioPansAnEmitterToTheRight)
{
    F3DAUDIO_HANDLE handle;
    F3DAudioInitialize(SPEAKER_STEREO, 343.5f, handle);
    F3DAUDIO_LISTENER listener{};
    listener.OrientFront = {0.0f, 0.0f, 1.0f};
    listener.OrientTop = {0.0f, 1.0f, 0.0f};
    F3DAUDIO_EMITTER emitter{};
    float azimuth = 0.0f;
    emitter.OrientFront = {0.0f, 0.0f, 1.0f};
    emitter.OrientTop = {0.0f, 1.0f, 0.0f};
    // With front along +Z and top along +Y, +X is the listener's right in F3DAudio's left-handed
    // space.
    emitter.Position = {5.0f, 0.0f, 0.0f};
    emitter.ChannelCount = 1;
    emitter.pChannelAzimuths = &azimuth;
    emitter.CurveDistanceScaler = 10.0f;
    emitter.DopplerScaler = 1.0f;
    // Both gains start at -1, which fails either check below, so only the calculation can produce
    // left 0 and right above 0.
    float matrix[2] = {-1.0f, -1.0f};
    F3DAUDIO_DSP_SETTINGS dsp{};
    dsp.pMatrixCoefficients = matrix;
    dsp.SrcChannelCount = 1;
    dsp.DstChannelCount = 2;
    F3DAudioCalculate(handle, &listener, &emitter, F3DAUDIO_CALCULATE_MATRIX, &dsp);
    EXPECT_NEAR(matrix[0], 0.0f, 1e-6f);
    EXPECT_GT(matrix[1], 0.0f);
}

}  // namespace
