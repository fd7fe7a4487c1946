/*
 * Presents the swap chain given to Create, and only then sets its presented flag and runs its
 * hook.
 */
#include "Graphics/PresentCommand.h"

#include "Graphics/SwapChain.h"

namespace zv {

void PresentCommand::Create(SwapChain* swapChain)
{
    MarshalObject(swapChain);
    mSwapChain = swapChain;
}

void PresentCommand::Execute()
{
    mSwapChain->PresentDeviceSwapChain();
    mSwapChain->GetPresentedFlag().SetTrue();
    mSwapChain->RunPresentedHook();
}

}  // namespace zv
