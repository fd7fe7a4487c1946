#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace zv::detail {

// An installed font that stands for a family name: the bytes of its whole
// file (a single font or a collection) and the index of the face in it,
// fetched once. Each platform's source (GDI, fontconfig) opens them; the
// font manager keeps the bytes, and FreeType reads its faces from them.
class SystemFont
{
public:
    virtual ~SystemFont() = default;

    // The font bytes, or null when they cannot be had; the library serves
    // collection matching. Later calls answer from the first fetch.
    const uint8_t* GetData(FT_Library library, size_t* size, int* faceIndex);
    const std::vector<uint8_t>& GetBytes() const { return mData; }

protected:
    // Fills mData and mFaceIndex; false when there are no bytes.
    virtual bool Fetch(FT_Library library) = 0;

    std::vector<uint8_t> mData;
    int mFaceIndex = 0;

private:
    bool mFetched = false;
    bool mAvailable = false;
};

}  // namespace zv::detail
