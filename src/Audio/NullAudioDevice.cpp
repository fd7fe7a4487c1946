/*
 * Creates players that are given this device and initialised with the stream; the playing mode is
 * ignored.
 */
#include "Audio/NullAudioDevice.h"

#include "Audio/NullAudioPlayer.h"

namespace zv::detail {

RefPtr<AudioPlayer> NullAudioDevice::CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode)
{
    RefPtr<AudioPlayer> player = NewObject<NullAudioPlayer>(this);
    player->Initialize(stream, enable3D);
    return player;
}

}  // namespace zv::detail
