#pragma once

#include "Reflection/ReflectionObject.h"

namespace zv {

class GraphicsManager;

namespace Driver {
class IGraphicsDevice;
}

// An engine object that owns a device object. It registers with its
// manager, which hands it every new device and takes the old one away.
class GraphicsResourceObject : public tr::ReflectionObject
{
public:
    GraphicsResourceObject() = default;
    ~GraphicsResourceObject() override;

    // With a device: create (or re-attach) the device object on it; with
    // null: release the device object.
    virtual void OnChangeDevice(Driver::IGraphicsDevice* device) = 0;

    // Stores the manager and registers. A null manager is a
    // zv::ArgumentException; a second call re-registers with the new one.
    void Initialize(GraphicsManager* manager);
    // Unregisters; the device object stays until the object goes.
    void Finalize();

    GraphicsManager* GetManager() const { return mManager; }

protected:
    // The manager, or zv::InvalidOperationException before Initialize and
    // after Finalize.
    GraphicsManager* GetCheckedManager() const;

    GraphicsManager* mManager = nullptr;
};

}  // namespace zv
