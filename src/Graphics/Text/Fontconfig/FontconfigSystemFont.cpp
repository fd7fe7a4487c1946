#include "Fontconfig/FontconfigSystemFont.h"

#include <fontconfig/fontconfig.h>

#include <fstream>
#include <iterator>
#include <utility>

namespace zv::detail {
namespace {

struct ConfigDeleter
{
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

}  // namespace

std::unique_ptr<SystemFont> SystemFont::Open(const char* family)
{
    if (family == nullptr) {
        return nullptr;
    }
    // A configuration of its own per request, so that FONTCONFIG_FILE and
    // fonts installed since the last request are honoured.
    std::unique_ptr<FcConfig, ConfigDeleter> config(FcInitLoadConfigAndFonts());
    if (!config) {
        return nullptr;
    }
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family))) {
        return nullptr;
    }
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(config.get(), pattern.get(), &result));
    if (!match) {
        return nullptr;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return nullptr;
    }
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) {
        index = 0;
    }
    // The high bits name an instance of a variable font; FreeType takes the
    // face alone here.
    return std::make_unique<FontconfigSystemFont>(reinterpret_cast<const char*>(file), index & 0xFFFF);
}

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
