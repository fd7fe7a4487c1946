#include "UI/UIManager.h"

#include "Base/Exception.h"
#include "Graphics/Brush/ColorBrush.h"
#include "UI/EventArgsPool.h"
#include "UI/UIMainWindow.h"
#include "UI/UIStyle.h"
#include "UI/UIStyleTable.h"

namespace zv {
namespace detail {

namespace {

// The first manager initialised; cleared by its Finalize.
UIManager* gInstance = nullptr;

}  // namespace

UIManager::UIManager() : mGraphicsManager(nullptr), mAssetsManager(nullptr) {}

UIManager::~UIManager()
{
    Finalize();
}

void UIManager::Initialize(const Settings& settings)
{
    if (settings.graphicsManager == nullptr || settings.assetsManager == nullptr || settings.mainWindow == nullptr) {
        ZV_THROW(ArgumentException("The UI manager needs the graphics manager, the assets manager and the main window."));
    }
    mEventArgsPool = std::make_unique<EventArgsPool>();
    mGraphicsManager = settings.graphicsManager;
    mAssetsManager = settings.assetsManager;
    mStyleTable = RefPtr<UIStyleTable>(new UIStyleTable(), false);
    MakeDefaultStyle(mStyleTable.Get());
    // Stored before its start-up: the context reaches the platform window
    // through the manager's main window.
    mMainWindow = RefPtr<UIMainWindow>(new UIMainWindow(), false);
    mMainWindow->Initialize(this, settings.mainWindow);
    if (gInstance == nullptr) {
        gInstance = this;
    }
}

void UIManager::Finalize()
{
    mMainWindow = nullptr;
    mStyleTable = nullptr;
    mEventArgsPool.reset();
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

UIManager* UIManager::GetInstance(UIManager* manager)
{
    return manager != nullptr ? manager : gInstance;
}

EventArgsPool& UIManager::GetEventArgsPool() const
{
    if (!mEventArgsPool) {
        ZV_THROW(InvalidOperationException("The UI manager is not initialised."));
    }
    return *mEventArgsPool;
}

// Neither target name is a class of the engine: the styles apply only to
// element classes an application derives under those names.
void UIManager::MakeDefaultStyle(UIStyleTable* table)
{
    RefPtr<UIStyle> text = UIStyle::Create();
    text->fontSize = 20;
    table->AddStyle("UITextBlock", String(), text.Get());

    RefPtr<UIStyle> button = UIStyle::Create();
    button->background = RefPtr<Brush>(ColorBrush::Blue, true);
    table->AddStyle("UIButton", String(), button.Get());
}

}  // namespace detail
}  // namespace zv
