#pragma once

#include <functional>
#include <map>
#include <string>

namespace zv {

template<typename TChar>
class GenericPathName;
using PathName = GenericPathName<char>;

// A table of user-visible texts by key, built with the core's Japanese
// texts in the system code page. It has no lock: it is filled at load time
// and at engine start-up, and only read afterwards.
class ResourceManager
{
public:
    ResourceManager();

    // The stored text, valid until its entry changes; throws
    // zv::KeyNotFoundException for a missing key.
    const char* GetString(const char* key) const;
    // The stored text, or `defaultText` when the key is missing.
    const char* GetString(const char* key, const char* defaultText) const;
    // Adds the key or replaces its text.
    void SetString(const char* key, const char* text);
    // Adds the texts of <string name="key">text</string> elements. The
    // reader's exceptions propagate; texts stored before an error stay.
    void LoadXmlFile(const PathName& filePath);

private:
    // Looked up by the caller's C string without making a string of it:
    // every engine exception reads its built-in text here.
    std::map<std::string, std::string, std::less<>> mTexts;
};

}  // namespace zv
