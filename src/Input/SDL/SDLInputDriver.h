#pragma once

#include "Input/InputDriver.h"

namespace zv {

// Keyboard and mouse from the platform events, and the controllers that SDL
// sees when the driver starts.
class SDLInputDriver : public InputDriver
{
public:
    SDLInputDriver();
    ~SDLInputDriver() override;

    // SDL's controller support; its failure: zv::InvalidOperationException.
    void Initialize(void* windowHandle);
    // Releases the controllers held so far and opens every attached one.
    void CreateJoysticks();

private:
    void* mWindowHandle = nullptr;
    bool mSubSystemStarted = false;
};

}  // namespace zv
