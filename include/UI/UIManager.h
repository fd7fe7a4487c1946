#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"

#include <memory>

namespace zv {

class AssetsManager;
class GraphicsManager;
class PlatformWindow;
class UIMainWindow;
class UIStyleTable;

namespace detail {

class EventArgsPool;

// The root of the user interface: the pool of event arguments, the style
// table with the default styles, and the UI of the engine's main window.
// The first manager initialised is the global one. Main thread only.
class UIManager : public RefObject
{
public:
    struct Settings
    {
        GraphicsManager* graphicsManager = nullptr;
        AssetsManager* assetsManager = nullptr;
        PlatformWindow* mainWindow = nullptr;
        // Not used by the UI.
        void* documentsManager = nullptr;
    };

    UIManager();
    ~UIManager() override;

    // zv::ArgumentException, nothing made, for a null graphics manager,
    // assets manager or main window.
    void Initialize(const Settings& settings);
    // Releases the main window, the style table and the pool; the global
    // manager is none afterwards when it was this one.
    void Finalize();

    // The given manager, or the global one when it is null.
    static UIManager* GetInstance(UIManager* manager = nullptr);

    UIMainWindow* GetMainWindow() const { return mMainWindow.Get(); }
    UIStyleTable* GetStyleTable() const { return mStyleTable.Get(); }
    // zv::InvalidOperationException before Initialize and after Finalize.
    EventArgsPool& GetEventArgsPool() const;
    GraphicsManager* GetGraphicsManager() const { return mGraphicsManager; }
    AssetsManager* GetAssetsManager() const { return mAssetsManager; }

private:
    static void MakeDefaultStyle(UIStyleTable* table);

    std::unique_ptr<EventArgsPool> mEventArgsPool;
    GraphicsManager* mGraphicsManager;  // borrowed
    AssetsManager* mAssetsManager;      // borrowed
    RefPtr<UIStyleTable> mStyleTable;
    RefPtr<UIMainWindow> mMainWindow;
};

}  // namespace detail
}  // namespace zv
