/* The engine's demo: an application that drives the library through its C
 * interface the way a game does. It writes a small PNG picture, configures
 * the engine, starts it, loads the picture as a texture, shows it as a 2D
 * sprite that moves across the window, runs frames until the end is
 * requested or the frame count is reached, and terminates the engine.
 * Usage: zv_demo [frames] (default 120, two seconds). */
#include <ZarvecC.h>

#include "PngFile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <direct.h>
#define getcwd _getcwd
#else
#include <unistd.h>
#endif

#define PICTURE_SIZE 64
#define PICTURE_FILE "demo-sprite.png"

static int Fail(const char* step, ZVResult result)
{
    const char* message = NULL;
    ZVError_GetLastErrorMessage(&message);
    fprintf(stderr, "zv_demo: %s failed with %d\n%s\n", step, (int)result, message != NULL ? message : "");
    ZVEngine_Terminate();
    return 1;
}

/* A ring of warm colours around a blue centre, transparent outside. */
static int WritePicture(const char* path)
{
    static unsigned char rgba[PICTURE_SIZE * PICTURE_SIZE * 4];
    const int centre = PICTURE_SIZE / 2;
    int x, y;
    for (y = 0; y < PICTURE_SIZE; ++y) {
        for (x = 0; x < PICTURE_SIZE; ++x) {
            unsigned char* p = rgba + (y * PICTURE_SIZE + x) * 4;
            const int dx = x - centre, dy = y - centre;
            const int distance = dx * dx + dy * dy;
            if (distance < 12 * 12) {
                p[0] = 40, p[1] = 90, p[2] = 220, p[3] = 255;
            } else if (distance < 30 * 30) {
                p[0] = 240, p[1] = (unsigned char)(60 + x * 2), p[2] = (unsigned char)(y * 2), p[3] = 255;
            } else {
                p[0] = 0, p[1] = 0, p[2] = 0, p[3] = 0;
            }
        }
    }
    return WritePngFile(path, rgba, PICTURE_SIZE, PICTURE_SIZE);
}

int main(int argc, char** argv)
{
    const char* version = NULL;
    int frames = argc > 1 ? atoi(argv[1]) : 120;
    int frame = 0;
    ZVBool goesOn = ZV_TRUE;
    ZVResult result;
    char directory[1024];
    ZVHandle texture = 0, sprite = 0;
    ZVSize size = {0, 0};
    /* Below the diagnostics panel (F3), so that both stay in view. */
    ZVVector3 position = {40.0f, 340.0f, 0.0f};

    ZVVersion_GetString(&version);
    printf("ZarvecC %s\n", version != NULL ? version : "?");
    if (!WritePicture(PICTURE_FILE)) {
        fprintf(stderr, "zv_demo: could not write %s\n", PICTURE_FILE);
        return 1;
    }

    ZVConfig_SetEngineLogEnabled(ZV_TRUE);
    result = ZVEngine_Initialize();
    if (result != ZV_OK) {
        return Fail("ZVEngine_Initialize", result);
    }
    result = ZVTexture2D_CreateFromFile(PICTURE_FILE, &texture);
    if (result != ZV_OK) {
        return Fail("ZVTexture2D_CreateFromFile", result);
    }
    ZVTexture_GetSize(texture, &size);
    printf("texture %s: %d x %d\n", PICTURE_FILE, size.Width, size.Height);
    result = ZVSprite2D_CreateFromTexture(texture, &sprite);
    if (result != ZV_OK) {
        return Fail("ZVSprite2D_CreateFromTexture", result);
    }
    for (frame = 0; frame < frames && goesOn == ZV_TRUE; ++frame) {
        /* Across the window and back, two pixels a frame. */
        const int span = 640 - PICTURE_SIZE - 80;
        const int step = (frame * 2) % (2 * span);
        position.X = 40.0f + (float)(step < span ? step : 2 * span - step);
        ZVSceneNode_SetPosition(sprite, &position);
        result = ZVEngine_UpdateFrame(&goesOn);
        if (result != ZV_OK) {
            return Fail("ZVEngine_UpdateFrame", result);
        }
    }
    printf("ran %d frames%s; the sprite ended at (%.0f, %.0f)\n", frame, goesOn == ZV_TRUE ? "" : " (end requested)",
           position.X, position.Y);
    ZVObject_Release(sprite);
    ZVObject_Release(texture);
    ZVEngine_Terminate();

    if (getcwd(directory, sizeof(directory)) != NULL) {
        printf("log: %s/zvlog.txt\n", directory);
    }
    return 0;
}
