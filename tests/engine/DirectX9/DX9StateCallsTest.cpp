// What reaches the Direct3D 9 device in a frame of the default scene's
// sprites: a state the device holds already is not set again, so sprites
// alike cost their draws and their own world matrices only.
#include "D3D9CallCount.h"

#include "../EngineFrames.h"
#include "../FakeFrameClock.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Engine/EngineManager.h"
#include "Engine/EngineSettings.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Texture2D.h"
#include "Math/Vector3.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/Sprite2D.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

constexpr const char* KindNames[D3D9CallKindCount] = {
    "SetRenderState", "SetSamplerState",  "SetTexture",     "SetStreamSource",
    "SetIndices",     "SetVertexDeclaration", "SetFVF",     "SetVertexShader",
    "SetPixelShader", "SetVertexShaderConstantF", "SetPixelShaderConstantF", "draws",
};

class DX9StateCallsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::detail::EngineSettings settings;
        settings.engineLogEnabled = false;
        settings.mainWindowTitle = "Direct3D 9 state calls";
        settings.mainWindowSize = zv::Size(160, 120);
        settings.mainBackBufferSize = zv::Size(160, 120);
        settings.graphicsAPI = zv::GraphicsAPI::DirectX9;
        settings.renderingType = zv::GraphicsRenderingType::Immediate;
        mEngine.Attach(zv::EngineManager::Create(settings, &mClock), false);
        mEngine->Initialize();
        auto* device = static_cast<zv::Driver::DX9GraphicsDevice*>(mEngine->GetGraphicsManager()->GetGraphicsDevice());
        D3D9CallCountStart(device->GetIDirect3DDevice9());
    }

    void TearDown() override
    {
        D3D9CallCountStop();
        mSprites.clear();
        mEngine = nullptr;
    }

    // The calls of one frame of count sprites, after two frames that let
    // new sprites settle.
    D3D9CallCount FrameOf(zv::Texture2D* texture, int count)
    {
        while (static_cast<int>(mSprites.size()) < count) {
            const int i = static_cast<int>(mSprites.size());
            mSprites.push_back(zv::Sprite2D::Create(texture));
            mSprites.back()->SetPosition(zv::Vector3(float(4 + (i % 12) * 12), float(4 + (i / 12) * 12), 0));
        }
        enginetest::RunFrames(*mEngine, mClock, 2);
        D3D9CallCountTake();
        enginetest::RunFrames(*mEngine, mClock, 1);
        return D3D9CallCountTake();
    }

    FakeFrameClock mClock;
    zv::RefPtr<zv::EngineManager> mEngine;
    std::vector<zv::RefPtr<zv::Sprite2D>> mSprites;
};

// Each sprite drawn on its own, so that each one goes through its states.
TEST_F(DX9StateCallsTest, SpritesAlikeSetEachStateOnceAFrame)
{
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(8, 8);
    zv::Bitmap* bitmap = texture->Lock();
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bitmap->SetPixel(x, y, zv::Color(uint8_t(x * 30), uint8_t(y * 30), 200, 255));
        }
    }
    texture->Unlock();
    mEngine->GetSceneGraphManager()->SetNodeBatchingEnabled(false);

    constexpr int Few = 4;
    constexpr int Many = 36;
    const D3D9CallCount few = FrameOf(texture.Get(), Few);
    const D3D9CallCount many = FrameOf(texture.Get(), Many);
    for (int kind = 0; kind < D3D9CallKindCount; ++kind) {
        std::printf("%-26s %4ld calls, %4ld held at %d sprites; %4ld calls, %4ld held at %d\n", KindNames[kind],
                    few.calls[kind], few.held[kind], Few, many.calls[kind], many.held[kind], Many);
    }
    EXPECT_EQ(Many - Few, many.calls[D3D9CallDraw] - few.calls[D3D9CallDraw]);
    // Every sprite has a world matrix of its own.
    EXPECT_LE(many.calls[D3D9CallVertexConstants] - few.calls[D3D9CallVertexConstants], Many - Few);
    for (int kind = 0; kind < D3D9CallKindCount; ++kind) {
        if (kind != D3D9CallDraw && kind != D3D9CallVertexConstants) {
            EXPECT_EQ(few.calls[kind], many.calls[kind]) << KindNames[kind];
        }
        EXPECT_EQ(few.held[kind], many.held[kind]) << KindNames[kind] << " setting what the device holds";
    }
}

}  // namespace
