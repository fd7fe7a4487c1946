#pragma once

#include "Base/Exception.h"
#include "Json/JsonHandler.h"
#include "Json/JsonReader.h"
#include "Json/JsonReader2.h"
#include "Text/GenericString.h"
#include "Xml/XmlReader.h"

#include <cstddef>
#include <cstdint>

// One entry point per reader, shared by the libFuzzer targets and by the
// replay test that runs in every build. Engine exceptions are the readers'
// answer to bad input; anything else escapes and counts as a finding.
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

inline void FuzzJsonReader(const uint8_t* data, size_t size)
{
    ChecksumHandler handler;
    JsonReader reader(&handler);
    reader.Parse(MakeText(data, size));
    // A reused reader starts clean.
    reader.Parse("[]", -1);
    if (reader.HasError()) {
        __builtin_trap();
    }
}

inline void FuzzJsonReader2(const uint8_t* data, size_t size)
{
    JsonReader2 reader(MakeText(data, size));
    // Every successful Read consumes at least one character.
    for (size_t steps = 0; reader.Read(); ++steps) {
        if (steps > size) {
            __builtin_trap();
        }
        reader.GetValue().GetLength();
    }
    try {
        JsonReader2 typed(MakeText(data, size));
        typed.ReadAsStartObject();
        typed.ReadAsPropertyName();
        typed.ReadAsString();
    } catch (const InvalidFormatException&) {
    }
}

inline void FuzzXmlReader(const uint8_t* data, size_t size)
{
    XmlReader reader(MakeText(data, size));
    try {
        for (size_t steps = 0; reader.Read(); ++steps) {
            if (steps > size) {
                __builtin_trap();
            }
            reader.GetName();
            reader.GetValue();
            while (reader.MoveToNextAttribute()) {
                reader.GetName();
                reader.GetValue();
            }
            reader.MoveToElement();
        }
    } catch (const Exception&) {
        // XmlException for malformed text, OutOfRangeException for an end
        // tag with no open element.
    }
}

}  // namespace zv::fuzz
