#pragma once

#include "Base/RefObject.h"
#include "Platform/MouseButton.h"

namespace zv {

class Camera;

// Moves a camera in answer to mouse input; each input operation answers
// true when it used the input. The target camera holds the behaviour, not
// the other way round.
class CameraBehavior : public RefObject
{
public:
    CameraBehavior() = default;
    ~CameraBehavior() override = default;

    void SetTargetCamera(Camera* camera) { mTargetCamera = camera; }
    Camera* GetTargetCamera() const { return mTargetCamera; }

    // x and y are pixels of the main window.
    virtual bool InjectMouseMove(int x, int y) = 0;
    virtual bool InjectMouseButtonDown(MouseButton button, int x, int y) = 0;
    virtual bool InjectMouseButtonUp(MouseButton button, int x, int y) = 0;
    virtual bool InjectMouseWheel(int delta) = 0;

private:
    Camera* mTargetCamera = nullptr;
};

}  // namespace zv
