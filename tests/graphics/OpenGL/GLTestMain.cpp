#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

// --video-driver=NAME picks SDL's video driver, so that one registration
// of the tests can run on SDL's offscreen driver while the environment
// carries the sanitizer options.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const char prefix[] = "--video-driver=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], prefix, sizeof(prefix) - 1) == 0) {
#if !defined(_WIN32)
            setenv("SDL_VIDEODRIVER", argv[i] + sizeof(prefix) - 1, 1);
#endif
        }
    }
    return RUN_ALL_TESTS();
}
