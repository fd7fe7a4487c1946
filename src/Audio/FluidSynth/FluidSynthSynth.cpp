/*
 * Wraps a FluidSynth synthesiser and the file player that feeds it MIDI events. The player's clock
 * is the rendered sample count, so the song advances only when Render is called, and OnTick runs
 * within that call. OnTick detects the last tick and either seeks back to the loop point or marks
 * the song as ended. Start makes a new player each time, while the synthesiser and its sound font
 * stay for the object's life.
 */
#include "FluidSynth/FluidSynthSynth.h"

#include "Audio/MidiParameters.h"
#include "Base/Exception.h"

namespace zv::detail {

// The destructor does not run when the constructor throws, so each failing step first deletes what
// the earlier ones made.
FluidSynthSynth::FluidSynthSynth(const std::string& soundFontPath, uint32_t sampleRate, float reverbLevel)
{
    const float roomSize = MidiParameters::ClampReverbLevel(reverbLevel);
    mSettings = new_fluid_settings();
    if (mSettings == nullptr) {
        ZV_THROW(InvalidOperationException("FluidSynth settings could not be made"));
    }
    // Ties the player to rendered samples instead of the system clock, so buffers can be rendered
    // ahead of time without changing the tempo.
    fluid_settings_setstr(mSettings, "player.timing-source", "sample");
    fluid_settings_setnum(mSettings, "synth.sample-rate", static_cast<double>(sampleRate));
    fluid_settings_setnum(mSettings, "synth.gain", SynthGain);
    // A level of zero after clamping switches the reverb off instead of running it with an empty
    // room.
    fluid_settings_setint(mSettings, "synth.reverb.active", roomSize > 0.0f ? 1 : 0);
    fluid_settings_setnum(mSettings, "synth.reverb.room-size", static_cast<double>(roomSize));
    mSynth = new_fluid_synth(mSettings);
    if (mSynth == nullptr) {
        delete_fluid_settings(mSettings);
        ZV_THROW(InvalidOperationException("the FluidSynth synthesiser could not be made"));
    }
    // The 1 reassigns the channels' presets, so they use the font just loaded.
    if (fluid_synth_sfload(mSynth, soundFontPath.c_str(), 1) == FLUID_FAILED) {
        delete_fluid_synth(mSynth);
        delete_fluid_settings(mSettings);
        ZV_THROW(InvalidOperationException("the sound font \"%s\" could not be loaded", soundFontPath.c_str()));
    }
}

// Tries the file on a temporary synthesiser that needs no sound font, since only the parsing
// matters. Failure to set up FluidSynth and refusal of the file throw different exception types.
void FluidSynthSynth::CheckAccepted(const uint8_t* data, uint32_t size)
{
    // The file player reads its file at its first tick, in the first render,
    // and is done at once with a file it refuses.
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        ZV_THROW(InvalidOperationException("FluidSynth settings could not be made"));
    }
    fluid_settings_setstr(settings, "player.timing-source", "sample");
    fluid_settings_setint(settings, "synth.reverb.active", 0);
    fluid_settings_setint(settings, "synth.chorus.active", 0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    fluid_player_t* player = synth != nullptr ? new_fluid_player(synth) : nullptr;
    // Assumed refused until a render shows otherwise.
    int status = FLUID_PLAYER_DONE;
    bool started = false;
    if (player != nullptr && fluid_player_add_mem(player, data, size) == FLUID_OK &&
        fluid_player_play(player) == FLUID_OK) {
        started = true;
        int16_t frames[64 * 2];
        // Left and right are interleaved in one array: left starts at index 0, right at 1, both in
        // steps of 2.
        fluid_synth_write_s16(synth, 64, frames, 0, 2, frames, 1, 2);
        // Read before the player is stopped, because stopping would change the status.
        status = fluid_player_get_status(player);
        fluid_player_stop(player);
    }
    // Everything is deleted before any exception is thrown, with the player first because it uses
    // the synthesiser.
    if (player != nullptr) {
        delete_fluid_player(player);
    }
    if (synth != nullptr) {
        delete_fluid_synth(synth);
    }
    delete_fluid_settings(settings);
    if (!started) {
        ZV_THROW(InvalidOperationException("the FluidSynth player could not be made"));
    }
    if (status == FLUID_PLAYER_DONE) {
        ZV_THROW(InvalidFormatException("FluidSynth refused the MIDI file"));
    }
}

// The player uses the synthesiser, and the synthesiser uses the settings, so they are deleted in
// that order.
FluidSynthSynth::~FluidSynthSynth()
{
    DeletePlayer();
    delete_fluid_synth(mSynth);
    delete_fluid_settings(mSettings);
}

void FluidSynthSynth::DeletePlayer()
{
    if (mPlayer != nullptr) {
        fluid_player_stop(mPlayer);
        delete_fluid_player(mPlayer);
        mPlayer = nullptr;
    }
}

// Replaces any earlier player and resets the synthesiser, so no notes or controller values carry
// over. On failure no player is left behind.
void FluidSynthSynth::Start(const uint8_t* data, uint32_t size, bool loop, uint32_t loopTick)
{
    DeletePlayer();
    fluid_synth_system_reset(mSynth);
    mLoop = loop;
    mLoopTick = loopTick;
    mEnded = false;
    mPlayer = new_fluid_player(mSynth);
    if (mPlayer == nullptr) {
        ZV_THROW(InvalidOperationException("the FluidSynth player could not be made"));
    }
    // The callback is set before playing begins, so no tick goes unseen. It receives this object's
    // address, which must stay valid as long as the player lives.
    if (fluid_player_add_mem(mPlayer, data, size) != FLUID_OK ||
        fluid_player_set_tick_callback(mPlayer, &FluidSynthSynth::OnTick, this) != FLUID_OK ||
        fluid_player_play(mPlayer) != FLUID_OK) {
        DeletePlayer();
        ZV_THROW(InvalidOperationException("FluidSynth refused the MIDI file"));
    }
}

void FluidSynthSynth::StopNotes()
{
    DeletePlayer();
    fluid_synth_system_reset(mSynth);
}

// Called by FluidSynth's C code, through which no exception may pass, hence noexcept.
int FluidSynthSynth::OnTick(void* data, int tick) noexcept
{
    auto* self = static_cast<FluidSynthSynth*>(data);
    // The song ends at its last tick, whatever the player's own status
    // says: FluidSynth keeps playing past it.
    const int total = fluid_player_get_total_ticks(self->mPlayer);
    self->mTotalTicks = total > 0 ? static_cast<uint32_t>(total) : 0;
    // Nothing to do while the length is unknown, before the last tick, or once the end has been
    // marked.
    if (total <= 0 || tick < total || self->mEnded) {
        return FLUID_OK;
    }
    if (self->mLoop) {
        // A loop point at or past the end restarts from 0. With 9600 ticks in all, a loop point of
        // 1920 seeks to 1920, while 9600 seeks to 0. The comparison is unsigned, so a huge value
        // cannot turn negative in the cast.
        const int loopTick = self->mLoopTick < static_cast<uint32_t>(total) ? static_cast<int>(self->mLoopTick) : 0;
        return fluid_player_seek(self->mPlayer, loopTick);
    }
    self->mEnded = true;
    return FLUID_OK;
}

// Writes frameCount interleaved stereo frames, so the array must hold twice that many samples.
// This also moves the song forward and may set mEnded.
void FluidSynthSynth::Render(int16_t* frames, uint32_t frameCount)
{
    if (fluid_synth_write_s16(mSynth, static_cast<int>(frameCount), frames, 0, 2, frames, 1, 2) != FLUID_OK) {
        ZV_THROW(InvalidOperationException("FluidSynth failed to render"));
    }
}

// Gives 0 when there is no player, as before Start or after StopNotes.
uint32_t FluidSynthSynth::GetCurrentTick() const
{
    if (mPlayer == nullptr) {
        return 0;
    }
    const int tick = fluid_player_get_current_tick(mPlayer);
    return tick > 0 ? static_cast<uint32_t>(tick) : 0;
}

}  // namespace zv::detail
