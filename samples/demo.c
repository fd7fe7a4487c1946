/* The engine's demo: an application that drives the library through its C
 * interface the way a game does. It configures the engine, starts it, runs
 * frames until the end is requested or the frame count is reached, and
 * terminates it. Usage: zv_demo [frames] (default 120, two seconds). */
#include <ZarvecC.h>

#include <stdio.h>
#include <stdlib.h>

#if defined(_WIN32)
#include <direct.h>
#define getcwd _getcwd
#else
#include <unistd.h>
#endif

static int Fail(const char* step, ZVResult result)
{
    const char* message = NULL;
    ZVError_GetLastErrorMessage(&message);
    fprintf(stderr, "zv_demo: %s failed with %d\n%s\n", step, (int)result, message != NULL ? message : "");
    ZVEngine_Terminate();
    return 1;
}

int main(int argc, char** argv)
{
    const char* version = NULL;
    int frames = argc > 1 ? atoi(argv[1]) : 120;
    int frame = 0;
    ZVBool goesOn = ZV_TRUE;
    ZVResult result;
    char directory[1024];
    ZVMatrix view;
    ZVVector3 eye = {0.0f, 0.0f, -5.0f}, target = {0.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};

    ZVVersion_GetString(&version);
    printf("ZarvecC %s\n", version != NULL ? version : "?");

    ZVConfig_SetEngineLogEnabled(ZV_TRUE);
    result = ZVEngine_Initialize();
    if (result != ZV_OK) {
        return Fail("ZVEngine_Initialize", result);
    }
    for (frame = 0; frame < frames && goesOn == ZV_TRUE; ++frame) {
        result = ZVEngine_UpdateFrame(&goesOn);
        if (result != ZV_OK) {
            return Fail("ZVEngine_UpdateFrame", result);
        }
    }
    printf("ran %d frames%s\n", frame, goesOn == ZV_TRUE ? "" : " (end requested)");

    if (ZVMatrix_ViewTransformLH(&eye, &target, &up, &view) == ZV_OK) {
        printf("view matrix from (0, 0, -5): translation row %.1f %.1f %.1f\n", view.m41, view.m42, view.m43);
    }
    ZVEngine_Terminate();

    if (getcwd(directory, sizeof(directory)) != NULL) {
        printf("log: %s/zvlog.txt\n", directory);
    }
    return 0;
}
