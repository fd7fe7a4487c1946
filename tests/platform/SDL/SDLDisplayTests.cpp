/*
 * The test hides the display variables, expects the start of the platform manager to throw and
 * leave no main window, then starts the same manager again with them restored. The inner block
 * bounds the time without a display, so the second start has to stay below it.
 */
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Restores one environment variable on the way out.
class SavedVariable
{
public:
    explicit SavedVariable(const char* name) : mName(name)
    {
        const char* value = std::getenv(name);
        mWasSet = value != nullptr;
        // Copied before unsetenv, which may invalidate the pointer from getenv. mWasSet keeps a
        // variable set to nothing apart from one that was not set.
        mValue = mWasSet ? value : "";
        unsetenv(name);
    }
    ~SavedVariable()
    {
        if (mWasSet) {
            setenv(mName, mValue.c_str(), 1);
        }
    }
    SavedVariable(const SavedVariable&) = delete;
    SavedVariable& operator=(const SavedVariable&) = delete;

private:
    const char* mName;
    bool mWasSet;
    std::string mValue;
};

TEST(SDLDisplay, WithoutADisplayTheWindowLayerFailsWithSDLsReason)
{
    // A driver forced from outside may start without either variable, so the expected failure
    // would not be certain.
    if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
        GTEST_SKIP() << "the environment chose SDL's video driver";
    }
    zv::RefPtr<zv::PlatformManager> manager = zv::NewObject<zv::PlatformManager>();
    {
        SavedVariable display("DISPLAY");
        SavedVariable wayland("WAYLAND_DISPLAY");
        try {
            manager->Initialize(zv::PlatformManager::ConfigData());
            ADD_FAILURE() << "a window without a display";
        } catch (const zv::InvalidOperationException& e) {
            EXPECT_NE(nullptr, std::strstr(e.GetMessage(), "not available")) << e.GetMessage();
        }
        EXPECT_EQ(nullptr, manager->GetMainWindow());
    }
    // Nothing was left behind: with the display back the layer starts.
    manager->Initialize(zv::PlatformManager::ConfigData());
    EXPECT_NE(nullptr, manager->GetMainWindow());
    manager->Finalize();
}

}  // namespace
