#pragma once

#include "Base/Size.h"
#include "Platform/PlatformWindow.h"

#include <string>

// What the tests do to windows through the window system itself, one
// implementation per system.
namespace platformtest {

struct ScreenRect
{
    int x;
    int y;
    int width;
    int height;
};

// The client area of an engine window in screen pixels.
ScreenRect GetClientArea(zv::PlatformWindow* window);
zv::Size GetScreenSize();
// The caption as the window system shows it.
std::string GetCaption(zv::PlatformWindow* window);
// The close request a user makes, and the quit message of the thread.
void PostCloseRequest(zv::PlatformWindow* window);
void PostQuit();

// A window of the application, as a caller would hand it in.
void* CreateUserWindow(const char* title);
void DestroyUserWindow(void* userWindow);
bool IsUserWindowAlive(void* userWindow);
// The application's window behind an engine window's native handle.
void* UserWindowOfHandle(void* nativeHandle);

}  // namespace platformtest
