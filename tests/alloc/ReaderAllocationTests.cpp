#include "FailingAllocator.h"

#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "Base/ResourceManager.h"
#include "IO/BinaryReader.h"
#include "IO/FileSystem.h"
#include "IO/MemoryStream.h"
#include "IO/PathName.h"
#include "IO/PathTraits.h"
#include "IO/StreamReader.h"
#include "Json/JsonHandler.h"
#include "Json/JsonReader.h"
#include "Json/JsonReader2.h"
#include "Text/Encoding.h"
#include "Text/EncodingConverter.h"
#include "Text/GenericString.h"
#include "Text/GenericStringBuilder.h"
#include "Xml/XmlException.h"
#include "Xml/XmlFileReader.h"
#include "Xml/XmlReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <system_error>
#include <typeinfo>

// Each case reads a small realistic input once with counting only, then
// again with the first, the second, ... allocation failing until a run
// makes no failing allocation. Every run must end either with the reader's
// own result (the same as the clean run's, documented errors included) or
// with std::bad_alloc / zv::OutOfMemoryException, give back every block it
// allocated, and leave the caller's objects with the reference counts they
// had. A reader that failed is then read on to its end: that may give any
// result or engine exception, but no crash, no hang and no other exception;
// the readers that can take a failed call again must then read exactly what
// the clean run read.

namespace {

// The record of what a run read. Its storage is reserved before any run, so
// that recording allocates nothing while a failure is armed.
class Digest
{
public:
    Digest() { mText.reserve(1 << 18); }

    void Clear() { mText.clear(); }
    const std::string& GetText() const { return mText; }

    void Add(const char* text) { mText.append(text); }
    void Add(const char* text, size_t length) { mText.append(text, length); }
    void Add(const zv::String& text)
    {
        mText += '[';
        mText.append(text.c_str(), static_cast<size_t>(text.GetLength()));
        mText += ']';
    }
    void Add(long long value)
    {
        char number[32];
        std::snprintf(number, sizeof(number), "%lld ", value);
        mText.append(number);
    }

private:
    std::string mText;
};

// What every case reads from: the case's bytes in the case's encoding, as
// narrow text, as a read-only memory stream and, for the file readers, as a
// file. Built before any run and shared by all runs of the case.
struct Input
{
    std::string bytes;
    zv::String text;
    zv::RefPtr<zv::MemoryStream> stream;
    zv::Encoding* encoding = nullptr;
    std::string filePath;
};

// One reader over one input, driven a step at a time.
class ReadSession
{
public:
    virtual ~ReadSession() = default;
    // False once the input is read or its documented error was met.
    virtual bool Step(Digest& digest) = 0;
};

void AddXmlNode(zv::XmlReader& reader, Digest& digest)
{
    digest.Add(static_cast<int>(reader.GetNodeType()));
    digest.Add(reader.GetName());
    digest.Add(reader.GetValue());
    if (reader.IsEmptyElement()) {
        digest.Add("/");
    }
    if (reader.MoveToFirstAttribute()) {
        do {
            digest.Add(reader.GetName());
            digest.Add(reader.GetValue());
        } while (reader.MoveToNextAttribute());
        reader.MoveToElement();
    }
    digest.Add("\n");
}

template <typename TReader>
class XmlSession : public ReadSession
{
public:
    explicit XmlSession(std::unique_ptr<TReader> reader) : mReader(std::move(reader)) {}

    bool Step(Digest& digest) override
    {
        try {
            if (!mReader->Read()) {
                return false;
            }
            AddXmlNode(*mReader, digest);
            // The resource-text loader's way of taking an element's text.
            if (mReader->IsStartElement("string")) {
                digest.Add(mReader->ReadString());
                digest.Add("\n");
            }
            return true;
        } catch (const zv::XmlException& e) {
            digest.Add("XmlException ");
            digest.Add(e.GetMessage());
            return false;
        }
    }

private:
    std::unique_ptr<TReader> mReader;
};

std::unique_ptr<ReadSession> OpenXmlOverText(const Input& input)
{
    return std::make_unique<XmlSession<zv::XmlReader>>(std::make_unique<zv::XmlReader>(input.text));
}

std::unique_ptr<ReadSession> OpenXmlFile(const Input& input)
{
    return std::make_unique<XmlSession<zv::XmlFileReader>>(
        std::make_unique<zv::XmlFileReader>(zv::PathName(input.filePath.c_str()), input.encoding));
}

// The event reader reports the whole document in one step.
class JsonEventSession : public ReadSession, private zv::JsonHandler
{
public:
    explicit JsonEventSession(const zv::String& text) : mText(text), mReader(this) {}

    bool Step(Digest& digest) override
    {
        mDigest = &digest;
        mReader.Parse(mText);
        digest.Add("end ");
        digest.Add(static_cast<int>(mReader.GetError().code));
        digest.Add(mReader.GetError().offset);
        return false;
    }

private:
    bool Note(const char* event, const char* text = nullptr, int length = 0)
    {
        mDigest->Add(event);
        if (text != nullptr) {
            mDigest->Add(text, static_cast<size_t>(length));
        }
        mDigest->Add("\n");
        return true;
    }
    bool OnNull() override { return Note("null"); }
    bool OnBool(bool value) override { return Note(value ? "true" : "false"); }
    bool OnDouble(double value) override
    {
        char number[40];
        std::snprintf(number, sizeof(number), "%.17g", value);
        return Note("number ", number, static_cast<int>(std::strlen(number)));
    }
    bool OnString(const char* text, int length) override { return Note("string ", text, length); }
    bool OnStartArray() override { return Note("["); }
    bool OnEndArray(int elementCount) override
    {
        mDigest->Add(elementCount);
        return Note("]");
    }
    bool OnStartObject() override { return Note("{"); }
    bool OnKey(const char* text, int length) override { return Note("key ", text, length); }
    bool OnEndObject(int memberCount) override
    {
        mDigest->Add(memberCount);
        return Note("}");
    }

    const zv::String& mText;
    zv::JsonReader mReader;
    Digest* mDigest = nullptr;
};

std::unique_ptr<ReadSession> OpenJsonEvents(const Input& input)
{
    return std::make_unique<JsonEventSession>(input.text);
}

class JsonPullSession : public ReadSession
{
public:
    explicit JsonPullSession(const zv::String& text) : mReader(text) {}

    bool Step(Digest& digest) override
    {
        bool read = mReader.Read();
        digest.Add(read ? static_cast<int>(mReader.GetTokenType()) : -1);
        digest.Add(mReader.GetValue());
        const zv::JsonReader2::ErrorInfo& error = mReader.GetError();
        digest.Add(static_cast<int>(error.code));
        digest.Add(error.line);
        digest.Add(error.column);
        digest.Add("\n");
        return read;
    }

private:
    zv::JsonReader2 mReader;
};

std::unique_ptr<ReadSession> OpenJsonPull(const Input& input)
{
    return std::make_unique<JsonPullSession>(input.text);
}

// The typed reads, the way the effect loader walks its metadata: an object
// of shader lists and a flag, read from a stream.
class JsonTypedSession : public ReadSession
{
public:
    explicit JsonTypedSession(zv::TextReader* reader) : mReader(reader) {}

    bool Step(Digest& digest) override
    {
        try {
            mReader.ReadAsStartObject();
            for (int list = 0; list < 2; ++list) {
                digest.Add(mReader.ReadAsPropertyName());
                mReader.ReadAsStartArray();
                while (mReader.Read() && mReader.GetTokenType() == zv::JsonToken::String) {
                    digest.Add(mReader.GetValue());
                }
                digest.Add(static_cast<int>(mReader.GetTokenType()));
            }
            digest.Add(mReader.ReadAsPropertyName());
            digest.Add(mReader.ReadAsBool() ? 1 : 0);
            mReader.ReadAsEndObject();
        } catch (const zv::InvalidFormatException&) {
            digest.Add("InvalidFormatException");
        }
        return false;
    }

private:
    zv::JsonReader2 mReader;
};

std::unique_ptr<ReadSession> OpenJsonTyped(const Input& input)
{
    zv::RefPtr<zv::TextReader> reader(new zv::StreamReader(input.stream.Get(), input.encoding), false);
    return std::make_unique<JsonTypedSession>(reader.Get());
}

// Lines first, then single characters, then the rest at once.
class StreamReaderSession : public ReadSession
{
public:
    explicit StreamReaderSession(const Input& input)
        : mReader(new zv::StreamReader(input.stream.Get(), input.encoding), false)
    {
    }

    bool Step(Digest& digest) override
    {
        ++mSteps;
        if (mSteps <= 20) {
            zv::String line;
            bool read = mReader->ReadLine(&line);
            digest.Add(line);
            return read;
        }
        if (mSteps <= 24) {
            digest.Add(mSteps % 2 == 0 ? mReader->Peek() : mReader->Read());
            return true;
        }
        digest.Add(mReader->ReadToEnd());
        digest.Add(mReader->IsEOF() ? 1 : 0);
        return false;
    }

private:
    zv::RefPtr<zv::StreamReader> mReader;
    int mSteps = 0;
};

std::unique_ptr<ReadSession> OpenStreamReader(const Input& input)
{
    return std::make_unique<StreamReaderSession>(input);
}

// Character by character; a call that ran out of memory can be made again
// and reads on where it stopped.
class StreamCharacterSession : public ReadSession
{
public:
    explicit StreamCharacterSession(const Input& input)
        : mReader(new zv::StreamReader(input.stream.Get(), input.encoding), false)
    {
    }

    bool Step(Digest& digest) override
    {
        const int peeked = mReader->Peek();
        const int read = mReader->Read();
        digest.Add(peeked == read ? read : -2);
        return read >= 0;
    }

private:
    zv::RefPtr<zv::StreamReader> mReader;
};

std::unique_ptr<ReadSession> OpenStreamCharacters(const Input& input)
{
    return std::make_unique<StreamCharacterSession>(input);
}

// The resource-text table filled from a file of <string> elements.
class ResourceTextSession : public ReadSession
{
public:
    explicit ResourceTextSession(const Input& input) : mInput(input) {}

    bool Step(Digest& digest) override
    {
        try {
            mManager.LoadXmlFile(zv::PathName(mInput.filePath.c_str()));
        } catch (const zv::XmlException& e) {
            digest.Add("XmlException ");
            digest.Add(e.GetMessage());
        }
        for (const char* key : {"Title", "Greeting", "Empty", "Quit"}) {
            digest.Add(mManager.GetString(key, "-"));
            digest.Add("\n");
        }
        return false;
    }

private:
    const Input& mInput;
    zv::ResourceManager mManager;
};

std::unique_ptr<ReadSession> OpenResourceTexts(const Input& input)
{
    return std::make_unique<ResourceTextSession>(input);
}

class ReadAllTextSession : public ReadSession
{
public:
    explicit ReadAllTextSession(const Input& input) : mInput(input) {}

    bool Step(Digest& digest) override
    {
        digest.Add(zv::FileSystem::ReadAllText(mInput.filePath.c_str(), mInput.encoding));
        return false;
    }

private:
    const Input& mInput;
};

std::unique_ptr<ReadSession> OpenReadAllText(const Input& input)
{
    return std::make_unique<ReadAllTextSession>(input);
}

constexpr uint32_t FourCC(const char (&name)[5])
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<uint8_t>(name[i]);
    }
    return value;
}

// A RIFF WAVE header, chunk by chunk, the way the wave decoder takes it
// apart; the sample data goes into a buffer of the size the header gives.
class WaveSession : public ReadSession
{
public:
    explicit WaveSession(zv::Stream* stream) : mReader(stream) {}

    bool Step(Digest& digest) override
    {
        using zv::ByteOrder;
        try {
            if (!mHeaderRead) {
                digest.Add(mReader.ReadUInt32(ByteOrder::BigEndian) == FourCC("RIFF") ? 1 : 0);
                digest.Add(mReader.ReadUInt32(ByteOrder::LittleEndian));
                digest.Add(mReader.ReadUInt32(ByteOrder::BigEndian) == FourCC("WAVE") ? 1 : 0);
                mHeaderRead = true;
                return true;
            }
            if (mReader.IsEOF()) {
                return false;
            }
            const uint32_t id = mReader.ReadUInt32(ByteOrder::BigEndian);
            const uint32_t size = mReader.ReadUInt32(ByteOrder::LittleEndian);
            digest.Add(id);
            digest.Add(size);
            if (id == FourCC("fmt ")) {
                digest.Add(mReader.ReadUInt16(ByteOrder::LittleEndian));
                digest.Add(mReader.ReadUInt16(ByteOrder::LittleEndian));
                digest.Add(mReader.ReadUInt32(ByteOrder::LittleEndian));
                digest.Add(mReader.ReadUInt32(ByteOrder::LittleEndian));
                digest.Add(mReader.ReadUInt16(ByteOrder::LittleEndian));
                digest.Add(mReader.ReadUInt16(ByteOrder::LittleEndian));
                mReader.Seek(static_cast<int>(size) - 16);
            } else if (id == FourCC("data")) {
                zv::ByteBuffer samples(size, false);
                digest.Add(mReader.Read(samples.GetData(), static_cast<int>(size)));
                long long sum = 0;
                for (size_t i = 0; i < samples.GetSize(); ++i) {
                    sum += samples[i];
                }
                digest.Add(sum);
            } else {
                mReader.Seek(static_cast<int>(size));
            }
            return true;
        } catch (const zv::EndOfStreamException&) {
            digest.Add("EndOfStreamException");
            return false;
        }
    }

private:
    zv::BinaryReader mReader;
    bool mHeaderRead = false;
};

std::unique_ptr<ReadSession> OpenWave(const Input& input)
{
    return std::make_unique<WaveSession>(input.stream.Get());
}

// Shift_JIS in pieces of changing size, so that characters are cut between
// calls, converted to UTF-8 by one converter.
class ConverterSession : public ReadSession
{
public:
    explicit ConverterSession(const Input& input) : mInput(input)
    {
        mConverter.SetSourceEncoding(input.encoding);
        mConverter.SetDestinationEncoding(zv::Encoding::GetUTF8Encoding());
    }

    bool Step(Digest& digest) override
    {
        static const int kPieceSizes[] = {1, 2, 5, 7, 64, 3};
        const size_t left = mInput.bytes.size() - mPosition;
        const size_t piece = std::min(left, static_cast<size_t>(kPieceSizes[mSteps % 6]));
        const zv::ByteBuffer& out = mConverter.Convert(mInput.bytes.data() + mPosition, static_cast<int>(piece));
        ++mSteps;
        mPosition += piece;
        digest.Add(reinterpret_cast<const char*>(out.GetConstData()), out.GetSize());
        digest.Add("|");
        if (mPosition < mInput.bytes.size()) {
            return true;
        }
        digest.Add(mConverter.GetLastResult().CharsUsed);
        digest.Add(mConverter.GetLastResult().UsedDefaultChar ? 1 : 0);
        return false;
    }

private:
    const Input& mInput;
    zv::EncodingConverter mConverter;
    size_t mPosition = 0;
    int mSteps = 0;
};

std::unique_ptr<ReadSession> OpenConverter(const Input& input)
{
    return std::make_unique<ConverterSession>(input);
}

// Text collected piece by piece the ways the engine grows text and bytes:
// a string value, a string builder, a byte buffer with copies that detach,
// and a growable memory stream; then the whole text converted to UTF-16.
class GrowthSession : public ReadSession
{
public:
    explicit GrowthSession(const Input& input) : mInput(input), mStream(zv::MemoryStream::Create()) {}

    bool Step(Digest& digest) override
    {
        const size_t left = mInput.bytes.size() - mPosition;
        const size_t piece = std::min(left, static_cast<size_t>(97));
        const char* text = mInput.bytes.data() + mPosition;
        if (piece > 0) {
            mString.Append(text, static_cast<int>(piece));
            mBuilder.Append(text, static_cast<int>(piece));
            const size_t old = mBuffer.GetSize();
            mBuffer.Resize(old + piece, false);
            mBuffer.Copy(old, text, piece);
            zv::ByteBuffer copy = mBuffer;
            copy[0] = static_cast<uint8_t>(copy[0] ^ 0xFF);
            mStream->Write(text, piece);
            mPosition += piece;
            digest.Add(static_cast<long long>(copy.GetSize()));
            digest.Add(copy.SharesCoreWith(mBuffer) ? 1 : 0);
            return true;
        }
        digest.Add(mString);
        digest.Add(mBuilder.ToString() == mString ? 1 : 0);
        digest.Add(zv::ByteBuffer::Compare(mBuffer, mString.c_str(), static_cast<size_t>(mString.GetLength())));
        digest.Add(mStream->GetLength());
        const zv::ByteBuffer wide = mString.ConvertTo(zv::Encoding::GetUTF16Encoding(), nullptr);
        digest.Add(static_cast<long long>(wide.GetSize()));
        digest.Add(mString.ToStringW().GetLength());
        return false;
    }

private:
    const Input& mInput;
    size_t mPosition = 0;
    zv::String mString;
    zv::StringBuilder mBuilder;
    zv::ByteBuffer mBuffer;
    zv::RefPtr<zv::MemoryStream> mStream;
};

std::unique_ptr<ReadSession> OpenGrowth(const Input& input)
{
    return std::make_unique<GrowthSession>(input);
}

const char kResourceXml[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<!-- texts of the title screen -->\r\n"
    "<resources lang=\"ja\" version=\"2\">\r\n"
    "  <string name=\"Title\">Zarvec &amp; Co.</string>\r\n"
    "  <string name=\"Greeting\" kind=\"short\">\xE3\x82\x88\xE3\x81\x86\xE3\x81\x93\xE3\x81\x9D "
    "&lt;\xE5\x86\x92\xE9\x99\xBA\xE8\x80\x85&gt;</string>\r\n"
    "  <string name=\"Empty\"/>\r\n"
    "  <group id=\"menu\"><item key=\"start\" label=\"\xE3\x81\xAF\xE3\x81\x98\xE3\x82\x81\xE3\x82\x8B\"/>"
    "<item key=\"quit\"/></group>\r\n"
    "  <note>&copyright; 2026 &quot;Studio&quot;</note>\r\n"
    "  <?layout columns=\"2\"?>\r\n"
    "</resources>\r\n";

const char kMismatchedXml[] =
    "<resources>\n"
    "  <string name=\"Title\">Zarvec</string>\n"
    "  <string name=\"Quit\">Quit</strnig>\n"
    "</resources>\n";

const char kEffectJson[] =
    "{\n"
    "  \"name\": \"Bloom\",\n"
    "  \"version\": 2,\n"
    "  \"enabled\": true,\n"
    "  \"fallback\": null,\n"
    "  \"scale\": -1.5e3,\n"
    "  \"vertexShaders\": [\"bloom.vs\", \"blur\\tpass.vs\"],\n"
    "  \"pixelShaders\": [{\"file\": \"bloom.ps\", \"entry\": \"main\"}, {\"file\": \"tone\\\\map.ps\"}],\n"
    "  \"caption\": \"\xE3\x83\x96\xE3\x83\xAB\xE3\x83\xBC\xE3\x83\xA0\"\n"
    "}\n";

const char kEffectJsonWithEscapes[] =
    "{\"caption\": \"caf\\u00e9 \\u30d6\\u30eb \\ud83d\\ude00\", \"list\": [1, -2.5, false, [], {}]}";

const char kBrokenJson[] = "{\"vertexShaders\": [\"bloom.vs\" \"blur.vs\"]}";

const char kShaderListJson[] =
    "{\"vertexShaders\": [\"bloom.vs\", \"blur.vs\"],\r\n \"pixelShaders\": [\"bloom.ps\"],\r\n \"enabled\": true}";

const char kShaderListWithNumberFlagJson[] =
    "{\"vertexShaders\": [\"bloom.vs\"], \"pixelShaders\": [], \"enabled\": 1}";

// About 3000 bytes of UTF-8 lines of Japanese and ASCII with every kind of
// line end, so that the stream readers go through several chunks and cut
// characters between them.
std::string LongText()
{
    static const char* const kEnds[] = {"\r\n", "\n", "\r", "\r\n"};
    std::string text;
    for (int line = 0; text.size() < 3000; ++line) {
        text += "line " + std::to_string(line) +
                " \xE8\xA1\x8C\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88 text \xE8\xAA\xAC\xE6\x98\x8E";
        text += kEnds[line % 4];
    }
    return text;
}

void PutLittleEndian(std::string& out, uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// A 16-bit stereo PCM wave with a LIST chunk before its 64 bytes of samples.
std::string WaveFile()
{
    std::string body = "WAVE";
    body += "fmt ";
    PutLittleEndian(body, 16, 4);
    PutLittleEndian(body, 1, 2);
    PutLittleEndian(body, 2, 2);
    PutLittleEndian(body, 22050, 4);
    PutLittleEndian(body, 22050 * 4, 4);
    PutLittleEndian(body, 4, 2);
    PutLittleEndian(body, 16, 2);
    body += "LIST";
    PutLittleEndian(body, 8, 4);
    body += "INFOname";
    body += "data";
    PutLittleEndian(body, 64, 4);
    for (int i = 0; i < 64; ++i) {
        body += static_cast<char>(i * 7);
    }
    std::string file = "RIFF";
    PutLittleEndian(file, static_cast<uint32_t>(body.size()), 4);
    return file + body;
}

std::string TruncatedWaveFile()
{
    return WaveFile().substr(0, 30);
}

enum class Source
{
    Memory,
    File,
};

struct ReaderCase
{
    const char* name;
    std::unique_ptr<ReadSession> (*open)(const Input& input);
    std::string (*makeBytes)();
    // The input's encoding; the bytes are converted to it from UTF-8. Null
    // keeps them as they are.
    zv::Encoding* (*encoding)();
    Source source;
    // A step that ran out of memory can be taken again, and the run then
    // reads exactly what a clean run reads.
    bool resumes;
};

template <const char* Text>
std::string Bytes()
{
    return Text;
}

zv::Encoding* Unchanged()
{
    return nullptr;
}

zv::Encoding* ShiftJIS()
{
    return zv::Encoding::GetEncoding(zv::EncodingType::ShiftJIS);
}

zv::Encoding* UTF8()
{
    return zv::Encoding::GetUTF8Encoding();
}

zv::Encoding* SystemCodePage()
{
    return zv::Encoding::GetSystemMultiByteEncoding();
}

const ReaderCase kCases[] = {
    {"XmlOverText", OpenXmlOverText, Bytes<kResourceXml>, Unchanged, Source::Memory, false},
    {"XmlWithMismatchedTag", OpenXmlOverText, Bytes<kMismatchedXml>, Unchanged, Source::Memory, false},
    {"XmlFile", OpenXmlFile, Bytes<kResourceXml>, Unchanged, Source::File, false},
    {"XmlFileWithMismatchedTag", OpenXmlFile, Bytes<kMismatchedXml>, Unchanged, Source::File, false},
    {"ResourceTextsFromXmlFile", OpenResourceTexts, Bytes<kResourceXml>, Unchanged, Source::File, false},
    {"ResourceTextsFromMismatchedXmlFile", OpenResourceTexts, Bytes<kMismatchedXml>, Unchanged, Source::File,
     false},
    {"JsonEvents", OpenJsonEvents, Bytes<kEffectJson>, Unchanged, Source::Memory, false},
    {"JsonEventsWithMissingSeparator", OpenJsonEvents, Bytes<kBrokenJson>, Unchanged, Source::Memory, false},
    {"JsonPull", OpenJsonPull, Bytes<kEffectJson>, Unchanged, Source::Memory, false},
    {"JsonPullWithEscapes", OpenJsonPull, Bytes<kEffectJsonWithEscapes>, Unchanged, Source::Memory, false},
    {"JsonPullWithMissingSeparator", OpenJsonPull, Bytes<kBrokenJson>, Unchanged, Source::Memory, false},
    {"JsonTypedFromStream", OpenJsonTyped, Bytes<kShaderListJson>, UTF8, Source::Memory, false},
    {"JsonTypedWithWrongKind", OpenJsonTyped, Bytes<kShaderListWithNumberFlagJson>, UTF8, Source::Memory, false},
    {"StreamReaderUTF8", OpenStreamReader, LongText, UTF8, Source::Memory, false},
    {"StreamReaderShiftJIS", OpenStreamReader, LongText, ShiftJIS, Source::Memory, false},
    {"StreamReaderCharactersUTF8", OpenStreamCharacters, LongText, UTF8, Source::Memory, true},
    {"StreamReaderCharactersShiftJIS", OpenStreamCharacters, LongText, ShiftJIS, Source::Memory, true},
    {"ReadAllTextShiftJIS", OpenReadAllText, LongText, ShiftJIS, Source::File, false},
    {"BinaryReaderWave", OpenWave, WaveFile, Unchanged, Source::Memory, false},
    {"BinaryReaderTruncatedWave", OpenWave, TruncatedWaveFile, Unchanged, Source::Memory, false},
    {"ConverterShiftJISToUTF8", OpenConverter, LongText, ShiftJIS, Source::Memory, true},
    {"BufferAndStringGrowth", OpenGrowth, LongText, SystemCodePage, Source::Memory, false},
};

void PrintTo(const ReaderCase& readerCase, std::ostream* out)
{
    *out << readerCase.name;
}

enum class Outcome
{
    Completed,
    OutOfMemory,
    Unexpected,
};

void PrintTo(Outcome outcome, std::ostream* out)
{
    static const char* const kNames[] = {"Completed", "OutOfMemory", "Unexpected"};
    *out << kNames[static_cast<int>(outcome)];
}

struct RunResult
{
    Outcome outcome = Outcome::Completed;
    // Fixed storage: nothing may be allocated for it while a failure is armed.
    char error[512] = {};
    char afterFailure[512] = {};
    // The engine exception with which a failed reader refused to go on.
    char refusal[512] = {};
    bool sessionOpened = false;
    long allocations = 0;
    long liveBlockDelta = 0;
    bool failed = false;
};

// Classifies the exception being handled.
Outcome ClassifyCurrentException(char* text, size_t size)
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        return Outcome::OutOfMemory;
    } catch (const zv::OutOfMemoryException&) {
        return Outcome::OutOfMemory;
    } catch (const zv::Exception& e) {
        std::snprintf(text, size, "%s: %s", typeid(e).name(), e.GetMessage());
    } catch (const std::exception& e) {
        std::snprintf(text, size, "%s: %s", typeid(e).name(), e.what());
    } catch (...) {
        std::snprintf(text, size, "an exception of unknown type");
    }
    return Outcome::Unexpected;
}

constexpr int kMaxSteps = 100000;

// A file name beyond ASCII that the system code page holds: Japanese under
// code page 932, accented Latin under 1252, either in UTF-8.
std::string FileName()
{
    for (const zv::WChar* candidate : {ZV_W("\x8868\x793A\x30EA\x30BD\x30FC\x30B9"), ZV_W("r\x00E9sum\x00E9")}) {
        const zv::StringW wide(candidate);
        const zv::String narrow = wide.ToStringA();
        if (narrow.ToStringW() == wide) {
            return std::string(narrow.c_str()) + ".xml";
        }
    }
    return "resources.xml";
}

class ReaderAllocationTest : public ::testing::TestWithParam<ReaderCase>
{
protected:
    // The process's first engine exception loads the symbol tables that
    // back traces are written with; they stay for the process.
    static void SetUpTestSuite()
    {
        try {
            ZV_THROW(zv::InvalidOperationException("Loads the back-trace symbols."));
        } catch (const zv::InvalidOperationException&) {
        }
    }

    void SetUp() override
    {
        const ReaderCase& readerCase = GetParam();
        const std::string utf8 = readerCase.makeBytes();
        mInput.encoding = readerCase.encoding();
        if (mInput.encoding != nullptr && mInput.encoding != zv::Encoding::GetUTF8Encoding()) {
            zv::EncodingConversionResult result;
            zv::ByteBuffer converted =
                zv::Encoding::Convert(utf8.data(), static_cast<int>(utf8.size()), zv::Encoding::GetUTF8Encoding(),
                                      mInput.encoding, zv::EncodingConversionOptions(), &result);
            mInput.bytes.assign(reinterpret_cast<const char*>(converted.GetConstData()), converted.GetSize());
        } else {
            mInput.bytes = utf8;
        }
        mInput.text = zv::String(mInput.bytes.data(), static_cast<int>(mInput.bytes.size()));
        mInput.stream = zv::MemoryStream::Create(mInput.bytes.data(), mInput.bytes.size(), false);
        if (readerCase.source == Source::File) {
            const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
            mDirectory = std::filesystem::temp_directory_path() /
                         (std::string("zvalloc-") + readerCase.name + "-" + std::to_string(stamp));
            std::filesystem::create_directories(mDirectory);
            mInput.filePath = mDirectory.string() + static_cast<char>(zv::PathTraits::DirectorySeparatorChar) +
                              FileName();
            zv::FileSystem::WriteAllBytes(mInput.filePath.c_str(), mInput.bytes.data(), mInput.bytes.size());
        }
    }

    void TearDown() override
    {
        mInput.stream = nullptr;
        if (!mDirectory.empty()) {
            std::error_code error;
            std::filesystem::remove_all(mDirectory, error);
        }
    }

    // One run with the failAt-th allocation failing (0: none). Nothing here
    // allocates on the test's behalf while the failure is armed, apart from
    // the session object, whose failure is as good as any other.
    RunResult Run(long failAt)
    {
        RunResult result;
        mInput.stream->Seek(0, zv::SeekOrigin::Begin);
        mDigest.Clear();
        zvtest::FailingAllocator failing(failAt);
        {
            std::unique_ptr<ReadSession> session;
            try {
                session = GetParam().open(mInput);
                for (int step = 0; session->Step(mDigest); ++step) {
                    if (step == kMaxSteps) {
                        std::snprintf(result.error, sizeof(result.error), "reading does not end");
                        result.outcome = Outcome::Unexpected;
                        break;
                    }
                }
            } catch (...) {
                result.outcome = ClassifyCurrentException(result.error, sizeof(result.error));
            }
            result.sessionOpened = session != nullptr;
            if (result.outcome == Outcome::OutOfMemory && session != nullptr) {
                ReadOnAfterFailure(*session, result);
            }
        }
        result.allocations = failing.GetAllocationCount();
        result.liveBlockDelta = failing.GetLiveBlockDelta();
        result.failed = failing.HasFailed();
        return result;
    }

    void ReadOnAfterFailure(ReadSession& session, RunResult& result)
    {
        try {
            int step = 0;
            while (step < kMaxSteps && session.Step(mDigest)) {
                ++step;
            }
            if (step == kMaxSteps) {
                std::snprintf(result.afterFailure, sizeof(result.afterFailure), "reading on does not end");
            }
        } catch (const zv::Exception& e) {
            // A failed reader may refuse to go on.
            std::snprintf(result.refusal, sizeof(result.refusal), "%s: %s", typeid(e).name(), e.GetMessage());
        } catch (...) {
            char text[400] = {};
            if (ClassifyCurrentException(text, sizeof(text)) == Outcome::Unexpected) {
                std::snprintf(result.afterFailure, sizeof(result.afterFailure), "reading on threw %s", text);
            }
        }
    }

    // The caller's objects are held by nobody but the test once a run ended.
    void ExpectInputReleased(long failAt)
    {
        EXPECT_EQ(1, mInput.stream->GetReferenceCount()) << "allocation " << failAt;
        if (!mInput.text.IsEmpty()) {
            EXPECT_EQ(1, mInput.text.GetCore()->GetRefCount()) << "allocation " << failAt;
        }
    }

    Input mInput;
    Digest mDigest;
    std::filesystem::path mDirectory;
};

TEST_P(ReaderAllocationTest, EachFailingAllocationSurfacesAndLeavesNothing)
{
    // The first run meets the lazily built shared objects (encodings, code
    // page tables, symbol tables for back traces); those stay for the
    // process and are not the run's to give back.
    Run(0);
    const RunResult clean = Run(0);
    ASSERT_EQ(Outcome::Completed, clean.outcome) << clean.error;
    ASSERT_GT(clean.allocations, 0);
    EXPECT_EQ(0, clean.liveBlockDelta);
    ExpectInputReleased(0);
    const std::string expected = mDigest.GetText();

    long runs = 0;
    // A failure path may allocate more than the clean run; the bound only
    // stops a run-away loop.
    const long limit = clean.allocations * 4 + 64;
    for (long failAt = 1; failAt <= limit; ++failAt) {
        const RunResult run = Run(failAt);
        ++runs;
        SCOPED_TRACE("allocation " + std::to_string(failAt) + " of " + std::to_string(clean.allocations));
        EXPECT_NE(Outcome::Unexpected, run.outcome) << run.error;
        if (run.outcome == Outcome::Completed) {
            EXPECT_EQ(expected, mDigest.GetText()) << "a run with a failed allocation reported a wrong result";
        } else if (run.outcome == Outcome::OutOfMemory) {
            EXPECT_TRUE(run.failed) << "out of memory without a failed allocation";
            if (GetParam().resumes && run.sessionOpened) {
                EXPECT_STREQ("", run.refusal);
                EXPECT_EQ(expected, mDigest.GetText()) << "reading on after the failure lost or repeated text";
            }
        }
        EXPECT_STREQ("", run.afterFailure);
        EXPECT_EQ(0, run.liveBlockDelta) << "blocks left behind";
        ExpectInputReleased(failAt);
        if (::testing::Test::HasFailure() || !run.failed) {
            break;
        }
    }
    EXPECT_LT(runs, limit) << "runs kept failing allocations";
    RecordProperty("allocations", static_cast<int>(clean.allocations));
}

INSTANTIATE_TEST_SUITE_P(alloc, ReaderAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) { return info.param.name; });

struct MalformedXml
{
    const char* name;
    const char* text;
};

void PrintTo(const MalformedXml& document, std::ostream* out)
{
    *out << document.name;
}

const MalformedXml kMalformedXml[] = {
    {"TagMismatch", "<resources>\n  <string name=\"Quit\">Quit</strnig>\n</resources>\n"},
    {"AttributeWithoutEquals", "<resources>\n  <string name \"Quit\">Quit</string>\n</resources>\n"},
    {"UnclosedAttributeValue", "<resources>\n  <string name=\"Quit>Quit</string>\n</resources>\n"},
};

class XmlErrorAllocationTest : public ::testing::TestWithParam<MalformedXml>
{
};

// Once the reader met malformed text, every Read raises its error again.
// Whatever a failed allocation did to the reader before, each error it
// raises afterwards still tells where it was found.
TEST_P(XmlErrorAllocationTest, EveryErrorAfterAFailedAllocationTellsItsPosition)
{
    const zv::String text(GetParam().text);
    for (long failAt = 1;; ++failAt) {
        SCOPED_TRACE("allocation " + std::to_string(failAt));
        zv::XmlReader reader(text);
        bool failed = false;
        bool outOfMemory = false;
        {
            zvtest::FailingAllocator failing(failAt);
            try {
                while (reader.Read()) {
                }
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            } catch (const zv::XmlException&) {
            }
            failed = failing.HasFailed();
        }
        if (!failed) {
            break;
        }
        if (!outOfMemory) {
            continue;
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                while (reader.Read()) {
                }
            } catch (const zv::XmlException& e) {
                EXPECT_NE(std::string::npos, std::string(e.GetMessage()).find("): ")) << e.GetMessage();
            }
        }
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(alloc, XmlErrorAllocationTest, ::testing::ValuesIn(kMalformedXml),
                         [](const ::testing::TestParamInfo<MalformedXml>& info) { return info.param.name; });

}  // namespace
