#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Text/FlowDirection.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/TextAlignment.h"
#include "Graphics/Text/TextLayoutOutput.h"
#include "Graphics/Text/TextTrimming.h"

namespace zv {

// Turns UTF-32 text into positioned glyphs of one font: lines split at line
// feeds, carriage returns and their pairs, each line a chain of the font's
// placements starting at x = 0, line n at y = n × the font's line height,
// optionally shifted for alignment inside the drawing area. Main thread
// only.
class TextLayoutEngine
{
public:
    // Layout options.
    enum : int
    {
        // Items and size.
        All = 0,
        // The size only; the items stay as they are.
        MeasureOnly = 1,
    };

    TextLayoutEngine();
    ~TextLayoutEngine();
    TextLayoutEngine(const TextLayoutEngine&) = delete;
    TextLayoutEngine& operator=(const TextLayoutEngine&) = delete;

    // Stroke size 0, Left, None, LeftToRight, a zero drawing area; the font
    // stays.
    void Reset();
    // One reference held; null allowed.
    void SetFont(Font* font);
    Font* GetFont() const { return mFont.Get(); }
    void SetStrokeSize(int strokeSize) { mStrokeSize = strokeSize; }
    int GetStrokeSize() const { return mStrokeSize; }
    void SetTextAlignment(TextAlignment alignment) { mAlignment = alignment; }
    TextAlignment GetTextAlignment() const { return mAlignment; }
    void SetTextTrimming(TextTrimming trimming) { mTrimming = trimming; }
    TextTrimming GetTextTrimming() const { return mTrimming; }
    void SetFlowDirection(FlowDirection direction) { mFlowDirection = direction; }
    FlowDirection GetFlowDirection() const { return mFlowDirection; }
    // The rectangle lines are aligned in.
    void SetDrawingArea(const Rect& area) { mDrawingArea = area; }
    const Rect& GetDrawingArea() const { return mDrawingArea; }

    // Lays out length characters of text into output. Null output, null
    // text with characters or a negative length: zv::ArgumentException;
    // characters without a font: zv::InvalidOperationException; Justify,
    // trimming and the flow directions other than LeftToRight:
    // zv::NotImplementedException.
    void Layout(const UTF32* text, int length, int options, TextLayoutOutput* output);

private:
    void LayoutHorizontal(const UTF32* text, int length);
    // Lays out one line (no break inside) as line number lineIndex; returns
    // its size.
    Size LayoutLine(const UTF32* text, int count, const Rect& lineArea, int lineIndex, int lineHeight);

    RefPtr<Font> mFont;
    int mStrokeSize = 0;
    TextAlignment mAlignment;
    TextTrimming mTrimming;
    FlowDirection mFlowDirection;
    Rect mDrawingArea;
    TextLayoutOutput* mOutput = nullptr;
    int mOptions = All;
};

}  // namespace zv
