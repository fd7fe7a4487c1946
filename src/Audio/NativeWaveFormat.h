#pragma once

#include "Audio/WaveFormatEx.h"

#include <cstring>

namespace zv::detail {

// The voice runtimes' own format records (XAudio2's, and FAudio's copy of
// them) share the engine's layout and field names, so one conversion
// serves each adapter.
template <typename NativeExtensible>
NativeExtensible ToNativeWaveFormat(const WaveFormatExtensible& whole)
{
    NativeExtensible native{};
    native.Format.wFormatTag = whole.Format.wFormatTag;
    native.Format.nChannels = whole.Format.nChannels;
    native.Format.nSamplesPerSec = whole.Format.nSamplesPerSec;
    native.Format.nAvgBytesPerSec = whole.Format.nAvgBytesPerSec;
    native.Format.nBlockAlign = whole.Format.nBlockAlign;
    native.Format.wBitsPerSample = whole.Format.wBitsPerSample;
    native.Format.cbSize = whole.Format.cbSize;
    native.Samples.wValidBitsPerSample = whole.wValidBitsPerSample;
    native.dwChannelMask = whole.dwChannelMask;
    static_assert(sizeof(native.SubFormat) == sizeof(whole.SubFormat), "the sub-format is a GUID");
    std::memcpy(&native.SubFormat, whole.SubFormat, sizeof(whole.SubFormat));
    return native;
}

template <typename NativeFormat>
WaveFormatEx FromNativeWaveFormat(const NativeFormat& format)
{
    return WaveFormatEx{format.wFormatTag,      format.nChannels,   format.nSamplesPerSec, format.nAvgBytesPerSec,
                        format.nBlockAlign, format.wBitsPerSample, format.cbSize};
}

}  // namespace zv::detail
