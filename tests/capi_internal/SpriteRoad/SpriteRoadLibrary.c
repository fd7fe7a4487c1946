/* The sprite road's C source without its main, for the test that picks
 * OpenGL through the exported layer's settings record. */
#define ZV_SPRITE_ROAD_LIBRARY
#include "SpriteRoad.c"
