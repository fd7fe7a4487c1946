/*
 * Describes to the compiler the records and two function signatures through which the engine talks
 * to an X3DAudio library bound at run time. The caller fills a listener and an emitter, and the
 * library writes its answer into the DSP settings and the arrays they point to. One-byte packing
 * applies to all the records, so the order and width of their members are the binary contract: on
 * a 64-bit build a distance curve takes 12 bytes, not 16.
 */
#pragma once

// The two X3DAudio entry points and the records they take, written from the
// API's documented layout: the system headers do not declare them.

#include <windows.h>

#include <cstdint>

#pragma pack(push, 1)

// Opaque state owned by the caller: the initialise call fills it and each calculation reads it. As
// an array type it is passed by address, so the library writes straight into the caller's bytes.
#define X3DAUDIO_HANDLE_BYTESIZE 20
typedef BYTE X3DAUDIO_HANDLE[X3DAUDIO_HANDLE_BYTESIZE];

struct X3DAUDIO_VECTOR
{
    float x;
    float y;
    float z;
};

struct X3DAUDIO_DISTANCE_CURVE_POINT
{
    float Distance;
    float DSPSetting;
};

struct X3DAUDIO_DISTANCE_CURVE
{
    X3DAUDIO_DISTANCE_CURVE_POINT* pPoints;
    UINT32 PointCount;
};

struct X3DAUDIO_CONE
{
    float InnerAngle;
    float OuterAngle;
    float InnerVolume;
    float OuterVolume;
    float InnerLPF;
    float OuterLPF;
    float InnerReverb;
    float OuterReverb;
};

struct X3DAUDIO_LISTENER
{
    X3DAUDIO_VECTOR OrientFront;
    X3DAUDIO_VECTOR OrientTop;
    X3DAUDIO_VECTOR Position;
    X3DAUDIO_VECTOR Velocity;
    X3DAUDIO_CONE* pCone;
};

struct X3DAUDIO_EMITTER
{
    X3DAUDIO_CONE* pCone;
    X3DAUDIO_VECTOR OrientFront;
    X3DAUDIO_VECTOR OrientTop;
    X3DAUDIO_VECTOR Position;
    X3DAUDIO_VECTOR Velocity;
    float InnerRadius;
    float InnerRadiusAngle;
    UINT32 ChannelCount;
    float ChannelRadius;
    float* pChannelAzimuths;
    X3DAUDIO_DISTANCE_CURVE* pVolumeCurve;
    X3DAUDIO_DISTANCE_CURVE* pLFECurve;
    X3DAUDIO_DISTANCE_CURVE* pLPFDirectCurve;
    X3DAUDIO_DISTANCE_CURVE* pLPFReverbCurve;
    X3DAUDIO_DISTANCE_CURVE* pReverbCurve;
    float CurveDistanceScaler;
    float DopplerScaler;
};

struct X3DAUDIO_DSP_SETTINGS
{
    float* pMatrixCoefficients;
    float* pDelayTimes;
    UINT32 SrcChannelCount;
    UINT32 DstChannelCount;
    float LPFDirectCoefficient;
    float LPFReverbCoefficient;
    float ReverbLevel;
    float DopplerFactor;
    float EmitterToListenerAngle;
    float EmitterToListenerDistance;
    float EmitterVelocityComponent;
    float ListenerVelocityComponent;
};

#pragma pack(pop)

// X3DAudio1_7 returns nothing from its initialiser, the later libraries an
// HRESULT: the result is never read.
typedef void(__cdecl* X3DAudioInitializeFunc)(UINT32 speakerChannelMask, float speedOfSound,
                                              X3DAUDIO_HANDLE instance);
// The address comes from an untyped lookup, so nothing checks this signature against the library.
// A wrong calling convention would corrupt the stack on 32-bit x86.
typedef void(__cdecl* X3DAudioCalculateFunc)(const X3DAUDIO_HANDLE instance, const X3DAUDIO_LISTENER* listener,
                                             const X3DAUDIO_EMITTER* emitter, UINT32 flags,
                                             X3DAUDIO_DSP_SETTINGS* dspSettings);

// Seven pointers, plus four vectors of three floats and six more 4-byte members: 56 + 72 = 128
// bytes on a 64-bit build, 28 + 72 = 100 on a 32-bit one.
static_assert(sizeof(X3DAUDIO_EMITTER) == 7 * sizeof(void*) + 18 * 4, "X3DAUDIO_EMITTER layout");
static_assert(sizeof(X3DAUDIO_DSP_SETTINGS) == 2 * sizeof(void*) + 10 * 4, "X3DAUDIO_DSP_SETTINGS layout");
