/* Compiled as strict C90 against the exported interface only: the road of
 * a sprite from a PNG file to the window's pixels, as an application takes
 * it. */
#include <ZarvecC.h>

#include "PngFile.h"

#include "SpriteRoad.h"
#include "WindowGrab.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define TEXTURE_WIDTH 16
#define TEXTURE_HEIGHT 8
#define HALF_ROW 5
#define PICTURE_FILE "sprite-road.png"
#define RED_FILE "sprite-road-red.png"
#define RED_SIDE 32
#define RED_X 100
#define RED_Y 60

/* The window area the checks look at: both sprites and a margin. */
#define AREA_X 96
#define AREA_Y 46
#define AREA_WIDTH 32
#define AREA_HEIGHT 16

static int failures = 0;

static void Check(int condition, const char* what)
{
    if (!condition) {
        printf("sprite_road: FAILED: %s\n", what);
        ++failures;
    }
}

/* The texel the picture holds at (x, y): each one differs, so that a
 * mirrored or shifted texture shows. */
static void Texel(int x, int y, unsigned char* rgba)
{
    rgba[0] = (unsigned char)(20 + x * 13);
    rgba[1] = (unsigned char)(30 + y * 25);
    rgba[2] = (unsigned char)(200 - x * 7 - y * 3);
    rgba[3] = (unsigned char)(y == HALF_ROW ? 128 : 255);
}

static int WritePicture(const char* path)
{
    unsigned char rgba[TEXTURE_WIDTH * TEXTURE_HEIGHT * 4];
    int x, y;
    for (y = 0; y < TEXTURE_HEIGHT; ++y) {
        for (x = 0; x < TEXTURE_WIDTH; ++x) {
            Texel(x, y, rgba + (y * TEXTURE_WIDTH + x) * 4);
        }
    }
    return WritePngFile(path, rgba, TEXTURE_WIDTH, TEXTURE_HEIGHT);
}

static int WriteRedPicture(const char* path)
{
    static unsigned char rgba[RED_SIDE * RED_SIDE * 4];
    int i;
    for (i = 0; i < RED_SIDE * RED_SIDE; ++i) {
        rgba[i * 4] = 255;
        rgba[i * 4 + 1] = 0;
        rgba[i * 4 + 2] = 0;
        rgba[i * 4 + 3] = 255;
    }
    return WritePngFile(path, rgba, RED_SIDE, RED_SIDE);
}

/* src over dst with the source's alpha, per channel. */
static double Over(double src, double alpha, double dst)
{
    return src * alpha + dst * (1.0 - alpha);
}

/* What the screen should show at a window pixel: white, and over it each
 * shown sprite in drawing order; the tolerance grows with each half-
 * transparent layer. */
static void Expected(int px, int py, const int* lefts, int count, double* rgb, int* tolerance)
{
    int s, c;
    rgb[0] = rgb[1] = rgb[2] = 255.0;
    *tolerance = 0;
    for (s = 0; s < count; ++s) {
        const int x = px - lefts[s], y = py - 50;
        unsigned char texel[4];
        if (x < 0 || x >= TEXTURE_WIDTH || y < 0 || y >= TEXTURE_HEIGHT) {
            continue;
        }
        Texel(x, y, texel);
        for (c = 0; c < 3; ++c) {
            rgb[c] = Over(texel[c], texel[3] / 255.0, rgb[c]);
        }
        if (texel[3] != 255) {
            ++*tolerance;
        }
    }
}

/* The number of pixels of the area that differ from what is expected;
 * -1 when the window cannot be grabbed. Up to eight are printed when
 * report is set. */
static int CountWrongPixels(const char* stage, const int* lefts, int count, int report)
{
    static unsigned char grab[AREA_WIDTH * AREA_HEIGHT * 3];
    int x, y, c, wrong = 0;
    if (!GrabMainWindow(AREA_X, AREA_Y, AREA_WIDTH, AREA_HEIGHT, grab)) {
        return -1;
    }
    for (y = 0; y < AREA_HEIGHT; ++y) {
        for (x = 0; x < AREA_WIDTH; ++x) {
            double expected[3];
            int tolerance;
            const unsigned char* got = grab + (y * AREA_WIDTH + x) * 3;
            Expected(AREA_X + x, AREA_Y + y, lefts, count, expected, &tolerance);
            for (c = 0; c < 3; ++c) {
                const double difference = got[c] - expected[c];
                if (difference > tolerance + 0.5 || difference < -tolerance - 0.5) {
                    if (report && wrong < 8) {
                        printf("sprite_road: %s: pixel (%d, %d) is %d %d %d, expected %.1f %.1f %.1f\n", stage,
                               AREA_X + x, AREA_Y + y, got[0], got[1], got[2], expected[0], expected[1],
                               expected[2]);
                    }
                    ++wrong;
                    break;
                }
            }
        }
    }
    return wrong;
}

/* The red square and a margin of four pixels round it: red inside, white
 * outside; -1 when the window cannot be grabbed. */
static int CountWrongSquarePixels(int report)
{
    enum { Margin = 4, Side = RED_SIDE + 2 * Margin };
    static unsigned char grab[Side * Side * 3];
    int x, y, wrong = 0;
    if (!GrabMainWindow(RED_X - Margin, RED_Y - Margin, Side, Side, grab)) {
        return -1;
    }
    for (y = 0; y < Side; ++y) {
        for (x = 0; x < Side; ++x) {
            const unsigned char* got = grab + (y * Side + x) * 3;
            const int inside = x >= Margin && x < Margin + RED_SIDE && y >= Margin && y < Margin + RED_SIDE;
            const int other = inside ? 0 : 255;
            if (got[0] != 255 || got[1] != other || got[2] != other) {
                if (report && wrong < 8) {
                    printf("sprite_road: red square: pixel (%d, %d) is %d %d %d, expected 255 %d %d\n",
                           RED_X - Margin + x, RED_Y - Margin + y, got[0], got[1], got[2], other, other);
                }
                ++wrong;
            }
        }
    }
    return wrong;
}

static void RunFrames(int count)
{
    ZVBool goesOn = ZV_FALSE;
    int i;
    for (i = 0; i < count; ++i) {
        Check(ZVEngine_UpdateFrame(&goesOn) == ZV_OK && goesOn == ZV_TRUE, "a frame");
    }
}

/* Runs frames until the screen shows the stage: a threaded engine skips
 * drawing the frames that find the rendering thread still busy, and a
 * loaded machine makes that many, so the count of frames is bounded but
 * not fixed. */
static void CheckScreen(const char* stage, const int* lefts, int count)
{
    int attempt, wrong = 0;
    for (attempt = 0; attempt < 40; ++attempt) {
        RunFrames(5);
        wrong = CountWrongPixels(stage, lefts, count, 0);
        if (wrong == 0) {
            return;
        }
    }
    if (wrong < 0) {
        Check(0, "the window can be grabbed");
        return;
    }
    CountWrongPixels(stage, lefts, count, 1);
    Check(0, stage);
}

/* A red 32 x 32 picture as a sprite at (100, 60). */
static void CheckRedSquare(void)
{
    ZVHandle texture = 0, sprite = 0;
    ZVVector3 position;
    int attempt, wrong = 0;
    Check(WriteRedPicture(RED_FILE), "write the red picture");
    Check(ZVTexture2D_CreateFromFile(RED_FILE, &texture) == ZV_OK, "load the red picture");
    Check(ZVSprite2D_CreateFromTexture(texture, &sprite) == ZV_OK, "the red sprite");
    position.X = (float)RED_X;
    position.Y = (float)RED_Y;
    position.Z = 0.0f;
    Check(ZVSceneNode_SetPosition(sprite, &position) == ZV_OK, "place the red sprite");
    for (attempt = 0; attempt < 40; ++attempt) {
        RunFrames(5);
        wrong = CountWrongSquarePixels(0);
        if (wrong == 0) {
            break;
        }
    }
    if (wrong < 0) {
        Check(0, "the window can be grabbed");
    } else if (wrong > 0) {
        CountWrongSquarePixels(1);
        Check(0, "the red square, red inside and white outside");
    }
    Check(ZVObject_Release(sprite) == ZV_OK && ZVObject_Release(texture) == ZV_OK, "release the red sprite");
    remove(RED_FILE);
}

int RunSpriteRoad(void)
{
    ZVHandle texture = 0, first = 0, second = 0;
    ZVSize size;
    ZVVector3 position;
    const char* message = NULL;
    int both[2], alone[1];
    ZVResult result;
    failures = 0;

    Check(WritePicture(PICTURE_FILE), "write the picture");
    ZVConfig_SetEngineLogEnabled(ZV_FALSE);
    result = ZVEngine_Initialize();
    Check(result == ZV_OK, "initialise");
    if (result != ZV_OK) {
        ZVError_GetLastErrorMessage(&message);
        printf("sprite_road: %s\n", message != NULL ? message : "");
        ZVEngine_Terminate();
        return failures;
    }

    CheckRedSquare();
    Check(ZVTexture2D_CreateFromFile(PICTURE_FILE, &texture) == ZV_OK, "load the picture");
    Check(ZVTexture_GetSize(texture, &size) == ZV_OK && size.Width == 16 && size.Height == 8, "its size");
    Check(ZVSprite2D_CreateFromTexture(texture, &first) == ZV_OK, "the first sprite");
    Check(ZVSprite2D_CreateFromTexture(texture, &second) == ZV_OK, "the second sprite");
    position.X = 100.0f;
    position.Y = 50.0f;
    position.Z = 0.0f;
    Check(ZVSceneNode_SetPosition(first, &position) == ZV_OK, "place the first");
    position.X = 108.0f;
    Check(ZVSceneNode_SetPosition(second, &position) == ZV_OK, "place the second");
    both[0] = 100;
    both[1] = 108;
    CheckScreen("two sprites, the later on top", both, 2);

    Check(ZVSceneNode_SetVisible(first, ZV_FALSE) == ZV_OK, "hide the first");
    alone[0] = 108;
    CheckScreen("the first hidden", alone, 1);

    Check(ZVSceneNode_SetVisible(first, ZV_TRUE) == ZV_OK, "show the first");
    Check(ZVObject_Release(second) == ZV_OK, "release the second");
    alone[0] = 100;
    CheckScreen("the second released", alone, 1);

    Check(ZVObject_Release(first) == ZV_OK, "release the first");
    Check(ZVObject_Release(texture) == ZV_OK, "release the texture");
    ZVEngine_Terminate();
    remove(PICTURE_FILE);
    return failures;
}

#ifndef ZV_SPRITE_ROAD_LIBRARY
int main(void)
{
    const int failed = RunSpriteRoad();
    printf("sprite_road: %d passed, %d failed\n", failed == 0 ? 1 : 0, failed == 0 ? 0 : 1);
    return failed == 0 ? 0 : 1;
}
#endif
