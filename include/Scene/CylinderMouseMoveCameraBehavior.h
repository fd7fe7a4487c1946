#pragma once

#include "Base/Point.h"
#include "Scene/CameraBehavior.h"

namespace zv {

// Orbits the target camera about its look-at point while the right button
// is held, pans it while the middle button is held and zooms it with the
// wheel. Without a target camera every input is left unused.
class CylinderMouseMoveCameraBehavior : public CameraBehavior
{
public:
    bool InjectMouseMove(int x, int y) override;
    bool InjectMouseButtonDown(MouseButton button, int x, int y) override;
    bool InjectMouseButtonUp(MouseButton button, int x, int y) override;
    bool InjectMouseWheel(int delta) override;

private:
    void Orbit(Camera* camera, int x, int y);
    void Pan(Camera* camera, int x, int y);

    Point mPreviousPosition;
    bool mOrbiting = false;
    bool mPanning = false;
};

}  // namespace zv
