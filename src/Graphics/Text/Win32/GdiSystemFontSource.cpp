#include "Win32/GdiSystemFontSource.h"

#include "Win32/GdiSystemFont.h"

namespace zv::detail {

std::unique_ptr<SystemFontSource> SystemFontSource::Create()
{
    return std::make_unique<GdiSystemFontSource>();
}

std::unique_ptr<SystemFont> GdiSystemFontSource::Open(const char* family)
{
    if (family == nullptr) {
        return nullptr;
    }
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) {
        return nullptr;
    }
    HFONT font = CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, 0, family);
    if (font == nullptr) {
        ReleaseDC(nullptr, dc);
        return nullptr;
    }
    // From here the record owns the device context and the font. Out of
    // memory is raised, not taken for a missing font.
    std::unique_ptr<GdiSystemFont> record;
    try {
        record.reset(new GdiSystemFont(dc, font));
    } catch (...) {
        DeleteObject(font);
        ReleaseDC(nullptr, dc);
        throw;
    }
    if (!record->HasNameTable()) {
        return nullptr;
    }
    return record;
}

}  // namespace zv::detail
