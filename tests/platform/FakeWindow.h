/*
 * Gives the base window and window manager the least they need to be instantiated, so tests can
 * run the listener, activation and closing logic of the base classes without a real window. A test
 * decides which window counts as the main one by setting mainWindow.
 */
#pragma once

#include "Platform/PlatformWindow.h"
#include "Platform/WindowManagerBase.h"

#include <string>
#include <vector>

// A window and manager of no window system, for what the base classes do
// on their own.
class FakeWindowManager : public zv::WindowManagerBase
{
public:
    void CreateMainWindow(const zv::WindowCreationSettings&) override {}
    zv::PlatformWindow* GetMainWindow() const override { return mainWindow; }
    zv::PlatformWindow* CreateSubWindow(const zv::WindowCreationSettings&) override { return nullptr; }
    void DoEvents() override {}
    void Finalize() override {}

    zv::PlatformWindow* mainWindow = nullptr;  // borrowed
};

class FakeWindow : public zv::PlatformWindow
{
public:
    explicit FakeWindow(zv::WindowManagerBase* windowManager) : zv::PlatformWindow(windowManager) {}

    void SetVisible(bool) override {}
    void SetTitleText(const zv::String&) override {}
    const zv::String& GetTitleText() const override { return mTitle; }
    void SetFullScreenEnabled(bool) override {}
    bool IsFullScreenEnabled() const override { return false; }

    int hookCalls = 0;

protected:
    // Counts calls in a public field, since tests cannot reach the protected hook.
    void OnPlatformEvent(const zv::PlatformEventArgs&) override { ++hookCalls; }

private:
    zv::String mTitle;
};
