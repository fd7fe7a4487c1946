// The sprite road's C source with what no export selects, set in the
// exported layer's settings record: the device ("opengl" or "default") and
// the rendering mode ("threaded" or "immediate"). The plain C program runs
// on the defaults: Direct3D 9 on Windows, OpenGL on Linux, threaded.
#include "SpriteRoad.h"
#include "ZVManager.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: sprite_road_settings_test opengl|default threaded|immediate\n");
        return 2;
    }
    zv::detail::EngineSettings& settings = zv::capi::ZVManager::GetInstance().GetSettings();
    if (std::strcmp(argv[1], "opengl") == 0) {
        settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
    }
    if (std::strcmp(argv[2], "immediate") == 0) {
        settings.renderingType = zv::GraphicsRenderingType::Immediate;
    }
    const int failed = RunSpriteRoad();
    std::printf("sprite_road %s %s: %d passed, %d failed\n", argv[1], argv[2], failed == 0 ? 1 : 0,
                failed == 0 ? 0 : 1);
    return failed == 0 ? 0 : 1;
}
