#pragma once

#include "Base/RefObject.h"

namespace zv {
namespace Driver {

// A rendering context of the window system; the device makes it current.
class GLContext : public RefObject
{
public:
    virtual void SwapBuffers() = 0;
};

}  // namespace Driver
}  // namespace zv
