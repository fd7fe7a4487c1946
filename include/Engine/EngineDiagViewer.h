#pragma once

#include "Base/RectF.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"
#include "Text/GenericString.h"

namespace zv {

class EngineDiagCore;
class EngineManager;
class Font;
class GraphicsContext;
class PlatformWindow;

// Writes the engine's frame rates into the main window's title every frame
// and, while visible, draws a translucent statistics panel over the frame.
// Created with the graphics manager; caller's thread only.
class EngineDiagViewer : public tr::ReflectionObject
{
public:
    EngineDiagViewer();
    ~EngineDiagViewer() override;

    // Keeps the core, the main window and its current title, and the
    // built-in bitmap font. A null manager or core is a
    // zv::ArgumentException; a second call, or a manager without its main
    // window or fonts, a zv::InvalidOperationException; nothing is kept
    // then.
    void Initialize(EngineManager* manager, EngineDiagCore* diagCore);

    // The title becomes "<saved title> - MainFPS:<fps>/<capacity>"; the
    // saved title is the base each time, so nothing accumulates. Before
    // Initialize: zv::InvalidOperationException.
    void UpdateFrame();

    // Draws the panel on a 2D context in pixels and flushes it. The panel
    // draws under the identity transform with alpha blending, and the
    // transform, blend state, opacity, brush and font it changed are put
    // back afterwards. A null context is a zv::ArgumentException; before
    // Initialize, a zv::InvalidOperationException; nothing is drawn then.
    void Render(GraphicsContext* context);

    bool IsVisible() const { return mIsVisible; }
    void SetVisible(bool visible) { mIsVisible = visible; }
    const RectF& GetWindowRect() const { return mWindowRect; }

private:
    void DrawPanel(GraphicsContext* context);

    EngineDiagCore* mDiagCore = nullptr;
    PlatformWindow* mMainWindow = nullptr;
    String mSavedMainWindowTitle;
    // The figures of the title last set.
    bool mTitleShown = false;
    float mShownFps = 0.0f;
    float mShownCapacity = 0.0f;
    RefPtr<Font> mFont;
    RectF mWindowRect;
    bool mIsVisible = false;
};

}  // namespace zv
