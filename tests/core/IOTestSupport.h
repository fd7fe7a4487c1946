#pragma once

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
    TempDirectory()
    {
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        mPath = std::filesystem::temp_directory_path() /
                ("zvio-" + std::to_string(stamp) + "-" + std::to_string(counter++));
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

private:
    std::filesystem::path mPath;
};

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
