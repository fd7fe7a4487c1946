/*
 * Checks that the asset manager shares textures and fonts by key and can bring a released one
 * back. Each fixture test starts an engine with a small window, initializes its asset manager and
 * loads PNG files written into a directory of its own. Sharing is judged by object address,
 * because a second load of the same file would have the same size. The last test runs without an
 * engine, so there is no manager to find.
 */
#include "Engine/Assets.h"
#include "Engine/AssetsManager.h"
#include "Engine/EngineManager.h"
#include "FakeFrameClock.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Texture2D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using zv::RefPtr;
using zv::Texture2D;

// An engine on OpenGL with its asset manager, and a directory of PNG files
// written by the test.
class AssetsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The clock ticks in the name keep the directories of separate tests and runs apart, so no
        // test meets files left by another.
        mDirectory = std::filesystem::temp_directory_path() /
                     ("zvassets-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(mDirectory);
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowSize = zv::Size(64, 64);
        settings.mainBackBufferSize = zv::Size(64, 64);
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->InitializeAssetsManager();
        ASSERT_NE(Assets(), nullptr);
    }
    void TearDown() override
    {
        // The engine goes first, so that nothing it loaded is in use when the files are deleted.
        mEngine = nullptr;
        // The overload with an error code does not throw, so a directory that cannot be removed
        // does not fail the test.
        std::error_code error;
        std::filesystem::remove_all(mDirectory, error);
    }

    zv::AssetsManager* Assets() const { return mEngine->GetAssetsManager(); }

    // Returns the full path as a string, in the same spelling the tests use as the key.
    std::string WritePng(const std::string& name, int width, int height)
    {
        zv::Bitmap bitmap(zv::Size(width, height), zv::PixelFormat::R8G8B8A8);
        bitmap.Clear(zv::Color(10, 20, 30, 255));
        const std::string path = (mDirectory / name).string();
        bitmap.Save(path.c_str());
        return path;
    }

    std::filesystem::path mDirectory;
    // The engine is given a pointer to this clock. Declared before mEngine, the clock is destroyed
    // after it.
    FakeFrameClock mClock;
    RefPtr<zv::EngineManager> mEngine;
};

TEST_F(AssetsManagerTest, APathGivesOneTextureWhileItIsAliveAndAfterItsRelease)
{
    const std::string path = WritePng("a.png", 4, 2);
    RefPtr<Texture2D> first = Assets()->LoadTexture(path.c_str());
    EXPECT_EQ(first->GetSize(), zv::Size(4, 2));
    RefPtr<Texture2D> second = Assets()->LoadTexture(path.c_str());
    EXPECT_EQ(first.Get(), second.Get());

    // Kept only to compare addresses and never dereferenced, since the test no longer owns the
    // texture once both references are cleared.
    Texture2D* const address = first.Get();
    first = nullptr;
    second = nullptr;
    // This load goes through the static Assets function, which has to reach the same manager as
    // the calls above.
    RefPtr<Texture2D> again = zv::Assets::LoadTexture(path.c_str());
    EXPECT_EQ(again.Get(), address) << "taken back from the released list";
    // A count of 1 means that the manager holds no counted reference of its own to a texture in
    // use.
    EXPECT_EQ(again->GetReferenceCount(), 1);
}

TEST_F(AssetsManagerTest, KeysAreThePathStringsAsGiven)
{
    const std::string path = WritePng("b.png", 2, 2);
    // The extra "." names the same file with a different string. Keys are not normalized, so this
    // loads a second texture.
    const std::string spelledOtherwise = (mDirectory / "." / "b.png").string();
    RefPtr<Texture2D> one = Assets()->LoadTexture(path.c_str());
    RefPtr<Texture2D> other = Assets()->LoadTexture(spelledOtherwise.c_str());
    EXPECT_NE(one.Get(), other.Get());
}

TEST_F(AssetsManagerTest, AFailedLoadRaisesItsCauseAndCachesNothing)
{
    const std::string missing = (mDirectory / "missing.png").string();
    EXPECT_THROW(Assets()->LoadTexture(missing.c_str()), zv::FileNotFoundException);
    // The same path now exists. Had the failure been remembered under its key, the load below
    // would fail again.
    const std::string path = WritePng("missing.png", 3, 3);
    EXPECT_EQ(Assets()->LoadTexture(path.c_str())->GetSize(), zv::Size(3, 3));
}

TEST_F(AssetsManagerTest, AFontDescriptionGivesOneFontAndEveryFlagCounts)
{
    RefPtr<zv::Font> font = Assets()->LoadFont("DejaVu Sans", 12, false, false, true);
    ASSERT_FALSE(font.IsNull());
    EXPECT_EQ(font->GetSize(), 12);
    EXPECT_EQ(Assets()->LoadFont("DejaVu Sans", 12, false, false, true).Get(), font.Get());
    // Each row changes exactly one flag against the first font's false, false, true, so a flag
    // left out of the key would return the same font.
    const bool flags[][3] = {{true, false, true}, {false, true, true}, {false, false, false}};
    for (const auto& f : flags) {
        EXPECT_NE(Assets()->LoadFont("DejaVu Sans", 12, f[0], f[1], f[2]).Get(), font.Get());
    }
    EXPECT_NE(Assets()->LoadFont("DejaVu Sans", 13, false, false, true).Get(), font.Get());

    zv::Font* const address = font.Get();
    // Four other fonts have been loaded and let go by now; the description still has to find this
    // one among them.
    font = nullptr;
    EXPECT_EQ(Assets()->LoadFont("DejaVu Sans", 12, false, false, true).Get(), address)
        << "taken back from the released list";
}

TEST(AssetsWithoutManager, LoadingRefusesWithoutAnInstance)
{
    EXPECT_EQ(zv::AssetsManager::GetInstance(nullptr), nullptr);
    // The missing manager is reported before the path is looked at, so it does not matter whether
    // the file exists.
    EXPECT_THROW(zv::Assets::LoadTexture("a.png"), zv::InvalidOperationException);
}

}  // namespace
