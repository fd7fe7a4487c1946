/* Compiled as strict C90: the public header must stay usable from C. It
 * drives the library as an application does. */
#include <ZarvecC.h>

#include <stdio.h>
#include <string.h>

/* Counts failed checks over the whole run; main turns it into the exit status. */
static int failures = 0;

/* Reports a failure and carries on, so one run can show several. Code after a failed check
   therefore still executes. */
static void Check(int condition, const char* what)
{
    if (!condition) {
        printf("capi_c_test: FAILED: %s\n", what);
        ++failures;
    }
}

/* The physics creation functions are reserved: success, nothing written. */
static void CheckPhysicsEntryPoints(void)
{
    /* An arbitrary value that no call should change. It also serves as the input handle of the
       rigid body call, which gets the same variable as its output. */
    ZVHandle out = 77;
    ZVVector3 vector;
    vector.X = 1.0f;
    vector.Y = 2.0f;
    vector.Z = 3.0f;
    Check(ZVPlaneCollider_Create(0.0f, 1.0f, 0.0f, &out) == ZV_OK, "plane collider");
    Check(ZVPlaneCollider_CreateVec3(&vector, &out) == ZV_OK, "plane collider from a vector");
    Check(ZVBoxCollider_Create(&vector, &out) == ZV_OK, "box collider");
    Check(ZVBoxCollider_CreateXYZ(1.0f, 2.0f, 3.0f, &out) == ZV_OK, "box collider from three floats");
    Check(ZVSphereCollider_Create(0.5f, &out) == ZV_OK, "sphere collider");
    Check(ZVCapsuleCollider_Create(0.5f, 2.0f, &out) == ZV_OK, "capsule collider");
    Check(ZVRigidBody_Create(out, &out) == ZV_OK, "rigid body");
    Check(out == 77 && vector.Y == 2.0f, "nothing written");
    ZVRigidBody_SetBindingTypeInfo(&out);
}

/* Covers one full engine lifetime, from start-up to termination, so each call needs the engine to
   be stopped beforehand. A failed start-up does not return early: the frame checks then fail too,
   and termination still runs. */
static void RunFrames(int count)
{
    /* Both flags start as the opposite of what is expected, so a function that succeeds without
       writing its flag is caught. */
    ZVBool goesOn = ZV_FALSE, ended = ZV_TRUE;
    const char* message = NULL;
    int i;
    /* The default start-up: Direct3D 9 on Windows (under Wine too), OpenGL
     * on Linux. */
    ZVResult result = ZVEngine_Initialize();
    if (result != ZV_OK) {
        ZVError_GetLastErrorMessage(&message);
        printf("capi_c_test: the start-up failed: %s\n", message != NULL ? message : "");
    }
    Check(result == ZV_OK, "initialise");
    for (i = 0; i < count; ++i) {
        Check(ZVEngine_UpdateFrame(&goesOn) == ZV_OK, "update a frame");
        Check(goesOn == ZV_TRUE, "the engine goes on");
    }
    /* The && guarantees that the call has stored the flag before it is read. */
    Check(ZVEngine_IsEndRequested(&ended) == ZV_OK && ended == ZV_FALSE, "no end requested");
    ZVEngine_Terminate();
}

/* Sounds and the game-audio channels from C, on the audio-only start-up. */
static void RunAudio(void)
{
    static const unsigned char wave[48] = {
        'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
        1, 0, 1, 0, 0x40, 0x1F, 0, 0, 0x80, 0x3E, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0};
    ZVHandle sound = 0;
    float volume = 0.0f;
    ZVVector3 position;
    position.X = 1.0f;
    position.Y = 0.0f;
    position.Z = 0.0f;
    /* Must come before the audio start-up, as it expects the refusal given without an engine. The
       handle stays 0 for the check after the start-up. */
    Check(ZVSound_CreateMem(wave, (int)sizeof(wave), &sound) == ZV_ERR_INVALID_OPERATION, "sound before start-up");
    Check(ZVEngine_InitializeAudio() == ZV_OK, "audio start-up");
    /* The same bytes are now accepted, which shows that the earlier refusal came from the missing
       start-up and not from the data. */
    Check(ZVSound_CreateMem(wave, (int)sizeof(wave), &sound) == ZV_OK && sound != 0, "memory sound");
    /* Setting 2.0 is no error: it succeeds and reads back as exactly 1.0. The order within the &&
       chain matters, as the volume is read only after both calls have succeeded. */
    Check(ZVSound_SetVolume(sound, 2.0f) == ZV_OK && ZVSound_GetVolume(sound, &volume) == ZV_OK && volume == 1.0f,
          "volume clamped");
    Check(ZVSound_GetVolume(0, &volume) == ZV_ERR_ARGUMENT, "handle 0");
    /* The handle is given up right after playback starts, without waiting for the end, and is not
       used again. */
    Check(ZVSound_Play(sound) == ZV_OK && ZVObject_Release(sound) == ZV_OK, "play and release");
    Check(ZVGameAudio_PlaySE3DMem(wave, (int)sizeof(wave), &position, 10.0f, 1.0f, 1.0f) == ZV_OK, "3D effect");
    /* The expected code is the argument error, so the null position must be reported whether or
       not the named file exists. */
    Check(ZVGameAudio_PlaySE3D("a.wav", NULL, 1.0f, 1.0f, 1.0f) == ZV_ERR_ARGUMENT, "null position");
    Check(ZVSoundListener_SetPositionXYZ(1.0f, 2.0f, 3.0f) == ZV_OK, "listener");
    Check(ZVSoundListener_SetPosition(NULL) == ZV_ERR_ARGUMENT, "null listener position");
    ZVEngine_Terminate();
}

/* Runs from what needs no engine to what does: version and matrix functions, refusals before
   start-up, then two engine lifetimes and an audio-only one. The refusal checks have to stay ahead
   of the first RunFrames, or an engine would exist. */
int main(void)
{
    const char* text = NULL;
    ZVBool atLeast = ZV_FALSE, goesOn = ZV_TRUE;
    ZVTextureFormat format = ZV_FMT_D24S8;
    ZVMatrix matrix;
    ZVVector3 position;

    ZVVersion_GetString(&text);
    ZVVersion_IsAtLeast(0, 2, 0, &atLeast);
    Check(text != NULL && strcmp(text, "0.2.0.0") == 0 && atLeast == ZV_TRUE, "version");
    /* These numbers are part of the binary interface: a program already compiled against the
       header carries them as plain values, so renumbering would break it. */
    Check(format == 9 && ZV_ERR_COM == -17 && ZV_OK == 0, "interface constants");

    /* The identity fills the uninitialised matrix, and && ensures that this happens before the
       translation is applied. */
    Check(ZVMatrix_Identity(&matrix) == ZV_OK && ZVMatrix_Translate(&matrix, 1.0f, 2.0f, 3.0f) == ZV_OK, "matrix");
    Check(ZVMatrix_GetPosition(&matrix, &position) == ZV_OK && position.Z == 3.0f, "matrix position");
    Check(ZVMatrix_GetPosition(&matrix, NULL) == ZV_ERR_ARGUMENT, "null out-pointer");

    /* Before initialisation the frame functions refuse clearly. */
    Check(ZVEngine_UpdateFrame(&goesOn) == ZV_ERR_INVALID_OPERATION, "frame before initialisation");
    Check(ZVError_GetLastErrorCode() == ZV_ERR_INVALID_OPERATION, "last error code");
    ZVError_GetLastErrorMessage(&text);
    Check(text != NULL && strlen(text) > 0, "last error message");
    Check(ZVEngine_UpdateFrame(NULL) == ZV_ERR_ARGUMENT, "null frame out-pointer");

    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    CheckPhysicsEntryPoints();
    RunFrames(3);
    /* Termination must bring back the refusal seen before the first start-up, not leave a stale
       flag readable. */
    Check(ZVEngine_IsEndRequested(&goesOn) == ZV_ERR_INVALID_OPERATION, "end flag after termination");
    RunFrames(2); /* a second start after termination */
    /* RunFrames has already terminated the engine, so this is a second termination in a row; the
       audio start-up that follows must still succeed. */
    ZVEngine_Terminate();
    RunAudio();

    if (failures == 0) {
        printf("capi_c_test: passed\n");
    }
    /* The exit status lets a test runner see the outcome without reading the output. */
    return failures == 0 ? 0 : 1;
}
