#pragma once

#include "SystemFont.h"

#include <string>

namespace zv::detail {

// fontconfig's best match for a family: its file, read once, and the face
// index inside it.
class FontconfigSystemFont : public SystemFont
{
public:
    FontconfigSystemFont(std::string filePath, int faceIndex);

protected:
    bool Fetch(FT_Library library) override;

private:
    std::string mFilePath;
};

}  // namespace zv::detail
