#pragma once

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/StringReader.h"
#include "Json/JsonHandler.h"
#include "Json/JsonReader.h"
#include "Json/JsonReader2.h"
#include "Text/GenericString.h"
#include "Xml/XmlReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One entry point per reader, shared by the libFuzzer targets and by the
// replay test that runs in every build. Engine exceptions are the readers'
// answer to bad input; anything else escapes and counts as a finding. Each
// reader also reads the text through a caller's text reader, which it takes
// one character at a time, and must then agree in everything it reports
// with its reading of the text in place.
namespace zv::fuzz {

inline String MakeText(const uint8_t* data, size_t size)
{
    return String(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

// Touches every value so that the sanitizers see the text pointers used.
class ChecksumHandler : public JsonHandler
{
public:
    unsigned sum = 0;

    bool OnNull() override { return Add(1); }
    bool OnBool(bool value) override { return Add(value ? 2u : 3u); }
    bool OnDouble(double value) override { return Add(value > 0 ? 4u : 5u); }
    bool OnString(const char* text, int length) override { return AddText(text, length); }
    bool OnStartArray() override { return Add(6); }
    bool OnEndArray(int count) override { return Add(static_cast<unsigned>(count)); }
    bool OnStartObject() override { return Add(7); }
    bool OnKey(const char* text, int length) override { return AddText(text, length); }
    bool OnEndObject(int count) override { return Add(static_cast<unsigned>(count)); }

private:
    bool Add(unsigned value)
    {
        sum = sum * 31 + value;
        return true;
    }
    bool AddText(const char* text, int length)
    {
        for (int i = 0; i < length; ++i) {
            Add(static_cast<unsigned char>(text[i]));
        }
        return true;
    }
};

inline void Check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

inline unsigned Checksum(unsigned sum, const String& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        sum = sum * 31 + static_cast<unsigned char>(text.c_str()[i]);
    }
    return sum * 31 + static_cast<unsigned>(text.GetLength());
}

inline void FuzzJsonReader(const uint8_t* data, size_t size)
{
    String text = MakeText(data, size);
    ChecksumHandler inPlace;
    JsonReader reader(&inPlace);
    reader.Parse(text);

    ChecksumHandler overSource;
    JsonReader sourceReader(&overSource);
    RefPtr<StringReader> source(new StringReader(text), false);
    sourceReader.Parse(source.Get());
    Check(inPlace.sum == overSource.sum);
    Check(reader.GetError().code == sourceReader.GetError().code);
    Check(reader.GetError().offset == sourceReader.GetError().offset);

    // A reused reader starts clean.
    reader.Parse("[]", -1);
    Check(!reader.HasError());
}

// Every successful Read consumes at least one character.
inline unsigned ReadTokens(JsonReader2& reader, size_t size)
{
    unsigned sum = 0;
    for (size_t steps = 0; reader.Read(); ++steps) {
        Check(steps <= size);
        sum = Checksum(sum * 31 + static_cast<unsigned>(reader.GetTokenType()), reader.GetValue());
        sum = sum * 31 + static_cast<unsigned>(reader.GetError().code);
    }
    const JsonReader2::ErrorInfo& error = reader.GetError();
    return ((sum * 31 + static_cast<unsigned>(error.code)) * 31 + static_cast<unsigned>(error.line)) * 31 +
           static_cast<unsigned>(error.column);
}

inline void FuzzJsonReader2(const uint8_t* data, size_t size)
{
    String text = MakeText(data, size);
    JsonReader2 reader(text);
    RefPtr<StringReader> source(new StringReader(text), false);
    JsonReader2 sourceReader(source.Get());
    Check(ReadTokens(reader, size) == ReadTokens(sourceReader, size));
    try {
        JsonReader2 typed(text);
        typed.ReadAsStartObject();
        typed.ReadAsPropertyName();
        typed.ReadAsString();
    } catch (const InvalidFormatException&) {
    }
}

// Reads a source that it alone holds, as the file reader does.
class OwnedSourceXmlReader : public XmlReader
{
public:
    explicit OwnedSourceXmlReader(TextReader* source) { InitializeReader(source); }
};

// The nodes' checksum, and the message of the failure that ended them.
inline unsigned ReadNodes(XmlReader& reader, size_t size, std::string* failure)
{
    unsigned sum = 0;
    try {
        for (size_t steps = 0; reader.Read(); ++steps) {
            Check(steps <= size);
            sum = sum * 31 + static_cast<unsigned>(reader.GetNodeType());
            sum = Checksum(Checksum(sum, reader.GetName()), reader.GetValue());
            while (reader.MoveToNextAttribute()) {
                sum = Checksum(Checksum(sum, reader.GetName()), reader.GetValue());
            }
            reader.MoveToElement();
        }
    } catch (const Exception& e) {
        // XmlException for malformed text, OutOfRangeException for an end
        // tag with no open element.
        *failure = e.GetMessage();
    }
    return (sum * 31 + static_cast<unsigned>(reader.GetLineNumber())) * 31 +
           static_cast<unsigned>(reader.GetLinePosition());
}

inline void FuzzXmlReader(const uint8_t* data, size_t size)
{
    String text = MakeText(data, size);
    XmlReader reader(text);
    std::string failure;
    unsigned sum = ReadNodes(reader, size, &failure);

    RefPtr<StringReader> source(new StringReader(text), false);
    XmlReader sourceReader(source.Get());
    std::string sourceFailure;
    Check(ReadNodes(sourceReader, size, &sourceFailure) == sum);
    Check(sourceFailure == failure);

    RefPtr<StringReader> owned(new StringReader(text), false);
    OwnedSourceXmlReader ownedReader(owned.Get());
    std::string ownedFailure;
    Check(ReadNodes(ownedReader, size, &ownedFailure) == sum);
    Check(ownedFailure == failure);
}

}  // namespace zv::fuzz
