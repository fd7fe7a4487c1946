#pragma once

#include <cstdint>
#include <memory>

namespace capitest {

// A black window of the application's own, made with the window system
// itself, shown, and read back from the screen as a screenshot tool would.
class UserWindow
{
public:
    UserWindow(int width, int height);
    ~UserWindow();
    UserWindow(const UserWindow&) = delete;
    UserWindow& operator=(const UserWindow&) = delete;

    // The value ZVConfig_SetUserWindowHandle takes.
    intptr_t GetHandle() const;
    // Handles the window's own messages, as its application does.
    void Pump();
    // The colour the screen shows at a client pixel; false when it cannot
    // be read.
    bool Grab(int x, int y, int* r, int* g, int* b);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace capitest
