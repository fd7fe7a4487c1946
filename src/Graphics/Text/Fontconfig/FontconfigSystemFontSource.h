#pragma once

#include "SystemFontSource.h"

struct _FcConfig;

namespace zv::detail {

// fontconfig's best matches over one configuration, loaded at the first
// request (so FONTCONFIG_FILE as it is then holds) and kept: loading it
// reads every configuration file and font cache, which costs milliseconds.
class FontconfigSystemFontSource : public SystemFontSource
{
public:
    FontconfigSystemFontSource() = default;
    ~FontconfigSystemFontSource() override;
    FontconfigSystemFontSource(const FontconfigSystemFontSource&) = delete;
    FontconfigSystemFontSource& operator=(const FontconfigSystemFontSource&) = delete;

    std::unique_ptr<SystemFont> Open(const char* family) override;

private:
    _FcConfig* mConfig = nullptr;
    bool mLoaded = false;
};

}  // namespace zv::detail
