/*
 * Runs a whole engine for three frames and follows one key press from the native window to the
 * Input queries, then checks that input is gone once the engine is released.
 */
#include "Engine/EngineManager.h"
#include "Input/Input.h"
#include "Input/InputManager.h"
#include "NativeKeyEvents.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

using namespace zv;

// A key pressed on the engine's main window reaches pad 0 through the
// window layer, the engine's listener and the frame update.
TEST(InputEndToEndTest, KeyOnTheMainWindowTriggersOk)
{
    detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    RefPtr<EngineManager> engine;
    engine.Attach(EngineManager::Create(settings), false);
    engine->Initialize();
    ASSERT_NE(engine->GetInputManager(), nullptr);
    EXPECT_EQ(detail::InputManager::GetInstance(nullptr), engine->GetInputManager());

    ASSERT_TRUE(engine->UpdateFrame());
    EXPECT_FALSE(Input::IsPressed("Ok"));
    inputtest::PostKeyDownZ(engine->GetPlatformManager()->GetMainWindow());
    // The posted key is seen only when a frame update runs.
    ASSERT_TRUE(engine->UpdateFrame());
    EXPECT_TRUE(Input::IsTriggered("Ok"));
    EXPECT_TRUE(engine->GetInputManager()->GetInputDriver()->GetKeyState(Keys::Z));
    // No new key event arrives, so Ok stays pressed but is no longer triggered.
    ASSERT_TRUE(engine->UpdateFrame());
    EXPECT_TRUE(Input::IsPressed("Ok"));
    EXPECT_FALSE(Input::IsTriggered("Ok"));

    // Drops the test's reference, which ends the engine and its input manager.
    engine = nullptr;
    EXPECT_EQ(detail::InputManager::GetInstance(nullptr), nullptr);
    EXPECT_THROW(Input::IsPressed("Ok"), InvalidOperationException);
}
