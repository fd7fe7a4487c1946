/*
 * Holds the path and face index of a font file, and reads the whole file into mData when Fetch is
 * called; Fetch gives false if it cannot be opened.
 */
#include "Fontconfig/FontconfigSystemFont.h"

#include <fstream>
#include <iterator>
#include <utility>

namespace zv::detail {

FontconfigSystemFont::FontconfigSystemFont(std::string filePath, int faceIndex) : mFilePath(std::move(filePath))
{
    mFaceIndex = faceIndex;
}

bool FontconfigSystemFont::Fetch(FT_Library)
{
    std::ifstream file(mFilePath, std::ios::binary);
    if (!file) {
        return false;
    }
    mData.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

}  // namespace zv::detail
