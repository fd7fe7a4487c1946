#pragma once

namespace zv {

// Receives the values of a JSON document from JsonReader in document order.
// Each callback returns true to go on, false to stop the parse. Texts point
// into the reader's buffer or into the text being read, are valid only
// during the call, are not NUL-terminated and are counted in bytes.
class JsonHandler
{
public:
    virtual ~JsonHandler() = default;
    virtual bool OnNull() = 0;
    virtual bool OnBool(bool value) = 0;
    virtual bool OnDouble(double value) = 0;
    virtual bool OnString(const char* text, int length) = 0;
    virtual bool OnStartArray() = 0;
    virtual bool OnEndArray(int elementCount) = 0;
    virtual bool OnStartObject() = 0;
    virtual bool OnKey(const char* text, int length) = 0;
    virtual bool OnEndObject(int memberCount) = 0;
};

}  // namespace zv
