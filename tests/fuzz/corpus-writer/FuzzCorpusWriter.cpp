// Writes the fuzz targets' seed files: one folder per target below the
// folder given, each file a valid input of the kind the target reads, made
// by the builders the tests use. tools/make-fuzz-corpus runs it and adds
// the MP3 seeds, which lame makes from the WAVE file this program leaves in
// the scratch folder given second.
#include "../PngChunks.h"
#include "../TinyTrueType.h"
#include "ArchiveWriter.h"
#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "FontTestSupport.h"
#include "MidiBuilder.h"

#include "Graphics/Bitmap.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// Corpus folder. main sets it before the first writer runs, since both forms of Put depend on it.
fs::path gRoot;

// Makes the target's folder when it is missing and replaces a file of the same name. Binary mode
// keeps line feeds from gaining a carriage return on Windows.
void Put(const std::string& target, const std::string& name, const Bytes& bytes)
{
    const fs::path folder = gRoot / target;
    fs::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Copies by iterator, so NUL bytes inside the text reach the file.
void Put(const std::string& target, const std::string& name, const std::string& text)
{
    Put(target, name, Bytes(text.begin(), text.end()));
}

Bytes Cat(std::initializer_list<uint8_t> head, const std::string& text)
{
    Bytes bytes(head);
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Binary, so the text keeps its line ends. A path that does not open gives an empty string.
std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Texts in the encodings the text services read: ASCII, UTF-8 Japanese,
// the same in Shift_JIS and EUC-JP, UTF-16LE with a signature.
const std::string kAscii = "Hello, engine! {0} 12.5 \\path\\to\\file.png\r\nline two\n";
const std::string kUtf8 = "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80 caf\xC3\xA9\n";
// The bytes 95 5C form one character whose second byte is also the ASCII backslash, which a
// byte-wise scan would take for one.
const std::string kShiftJis = "\x82\xA0\x82\xA2\x82\xA4 \x8A\xBF\x8E\x9A \x95\x5C\x8E\xA6\n";
const std::string kEucJp = "\xA4\xA2\xA4\xA4\xA4\xA6 \xB4\xC1\xBB\xFA\n";
// The length is given because the text holds NUL bytes; without it the string would end after 'A'.
// The literal is split after \xFE, since a hex escape runs on as long as hex digits follow and
// would swallow the A.
const std::string kUtf16("\xFF\xFE" "A\0B\0\x42\x30\x44\x30\n\0", 12);

// Pairs each of five texts with each of four encoding numbers, matching or not, which makes twenty
// such seeds for each of four targets. The number goes in front of the text, and the file name
// text-n-encoding tells which pair it is.
void WriteText()
{
    const std::string texts[] = {kAscii, kUtf8, kShiftJis, kEucJp, kUtf16};
    int n = 0;
    for (const std::string& text : texts) {
        for (uint8_t encoding : {0, 1, 3, 7}) {
            const std::string name = "text-" + std::to_string(n) + "-" + std::to_string(encoding);
            Put("DecoderFuzzer", name, Cat({encoding, 0, 5}, text));
            // The sum is an int, and a braced list of uint8_t takes no narrowing conversion, hence
            // the cast.
            Put("EncodingConvertFuzzer", name, Cat({encoding, uint8_t(encoding + 1), 1, 8}, text));
            Put("EncodingConverterFuzzer", name, Cat({encoding, uint8_t(encoding + 2), 3}, text));
            Put("StreamReaderFuzzer", name, Cat({encoding, 7}, text));
        }
        Put("ConvertToUTF8Fuzzer", "text-" + std::to_string(n), text);
        ++n;
    }
    Put("BinaryReaderFuzzer", "ints", Cat({6, 3, 0, 1, 2, 3, 4, 5}, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\xFF\xFF\xFF\x7F", 12)));
    // Starts with NUL bytes, so without the length 12 the string would be empty.
    Put("BinaryReaderFuzzer", "floats", Cat({4, 1, 6, 7, 8, 9}, std::string("\x00\x00\x80\x3F\x00\x00\x00\x00\x00\x00\xF0\x3F", 12)));

    const char* formats[] = {"{0}-{1}", "{{{0}}}", "{0,4}|{1,-6}|", "{0:D3} {0:X} {0:x4} {1:F2} {2:E3}", "{5} {4} {3}", "{0,-8:X4}"};
    // Counts from 0 again for each list, because the number is part of a name within that target's
    // own folder.
    n = 0;
    for (const char* format : formats) {
        Put("CompositeFormatFuzzer", "format-" + std::to_string(n++), std::string(format));
    }
    const char* printfs[] = {"%d %s %ls\n", "%-08.3f|%x|%c", "%5.2s %%", "%lld %hu %p"};
    n = 0;
    for (const char* format : printfs) {
        Put("WidePrintfFuzzer", "program-" + std::to_string(n++), std::string(format));
    }
    // Both separators, a drive, a share, and steps up: ./a/./b/../../c comes down to c. In the
    // last path 5C follows the lead byte 82, so in Shift_JIS it is a second byte and no separator.
    const char* paths[] = {"C:\\dir\\sub\\..\\file.txt", "/usr/share/../lib/x.so", "data/pack/img/a.png",
                           "\\\\server\\share\\a", "./a/./b/../../c", "dir\\\x82\x5C.txt"};
    n = 0;
    for (const char* path : paths) {
        Put("PathParsingFuzzer", "path-" + std::to_string(n++), std::string(path));
    }
    // Values at and past the limits: -2147483648 is the lowest 32-bit int, 4294967296 is one more
    // than 32 bits hold, and 1e999 is beyond a double. One has leading spaces, a plus sign and
    // trailing letters.
    const char* numbers[] = {"123", "-2147483648", "0x7fffffff", "4294967296", "1.5e10", "-0.000001", "  +42abc", "1e999"};
    n = 0;
    for (const char* number : numbers) {
        Put("NumberParsingFuzzer", "number-" + std::to_string(n++), std::string(number));
    }
    // Three, four, six and eight digits, with near misses around them: two, seven and nine digits,
    // a missing # and the letter g, which is no hex digit.
    const char* colors[] = {"#abc", "#8abc", "#123456", "#80123456", "#FfFfFf", "#12", "123456", "#12g", "#1234567", "#123456789"};
    n = 0;
    for (const char* color : colors) {
        Put("ColorParseFuzzer", "color-" + std::to_string(n++), std::string(color));
    }
    // LC_ALL, LC_CTYPE and LANG, separated by NUL bytes.
    const std::string locales[] = {
        std::string("\0\0C.UTF-8", 9), std::string("ja_JP.UTF-8\0\0", 13), std::string("\0ja_JP.SJIS\0en_US.UTF-8", 23),
        std::string("C\0\0", 3), std::string("\0\0ja_JP.eucJP", 13), std::string("POSIX\0de_DE.ISO-8859-15\0", 24),
    };
    n = 0;
    // The explicit lengths above keep the separators: an empty LC_ALL, ja_JP.SJIS and en_US.UTF-8
    // take 1 + 10 + 1 + 11 = 23 bytes. Without a length the string would end at the first NUL.
    for (const std::string& locale : locales) {
        Put("LocaleCodePageFuzzer", "locale-" + std::to_string(n++), locale);
    }
}

void WriteDocuments()
{
    const char* json[] = {
        R"({"name": "engine", "version": [0, 2], "on": true, "off": null, "ratio": -1.5e-3})",
        R"([{"a": "\u3042\n\"q\""}, [], {}, 1e999, "\ud83d\ude00"])",
        R"({"techniques": [{"name": "T", "passes": [{"name": "P", "vertexShader": "vs"}]}], "parameters": []})",
    };
    int n = 0;
    for (const char* text : json) {
        Put("JsonReaderFuzzer", "doc-" + std::to_string(n), std::string(text));
        Put("JsonReader2Fuzzer", "doc-" + std::to_string(n), std::string(text));
        ++n;
    }
    const char* xml[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root a=\"1\" b='two'><child>text &amp; &#x3042;</child><e/></root>",
        "<styles><!-- comment --><style target=\"Button\"><setter name=\"x\" value=\"1\"/></style><![CDATA[<raw>]]></styles>",
        "<?xml version=\"1.0\"?><!DOCTYPE r><r>\r\n  <a>&lt;&gt;&quot;&apos;</a>\n</r>",
    };
    n = 0;
    for (const char* text : xml) {
        Put("XmlReaderFuzzer", "doc-" + std::to_string(n++), std::string(text));
    }
}

void WriteImages()
{
    using zv::fuzz::PngImage;
    struct Sample
    {
        const char* name;
        PngImage image;
    };
    std::vector<Sample> samples;
    // Byte i is i * 37 + 11 modulo 256: 11, 48, 85 and so on. The pixels are thus the same on each
    // run, and as 37 is odd, 256 bytes pass before the sequence repeats.
    const auto rows = [](size_t count) {
        std::string bytes;
        for (size_t i = 0; i < count; ++i) {
            bytes += static_cast<char>((i * 37 + 11) & 0xFF);
        }
        return bytes;
    };
    // Order: name, bit depth, colour type, width, height. The narrow depths have widths that leave
    // a row's last byte partly used: 9 pixels of 1 bit, 5 of 4 bits, 6 of 2 bits.
    for (const auto& [name, depth, type, width, height] :
         std::vector<std::tuple<const char*, int, int, uint32_t, uint32_t>>{{"rgba8", 8, 6, 4, 3},
                                                                            {"rgb8", 8, 2, 3, 3},
                                                                            {"gray1", 1, 0, 9, 2},
                                                                            {"gray4", 4, 0, 5, 2},
                                                                            {"gray8", 8, 0, 2, 5},
                                                                            {"gray16", 16, 0, 3, 2},
                                                                            {"grayalpha8", 8, 4, 2, 2},
                                                                            {"rgba16", 16, 6, 2, 2},
                                                                            {"palette2", 2, 3, 6, 2}}) {
        PngImage image;
        image.width = width;
        image.height = height;
        image.bitDepth = static_cast<uint8_t>(depth);
        image.colorType = static_cast<uint8_t>(type);
        if (type == 3) {
            // Four RGB entries, one for each value 2 bits can take, so any row byte names existing
            // colours. The length is needed because of the NUL bytes.
            image.palette = std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\x10\x20\x30", 12);
            // Alpha for the first two entries; PNG treats the rest as opaque.
            image.transparency = std::string("\x80\xFF", 2);
        }
        // Comes after the header fields are set, because the row size is worked out from the
        // image.
        image.rows = rows(zv::fuzz::PngRowBytes(image) * height);
        samples.push_back({name, image});
    }
    for (const Sample& sample : samples) {
        const std::string png = zv::fuzz::BuildPng(sample.image);
        Put("PngReaderFuzzer", std::string(sample.name) + ".png", png);
        Put("ImageTextureFuzzer", std::string(sample.name) + ".png", png);
    }

    // Serialized bitmaps of every format, whole and with a pitch.
    int n = 0;
    // Formats 1 to 7 become bitmap-0 to bitmap-6; the last argument is true for 2, 4 and 6.
    for (int format = 1; format <= 7; ++format) {
        zv::RefPtr<zv::Bitmap> bitmap = zv::NewObject<zv::Bitmap>(zv::Size(3, 2), zv::PixelFormat(format), format % 2 == 0);
        uint8_t* bytes = bitmap->GetBitmapBuffer().GetData();
        for (size_t i = 0; i < bitmap->GetByteCount(); ++i) {
            bytes[i] = static_cast<uint8_t>(i * 29 + format);
        }
        // Serialize gets a bare pointer, so the block must already have the full size.
        Bytes block(bitmap->GetSerializeSize());
        bitmap->Serialize(block.data());
        Put("BitmapDeserializeFuzzer", "bitmap-" + std::to_string(n++), block);
    }
}

// A WAVE file of the given format tag, with an extensible header when the
// tag is 0xFFFE (its sub-format then the given one).
Bytes Wave(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t frames, uint16_t subFormat = 1)
{
    using audiotest::Put16;
    using audiotest::Put32;
    using audiotest::PutId;
    // Bytes per frame, so bits must be a multiple of 8: 2 channels of 16 bits give 4.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    Bytes format;
    Put16(format, tag);
    Put16(format, channels);
    Put32(format, rate);
    Put32(format, rate * blockAlign);
    Put16(format, blockAlign);
    Put16(format, bits);
    if (tag == 0xFFFE) {
        // Size of what follows in the header: 2 bytes of valid bits, 4 of channel mask and a
        // 16-byte GUID.
        Put16(format, 22);
        Put16(format, bits);
        // One bit set for each channel, so this serves mono and stereo.
        Put32(format, channels == 1 ? 0x4 : 0x3);
        // The sub-format GUID: the tag, then the fixed media-type tail.
        Put16(format, subFormat);
        const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        format.insert(format.end(), tail, tail + sizeof(tail));
    }
    Bytes data;
    for (uint32_t i = 0; i < frames * blockAlign; ++i) {
        data.push_back(static_cast<uint8_t>((i * 13) ^ (i >> 3)));
    }
    // Float samples replace the byte pattern, which would read as arbitrary floats. The sine stays
    // within 0.5 of zero, and four bytes per sample match the header only when bits is 32.
    if (tag == 3 || subFormat == 3) {
        data.clear();
        for (uint32_t i = 0; i < frames * channels; ++i) {
            const float sample = 0.5f * std::sin(static_cast<float>(i) * 0.1f);
            const auto* raw = reinterpret_cast<const uint8_t*>(&sample);
            data.insert(data.end(), raw, raw + 4);
        }
    }
    Bytes out;
    PutId(out, "RIFF");
    // Counts what follows this field, pad byte included. For 101 bytes of 8-bit mono: 4 + 8 + 16 +
    // 8 + 101 + 1 = 138, in a file of 146.
    Put32(out, static_cast<uint32_t>(4 + 8 + format.size() + 8 + data.size() + data.size() % 2));
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    Put32(out, static_cast<uint32_t>(format.size()));
    out.insert(out.end(), format.begin(), format.end());
    PutId(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // RIFF chunks take an even number of bytes. The pad is left out of the data size written
    // above.
    if (data.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

void WriteAudio(const fs::path& scratch)
{
    struct WaveSample
    {
        const char* name;
        Bytes bytes;
    };
    // The order matters: entries 0 and 1 are used again by index below. 101 frames of one byte
    // give pcm8-mono an odd data size, so it is the one with a pad byte.
    const WaveSample waves[] = {
        {"pcm8-mono.wav", Wave(1, 1, 8000, 8, 101)},
        {"pcm16-stereo.wav", Wave(1, 2, 44100, 16, 100)},
        {"pcm24-mono.wav", Wave(1, 1, 22050, 24, 60)},
        {"pcm32-stereo.wav", Wave(1, 2, 48000, 32, 40)},
        {"float32-mono.wav", Wave(3, 1, 44100, 32, 80)},
        {"extensible-pcm16.wav", Wave(0xFFFE, 2, 44100, 16, 50, 1)},
        {"extensible-float32.wav", Wave(0xFFFE, 1, 48000, 32, 50, 3)},
    };
    for (const WaveSample& wave : waves) {
        Put("WaveFuzzer", wave.name, wave.bytes);
    }
    Put("SoundBytesFuzzer", "pcm16-stereo.wav", waves[1].bytes);
    Put("SoundBytesFuzzer", "pcm8-mono.wav", waves[0].bytes);

    audiotest::OggTone mono;
    mono.channels = 1;
    mono.rate = 8000;
    mono.samples = 3000;
    // The loop runs from sample 100 to 2100, inside the 3000 samples.
    mono.comments = {"LOOPSTART=100", "LOOPLENGTH=2000"};
    audiotest::OggTone stereo;
    stereo.channels = 2;
    stereo.rate = 11025;
    stereo.samples = 1500;
    stereo.comments = {"TITLE=seed"};
    Put("OggFuzzer", "mono-loop.ogg", audiotest::EncodeOgg(mono));
    Put("OggFuzzer", "stereo.ogg", audiotest::EncodeOgg(stereo));
    Put("SoundBytesFuzzer", "mono-loop.ogg", audiotest::EncodeOgg(mono));

    Put("MidiFuzzer", "melody.mid", audiotest::MakeMelody(false));
    Put("MidiFuzzer", "melody-loop.mid", audiotest::MakeMelody(true, 90));
    audiotest::MidiBuilder two(96, 1);
    two.Track().Tempo(0, 400000).EndOfTrack(0);
    two.Track().Program(0, 1, 40).Controller(0, 1, 7, 64).NoteOn(10, 1, 72).Controller(5, 1, 111, 0).NoteOff(90, 1, 72).EndOfTrack(0);
    Put("MidiFuzzer", "two-tracks.mid", two.Get());
    Put("SoundBytesFuzzer", "melody-loop.mid", audiotest::MakeMelody(true));

    // Half a second of a tone at 22050 Hz, for lame.
    fs::create_directories(scratch);
    // The builder supplies the header with an empty data chunk. The last 8 bytes, that chunk's id
    // and size, are left off and written again below with the real size.
    const Bytes tone = audiotest::WaveBuilder().Format(1, 22050, 16).Data(0).Get();
    Bytes pcm(tone.begin(), tone.end() - 8);
    Bytes samples;
    for (int i = 0; i < 11025; ++i) {
        const auto value = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 2 * 3.14159265 * 440 / 22050));
        audiotest::Put16(samples, static_cast<uint16_t>(value));
    }
    audiotest::PutId(pcm, "data");
    audiotest::Put32(pcm, static_cast<uint32_t>(samples.size()));
    pcm.insert(pcm.end(), samples.begin(), samples.end());
    // The builder's RIFF size was for a file without samples. The new one counts everything after
    // the first 8 bytes and goes over bytes 4 to 7, lowest byte first.
    const uint32_t riff = static_cast<uint32_t>(pcm.size() - 8);
    for (int i = 0; i < 4; ++i) {
        pcm[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    }
    std::ofstream(scratch / "tone.wav", std::ios::binary).write(reinterpret_cast<const char*>(pcm.data()), pcm.size());
}

void WriteFonts()
{
    using zv::fuzz::TinyFont;
    TinyFont plain;
    plain.family = "Tiny Seed";
    // The second contour of 'g' runs against the first, which leaves a hole, and one point is off
    // the curve. The space has no contours. It comes fourth here but has the lowest character, so
    // the cmap sort moves it to the front: glyph 4 with delta 4 - 32 = -28.
    plain.glyphs = {
        {'A', 600, {{{50, 0, true}, {550, 0, true}, {300, 700, true}}}},
        {'V', 600, {{{50, 700, true}, {300, 0, true}, {550, 700, true}}}},
        {'g', 500, {{{50, -200, true}, {450, -200, false}, {450, 500, true}, {50, 500, true}},
                    {{150, 0, true}, {150, 400, true}, {350, 400, true}, {350, 0, true}}}},
        {' ', 300, {}},
        {0xE9, 500, {{{100, 0, true}, {400, 0, true}, {250, 500, true}}}},
        {0x3042, 1000, {{{100, -100, true}, {900, -100, true}, {900, 800, true}, {100, 800, true}}}},
    };
    const Bytes tiny = zv::fuzz::BuildTinyTrueType(plain);
    const Bytes zero = zv::fuzz::BuildTinyTrueType(zv::fuzz::ZeroWidthFont());
    Put("FontFuzzer", "tiny.ttf", tiny);
    Put("FontFuzzer", "zero-width.ttf", zero);
    Put("FontFuzzer", "collection.ttc", zvtest::BuildCollection({tiny, zero}));
}

void WritePackages()
{
    zvpack::ArchiveWriter writer;
    // Widens byte by byte, which is enough for ASCII names. The unsigned char cast keeps bytes
    // from 0x80 up from being sign-extended.
    const auto name = [](const char* text) {
        zvpack::ArchiveWriter::Name wide;
        for (const char* c = text; *c != '\0'; ++c) {
            wide += static_cast<zv::WChar>(static_cast<unsigned char>(*c));
        }
        return wide;
    };
    // Four shapes of entry: a few bytes, an empty name without data, a name with a step up in its
    // path, and 16 equal bytes.
    writer.AddEntry(name("a.txt"), Bytes{'a', 'l', 'p', 'h', 'a'});
    writer.AddEntry(name(""), Bytes());
    writer.AddEntry(name("sub/../b.bin"), Bytes(70, 0x5A));
    writer.AddEntry(name("123456789"), Bytes(16, 0x11));
    Put("ArchiveFuzzer", "plain.zva", writer.Build(""));
    // The password the archive entry point tries second.
    Put("ArchiveFuzzer", "password.zva", writer.Build("fuzz-password"));
    Put("ArchiveFuzzer", "empty.zva", zvpack::ArchiveWriter().Build(""));
}

void WriteEffects(const fs::path& source)
{
    for (const char* file : {"src/Scene/Shaders/BasicEffect.fx", "src/Graphics/Shaders/SpriteRenderer.fx"}) {
        const std::string text = ReadFile(source / file);
        // Just BasicEffect.fx without its folders, since Put creates the target's folder and
        // nothing deeper.
        const std::string name = fs::path(file).filename().string();
        Put("GLEffectFuzzer", name, text);
        Put("MMEEffectFuzzer", name, text);
    }
    // An effect of MME parameters: semantics with the Object choice,
    // control objects, lights as an array, a technique with a script.
    const std::string mme = R"fx(#ifdef ZV_FXC_METADATA
{"vertexShaders": ["vs"], "pixelShaders": ["ps"],
 "techniques": [
  {"name": "MainTec", "passes": [{"name": "P0", "vertexShader": "vs", "pixelShader": "ps",
    "annotations": [{"type": "string", "name": "Script", "value": "Draw=Geometry;"}]}],
   "annotations": [{"type": "string", "name": "MMDPass", "value": "object"},
                   {"type": "string", "name": "Subset", "value": "0-2,5"},
                   {"type": "bool", "name": "UseTexture", "value": "true"},
                   {"type": "string", "name": "Script", "value": "RenderColorTarget0=;Pass=P0;"}]}],
 "parameters": [
  {"name": "gWVP", "semantic": "WORLDVIEWPROJECTION"},
  {"name": "gLightVP", "semantic": "viewprojection", "annotations": [{"type": "string", "name": "Object", "value": "Light"}]},
  {"name": "gDiffuse", "semantic": "DIFFUSE", "annotations": [{"type": "string", "name": "Object", "value": "Geometry"}]},
  {"name": "gLightPos", "semantic": "POSITION", "annotations": [{"type": "string", "name": "Object", "value": "Light"}]},
  {"name": "gSelfZ", "semantic": "CONTROLOBJECT", "annotations": [{"type": "string", "name": "name", "value": "(self)"}, {"type": "string", "name": "item", "value": "Z"}]},
  {"name": "gBone", "semantic": "CONTROLOBJECT", "annotations": [{"type": "string", "name": "name", "value": "model"}, {"type": "string", "name": "item", "value": "head"}]},
  {"name": "gTime", "semantic": "TIME"},
  {"name": "gMouse", "semantic": "MOUSEPOSITION"},
  {"name": "gTexture", "semantic": "MATERIALTEXTURE"},
  {"name": "gGlobal", "semantic": "STANDARDSGLOBAL", "annotations": [{"type": "string", "name": "ScriptClass", "value": "sceneorobject"}, {"type": "string", "name": "ScriptOrder", "value": "standard"}]}
 ]}
#endif
#ifdef ZV_GLSL_VERTEX_vs
uniform mat4 gWVP;
uniform mat4 gLightVP;
uniform vec3 gLightPos[3];
uniform float gSelfZ;
uniform mat4 gBone;
uniform float gTime;
uniform vec2 gMouse;
uniform float gGlobal;
void main() { gl_Position = gWVP * vec4(gLightPos[0] * gSelfZ * gTime, 1.0); }
#endif
#ifdef ZV_GLSL_FRAGMENT_ps
uniform vec4 gDiffuse;
uniform sampler2D gTexture;
uniform sampler2D gOther;
void main() { gl_FragColor = gDiffuse * texture2D(gTexture, vec2(0.5)) + texture2D(gOther, vec2(0.0)); }
#endif
)fx";
    // The names in this effect have to agree: vs and ps in the metadata are the endings of the
    // GLSL section macros, and the parameters are uniforms there. gOther is a uniform the metadata
    // does not list.
    Put("GLEffectFuzzer", "mme.fx", mme);
    Put("MMEEffectFuzzer", "mme.fx", mme);

    // Technique script, the scripts of P0 to P2, then a Subset text.
    const auto joined = [](std::initializer_list<const char*> parts) {
        std::string out;
        // A flag instead of a test for an empty out, which would drop the separator after an empty
        // first part. Empty parts in the middle leave two NULs side by side, so later parts keep
        // their places.
        bool first = true;
        for (const char* part : parts) {
            if (!first) {
                out += '\0';
            }
            out += part;
            first = false;
        }
        return out;
    };
    // Five parts in both. The first has a clear, a loop around P2 and an open range (10-); the
    // second has an empty P0 script and a P1 script that names P0.
    const std::string scripts[] = {
        joined({"RenderColorTarget0=RT;ClearSetColor=C;Clear=Color;Pass=P0;Pass=P1;", "Draw=Geometry;",
                "LoopByCount=N;Pass=P2;LoopEnd=;", "Draw=Buffer;", "0-3,7,10-"}),
        joined({"ScriptExternal=Color;Pass=P1;", "", "Pass=P0;", "RenderDepthStencilTarget=;Draw=Geometry;", "2"}),
    };
    int n = 0;
    for (const std::string& script : scripts) {
        Put("MMEScriptFuzzer", "script-" + std::to_string(n++), script);
    }
}

}  // namespace

// The seven writers share nothing but gRoot, so their order is free as long as it is set first.
// With a wrong number of arguments nothing is written.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <corpus folder> <scratch folder> <source folder>\n", argv[0]);
        return 2;
    }
    gRoot = argv[1];
    WriteText();
    WriteDocuments();
    WriteImages();
    WriteAudio(argv[2]);
    WriteFonts();
    WritePackages();
    WriteEffects(argv[3]);
    return 0;
}
