/*
 * Shows the main frame rate in two places: the window title and a translucent panel drawn over the
 * frame. Initialize must come first, as it takes the window, its title and a built-in font.
 * UpdateFrame then rewrites the title when the figures change, and Render draws the panel,
 * surrounding DrawPanel with a save and restore of the shared context's state. Both read their
 * figures from the diagnostics core.
 */
#include "Engine/EngineDiagViewer.h"

#include "Base/Exception.h"
#include "Engine/EngineDiagCore.h"
#include "Engine/EngineManager.h"
#include "Graphics/BlendMode.h"
#include "Graphics/Brush/ColorBrush.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderState.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/Font.h"
#include "Math/Matrix.h"
#include "Platform/PlatformManager.h"
#include "Platform/PlatformWindow.h"
#include "Text/GenericStringFormat.h"

#include <cstdio>

namespace zv {

namespace {

constexpr RectF PanelRect(8.0f, 8.0f, 300.0f, 300.0f);
constexpr float CaptionHeight = 20.0f;
constexpr float PanelOpacity = 0.5f;
constexpr Color BodyColor(105, 105, 105, 255);
constexpr Color CaptionColor(0, 0, 0, 255);

// The context's state the panel changes, put back once it is drawn.
struct SavedContextState
{
    // Brush and font are kept in RefPtrs, so they last until Restore even if the context lets go
    // of its own while the panel is drawn.
    explicit SavedContextState(GraphicsContext* context)
        : transform(context->GetTransform()),
          renderState(context->GetRenderState()),
          opacity(context->GetOpacity()),
          brush(context->GetBrush(), true),
          font(context->GetFont(), true)
    {
    }

    void Restore(GraphicsContext* context) const
    {
        context->SetTransform(transform);
        context->SetRenderState(renderState);
        context->SetOpacity(opacity);
        context->SetBrush(brush.Get());
        // Without the text parts the context has no font to put back.
        if (context->GetFont() != font.Get()) {
            context->SetFont(font.Get());
        }
    }

    Matrix transform;
    RenderState renderState;
    float opacity;
    RefPtr<Brush> brush;
    RefPtr<Font> font;
};

void DrawFormatted(GraphicsContext* context, const char* format, float value, const PointF& position)
{
    char buffer[256];
    // The format must take exactly one floating-point value. Text longer than the buffer is cut,
    // not overrun.
    std::snprintf(buffer, sizeof(buffer), format, static_cast<double>(value));
    context->DrawText(String(buffer), position);
}

}  // namespace

EngineDiagViewer::EngineDiagViewer() = default;

EngineDiagViewer::~EngineDiagViewer() = default;

void EngineDiagViewer::Initialize(EngineManager* manager, EngineDiagCore* diagCore)
{
    if (manager == nullptr || diagCore == nullptr) {
        ZV_THROW(ArgumentException("The diagnostics viewer needs an engine manager and the diagnostics core."));
    }
    // The font marks the viewer as initialised. Every check, and the making of the font, comes
    // before the first member is stored, so a failed call leaves the viewer as it was and may be
    // repeated.
    if (mFont) {
        ZV_THROW(InvalidOperationException("The diagnostics viewer is already initialised."));
    }
    PlatformManager* platform = manager->GetPlatformManager();
    PlatformWindow* mainWindow = platform != nullptr ? platform->GetMainWindow() : nullptr;
    GraphicsManager* graphics = manager->GetGraphicsManager();
    FontManager* fonts = graphics != nullptr ? graphics->GetFontManager() : nullptr;
    if (mainWindow == nullptr || fonts == nullptr) {
        ZV_THROW(InvalidOperationException("The diagnostics viewer needs the main window and the font manager."));
    }
    RefPtr<BitmapFont> font = BitmapFont::CreateBuiltInBitmapFont(fonts);

    mDiagCore = diagCore;
    mMainWindow = mainWindow;
    // Kept as the fixed front part of each title, so that new figures replace the old ones instead
    // of being appended to them. A title set by others after this point is overwritten at the next
    // change.
    mSavedMainWindowTitle = mainWindow->GetTitleText();
    mFont = font;
    mWindowRect = PanelRect;
}

void EngineDiagViewer::UpdateFrame()
{
    if (mMainWindow == nullptr) {
        ZV_THROW(InvalidOperationException("The diagnostics viewer is not initialised."));
    }
    const float fps = mDiagCore->GetMainFPS();
    const float capacity = mDiagCore->GetMainFPSCapacity();
    // The figures change once a measuring window is complete; the window
    // system hears of the title only then.
    if (mTitleShown && fps == mShownFps && capacity == mShownCapacity) {
        return;
    }
    mMainWindow->SetTitleText(String::Format("{0} - MainFPS:{1}/{2}", mSavedMainWindowTitle, fps, capacity));
    mTitleShown = true;
    mShownFps = fps;
    mShownCapacity = capacity;
}

// The context is shared with the user interface: the panel neither takes
// over the UI's transform and blending nor leaves its own opacity, brush
// and font to the UI's next frame.
void EngineDiagViewer::Render(GraphicsContext* context)
{
    if (context == nullptr) {
        ZV_THROW(ArgumentException("The diagnostics panel needs a graphics context."));
    }
    if (!mFont) {
        ZV_THROW(InvalidOperationException("The diagnostics viewer is not initialised."));
    }
    const SavedContextState saved(context);
    try {
        DrawPanel(context);
        // Flushed inside the try block, so that the panel's drawing goes out while its own state
        // is still set, and a failure in the flush restores the context as well.
        context->Flush();
    } catch (...) {
        saved.Restore(context);
        // The caller still gets the failure, but with the context put back first.
        throw;
    }
    saved.Restore(context);
}

void EngineDiagViewer::DrawPanel(GraphicsContext* context)
{
    float x = mWindowRect.x;
    float y = mWindowRect.y;

    context->SetTransform(Matrix::Identity);
    context->SetBlendMode(BlendMode::Alpha);
    context->SetOpacity(PanelOpacity);
    context->SetFont(mFont.Get());
    // White before the rectangles too: the brush the UI left would tint
    // them.
    context->SetBrush(ColorBrush::White);
    // Order matters, as later drawing covers earlier: the body, then the caption over its top 20
    // units, then the text.
    context->DrawRectangle(mWindowRect, BodyColor);
    context->DrawRectangle(RectF(x, y, mWindowRect.width, CaptionHeight), CaptionColor);

    context->DrawText(String("Statistics"), mWindowRect, StringFormatFlags::CenterAlignment);
    y += 24.0f;
    context->DrawText(String("Main information:"), PointF(x + 8.0f, y));
    y += 16.0f;
    x += 16.0f;
    y += 16.0f;
    y += 16.0f;
    // With the panel at (8, 8), y has gone through 32, 48 and 64 to 80 and x from 8 to 24. The
    // average is drawn at (24, 80) and the capacity on the same row at (174, 80).
    DrawFormatted(context, "Average FPS     : %.1f", mDiagCore->GetMainFPS(), PointF(x, y));
    DrawFormatted(context, " / Capacity : %.1f", mDiagCore->GetMainFPSCapacity(), PointF(x + 150.0f, y));
}

}  // namespace zv
