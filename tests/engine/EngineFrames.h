#pragma once

#include "Engine/EngineManager.h"
#include "FakeFrameClock.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingThread.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

namespace enginetest {

// Waits until what the frames handed to the rendering thread is drawn and
// presented, and lets the window system catch up.
inline void Settle(zv::EngineManager& engine)
{
    if (zv::RenderingThread* thread = engine.GetGraphicsManager()->GetRenderingThread()) {
        thread->WaitIdle();
    }
    engine.GetPlatformManager()->DoEvents();
}

// Frames of 16 ms on the test's clock, each settled before the next, so that
// a read-back after them sees the last one.
inline void RunFrames(zv::EngineManager& engine, FakeFrameClock& clock, int count)
{
    for (int frame = 0; frame < count; ++frame) {
        clock.Advance(16);
        ASSERT_TRUE(engine.UpdateFrame());
        Settle(engine);
    }
}

}  // namespace enginetest
