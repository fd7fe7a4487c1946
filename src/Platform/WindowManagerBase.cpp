/*
 * Rejects a new window whose client width or height is zero or negative; with a user window the
 * size is ignored here.
 */
#include "Platform/WindowManagerBase.h"

#include "Base/Exception.h"

namespace zv {

void WindowManagerBase::CheckCreationSettings(const WindowCreationSettings& settings)
{
    if (settings.userWindow == nullptr && (settings.clientSize.width <= 0 || settings.clientSize.height <= 0)) {
        ZV_THROW(ArgumentException("Client size %dx%d is not positive.", settings.clientSize.width,
                                   settings.clientSize.height));
    }
}

}  // namespace zv
