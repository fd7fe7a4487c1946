/*
 * Checks the life of a UI manager: what Initialize sets up, which manager counts as the global
 * one, and what a refused Initialize leaves behind. The global manager is state shared by all
 * tests in the process, so each test that initialises a manager also finalises it.
 */
#include "UI/UIContext.h"
#include "UI/UIStyle.h"
#include "UI/UIStyleTable.h"
#include "UIViewFixture.h"

#include "Base/Exception.h"
#include "Graphics/Brush/ColorBrush.h"

#include <gtest/gtest.h>

namespace {

using zv::RefPtr;
using zv::detail::UIManager;

// The caller has to call Finalize; a manager left global would break the later checks that
// GetInstance(nullptr) gives null.
RefPtr<UIManager> MakeManager()
{
    RefPtr<UIManager> manager(new UIManager(), false);
    manager->Initialize(uitest::FakeSettings());
    return manager;
}

TEST(UIManagerTest, StartsWithTheTwoDefaultStyles)
{
    RefPtr<UIManager> manager = MakeManager();
    zv::UIStyleTable* table = manager->GetStyleTable();
    ASSERT_EQ(table->GetCount(), 2);
    zv::UIStyle* text = table->FindStyle("UITextBlock", zv::String());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontSize.value, 20);
    zv::UIStyle* button = table->FindStyle("UIButton", zv::String());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->background.value.Get(), zv::ColorBrush::Blue);
    EXPECT_EQ(table->FindStyle("UIButton", "MouseOver"), nullptr);
    EXPECT_EQ(manager->GetMainWindow()->GetMainUIContext()->GetStyleTable(), table);
    manager->Finalize();
}

TEST(UIManagerTest, TheFirstManagerStaysGlobalUntilItsFinalize)
{
    EXPECT_EQ(UIManager::GetInstance(nullptr), nullptr);
    EXPECT_THROW(zv::UIContext::GetMainContext(), zv::InvalidOperationException);
    RefPtr<UIManager> first = MakeManager();
    // Made while the first is global, so it does not take that place and is found only when passed
    // in.
    RefPtr<UIManager> second = MakeManager();
    EXPECT_EQ(UIManager::GetInstance(nullptr), first.Get());
    EXPECT_EQ(UIManager::GetInstance(second.Get()), second.Get());
    EXPECT_EQ(zv::UIContext::GetMainContext(), first->GetMainWindow()->GetMainUIContext());
    first->Finalize();
    EXPECT_EQ(UIManager::GetInstance(nullptr), nullptr);
    EXPECT_THROW(first->GetEventArgsPool(), zv::InvalidOperationException);
    second->Finalize();
}

TEST(UIManagerTest, RefusesMissingSettingsAndMakesNothing)
{
    const zv::detail::UIManager::Settings full = uitest::FakeSettings();
    // Each copy lacks one pointer, so each requirement is tried alone.
    zv::detail::UIManager::Settings cases[3] = {full, full, full};
    cases[0].graphicsManager = nullptr;
    cases[1].assetsManager = nullptr;
    cases[2].mainWindow = nullptr;
    for (const auto& settings : cases) {
        RefPtr<UIManager> manager(new UIManager(), false);
        EXPECT_THROW(manager->Initialize(settings), zv::ArgumentException);
        EXPECT_EQ(manager->GetMainWindow(), nullptr);
        EXPECT_EQ(manager->GetStyleTable(), nullptr);
        // A refused manager must not become the global one; otherwise the next case would already
        // fail here.
        EXPECT_EQ(UIManager::GetInstance(nullptr), nullptr);
    }
}

}  // namespace
