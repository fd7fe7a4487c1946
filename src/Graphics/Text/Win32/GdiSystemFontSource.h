#pragma once

#include "SystemFontSource.h"

namespace zv::detail {

// The fonts GDI selects for family names; GDI keeps its own font table, so
// the source holds nothing between requests.
class GdiSystemFontSource : public SystemFontSource
{
public:
    std::unique_ptr<SystemFont> Open(const char* family) override;
};

}  // namespace zv::detail
