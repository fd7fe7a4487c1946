#pragma once

#include <cstdint>

namespace zv {

// The per-frame draw counter of the engine's diagnostics. It lives beside
// the scene, which counts into it, so that the scene needs nothing of the
// engine frame that owns the diagnostics core. Caller's thread only.
class GraphicsFrameReport
{
public:
    void IncreaseGraphicsDrawCount() { ++mGraphicsFrameReport; }
    void ResetGraphicsFrameReport() { mGraphicsFrameReport = 0; }
    int32_t GetGraphicsFrameReport() const { return mGraphicsFrameReport; }

protected:
    GraphicsFrameReport() = default;
    ~GraphicsFrameReport() = default;

private:
    int32_t mGraphicsFrameReport = 0;
};

}  // namespace zv
