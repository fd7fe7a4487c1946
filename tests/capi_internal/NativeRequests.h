#pragma once

// Requests an application's user makes of the engine's main window, raised
// through the window system itself.
namespace capitest {

// `nativeHandle` as PlatformSupport::GetWindowHandle gives it.
void PostCloseRequest(void* nativeHandle);
void PostQuit();
bool WindowExists(void* nativeHandle);

}  // namespace capitest
