/*
 * Holds a colour as four plain bytes that can be copied, compared and handed to pixel code without
 * conversion. A value comes from the constructors, from hexadecimal text or from the table of
 * named constants, and the fields stay public, so it can be changed channel by channel afterwards.
 * Nothing here scales, blends or premultiplies; alpha is just a fourth byte carried along. The
 * text forms put alpha first while the constructor, Set and memory put it last, so the order has
 * to be watched when moving between them.
 */
#pragma once

#include "Text/StringRef.h"

#include <cstdint>

namespace zv {

// A colour of four 8-bit channels, red first in memory: the colour of
// bitmaps, blits, clears and text.
struct Color
{
    // Takes its values from the field initialisers below, giving four zero channels: black with
    // zero alpha, not opaque black.
    constexpr Color() = default;
    // Alpha has no default, so each caller must decide on opacity. The text "#80ff0000"
    // corresponds to Color(255, 0, 0, 128) here. In the initialiser list the name outside the
    // parentheses is the field and the one inside is the parameter.
    constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}

    // Replaces all four channels, alpha included; to keep the present alpha, assign the other
    // fields directly.
    void Set(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    // Exact comparison of all four bytes. Alpha counts even when it hides the rest: (255, 0, 0, 0)
    // and (0, 0, 0, 0) differ although both are fully transparent.
    constexpr bool operator==(const Color& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    // Defined through operator==, so the two cannot disagree if a channel is added there.
    constexpr bool operator!=(const Color& other) const { return !(*this == other); }

    // "#aarrggbb", "#rrggbb", "#argb" or "#rgb"; characters beyond the form
    // that the length selects are ignored. zv::InvalidFormatException when
    // the text is not a colour.
    static Color Parse(const StringRef& text);
    // False for a text too short or without the leading '#'; a character
    // that is not a hexadecimal digit raises zv::InvalidFormatException.
    // The result is written only on success.
    static bool TryParse(const StringRef& text, Color* result);

    // The extended colour keywords, opaque.
    static const Color AliceBlue;
    // The constants are only declared in the class because Color is still an incomplete type at
    // this point; their definitions have to follow the closing brace.
    static const Color AntiqueWhite;
    static const Color Aqua;
    static const Color Aquamarine;
    static const Color Azure;
    static const Color Beige;
    static const Color Bisque;
    static const Color Black;
    static const Color BlanchedAlmond;
    static const Color Blue;
    static const Color BlueViolet;
    static const Color Brown;
    static const Color BurlyWood;
    static const Color CadetBlue;
    static const Color Chartreuse;
    static const Color Chocolate;
    static const Color Coral;
    static const Color CornflowerBlue;
    static const Color Cornsilk;
    static const Color Crimson;
    // As colour keywords, Cyan and Aqua are one colour, (0, 255, 255), and Magenta and Fuchsia are
    // another, so a comparison cannot tell which name was used.
    static const Color Cyan;
    static const Color DarkBlue;
    static const Color DarkCyan;
    static const Color DarkGoldenrod;
    // Lighter than Gray in the keyword set: 169 per channel against 128.
    static const Color DarkGray;
    static const Color DarkGreen;
    static const Color DarkKhaki;
    static const Color DarkMagenta;
    static const Color DarkOliveGreen;
    static const Color DarkOrange;
    static const Color DarkOrchid;
    static const Color DarkRed;
    static const Color DarkSalmon;
    static const Color DarkSeaGreen;
    static const Color DarkSlateBlue;
    static const Color DarkSlateGray;
    static const Color DarkTurquoise;
    static const Color DarkViolet;
    static const Color DeepPink;
    static const Color DeepSkyBlue;
    static const Color DimGray;
    static const Color DodgerBlue;
    static const Color Firebrick;
    static const Color FloralWhite;
    static const Color ForestGreen;
    static const Color Fuchsia;
    static const Color Gainsboro;
    static const Color GhostWhite;
    static const Color Gold;
    static const Color Goldenrod;
    static const Color Gray;
    // The keyword's half-strength green, (0, 128, 0); Lime is the full (0, 255, 0). Converting
    // this to ColorF therefore does not give ColorF::Green.
    static const Color Green;
    static const Color GreenYellow;
    static const Color Honeydew;
    static const Color HotPink;
    static const Color IndianRed;
    static const Color Indigo;
    static const Color Ivory;
    static const Color Khaki;
    static const Color Lavender;
    static const Color LavenderBlush;
    static const Color LawnGreen;
    static const Color LemonChiffon;
    static const Color LightBlue;
    static const Color LightCoral;
    static const Color LightCyan;
    static const Color LightGoldenrodYellow;
    static const Color LightGray;
    static const Color LightGreen;
    static const Color LightPink;
    static const Color LightSalmon;
    static const Color LightSeaGreen;
    static const Color LightSkyBlue;
    static const Color LightSlateGray;
    static const Color LightSteelBlue;
    static const Color LightYellow;
    static const Color Lime;
    static const Color LimeGreen;
    static const Color Linen;
    static const Color Magenta;
    static const Color Maroon;
    static const Color MediumAquamarine;
    static const Color MediumBlue;
    static const Color MediumOrchid;
    static const Color MediumPurple;
    static const Color MediumSeaGreen;
    static const Color MediumSlateBlue;
    static const Color MediumSpringGreen;
    static const Color MediumTurquoise;
    static const Color MediumVioletRed;
    static const Color MidnightBlue;
    static const Color MintCream;
    static const Color MistyRose;
    static const Color Moccasin;
    static const Color NavajoWhite;
    static const Color Navy;
    static const Color OldLace;
    static const Color Olive;
    static const Color OliveDrab;
    static const Color Orange;
    static const Color OrangeRed;
    static const Color Orchid;
    static const Color PaleGoldenrod;
    static const Color PaleGreen;
    static const Color PaleTurquoise;
    static const Color PaleVioletRed;
    static const Color PapayaWhip;
    static const Color PeachPuff;
    static const Color Peru;
    static const Color Pink;
    static const Color Plum;
    static const Color PowderBlue;
    static const Color Purple;
    static const Color Red;
    static const Color RosyBrown;
    static const Color RoyalBlue;
    static const Color SaddleBrown;
    static const Color Salmon;
    static const Color SandyBrown;
    static const Color SeaGreen;
    static const Color SeaShell;
    static const Color Sienna;
    static const Color Silver;
    static const Color SkyBlue;
    static const Color SlateBlue;
    static const Color SlateGray;
    static const Color Snow;
    static const Color SpringGreen;
    static const Color SteelBlue;
    static const Color Tan;
    static const Color Teal;
    static const Color Thistle;
    static const Color Tomato;
    static const Color Turquoise;
    static const Color Violet;
    static const Color Wheat;
    static const Color White;
    static const Color WhiteSmoke;
    static const Color Yellow;
    static const Color YellowGreen;
    static const Color Transparent;
    static const Color TransparentWhite;

    // Declaration order is the memory layout. The bytes 0x11, 0x22, 0x33, 0x44 in r, g, b, a read
    // as 0x44332211 when taken as one little-endian 32-bit integer.
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    // Starts at zero, so code that default-constructs a colour and fills in only r, g and b ends
    // up with a fully transparent one.
    uint8_t a = 0;
};

// Stops the build if a wider channel, an extra field or a virtual function changes the size. It
// does not notice reordered fields, which would swap channels silently.
static_assert(sizeof(Color) == 4, "four bytes, red first");

}  // namespace zv
