/*
 * Starts an engine on a recording device that is told to refuse the text shader, and checks that
 * the start throws the compiler's message unchanged. The device comes from a scoped override, so
 * the engine's own start-up path runs as usual and meets the refusal when it compiles the shader.
 * The test runs once for each rendering mode.
 */
#include "Engine/EngineManager.h"

#include "Base/Exception.h"
#include "FakeFrameClock.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/ScopedDeviceOverride.h"
#include "Recording/RecordingGraphicsDevice.h"
#include "TextRendererShaderText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The engine's start compiles the text shader with the device: a device
// that refuses it fails the start with the compiler's own result, before
// any text is drawn.
class EngineTextStartTest : public ::testing::TestWithParam<zv::GraphicsRenderingType>
{
};

TEST_P(EngineTextStartTest, ARefusedTextShaderFailsTheEngineStart)
{
    // Declared before the engine, so the override is in force for both start attempts and is
    // removed only after the engine is gone.
    zv::Driver::detail::ScopedDeviceOverride recording(
        [](zv::GraphicsAPI api, const zv::Driver::DeviceCreationParameters& parameters) {
            auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>(api);
            device->Initialize(parameters.backBufferSize);
            zvtest::EffectDescription refused;
            refused.compileError = "line 7: unknown semantic";
            // The refusal is registered under the full text and length of the engine's own shader
            // source, so it applies to that effect.
            device->AddEffect(std::string(zv::detail::TextRendererShaderText, zv::detail::TextRendererShaderTextSize),
                              refused);
            return zv::RefPtr<zv::Driver::IGraphicsDevice>(device);
        });
    zv::detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    settings.mainWindowTitle = "Text start";
    settings.mainWindowSize = zv::Size(64, 48);
    settings.mainBackBufferSize = zv::Size(64, 48);
    settings.graphicsAPI = zv::GraphicsAPI::OpenGL;
    settings.renderingType = GetParam();
    FakeFrameClock clock;
    // The engine is given the clock's address; declaring the clock first makes it outlive the
    // engine.
    zv::RefPtr<zv::EngineManager> engine(zv::EngineManager::Create(settings, &clock), false);
    // A second start-up compiles again and fails again: the failed one left
    // no graphics manager to skip.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            engine->Initialize();
            // Reached only if Initialize returns normally. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << "the engine started without its text shader";
        } catch (const zv::CompilationException& e) {
            EXPECT_STREQ("line 7: unknown semantic", e.GetMessage());
        }
        EXPECT_EQ(nullptr, engine->GetGraphicsManager());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EngineTextStartTest,
                         ::testing::Values(zv::GraphicsRenderingType::Immediate, zv::GraphicsRenderingType::Threaded),
                         [](const ::testing::TestParamInfo<zv::GraphicsRenderingType>& info) {
                             return info.param == zv::GraphicsRenderingType::Immediate ? "Immediate" : "Threaded";
                         });

}  // namespace
