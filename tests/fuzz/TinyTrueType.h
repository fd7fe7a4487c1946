/*
 * Builds a complete TrueType file in memory from a family name, a few metrics and a list of
 * outlines. BuildTinyTrueType puts an empty glyph 0 ahead of the caller's glyphs, then makes glyf,
 * loca and hmtx in a single pass that also gathers the font's bounds and largest counts. The
 * tables head, hhea, maxp and OS/2 record those results, so that pass has to run before them. The
 * directory comes last, because it needs the finished size and checksum of each table.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Small TrueType fonts put together table by table: a few simple glyphs,
// each mapped from one character, with the tables FreeType and the font
// system read (head, hhea, maxp, OS/2, hmtx, cmap, loca, glyf, name, post).
// The font tests use them for outlines no installed font has; the fuzz
// seeds are made of them, since an installed font is far larger than a
// fuzzer's input should be.
namespace zv::fuzz {

struct TinyPoint
{
    int16_t x;
    int16_t y;
    bool onCurve;
};

// The contours close by themselves, so the first point is not repeated at the end. A contour needs
// at least one point, since GlyphData writes its end as the running point count minus one.
struct TinyGlyph
{
    uint32_t character;
    uint16_t advance;
    std::vector<std::vector<TinyPoint>> contours;
};

struct TinyFont
{
    std::string family = "Tiny Test";
    uint16_t unitsPerEm = 1000;
    int16_t ascender = 800;
    int16_t descender = -200;
    // After glyph 0, the empty missing-glyph image.
    std::vector<TinyGlyph> glyphs;
};

namespace tinyttf {

// Writes the low 16 bits, high byte first, and drops the rest. Callers cast signed values to
// uint16_t, which keeps two's complement: -200 goes out as FF 38.
inline void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

inline void Put32(std::string& out, uint32_t value)
{
    Put16(out, value >> 16);
    Put16(out, value & 0xFFFF);
}

inline void Pad4(std::string& out)
{
    while (out.size() % 4 != 0) {
        out += '\0';
    }
}

struct Box
{
    int16_t xMin = 0;
    int16_t yMin = 0;
    int16_t xMax = 0;
    int16_t yMax = 0;
};

// Off-curve points count as well. Without the first flag the zeros of a new Box would stay in, and
// an outline from x 100 to 400 would get xMin 0. A glyph with no points keeps the zeros.
inline Box BoxOf(const TinyGlyph& glyph)
{
    Box box;
    bool first = true;
    for (const auto& contour : glyph.contours) {
        for (const TinyPoint& p : contour) {
            if (first || p.x < box.xMin) {
                box.xMin = p.x;
            }
            if (first || p.x > box.xMax) {
                box.xMax = p.x;
            }
            if (first || p.y < box.yMin) {
                box.yMin = p.y;
            }
            if (first || p.y > box.yMax) {
                box.yMax = p.y;
            }
            first = false;
        }
    }
    return box;
}

// A simple glyph: every point with its own flag byte and 16-bit deltas.
inline std::string GlyphData(const TinyGlyph& glyph)
{
    std::string out;
    if (glyph.contours.empty()) {
        // No bytes makes two neighbouring loca offsets equal, which is how TrueType marks a glyph
        // without an outline.
        return out;
    }
    const Box box = BoxOf(glyph);
    Put16(out, static_cast<uint32_t>(glyph.contours.size()));
    Put16(out, static_cast<uint16_t>(box.xMin));
    Put16(out, static_cast<uint16_t>(box.yMin));
    Put16(out, static_cast<uint16_t>(box.xMax));
    Put16(out, static_cast<uint16_t>(box.yMax));
    uint32_t end = 0;
    for (const auto& contour : glyph.contours) {
        end += static_cast<uint32_t>(contour.size());
        // Index of the contour's last point, counted through the whole glyph: contours of 4 and 4
        // points give 3 and 7.
        Put16(out, end - 1);
    }
    Put16(out, 0);
    std::string xs;
    std::string ys;
    int previousX = 0;
    int previousY = 0;
    for (const auto& contour : glyph.contours) {
        for (const TinyPoint& p : contour) {
            // Just the on-curve bit. The short-vector and repeat bits stay clear, so a reader
            // expects one flag per point and two bytes per delta.
            out += static_cast<char>(p.onCurve ? 1 : 0);
            // Deltas run on across contours, since previousX is not reset: x of 50, 550, 300 is
            // stored as 50, 500, -250.
            Put16(xs, static_cast<uint16_t>(p.x - previousX));
            Put16(ys, static_cast<uint16_t>(p.y - previousY));
            previousX = p.x;
            previousY = p.y;
        }
    }
    out += xs + ys;
    Pad4(out);
    return out;
}

// Widens byte by byte, so it is right for ASCII alone; the name records count on two bytes per
// character.
inline void PutUtf16(std::string& out, const std::string& ascii)
{
    for (char c : ascii) {
        Put16(out, static_cast<uint8_t>(c));
    }
}

}  // namespace tinyttf

inline std::vector<uint8_t> BuildTinyTrueType(const TinyFont& font)
{
    using namespace tinyttf;
    std::vector<TinyGlyph> glyphs = {TinyGlyph{0, static_cast<uint16_t>(font.unitsPerEm / 2), {}}};
    glyphs.insert(glyphs.end(), font.glyphs.begin(), font.glyphs.end());
    const auto glyphCount = static_cast<uint32_t>(glyphs.size());

    std::string glyf;
    std::string loca;
    std::string hmtx;
    // Starts at zero, so the font's bounds take in the origin even when no outline reaches it.
    Box all;
    uint32_t maxPoints = 0;
    uint32_t maxContours = 0;
    uint16_t maxAdvance = 0;
    for (const TinyGlyph& glyph : glyphs) {
        Put32(loca, static_cast<uint32_t>(glyf.size()));
        glyf += GlyphData(glyph);
        const Box box = BoxOf(glyph);
        all.xMin = box.xMin < all.xMin ? box.xMin : all.xMin;
        all.yMin = box.yMin < all.yMin ? box.yMin : all.yMin;
        all.xMax = box.xMax > all.xMax ? box.xMax : all.xMax;
        all.yMax = box.yMax > all.yMax ? box.yMax : all.yMax;
        uint32_t points = 0;
        for (const auto& contour : glyph.contours) {
            points += static_cast<uint32_t>(contour.size());
        }
        maxPoints = points > maxPoints ? points : maxPoints;
        maxContours = glyph.contours.size() > maxContours ? static_cast<uint32_t>(glyph.contours.size()) : maxContours;
        maxAdvance = glyph.advance > maxAdvance ? glyph.advance : maxAdvance;
        Put16(hmtx, glyph.advance);
        Put16(hmtx, static_cast<uint16_t>(box.xMin));
    }
    // One entry more than there are glyphs, so the last glyph has an end too.
    Put32(loca, static_cast<uint32_t>(glyf.size()));

    std::string head;
    Put32(head, 0x00010000);
    Put32(head, 0x00010000);
    Put32(head, 0);
    Put32(head, 0x5F0F3CF5);
    Put16(head, 0x000B);
    Put16(head, font.unitsPerEm);
    head += std::string(16, '\0');
    Put16(head, static_cast<uint16_t>(all.xMin));
    Put16(head, static_cast<uint16_t>(all.yMin));
    Put16(head, static_cast<uint16_t>(all.xMax));
    Put16(head, static_cast<uint16_t>(all.yMax));
    Put16(head, 0);
    Put16(head, 8);
    Put16(head, 2);
    Put16(head, 1);  // long offsets in loca
    Put16(head, 0);

    std::string hhea;
    Put32(hhea, 0x00010000);
    Put16(hhea, static_cast<uint16_t>(font.ascender));
    Put16(hhea, static_cast<uint16_t>(font.descender));
    Put16(hhea, 0);
    Put16(hhea, maxAdvance);
    Put16(hhea, static_cast<uint16_t>(all.xMin));
    Put16(hhea, 0);
    Put16(hhea, static_cast<uint16_t>(all.xMax));
    Put16(hhea, 1);
    Put16(hhea, 0);
    Put16(hhea, 0);
    hhea += std::string(8, '\0');
    Put16(hhea, 0);
    // As many hmtx metrics as glyphs, matching the advance and bearing pair written for each.
    Put16(hhea, glyphCount);

    std::string maxp;
    Put32(maxp, 0x00010000);
    Put16(maxp, glyphCount);
    Put16(maxp, maxPoints);
    Put16(maxp, maxContours);
    Put16(maxp, 0);
    Put16(maxp, 0);
    Put16(maxp, 2);
    maxp += std::string(18, '\0');

    std::string os2;
    Put16(os2, 4);
    Put16(os2, maxAdvance);
    Put16(os2, 400);
    Put16(os2, 5);
    Put16(os2, 0);
    os2 += std::string(20 + 2 + 10 + 16, '\0');
    os2 += "TINY";
    Put16(os2, 0x40);
    uint32_t first = 0xFFFF;
    uint32_t last = 0;
    for (const TinyGlyph& glyph : font.glyphs) {
        first = glyph.character < first ? glyph.character : first;
        last = glyph.character > last ? glyph.character : last;
    }
    // The field has 16 bits and Put16 would cut 0x1F600 to 0xF600, so larger characters are
    // clamped. With no glyphs the range stays 0xFFFF to 0.
    Put16(os2, first > 0xFFFF ? 0xFFFF : first);
    Put16(os2, last > 0xFFFF ? 0xFFFF : last);
    Put16(os2, static_cast<uint16_t>(font.ascender));
    Put16(os2, static_cast<uint16_t>(font.descender));
    Put16(os2, 0);
    Put16(os2, static_cast<uint16_t>(font.ascender));
    Put16(os2, static_cast<uint16_t>(-font.descender));
    Put32(os2, 1);
    Put32(os2, 0);
    os2 += std::string(10, '\0');

    // Format 4: one segment per character (in character order), then the
    // closing segment.
    std::vector<std::pair<uint32_t, uint32_t>> mapping;
    for (uint32_t i = 1; i < glyphCount; ++i) {
        // 0xFFFF belongs to the closing segment, and larger code points do not fit format 4. Such
        // a glyph is stored but has no character leading to it.
        if (glyphs[i].character <= 0xFFFE) {
            mapping.emplace_back(glyphs[i].character, i);
        }
    }
    // Insertion sort by character, as readers search the segments in ascending order. The strict
    // comparison leaves equal characters in the order given.
    for (size_t i = 1; i < mapping.size(); ++i) {
        for (size_t j = i; j > 0 && mapping[j - 1].first > mapping[j].first; --j) {
            std::swap(mapping[j - 1], mapping[j]);
        }
    }
    const auto segments = static_cast<uint32_t>(mapping.size() + 1);
    uint32_t searchRange = 2;
    uint32_t entrySelector = 0;
    // Ends with twice the largest power of two not above segments. Seven segments: 2, 4, 8, then
    // 16 is over 14, so searchRange is 8, entrySelector 2 and the shift written below 14 - 8 = 6.
    while (searchRange * 2 <= segments * 2) {
        searchRange *= 2;
        ++entrySelector;
    }
    std::string subtable;
    Put16(subtable, 4);
    // Seven 16-bit header fields and one of padding make 16 bytes, then come four 16-bit arrays
    // with an entry per segment.
    Put16(subtable, 16 + 8 * segments);
    Put16(subtable, 0);
    Put16(subtable, segments * 2);
    Put16(subtable, searchRange);
    Put16(subtable, entrySelector);
    Put16(subtable, segments * 2 - searchRange);
    for (const auto& m : mapping) {
        Put16(subtable, m.first);
    }
    Put16(subtable, 0xFFFF);
    Put16(subtable, 0);
    for (const auto& m : mapping) {
        Put16(subtable, m.first);
    }
    Put16(subtable, 0xFFFF);
    for (const auto& m : mapping) {
        // The reader adds this to the character modulo 65536. 'A' (65) as glyph 1 stores 1 - 65 =
        // -64, or 0xFFC0, and 65 + 0xFFC0 wraps to 1.
        Put16(subtable, (m.second - m.first) & 0xFFFF);
    }
    // 0xFFFF + 1 wraps to 0, the missing glyph.
    Put16(subtable, 1);
    for (uint32_t i = 0; i < segments; ++i) {
        Put16(subtable, 0);
    }
    std::string cmap;
    Put16(cmap, 0);
    Put16(cmap, 1);
    Put16(cmap, 3);
    Put16(cmap, 1);
    Put32(cmap, 12);
    cmap += subtable;

    const std::string names[] = {font.family, "Regular", font.family, "TinyTest-Regular"};
    const uint32_t nameIds[] = {1, 2, 4, 6};
    std::string strings;
    std::string name;
    Put16(name, 0);
    Put16(name, 4);
    Put16(name, 6 + 4 * 12);
    for (int i = 0; i < 4; ++i) {
        Put16(name, 3);
        Put16(name, 1);
        Put16(name, 0x409);
        Put16(name, nameIds[i]);
        Put16(name, static_cast<uint32_t>(names[i].size() * 2));
        // Offset within the string area, so it is read before the string is appended.
        Put16(name, static_cast<uint32_t>(strings.size()));
        PutUtf16(strings, names[i]);
    }
    name += strings;

    std::string post;
    Put32(post, 0x00030000);
    Put32(post, 0);
    Put16(post, static_cast<uint16_t>(-100));
    Put16(post, 50);
    post += std::string(20, '\0');

    // Tables in tag order, as the directory lists them.
    const std::pair<const char*, std::string*> tables[] = {
        {"OS/2", &os2}, {"cmap", &cmap}, {"glyf", &glyf}, {"head", &head}, {"hhea", &hhea},
        {"hmtx", &hmtx}, {"loca", &loca}, {"maxp", &maxp}, {"name", &name}, {"post", &post},
    };
    const uint32_t tableCount = sizeof(tables) / sizeof(tables[0]);
    std::string out;
    Put32(out, 0x00010000);
    Put16(out, tableCount);
    // Search fields for ten tables, written as constants: 8 is the largest power of two in 10,
    // giving 8 * 16 = 128, exponent 3 and 160 - 128 = 32. Fewer than 8 or more than 15 tables need
    // other values.
    Put16(out, 128);
    Put16(out, 3);
    Put16(out, tableCount * 16 - 128);
    std::string body;
    uint32_t offset = 12 + 16 * tableCount;
    for (const auto& table : tables) {
        out += std::string(table.first, 4);
        uint32_t sum = 0;
        std::string padded = *table.second;
        Pad4(padded);
        for (size_t i = 0; i < padded.size(); i += 4) {
            // Sum of big-endian words, wrapping at 32 bits. The uint8_t casts keep bytes from 0x80
            // up from being sign-extended into the higher bits.
            sum += static_cast<uint32_t>(static_cast<uint8_t>(padded[i])) << 24 |
                   static_cast<uint32_t>(static_cast<uint8_t>(padded[i + 1])) << 16 |
                   static_cast<uint32_t>(static_cast<uint8_t>(padded[i + 2])) << 8 |
                   static_cast<uint8_t>(padded[i + 3]);
        }
        Put32(out, sum);
        Put32(out, offset);
        // The true length, without the padding that the checksum, body and offset count.
        Put32(out, static_cast<uint32_t>(table.second->size()));
        body += padded;
        offset += static_cast<uint32_t>(padded.size());
    }
    out += body;
    return std::vector<uint8_t>(out.begin(), out.end());
}

// A font whose 'V' is a well-formed outline with every point on one x: it
// renders to no columns at all, while its 'A' is an ordinary triangle.
inline TinyFont ZeroWidthFont()
{
    TinyFont font;
    font.family = "Zero Width";
    // The points of 'V' all have x 300, so its box has xMin and xMax both 300 while its advance
    // stays 600.
    font.glyphs = {
        {'A', 600, {{{50, 0, true}, {550, 0, true}, {300, 700, true}}}},
        {'V', 600, {{{300, 700, true}, {300, 0, true}, {300, 350, true}}}},
    };
    return font;
}

}  // namespace zv::fuzz
