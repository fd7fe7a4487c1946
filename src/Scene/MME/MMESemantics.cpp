/*
 * Translates between the semantic names written in effects and the indices used for them
 * elsewhere. Both functions read the same table, in which a name's position is its index, so
 * moving an entry changes the meaning of every index after it.
 */
#include "Scene/MME/MMESemantics.h"

#include "Text/StringTraits.h"

namespace zv {

namespace {

// The order is the index that the classification table reads.
constexpr const char* SemanticNames[MMESemanticCount] = {
    "NONE",
    "WORLD",
    "VIEW",
    "PROJECTION",
    "WORLDVIEW",
    "VIEWPROJECTION",
    "WORLDVIEWPROJECTION",
    "WORLDINVERSE",
    "VIEWINVERSE",
    "PROJECTIONINVERSE",
    "WORLDVIEWINVERSE",
    "VIEWPROJECTIONINVERSE",
    "WORLDVIEWPROJECTIONINVERSE",
    "WORLDTRANSPOSE",
    "VIEWTRANSPOSE",
    "PROJECTIONTRANSPOSE",
    "WORLDVIEWTRANSPOSE",
    "VIEWPROJECTIONTRANSPOSE",
    "WORLDVIEWPROJECTIONTRANSPOSE",
    "WORLDINVERSETRANSPOSE",
    "VIEWINVERSETRANSPOSE",
    "PROJECTIONINVERSETRANSPOSE",
    "WORLDVIEWINVERSETRANSPOSE",
    "VIEWPROJECTIONINVERSETRANSPOSE",
    "WORLDVIEWPROJECTIONINVERSETRANSPOSE",
    "DIFFUSE",
    "AMBIENT",
    "EMISSIVE",
    "SPECULAR",
    "SPECULARPOWER",
    "TOONCOLOR",
    "EDGECOLOR",
    "POSITION",
    "DIRECTION",
    "MATERIALTEXTURE",
    "MATERIALSPHEREMAP",
    "VIEWPORTPIXELSIZE",
    "TIME",
    "ELAPSEDTIME",
    "MOUSEPOSITION",
    "LEFTMOUSEDOWN",
    "MIDDLEMOUSEDOWN",
    "RIGHTMOUSEDOWN",
    "CONTROLOBJECT",
    "RENDERCOLORTARGET",
    "RENDERDEPTHSTENCILTARGET",
    "ANIMATEDTEXTURE",
    "OFFSCREENRENDERTARGET",
    "TEXTUREVALUE",
    "STANDARDSGLOBAL",
    "OPACITY",
    "COLORSCALE",
    "BLENDCOLOR",
    "TONE",
    "UVTRANSFORM",
};

}  // namespace

const char* GetMMESemanticName(int index)
{
    return index >= 0 && index < MMESemanticCount ? SemanticNames[index] : nullptr;
}

// Returns the index of a semantic, ignoring case, so "worldview" gives 4. An empty or unknown name
// gives 0, the same as "NONE", and callers can't tell these apart.
int FindMMESemantic(const String& semantic)
{
    if (semantic.IsEmpty()) {
        return 0;
    }
    // The table needs as many names as MMESemanticCount says; with fewer, the last entries would
    // be null pointers and reach the comparison.
    for (int i = 0; i < MMESemanticCount; ++i) {
        if (StringTraits::StrICmp(semantic.c_str(), SemanticNames[i]) == 0) {
            return i;
        }
    }
    return 0;
}

}  // namespace zv
