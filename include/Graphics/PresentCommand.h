#pragma once

#include "Graphics/RenderingCommand.h"

namespace zv {

class SwapChain;

// The last command of a threaded frame: shows the swap chain's back buffer
// and tells the main thread that the next frame may be handed over.
class PresentCommand : public RenderingCommand
{
public:
    // The list keeps the swap chain alive until it is reset.
    void Create(SwapChain* swapChain);
    void Execute() override;

private:
    SwapChain* mSwapChain = nullptr;
};

}  // namespace zv
