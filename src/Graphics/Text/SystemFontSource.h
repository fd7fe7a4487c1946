#pragma once

#include "SystemFont.h"

#include <memory>

namespace zv::detail {

// The installed fonts of the platform, one source per font manager, so
// that what the platform needs to pick a font (fontconfig's configuration)
// is loaded once.
class SystemFontSource
{
public:
    // The platform's source.
    static std::unique_ptr<SystemFontSource> Create();

    virtual ~SystemFontSource() = default;

    // The installed font the platform picks for the family; null when it
    // has none.
    virtual std::unique_ptr<SystemFont> Open(const char* family) = 0;
};

}  // namespace zv::detail
