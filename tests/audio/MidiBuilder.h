#pragma once

#include "AudioTestSupport.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace audiotest {

// A standard MIDI file written byte by byte: the header, then tracks of
// delta-timed events. Each track's length field is filled in at its end.
class MidiBuilder
{
public:
    explicit MidiBuilder(uint16_t division = 480, uint16_t format = 1)
    {
        PutId(mBytes, "MThd");
        PutBig(6, 4);
        PutBig(format, 2);
        mTrackCountAt = mBytes.size();
        PutBig(0, 2);
        PutBig(division, 2);
    }

    MidiBuilder& Track()
    {
        PutId(mBytes, "MTrk");
        mTrackLengthAt = mBytes.size();
        PutBig(0, 4);
        ++mTrackCount;
        mBytes[mTrackCountAt] = static_cast<uint8_t>(mTrackCount >> 8);
        mBytes[mTrackCountAt + 1] = static_cast<uint8_t>(mTrackCount);
        return *this;
    }

    // A delta time as a variable-length quantity.
    MidiBuilder& Delta(uint32_t ticks)
    {
        uint8_t groups[5];
        int count = 0;
        do {
            groups[count++] = static_cast<uint8_t>(ticks & 0x7F);
            ticks >>= 7;
        } while (ticks != 0);
        while (count > 0) {
            --count;
            mBytes.push_back(static_cast<uint8_t>(groups[count] | (count > 0 ? 0x80 : 0)));
        }
        return *this;
    }

    MidiBuilder& Raw(std::initializer_list<uint8_t> bytes)
    {
        mBytes.insert(mBytes.end(), bytes);
        return *this;
    }

    MidiBuilder& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) { return Delta(delta).Raw(bytes); }
    MidiBuilder& Controller(uint32_t delta, uint8_t channel, uint8_t number, uint8_t value)
    {
        return Event(delta, {static_cast<uint8_t>(0xB0 | channel), number, value});
    }
    MidiBuilder& NoteOn(uint32_t delta, uint8_t channel, uint8_t note, uint8_t velocity = 100)
    {
        return Event(delta, {static_cast<uint8_t>(0x90 | channel), note, velocity});
    }
    MidiBuilder& NoteOff(uint32_t delta, uint8_t channel, uint8_t note)
    {
        return Event(delta, {static_cast<uint8_t>(0x80 | channel), note, 0});
    }
    MidiBuilder& Program(uint32_t delta, uint8_t channel, uint8_t program)
    {
        return Event(delta, {static_cast<uint8_t>(0xC0 | channel), program});
    }
    // 500000 microseconds a quarter note: 120 beats a minute.
    MidiBuilder& Tempo(uint32_t delta, uint32_t microseconds = 500000)
    {
        return Event(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microseconds >> 16),
                             static_cast<uint8_t>(microseconds >> 8), static_cast<uint8_t>(microseconds)});
    }
    MidiBuilder& EndOfTrack(uint32_t delta = 0)
    {
        Event(delta, {0xFF, 0x2F, 0x00});
        const size_t length = mBytes.size() - mTrackLengthAt - 4;
        for (int i = 0; i < 4; ++i) {
            mBytes[mTrackLengthAt + i] = static_cast<uint8_t>(length >> (8 * (3 - i)));
        }
        return *this;
    }

    const Bytes& Get() const { return mBytes; }
    size_t Size() const { return mBytes.size(); }

private:
    void PutBig(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            mBytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        }
    }

    Bytes mBytes;
    size_t mTrackCountAt = 0;
    size_t mTrackLengthAt = 0;
    uint16_t mTrackCount = 0;
};

// A melody of one second at 120 beats a minute and 480 ticks a quarter
// note: a C for a quarter note, then a G for a quarter note, on a piano;
// with a loop point, it sits between the two notes (tick 480).
inline Bytes MakeMelody(bool loopPoint, uint8_t channelVolume = 100)
{
    MidiBuilder builder(480);
    builder.Track().Tempo(0).Program(0, 0, 0).Controller(0, 0, 7, channelVolume);
    builder.NoteOn(0, 0, 60).NoteOff(480, 0, 60);
    if (loopPoint) {
        builder.Controller(0, 0, 111, 0);
    }
    builder.NoteOn(0, 0, 67).NoteOff(480, 0, 67).EndOfTrack(0);
    return builder.Get();
}

}  // namespace audiotest
