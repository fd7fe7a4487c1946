#ifndef ZV_CAPI_C_SPRITE_ROAD_H
#define ZV_CAPI_C_SPRITE_ROAD_H

#ifdef __cplusplus
extern "C" {
#endif

/* Puts two sprites of a picture it writes on the screen and checks the
 * window's pixels; returns the number of failed checks. When
 * direct3DRefusalAccepted is non-zero, a start-up that fails with the
 * effect compiler's message (Wine's D3DX) ends the run without failure. */
int RunSpriteRoad(int direct3DRefusalAccepted);

#ifdef __cplusplus
}
#endif

#endif
