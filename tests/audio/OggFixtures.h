#pragma once

// Ogg Vorbis files encoded here with libvorbisenc, and the damaged ones made
// from them. Plain C++ over libogg and libvorbis only, so that the
// dependency tests take them as well as the engine's.
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest {

struct OggTone
{
    int channels = 2;
    long rate = 44100;
    uint32_t samples = 4410;
    std::vector<std::string> comments;  // whole "NAME=value" texts
    // When not 0, the last page claims this granule position (its checksum
    // set again), so that the file says it is this many samples long.
    uint64_t claimedSamples = 0;
    // Links of one chained file need serial numbers of their own.
    int serial = 1;
    // When not 0, a page ends after this many audio packets, as writers that
    // keep pages short do; otherwise libogg fills each page.
    uint32_t packetsPerPage = 0;
};

// A 440 Hz tone (the second channel at 660 Hz), so that every sample frame
// differs from its neighbours.
inline std::vector<uint8_t> EncodeOgg(const OggTone& tone)
{
    std::vector<uint8_t> out;
    auto append = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, tone.channels, tone.rate, 0.3f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    for (const std::string& text : tone.comments) {
        vorbis_comment_add(&comment, text.c_str());
    }
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, tone.serial);
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        append(page);
    }

    // Answers whether the page ends the stream.
    auto appendAudio = [&](ogg_page& audio) {
        const bool last = ogg_page_eos(&audio) != 0;
        if (last && tone.claimedSamples != 0) {
            for (int b = 0; b < 8; ++b) {
                audio.header[6 + b] = static_cast<unsigned char>(tone.claimedSamples >> (8 * b));
            }
            ogg_page_checksum_set(&audio);
        }
        append(audio);
        return last;
    };

    uint32_t packets = 0;
    const uint32_t chunk = 1024;
    for (uint32_t done = 0; done <= tone.samples;) {
        const uint32_t count = tone.samples - done < chunk ? tone.samples - done : chunk;
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (uint32_t i = 0; i < count; ++i) {
                for (int c = 0; c < tone.channels; ++c) {
                    const double frequency = 440.0 * (1.0 + 0.5 * c);
                    buffer[c][i] = static_cast<float>(
                        0.5 * std::sin(2.0 * 3.14159265358979 * frequency * (done + i) / static_cast<double>(tone.rate)));
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        }
        bool ended = false;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                const bool flush = tone.packetsPerPage != 0 && ++packets % tone.packetsPerPage == 0;
                while ((flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0) {
                    ended = appendAudio(page) || ended;
                }
            }
        }
        if (count == 0 || ended) {
            break;
        }
        done += count;
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendAudio(page);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// Where each Ogg page starts.
inline std::vector<size_t> OggPageOffsets(const std::vector<uint8_t>& bytes)
{
    std::vector<size_t> offsets;
    for (size_t at = 0; at + 27 <= bytes.size();) {
        const size_t segments = bytes[at + 26];
        if (at + 27 + segments > bytes.size()) {
            break;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i) {
            body += bytes[at + 27 + i];
        }
        offsets.push_back(at);
        at += 27 + segments + body;
    }
    return offsets;
}

// A stereo file at 44.1 kHz with one byte of its setup header turned over
// (the page's checksum set again) inside its first codebook: vorbisfile
// opens it, and its decoder cannot be set up from it.
inline std::vector<uint8_t> DamagedSetupOgg()
{
    OggTone tone;
    tone.channels = 2;
    tone.rate = 44100;
    tone.samples = 4410;
    std::vector<uint8_t> bytes = EncodeOgg(tone);
    const std::vector<size_t> pages = OggPageOffsets(bytes);
    if (pages.size() < 3) {
        return {};
    }
    // The second page holds the comment packet, then the setup packet.
    const size_t page = pages[1];
    const size_t segments = bytes[page + 26];
    const size_t body = page + 27 + segments;
    size_t comment = 0;
    for (size_t i = 0; i < segments; ++i) {
        comment += bytes[page + 27 + i];
        if (bytes[page + 27 + i] < 255) {
            break;
        }
    }
    bytes[body + comment + 20] ^= 0xFF;
    ogg_page header;
    header.header = bytes.data() + page;
    header.header_len = static_cast<long>(27 + segments);
    header.body = bytes.data() + body;
    header.body_len = static_cast<long>(pages[2] - body);
    ogg_page_checksum_set(&header);
    return bytes;
}

}  // namespace audiotest
