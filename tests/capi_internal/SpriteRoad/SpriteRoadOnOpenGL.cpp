// The sprite road's C source on OpenGL, which no export selects: the
// exported layer's settings record picks it. The plain C program runs on
// the default device, which is Direct3D 9 on Windows.
#include "SpriteRoad.h"
#include "ZVManager.h"

#include <cstdio>

int main()
{
    zv::capi::ZVManager::GetInstance().GetSettings().graphicsAPI = zv::GraphicsAPI::OpenGL;
    const int failed = RunSpriteRoad(0);
    std::printf("sprite_road_opengl: %d passed, %d failed\n", failed == 0 ? 1 : 0, failed == 0 ? 0 : 1);
    return failed == 0 ? 0 : 1;
}
