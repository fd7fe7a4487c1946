/*
 * Asks fontconfig for the font file that best matches a family name. The first Open loads the
 * configuration and later calls reuse it; each call builds a pattern, has it completed and
 * matched, and passes the path and face index on. The destructor frees the configuration.
 */
#include "Fontconfig/FontconfigSystemFontSource.h"

#include "Fontconfig/FontconfigSystemFont.h"

#include <fontconfig/fontconfig.h>

namespace zv::detail {
namespace {

struct PatternDeleter
{
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};

}  // namespace

std::unique_ptr<SystemFontSource> SystemFontSource::Create()
{
    return std::make_unique<FontconfigSystemFontSource>();
}

FontconfigSystemFontSource::~FontconfigSystemFontSource()
{
    if (mConfig != nullptr) {
        FcConfigDestroy(mConfig);
    }
}

std::unique_ptr<SystemFont> FontconfigSystemFontSource::Open(const char* family)
{
    if (family == nullptr) {
        return nullptr;
    }
    if (!mLoaded) {
        // Set before loading, so a failed load is not repeated; later calls then return null.
        mLoaded = true;
        mConfig = FcInitLoadConfigAndFonts();
    }
    if (mConfig == nullptr) {
        return nullptr;
    }
    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    if (!pattern || !FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family))) {
        return nullptr;
    }
    // Both substitutions must come before FcFontMatch, which expects a completed pattern.
    FcConfigSubstitute(mConfig, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, PatternDeleter> match(FcFontMatch(mConfig, pattern.get(), &result));
    if (!match) {
        return nullptr;
    }
    // The string belongs to the match, so it is copied into the result before the match is
    // destroyed.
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

}  // namespace zv::detail
