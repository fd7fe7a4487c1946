/*
 * Gathers the embedded toon pictures into one table of pointers and byte counts, from which the
 * model manager makes its textures.
 */
#include "ToonTextureData.h"

#include "ToonTexture0.h"
#include "ToonTexture1.h"
#include "ToonTexture2.h"
#include "ToonTexture3.h"
#include "ToonTexture4.h"
#include "ToonTexture5.h"
#include "ToonTexture6.h"
#include "ToonTexture7.h"
#include "ToonTexture8.h"
#include "ToonTexture9.h"

namespace zv {
namespace detail {

// The position of an entry is the toon index callers ask for, so the order matters. An entry left
// out would compile, as a null pointer with size zero.
const ToonTexturePicture ToonTextureData[ToonTextureDataCount] = {
    {ToonTexture0, ToonTexture0Size}, {ToonTexture1, ToonTexture1Size}, {ToonTexture2, ToonTexture2Size},
    {ToonTexture3, ToonTexture3Size}, {ToonTexture4, ToonTexture4Size}, {ToonTexture5, ToonTexture5Size},
    {ToonTexture6, ToonTexture6Size}, {ToonTexture7, ToonTexture7Size}, {ToonTexture8, ToonTexture8Size},
    {ToonTexture9, ToonTexture9Size},
};

}  // namespace detail
}  // namespace zv
