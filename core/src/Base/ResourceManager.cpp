#include "Base/ResourceManager.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Base/PlatformText.h"
#include "IO/PathName.h"
#include "Xml/XmlFileReader.h"

#include <string_view>

namespace zv {
namespace {

struct BuiltInText
{
    const char* key;
    const char* text;  // Shift_JIS (code page 932)
};

// The core's own texts, in the order the table is filled. Each comment
// gives the meaning of the Japanese text below it.
const BuiltInText BuiltInTexts[] = {
    // An unknown error occurred.
    {InternalResource::UnknownError, "\x95s\x96\xBE\x82\xC8\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // A precondition check failed.
    {InternalResource::VerifyError, "\x91O\x92\xF1\x8F\xF0\x8C\x8F\x82\xCC\x8C\x9F\x8F\xD8\x83G\x83\x89\x81[\x82\xC5\x82\xB7\x81\x42"},
    // An invalid value was passed as an argument.
    {InternalResource::ArgumentError, "\x88\xF8\x90\x94\x82\xC9\x96\xB3\x8C\xF8\x82\xC8\x92l\x82\xAA\x93n\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // A call is invalid for the object's state.
    {InternalResource::InvalidOperationError, "\x83I\x83u\x83W\x83\x46\x83N\x83g\x82\xCC\x8F\xF3\x91\xD4\x82\xC9\x91\xCE\x82\xB5\x82\xC4\x96\xB3\x8C\xF8\x82\xC8\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // An unimplemented feature was called.
    {InternalResource::NotImplementedError, "\x96\xA2\x8E\xC0\x91\x95\x82\xCC\x8B@\x94\x5C\x82\xF0\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // Not enough memory.
    {InternalResource::OutOfMemoryError, "\x8F\x5C\x95\xAA\x82\xC8\x83\x81\x83\x82\x83\x8A\x97\xCC\x88\xE6\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // A value is out of the valid range.
    {InternalResource::OutOfRangeError, "\x92l\x82\xAA\x97L\x8C\xF8\x82\xC8\x94\xCD\x88\xCD\x82\xC9\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // The given key does not exist.
    {InternalResource::KeyNotFoundError, "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83L\x81[\x82\xCD\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42"},
    // An arithmetic overflow occurred.
    {InternalResource::OverflowError, "\x90\x94\x92l\x89\x89\x8EZ\x82\xC9\x82\xE6\x82\xE9\x83I\x81[\x83o\x81[\x83t\x83\x8D\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // An I/O error occurred.
    {InternalResource::IOError, "I/O\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // The given file was not found.
    {InternalResource::FileNotFoundError, "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83@\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // The given directory was not found.
    {InternalResource::DirectoryNotFoundError, "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x66\x83\x42\x83\x8C\x83N\x83g\x83\x8A\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // The input data is malformed or unsupported.
    {InternalResource::InvalidFormatError, "\x93\xFC\x97\xCD\x83\x66\x81[\x83^\x82\xCC\x8C`\x8E\xAE\x82\xAA\x95s\x90\xB3\x81\x41\x82\xA0\x82\xE9\x82\xA2\x82\xCD\x83T\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
    // An access went past the end of a stream.
    {InternalResource::EndOfStreamError, "\x83X\x83g\x83\x8A\x81[\x83\x80\x82\xCC\x96\x96\x94\xF6\x82\xF0\x89z\x82\xA6\x82\xC4\x83\x41\x83N\x83Z\x83X\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // An unmappable character or invalid sequence was found.
    {InternalResource::EncodingError, "\x83}\x83\x62\x83s\x83\x93\x83O\x82\xC5\x82\xAB\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xDC\x82\xBD\x82\xCD\x95s\x90\xB3\x83V\x81[\x83P\x83\x93\x83X\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // A runtime-library call failed unexpectedly.
    {InternalResource::SystemError, "\x83\x89\x83\x93\x83^\x83\x43\x83\x80\x8B@\x94\x5C\x82\xCC\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xC5\x97\x5C\x8A\xFA\x82\xB5\x82\xC8\x82\xA2\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // A Windows API call failed.
    {InternalResource::Win32Error, "WindowsAPI \x82\xCC\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xC5\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // A COM call failed.
    {InternalResource::ComError, "COM \x82\xCC\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xC5\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // An OpenGL call failed.
    {InternalResource::OpenGLError, "OpenGL \x82\xCC\x8C\xC4\x82\xD1\x8Fo\x82\xB5\x82\xC5\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42"},
    // The XML format is invalid.
    {InternalResource::XmlException, "\x95s\x90\xB3\x82\xC8 XML \x83t\x83H\x81[\x83}\x83\x62\x83g\x82\xC5\x82\xB7\x81\x42"},
    // Start tag '{0}' and end tag '{1}' do not match.
    {InternalResource::Xml_TagMismatch, "\x8AJ\x8En\x83^\x83O '{0}' \x82\xC6\x8FI\x97\xB9\x83^\x83O '{1}' \x82\xAA\x91\xCE\x89\x9E\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42"},
};

}  // namespace

ResourceManager::ResourceManager()
{
    for (const BuiltInText& entry : BuiltInTexts) {
        mTexts[entry.key] = detail::ShiftJisToSystemText(entry.text);
    }
}

const char* ResourceManager::GetString(const char* key) const
{
    auto found = mTexts.find(std::string_view(key != nullptr ? key : ""));
    if (found == mTexts.end()) {
        ZV_THROW(KeyNotFoundException("Not found resource key."));
    }
    return found->second.c_str();
}

const char* ResourceManager::GetString(const char* key, const char* defaultText) const
{
    auto found = mTexts.find(std::string_view(key != nullptr ? key : ""));
    return found != mTexts.end() ? found->second.c_str() : defaultText;
}

void ResourceManager::SetString(const char* key, const char* text)
{
    if (key == nullptr) {
        ZV_THROW(ArgumentException("The resource key is null."));
    }
    mTexts[key] = text != nullptr ? text : "";
}

void ResourceManager::LoadXmlFile(const PathName& filePath)
{
    // The name and the text carry over between elements: an element without
    // a name attribute stores under the previous name.
    XmlFileReader reader(filePath);
    std::string name;
    std::string text;
    while (reader.Read()) {
        switch (reader.GetNodeType()) {
        case XmlNodeType::Element:
            if (reader.GetName() == "string" && reader.MoveToFirstAttribute()) {
                do {
                    if (reader.GetName() == "name") {
                        name = reader.GetValue().c_str();
                    }
                } while (reader.MoveToNextAttribute());
                reader.MoveToElement();
            }
            break;
        case XmlNodeType::Text:
            text = reader.GetValue().c_str();
            break;
        case XmlNodeType::EndElement:
            if (reader.GetName() == "string") {
                mTexts[name] = text;
            }
            break;
        default:
            break;
        }
    }
}

}  // namespace zv
