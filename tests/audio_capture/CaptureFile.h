#pragma once

// Where a capture test's output goes and how it is read back, for the
// capture programs. Linux: SDL's disk driver writes the file named in
// SDL_DISKAUDIOFILE, one per test. Wine: ALSA's file device writes the file
// that the registration names in ZV_CAPTURE_FILE. Either way the capture is
// float stereo at 48 kHz.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace audiotest {

// The capture file of the running test, removed; on Linux named to SDL
// before the output opens. Empty when the registration named none.
inline std::string PrepareCaptureFile(const char* prefix)
{
#ifdef _WIN32
    (void)prefix;
    const char* file = std::getenv("ZV_CAPTURE_FILE");
    if (file == nullptr) {
        return std::string();
    }
    // A Linux path, reached through Wine's drive for the root.
    std::string path = std::string("Z:") + file;
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
#else
    const std::string path = ::testing::TempDir() + prefix +
                             ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw";
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
#endif
    std::remove(path.c_str());
    return path;
}

// The frames the output wrote, once it has closed.
inline void ReadCaptureFile(const std::string& path, std::vector<float>* left, std::vector<float>* right)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr) << path;
    if (file == nullptr) {
        return;
    }
    float frame[2];
    while (std::fread(frame, sizeof(float), 2, file) == 2) {
        left->push_back(frame[0]);
        right->push_back(frame[1]);
    }
    std::fclose(file);
}

}  // namespace audiotest
