// Start-up, engine against SFML 2.5: real milliseconds from main to the
// first frame that reached a 640 x 480 window, and the process's resident
// memory then. Each start runs in a process of its own (this program with
// --child capi or --child sfml), the sides taking turns, seven starts each.
//
// Engine through the C interface, as an application starts it:
// ZVEngine_Initialize with the defaults (threaded rendering, the scene
// graphs, the user interface, the diagnostics), then ZVEngine_UpdateFrame
// until a frame reached the window. SFML: an sf::RenderWindow, cleared to
// white (the engine's default background) and displayed once. Both first
// frames are read back through the X server and must be the same picture.
// Run on Xvfb (Mesa llvmpipe): tools/with-xvfb build/linux-release/bin/StartupBench

#include "CApiFrames.h"
#include "EngineWindow.h"
#include "RatioReporter.h"
#include "ResidentMemory.h"

#include <SFML/Graphics.hpp>

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kStarts = 7;

using Clock = std::chrono::steady_clock;

using bench::ResidentKb;

// The window's pixels as FNV-1a over their red, green and blue bytes, row
// by row; 0 when the window cannot be read.
uint64_t HashWindow(unsigned long window)
{
    const std::vector<uint8_t> rgb = window != 0 ? bench::GrabWindow(window, kWidth, kHeight) : std::vector<uint8_t>();
    if (rgb.empty()) {
        return 0;
    }
    uint64_t hash = 14695981039346656037ull;
    for (uint8_t byte : rgb) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

int Child(const std::string& side, Clock::time_point start)
{
    double ms = 0.0;
    long kb = 0;
    uint64_t picture = 0;
    if (side == "capi") {
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        if (ZVEngine_Initialize() != ZV_OK) {
            const char* message = "";
            ZVError_GetLastErrorMessage(&message);
            std::fprintf(stderr, "StartupBench: the engine did not start: %s\n", message);
            return 1;
        }
        capiframes::SetUnpaced(true);
        capiframes::PresentOneFrame();
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        kb = ResidentKb();
        picture = HashWindow(bench::ShownSdlWindow(nullptr));
        capiframes::SetUnpaced(false);
        ZVEngine_Terminate();
    } else {
        sf::RenderWindow window(sf::VideoMode(kWidth, kHeight), "StartupBench SFML");
        window.setVerticalSyncEnabled(false);
        window.clear(sf::Color::White);
        window.display();
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        kb = ResidentKb();
        picture = HashWindow(static_cast<unsigned long>(window.getSystemHandle()));
    }
    std::printf("%.3f %ld %llu\n", ms, kb, static_cast<unsigned long long>(picture));
    return 0;
}

struct Starts
{
    std::vector<double> ms;
    std::vector<double> kb;
    std::vector<uint64_t> pictures;
};

double Median(std::vector<double> values)
{
    return values.empty() ? 0.0 : RatioReporter::MedianOf(std::move(values));
}

}  // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    // Mesa: no waiting for a vertical blank, and a fixed number of
    // rasterising threads on both sides.
    setenv("vblank_mode", "0", 1);
    setenv("LP_NUM_THREADS", "4", 0);
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
        return Child(argv[2], start);
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: StartupBench\n");
        return 1;
    }
    std::map<std::string, Starts> results;
    for (int repetition = 0; repetition < kStarts; ++repetition) {
        for (const char* side : {"capi", "sfml"}) {
            const std::string command =
                "/proc/" + std::to_string(getpid()) + "/exe --child " + side + " 2>/dev/null";
            FILE* child = popen(command.c_str(), "r");
            double ms = 0.0;
            long kb = 0;
            unsigned long long picture = 0;
            if (child == nullptr || std::fscanf(child, "%lf %ld %llu", &ms, &kb, &picture) != 3) {
                std::fprintf(stderr, "StartupBench: the %s child reported nothing\n", side);
            }
            if (child != nullptr) {
                pclose(child);
            }
            if (ms > 0.0) {
                Starts& starts = results[side];
                starts.ms.push_back(ms);
                starts.kb.push_back(double(kb));
                starts.pictures.push_back(picture);
            }
        }
    }
    const Starts& engine = results["capi"];
    const Starts& peer = results["sfml"];
    bool samePicture = !engine.pictures.empty() && !peer.pictures.empty();
    for (uint64_t picture : engine.pictures) {
        for (uint64_t other : peer.pictures) {
            samePicture = samePicture && picture != 0 && picture == other;
        }
    }
    std::printf("Pictures of the first frame:\n  %s\n",
                samePicture ? "the engine's as SFML's in every start" : "DIFFER or could not be read");
    std::printf("Start-up to the first presented frame, engine / SFML (lower is better):\n");
    RatioReporter::PrintRatioOf("time", engine.ms, peer.ms, RatioReporter::Kind::Time, 1.3);
    RatioReporter::PrintRatioOf("resident memory", engine.kb, peer.kb, RatioReporter::Kind::Time, 1.3);
    std::printf("Medians:\n  engine %.1f ms, %.1f MB; SFML %.1f ms, %.1f MB\n", Median(engine.ms),
                Median(engine.kb) / 1024.0, Median(peer.ms), Median(peer.kb) / 1024.0);
    if (!samePicture) {
        std::printf("The pictures differ: the ratios compare different work.\n");
        return 1;
    }
    return 0;
}

// Last in the file: X11's macros clash with SFML's and the engine's names.
#define BENCH_ENGINE_WINDOW_DEFINITIONS
#include "EngineWindow.h"
