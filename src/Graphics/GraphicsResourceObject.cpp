/*
 * Ties a resource to a graphics manager: Initialize puts it on the manager's list, and Finalize or
 * the destructor takes it off.
 */
#include "Graphics/GraphicsResourceObject.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"

namespace zv {

GraphicsResourceObject::~GraphicsResourceObject()
{
    Finalize();
}

void GraphicsResourceObject::Initialize(GraphicsManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("A graphics resource needs a graphics manager."));
    }
    // Leaves the former manager first, so the object is registered with one manager at most.
    Finalize();
    mManager = manager;
    mManager->AddResourceObject(this);
}

// Clearing mManager makes a repeated call do nothing.
void GraphicsResourceObject::Finalize()
{
    if (mManager != nullptr) {
        mManager->RemoveResourceObject(this);
        mManager = nullptr;
    }
}

GraphicsManager* GraphicsResourceObject::GetCheckedManager() const
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics resource is not attached to a graphics manager."));
    }
    return mManager;
}

}  // namespace zv
