/*
 * Keeps the one resource manager, built on first use, and passes Shift_JIS texts to SetString in
 * the system code page.
 */
#include "Base/InternalResource.h"

#include "Base/PlatformText.h"

namespace zv {

ResourceManager& InternalResource::GetManager()
{
    static ResourceManager manager;
    return manager;
}

void InternalResource::SetShiftJisString(const char* key, const char* shiftJisText)
{
    SetString(key, detail::ShiftJisToSystemText(shiftJisText != nullptr ? shiftJisText : "").c_str());
}

}  // namespace zv
