#pragma once

#include "ObjectHandles.h"
#include "ZVManager.h"

#include "Base/Exception.h"
#include "Engine/EngineManager.h"
#include "Graphics/GraphicsManager.h"
#include "ZarvecC/ZVBase.h"

namespace zv::capi {

// The graphics manager, or InvalidOperationException before the engine's
// graphics are up and after termination.
inline GraphicsManager& RequireGraphicsManager()
{
    GraphicsManager* manager = ZVManager::GetInstance().RequireEngine().GetGraphicsManager();
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager is not initialized."));
    }
    return *manager;
}

}  // namespace zv::capi
