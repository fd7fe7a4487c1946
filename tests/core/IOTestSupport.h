#pragma once

#include "IO/PathTraits.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace zvtest {

// A fresh directory below the system's temporary folder, removed with
// everything in it when the fixture ends. Its own path is ASCII, so that the
// test library's file functions can clean it up in any code page.
class TempDirectory
{
public:
    // prefix tells the test program that left a directory behind.
    explicit TempDirectory(const char* prefix = "zvio-")
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        mPath = std::filesystem::temp_directory_path() /
                (prefix + std::to_string(stamp) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(mPath);
    }
    ~TempDirectory()
    {
        std::error_code error;
        std::filesystem::remove_all(mPath, error);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // The directory, or a name inside it, as narrow text with the platform's
    // separator.
    std::string Path() const { return mPath.string(); }
    std::string Path(const std::string& name) const { return (mPath / name).string(); }
    // name uses '/'; the result has the platform's separators throughout.
    std::string PreferredPath(const std::string& name) const { return (mPath / name).make_preferred().string(); }

private:
    std::filesystem::path mPath;
};

// A path in the tables' notation: '|' stands for the separator the engine
// writes (backslash on Windows, '/' on Linux); every other byte is the
// character of that value.
template <typename TChar>
std::basic_string<TChar> N(const char* text)
{
    std::basic_string<TChar> result;
    for (const char* cursor = text; *cursor != '\0'; ++cursor) {
        result += *cursor == '|' ? static_cast<TChar>(zv::PathTraits::DirectorySeparatorChar)
                                 : static_cast<TChar>(static_cast<unsigned char>(*cursor));
    }
    return result;
}

// The first of the UTF-16 names that the system code page can hold, as
// narrow text, so that file names with characters beyond ASCII are tested
// in whatever code page the tests run: Japanese under code page 932,
// accented Latin under 1252, both in UTF-8.
inline std::string NonAsciiName(const char* suffix)
{
    const zv::WChar* candidates[] = {
        ZV_W("\x8868\x793A\x30BD"),  // three characters whose Shift_JIS trail bytes include 0x5C
        ZV_W("\x00E9t\x00E9"),
    };
    for (const zv::WChar* candidate : candidates) {
        const zv::StringW wide(candidate);
        const zv::String narrow = wide.ToStringA();
        if (narrow.ToStringW() == wide) {
            return std::string(narrow.c_str()) + suffix;
        }
    }
    return std::string("plain") + suffix;
}

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void SetEnvironmentVariable(const std::string& name, const std::string& value)
{
#if defined(_WIN32)
    _putenv_s(name.c_str(), value.c_str());
#else
    setenv(name.c_str(), value.c_str(), 1);
#endif
}

inline bool FileExists(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    return true;
}

}  // namespace zvtest
