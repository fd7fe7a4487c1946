/*
 * Checks how the two graphics contexts track state, decide when a batch must be flushed and hand
 * the device over to each other. State set on a context is only marked as modified; it is pushed
 * when a renderer proxy is activated or a draw such as Clear needs it. Logging proxies record the
 * order of flushes and activations, and the recorded device calls show what was really pushed.
 * Most tests therefore activate a proxy first, which leaves no flags set, then clear the logs and
 * watch one change. The suite runs once for each value of the fixture's bool parameter.
 */
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/ColorF.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/IRendererPloxy.h"
#include "Graphics/PrimitiveRenderer.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/Shader.h"
#include "Graphics/ShaderPass.h"
#include "Graphics/ShaderVariable.h"
#include "Graphics/SwapChain.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zv::BlendFactor;
using zv::BlendMode;
using zv::BlendOp;
using zv::RefPtr;
using zv::Size;
using zv::detail::ContextStateFlags;

// A renderer proxy that writes what it is told into a shared log.
class LogPloxy : public zv::detail::IRendererPloxy
{
public:
    // The log is borrowed and must outlive the proxy. Several proxies can share one log, which is
    // what makes the order of calls between them visible.
    LogPloxy(std::string name, std::vector<std::string>* log) : mName(std::move(name)), mLog(log) {}
    void Flush() override { mLog->push_back(mName + ".Flush"); }
    void OnActivated() override { mLog->push_back(mName + ".OnActivated"); }
    void OnDeactivated() override { mLog->push_back(mName + ".OnDeactivated"); }

private:
    std::string mName;
    std::vector<std::string>* mLog;
};

class ContextTest : public zvtest::FrontEndTest
{
protected:
    zv::RenderingContext* Rendering() const { return mManager->GetRenderingContext(); }
    zv::GraphicsContext* Graphics() const { return mManager->GetGraphicsContext(); }

    // Runs the recorded commands first, so that calls still waiting in a queue are counted too.
    // The count covers everything since the last ClearCalls; counting does not reset it.
    int CountCalls(const std::string& name)
    {
        RunRecorded();
        return static_cast<int>(Device()->GetCalls(name).size());
    }

    // Declared before the proxies because they are given its address.
    std::vector<std::string> mLog;
    LogPloxy mA{"a", &mLog};
    LogPloxy mB{"b", &mLog};
};

TEST_P(ContextTest, AnEqualValueNeitherFlushesNorFlags)
{
    zv::RenderingContext* context = Rendering();
    // Activating the proxy pushes the pending state, so the flags start at None. The activation's
    // own log entry is then cleared.
    context->SwitchActiveRendererPloxy(&mA);
    mLog.clear();
    ASSERT_EQ(context->GetModifiedFlags(), ContextStateFlags::None);

    // Each setter gets the value the context already holds, so none may count as a change.
    context->SetAlphaTestEnabled(context->GetRenderState().AlphaTestEnabled);
    context->SetDepthStencilState(context->GetDepthStencilState());
    context->SetViewport(context->GetViewport());
    context->SetRenderTarget(0, context->GetRenderTarget(0));
    context->SetShaderPass(nullptr);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(context->GetModifiedFlags(), ContextStateFlags::None);

    // The flush has to come before the new value is stored, or primitives already batched would be
    // drawn with a state set after them.
    context->SetAlphaTestEnabled(!context->GetRenderState().AlphaTestEnabled);
    EXPECT_EQ(mLog, std::vector<std::string>{"a.Flush"}) << "the batch is drawn under the old state";
    EXPECT_EQ(context->GetModifiedFlags(), ContextStateFlags::CommonState);
}

TEST_P(ContextTest, TwoDrawsThroughOneProxyPushOnceAndDoNotFlush)
{
    zv::RenderingContext* context = Rendering();
    context->SetCulling(zv::CullingMode::None);
    Device()->ClearCalls();
    mLog.clear();
    context->SwitchActiveRendererPloxy(&mA);
    // Activating the proxy that is already active does nothing: the log keeps one activation and
    // the state is pushed once, not twice.
    context->SwitchActiveRendererPloxy(&mA);
    EXPECT_EQ(mLog, std::vector<std::string>{"a.OnActivated"});
    EXPECT_EQ(CountCalls("Renderer.SetDepthStencilState"), 1);
    EXPECT_EQ(CountCalls("Renderer.SetViewport"), 1);
}

TEST_P(ContextTest, AProxySwitchDeactivatesTheOldOneFirst)
{
    zv::RenderingContext* context = Rendering();
    context->SwitchActiveRendererPloxy(&mA);
    context->SwitchActiveRendererPloxy(&mB);
    // A null proxy deactivates the current one and puts none in its place.
    context->SwitchActiveRendererPloxy(nullptr);
    const std::vector<std::string> expected = {"a.OnActivated", "a.OnDeactivated", "b.OnActivated",
                                               "b.OnDeactivated"};
    EXPECT_EQ(mLog, expected);
    EXPECT_EQ(context->GetActiveRendererPloxy(), nullptr);
}

TEST_P(ContextTest, AContextSwitchDeactivatesTheOtherAndPushesEverything)
{
    // Activating with a null proxy still makes this context the active one and pushes its state.
    // It then holds no flags of its own, so a later full push can only come from the context
    // switch.
    Graphics()->SwitchActiveRendererPloxy(nullptr);
    Rendering()->SwitchActiveRendererPloxy(&mA);
    EXPECT_EQ(Graphics()->GetModifiedFlags(), ContextStateFlags::None);
    // Commands recorded during the setup must run before ClearCalls, or they would be counted with
    // those of the Clear below.
    RunRecorded();
    Device()->ClearCalls();
    mLog.clear();

    // Clear goes through no proxy, yet it must take the device over from the rendering context,
    // whose proxy is deactivated on the way.
    Graphics()->Clear(zv::ClearFlags::Depth, zv::ColorF(0, 0, 0, 1), 1.0f, 0);
    EXPECT_EQ(mLog, std::vector<std::string>{"a.OnDeactivated"});
    EXPECT_EQ(mManager->GetActiveContext(), Graphics());
    EXPECT_EQ(Rendering()->GetActiveRendererPloxy(), nullptr);
    // One call is expected for each slot, the empty ones included, since the other context may
    // have left a target bound there.
    EXPECT_EQ(CountCalls("Renderer.SetRenderTarget"), zv::detail::ContextState::MaxRenderTargets)
        << "the graphics context pushed its whole state though it had not changed";
    EXPECT_EQ(CountCalls("Renderer.SetViewport"), 1);

    // The switch by itself only marks everything as modified; the push waits for the next draw.
    mManager->SwitchActiveContext(Rendering());
    EXPECT_EQ(Rendering()->GetModifiedFlags(), ContextStateFlags::All);
}

TEST_P(ContextTest, RenderTargetZeroSetsTheViewportAndBadTargetsChangeNothing)
{
    zv::RenderingContext* context = Rendering();
    RefPtr<zv::RenderTarget> large = zv::RenderTarget::Create(Size(640, 480));
    RefPtr<zv::RenderTarget> small = zv::RenderTarget::Create(Size(16, 8));
    context->SetRenderTarget(0, large.Get());
    EXPECT_EQ(context->GetViewport(), zv::Rect(0, 0, 640, 480));
    // Only slot 0 decides the viewport. The 16 by 8 target in slot 1 leaves it at 640 by 480.
    context->SetRenderTarget(1, small.Get());
    EXPECT_EQ(context->GetViewport(), zv::Rect(0, 0, 640, 480));
    EXPECT_EQ(context->GetRenderTarget(1), small.Get());

    context->SwitchActiveRendererPloxy(&mA);
    mLog.clear();
    // Slot 0 may not be empty, and the indices 4 and -1 are out of range for the setter.
    EXPECT_THROW(context->SetRenderTarget(0, nullptr), zv::ArgumentException);
    EXPECT_THROW(context->SetRenderTarget(4, small.Get()), zv::ArgumentException);
    EXPECT_THROW(context->SetRenderTarget(-1, small.Get()), zv::ArgumentException);
    EXPECT_THROW(context->GetRenderTarget(4), zv::ArgumentException);
    EXPECT_EQ(context->GetRenderTarget(0), large.Get());
    // The arguments are checked before anything is flushed or stored, so a refused call leaves no
    // trace in the log or the flags.
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(context->GetModifiedFlags(), ContextStateFlags::None);
}

TEST_P(ContextTest, ContextsStartOnTheMainBackBuffer)
{
    zv::SwapChain* swapChain = mManager->GetMainSwapChain();
    for (zv::detail::IContext* context : {static_cast<zv::detail::IContext*>(Rendering()),
                                          static_cast<zv::detail::IContext*>(Graphics())}) {
        // Both sides are brought to the same base type, so the pointers can be compared.
        EXPECT_EQ(context->GetRenderTarget(0), static_cast<zv::Texture*>(swapChain->GetBackBuffer()));
        EXPECT_EQ(context->GetDepthBuffer(), static_cast<zv::Texture*>(swapChain->GetBackBufferDepth()));
        EXPECT_EQ(context->GetViewport(), zv::Rect(0, 0, 64, 48));
    }
    EXPECT_EQ(zv::GraphicsContext::GetContext(), Graphics());
    EXPECT_EQ(zv::RenderingContext::GetContext(), Rendering());
}

TEST_P(ContextTest, BltRestoresTheStatesAndLeavesNoPass)
{
    zv::RenderingContext* context = Rendering();
    // The mode and the stencil setting are there to be put back: a blit that left its own states
    // or the defaults behind would fail the comparisons below.
    context->SetBlendMode(BlendMode::Mul);
    context->SetStencilEnabled(true);
    const zv::RenderState render = context->GetRenderState();
    const zv::DepthStencilState depth = context->GetDepthStencilState();
    RefPtr<zv::RenderTarget> source = zv::RenderTarget::Create(Size(32, 32));
    Device()->ClearCalls();

    context->Blt(source.Get(), mManager->GetMainSwapChain()->GetBackBuffer());
    EXPECT_TRUE(context->GetRenderState() == render);
    EXPECT_TRUE(context->GetDepthStencilState() == depth);
    EXPECT_EQ(context->GetShaderPass(), nullptr);
    EXPECT_EQ(context->GetActiveRendererPloxy(), context->GetPrimitiveRenderer()) << "the blit's renderer";
    // The context has its old values again, but the device still has the blit's. The flag records
    // that difference until the next draw pushes it.
    EXPECT_EQ(context->GetModifiedFlags(), ContextStateFlags::CommonState) << "the restore waits for a draw";
    EXPECT_EQ(CountCalls("Renderer.SetDepthStencilState"), 1) << "the blit's states were pushed";
    // CountCalls has just run the recorded commands, so the renderer now shows the states the blit
    // drew with.
    EXPECT_FALSE(mManager->GetRenderer()->GetDepthStencilState().DepthTestEnabled);
    EXPECT_TRUE(mManager->GetRenderer()->GetRenderState().AlphaBlendEnabled);

    EXPECT_THROW(context->Blt(nullptr, source.Get()), zv::ArgumentException);
    EXPECT_THROW(context->Blt(source.Get(), nullptr), zv::ArgumentException);
}

TEST_P(ContextTest, ResetStatesGoesBackToTheDefaults)
{
    zv::GraphicsContext* context = Graphics();
    // The blend mode turns blending on and the next call turns the alpha test off, both the
    // opposite of the defaults checked below, so the reset has something to undo.
    context->SetBlendMode(BlendMode::Add);
    context->SetAlphaTestEnabled(false);
    context->SetFill(zv::FillMode::Wireframe);
    context->SetDepthTestFunc(zv::CompareFunc::Never);
    context->SetStencilReferenceValue(7);
    context->SetStencilPassOp(zv::StencilOp::Replace);
    context->ResetStates();
    EXPECT_TRUE(context->GetRenderState() == zv::RenderState::Default);
    EXPECT_TRUE(context->GetDepthStencilState() == zv::DepthStencilState::Default);
    EXPECT_TRUE(context->GetRenderState().AlphaTestEnabled);
    EXPECT_FALSE(context->GetRenderState().AlphaBlendEnabled);
}

TEST_P(ContextTest, BlendModesSetTheirFourFields)
{
    struct Case
    {
        int mode;
        bool enabled;
        BlendOp op;
        BlendFactor source;
        BlendFactor destination;
    };
    // ReverseSubtract takes the source from the destination. Mul keeps only the destination times
    // the source colour, so 0.5 over 0.5 gives 0.25. Normal turns blending off and also sets its
    // factors to One and Zero.
    const Case cases[] = {
        {BlendMode::Alpha, true, BlendOp::Add, BlendFactor::SourceAlpha, BlendFactor::InverseSourceAlpha},
        {BlendMode::Add, true, BlendOp::Add, BlendFactor::SourceAlpha, BlendFactor::One},
        {BlendMode::AddOpaqueSource, true, BlendOp::Add, BlendFactor::One, BlendFactor::One},
        {BlendMode::Sub, true, BlendOp::ReverseSubtract, BlendFactor::SourceAlpha, BlendFactor::One},
        {BlendMode::SubOpaqueSource, true, BlendOp::ReverseSubtract, BlendFactor::One, BlendFactor::One},
        {BlendMode::Mul, true, BlendOp::Add, BlendFactor::Zero, BlendFactor::SourceColor},
        {BlendMode::Normal, false, BlendOp::Add, BlendFactor::One, BlendFactor::Zero},
    };
    zv::RenderingContext* context = Rendering();
    // The modes are set one after another on one context, so a field that a mode forgot to set
    // would still hold the value of the mode before it.
    for (const Case& c : cases) {
        context->SetBlendMode(c.mode);
        const zv::RenderState& state = context->GetRenderState();
        EXPECT_EQ(state.AlphaBlendEnabled, c.enabled) << "mode " << c.mode;
        EXPECT_EQ(state.BlendOperation, c.op) << "mode " << c.mode;
        EXPECT_EQ(state.SourceBlend, c.source) << "mode " << c.mode;
        EXPECT_EQ(state.DestinationBlend, c.destination) << "mode " << c.mode;
    }
}

TEST_P(ContextTest, TheSamePassAfterAVariableChangeIsAChange)
{
    const char text[] = "effect context";
    zvtest::EffectDescription effect;
    zv::Driver::ShaderVariableTypeDesc scalar;
    scalar.Type = zv::ShaderVariableType::Float;
    scalar.Rows = 1;
    scalar.Columns = 1;
    effect.variables = {{"scale", "", scalar, {}}};
    effect.techniques = {{"Main", {"P0"}}};
    // The description is registered under the same text that Create is given below, so it has to
    // be in place first.
    Device()->AddEffect(text, effect);
    // The size of the array includes the closing null, which is not part of the effect text.
    RefPtr<zv::Shader> shader = zv::Shader::Create(text, static_cast<int>(sizeof(text) - 1));
    zv::ShaderPass* pass = shader->GetTechniques()[0]->GetPasses()[0].Get();
    zv::ShaderVariable* scale = shader->FindVariable("scale", zv::CaseSensitivity::CaseSensitive);
    ASSERT_NE(scale, nullptr);

    zv::RenderingContext* context = Rendering();
    context->SetShaderPass(pass);
    context->SwitchActiveRendererPloxy(&mA);
    // Clears the shader's own mark, so that only changes made after this point can make the pass
    // count as new.
    shader->SetModified(false);
    mLog.clear();
    context->SetShaderPass(pass);
    EXPECT_EQ(context->GetModifiedFlags(), ContextStateFlags::None) << "an unchanged shader is the same pass";

    // Setting a variable of the pass in use flushes the active proxy before the value changes.
    scale->SetFloat(2.0f);
    EXPECT_EQ(mLog, std::vector<std::string>{"a.Flush"}) << "the batch is drawn with the old value";
    // The pointer is the one already set, but the shader was modified since, so the pass has to be
    // pushed again.
    context->SetShaderPass(pass);
    EXPECT_EQ(context->GetModifiedFlags(), ContextStateFlags::ShaderPass);
    // The context outlives the local shader that owns the pass, so the pass is taken off before
    // the shader goes.
    context->SetShaderPass(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, ContextTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
