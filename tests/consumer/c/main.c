/* An application of the installed library, in C: configure, initialise, run
 * a few frames, call the math functions, terminate. Prints each step and
 * exits non-zero at the first one that fails. */
#include <ZarvecC.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

static int Fail(const char* step, ZVResult result)
{
    const char* message = NULL;
    ZVError_GetLastErrorMessage(&message);
    fprintf(stderr, "consumer_c: %s failed (%d) %s\n", step, (int)result, message != NULL ? message : "");
    ZVEngine_Terminate();
    return 1;
}

int main(void)
{
    const char* version = NULL;
    const char* message = NULL;
    ZVBool goesOn = ZV_TRUE;
    ZVVector3 side = {3.0f, 4.0f, 12.0f};
    ZVVector3 eye = {0.0f, 0.0f, -5.0f}, target = {0.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
    ZVMatrix view;
    float length = 0.0f;
    int count = 0;
    int frame;
    ZVResult result;

    /* The library that runs is the one the package described. */
    ZVVersion_GetString(&version);
    if (version == NULL || strcmp(version, ZARVECC_PACKAGE_VERSION) != 0) {
        fprintf(stderr, "consumer_c: library version %s, package version %s\n",
                version != NULL ? version : "(none)", ZARVECC_PACKAGE_VERSION);
        return 1;
    }
    printf("ZarvecC %s\n", version);

    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    result = ZVEngine_Initialize();
    if (result != ZV_OK) {
        return Fail("ZVEngine_Initialize", result);
    }
    for (frame = 0; frame < 5 && goesOn == ZV_TRUE; ++frame) {
        result = ZVEngine_UpdateFrame(&goesOn);
        if (result != ZV_OK) {
            return Fail("ZVEngine_UpdateFrame", result);
        }
    }
    printf("ran %d frames\n", frame);

    /* A failure inside the engine is thrown and caught within the library
     * and arrives as a result code with a message. */
    result = ZVObject_GetRefCount(99999, &count);
    ZVError_GetLastErrorMessage(&message);
    if (result != ZV_ERR_OUT_OF_RANGE || message == NULL || message[0] == '\0') {
        return Fail("an unknown handle's error", result);
    }
    printf("unknown handle: result %d with a message\n", (int)result);

    result = ZVVector3_GetLength(&side, &length);
    if (result != ZV_OK || fabsf(length - 13.0f) > 1e-5f) {
        return Fail("ZVVector3_GetLength", result);
    }
    result = ZVMatrix_ViewTransformLH(&eye, &target, &up, &view);
    if (result != ZV_OK || fabsf(view.m43 - 5.0f) > 1e-5f || fabsf(view.m11 - 1.0f) > 1e-5f) {
        return Fail("ZVMatrix_ViewTransformLH", result);
    }
    printf("length %.1f, view translation %.1f %.1f %.1f\n", length, view.m41, view.m42, view.m43);

    ZVEngine_Terminate();
    if (ZVEngine_UpdateFrame(&goesOn) != ZV_ERR_INVALID_OPERATION) {
        fprintf(stderr, "consumer_c: frames still run after ZVEngine_Terminate\n");
        return 1;
    }
    printf("consumer_c: passed\n");
    return 0;
}
