#ifndef ZV_CAPI_C_SPRITE_ROAD_H
#define ZV_CAPI_C_SPRITE_ROAD_H

#ifdef __cplusplus
extern "C" {
#endif

/* Puts two sprites of a picture it writes on the screen and checks the
 * window's pixels; returns the number of failed checks. */
int RunSpriteRoad(void);

#ifdef __cplusplus
}
#endif

#endif
