/*
 * Reads the bytes of a font selected into a device context and works out which face of them GDI
 * means. Fetch copies the naming table and then the whole font file or collection into mData; for
 * a collection, FindCollectionFace opens the faces with FreeType until one has the same naming
 * table. The object owns the device context and the font for its whole life.
 */
#include "Win32/GdiSystemFont.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <cstring>

namespace zv::detail {
namespace {

constexpr DWORD MakeTag(char a, char b, char c, char d)
{
    // GetFontData takes the tag's bytes in file order, read little-endian.
    return static_cast<DWORD>(static_cast<uint8_t>(a)) | (static_cast<DWORD>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<DWORD>(static_cast<uint8_t>(c)) << 16) | (static_cast<DWORD>(static_cast<uint8_t>(d)) << 24);
}

// The bytes 6E 61 6D 65 give 0x656D616E here, the reverse of FreeType's TTAG_name, so the two are
// not interchangeable.
constexpr DWORD NameTag = MakeTag('n', 'a', 'm', 'e');
constexpr DWORD CollectionTag = MakeTag('t', 't', 'c', 'f');

}  // namespace

GdiSystemFont::GdiSystemFont(HDC dc, HFONT font) : mDC(dc), mFont(font), mPreviousObject(SelectObject(dc, font)) {}

GdiSystemFont::~GdiSystemFont()
{
    // The old object goes back first, because a font should not be deleted while it is still
    // selected into a device context.
    SelectObject(mDC, mPreviousObject);
    DeleteObject(mFont);
    ReleaseDC(nullptr, mDC);
}

bool GdiSystemFont::HasNameTable() const
{
    return GetFontData(mDC, NameTag, 0, nullptr, 0) != GDI_ERROR;
}

bool GdiSystemFont::Fetch(FT_Library library)
{
    const DWORD nameSize = GetFontData(mDC, NameTag, 0, nullptr, 0);
    if (nameSize == GDI_ERROR || nameSize == 0) {
        return false;
    }
    std::vector<uint8_t> nameTable(nameSize);
    if (GetFontData(mDC, NameTag, 0, nameTable.data(), nameSize) != nameSize) {
        return false;
    }
    uint8_t probe = 0;
    // Reading one byte under the collection tag succeeds only for a collection. Tag 0 would then
    // give the data of the current font alone, not the whole file.
    const bool collection = GetFontData(mDC, CollectionTag, 0, &probe, 1) == 1;
    const DWORD tag = collection ? CollectionTag : 0;
    const DWORD dataSize = GetFontData(mDC, tag, 0, nullptr, 0);
    if (dataSize == GDI_ERROR || dataSize == 0) {
        return false;
    }
    mData.resize(dataSize);
    if (GetFontData(mDC, tag, 0, mData.data(), dataSize) != dataSize) {
        mData.clear();
        return false;
    }
    mFaceIndex = 0;
    return !collection || FindCollectionFace(library, nameTable);
}

bool GdiSystemFont::FindCollectionFace(FT_Library library, const std::vector<uint8_t>& nameTable)
{
    std::vector<uint8_t> candidate;
    for (FT_Long index = 0;; ++index) {
        FT_Face face = nullptr;
        // Opening fails once the index passes the last face, which ends the loop without a match.
        if (FT_New_Memory_Face(library, mData.data(), static_cast<FT_Long>(mData.size()), index, &face) != 0) {
            return false;
        }
        FT_ULong length = 0;
        bool equal = false;
        if (FT_Load_Sfnt_Table(face, TTAG_name, 0, nullptr, &length) != 0) {
            FT_Done_Face(face);
            return false;
        }
        // Lengths are compared first, so memcmp runs only on tables of equal size. A match in the
        // second face sets mFaceIndex to 1.
        if (length == nameTable.size()) {
            candidate.resize(length);
            if (FT_Load_Sfnt_Table(face, TTAG_name, 0, candidate.data(), &length) != 0) {
                FT_Done_Face(face);
                return false;
            }
            equal = std::memcmp(candidate.data(), nameTable.data(), length) == 0;
        }
        FT_Done_Face(face);
        if (equal) {
            mFaceIndex = static_cast<int>(index);
            return true;
        }
    }
}

}  // namespace zv::detail
