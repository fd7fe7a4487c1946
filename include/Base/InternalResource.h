#pragma once

#include "Base/ResourceManager.h"

namespace zv {

// The process-wide text table and the keys of its built-in texts.
class InternalResource
{
public:
    static constexpr const char* UnknownError = "UnknownError";
    static constexpr const char* VerifyError = "VerifyError";
    static constexpr const char* ArgumentError = "ArgumentError";
    static constexpr const char* InvalidOperationError = "InvalidOperationError";
    static constexpr const char* NotImplementedError = "NotImplementedError";
    static constexpr const char* OutOfMemoryError = "OutOfMemoryError";
    static constexpr const char* OutOfRangeError = "OutOfRangeError";
    static constexpr const char* KeyNotFoundError = "KeyNotFoundError";
    static constexpr const char* OverflowError = "OverflowError";
    static constexpr const char* IOError = "IOError";
    static constexpr const char* FileNotFoundError = "FileNotFoundError";
    static constexpr const char* DirectoryNotFoundError = "DirectoryNotFoundError";
    static constexpr const char* InvalidFormatError = "InvalidFormatError";
    static constexpr const char* EndOfStreamError = "EndOfStreamError";
    static constexpr const char* EncodingError = "EncodingError";
    static constexpr const char* SystemError = "SystemError";
    static constexpr const char* Win32Error = "Win32Error";
    static constexpr const char* ComError = "ComError";
    static constexpr const char* OpenGLError = "OpenGLError";
    static constexpr const char* XmlException = "XmlException";
    static constexpr const char* Xml_TagMismatch = "Xml_TagMismatch";

    InternalResource() = delete;

    // Built on first use, so that exceptions raised during other static
    // initialisation already find their texts.
    static ResourceManager& GetManager();

    static const char* GetString(const char* key) { return GetManager().GetString(key); }
    static const char* GetString(const char* key, const char* defaultText)
    {
        return GetManager().GetString(key, defaultText);
    }
    static void SetString(const char* key, const char* text) { GetManager().SetString(key, text); }
    // Adds or replaces a text written in Shift_JIS, as every built-in text
    // is, and holds it the way the built-in texts are held: in the system
    // code page.
    static void SetShiftJisString(const char* key, const char* shiftJisText);
};

}  // namespace zv
