#pragma once

#include "Base/RefPtr.h"
#include "Input/InputDriver.h"

namespace zv::detail {

// The platform's input driver, started on a main window's native handle;
// one implementation per platform folder.
RefPtr<InputDriver> CreatePlatformInputDriver(void* windowHandle);

}  // namespace zv::detail
