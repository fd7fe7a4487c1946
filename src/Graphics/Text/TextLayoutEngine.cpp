/*
 * Breaks UTF-32 text into lines and places each line's glyphs, using the font for metrics, pen
 * advance and kerning. Layout checks its arguments and stores output and options for the helpers;
 * LayoutHorizontal finds the breaks and stacks the lines; LayoutLine chains the glyphs and shifts
 * them for the alignment. Measuring alone fills in only the area and leaves the items untouched.
 */
#include "Graphics/Text/TextLayoutEngine.h"

#include "Base/Exception.h"

#include <algorithm>

namespace zv {

namespace {

constexpr UTF32 LineFeed = 10;
constexpr UTF32 CarriageReturn = 13;

}  // namespace

TextLayoutEngine::TextLayoutEngine()
{
    Reset();
}

TextLayoutEngine::~TextLayoutEngine() = default;

// Brings back the defaults but leaves the font in place.
void TextLayoutEngine::Reset()
{
    mStrokeSize = 0;
    mAlignment = TextAlignment::Left;
    mTrimming = TextTrimming::None;
    mFlowDirection = FlowDirection::LeftToRight;
    mDrawingArea = Rect::Zero;
}

void TextLayoutEngine::SetFont(Font* font)
{
    mFont = font;
}

void TextLayoutEngine::Layout(const UTF32* text, int length, int options, TextLayoutOutput* output)
{
    if (output == nullptr) {
        ZV_THROW(ArgumentException("output"));
    }
    if (length < 0 || (text == nullptr && length > 0)) {
        ZV_THROW(ArgumentException("text"));
    }
    // Empty text needs no font; it ends with an area of zero.
    if (length > 0 && mFont.IsNull()) {
        ZV_THROW(InvalidOperationException("the layout engine has no font"));
    }
    mOutput = output;
    mOptions = options;
    switch (mFlowDirection) {
    case FlowDirection::LeftToRight:
        LayoutHorizontal(text, length);
        break;
    case FlowDirection::RightToLeft:
    case FlowDirection::TopToBottom:
        ZV_THROW(NotImplementedException());
    default:
        break;
    }
}

void TextLayoutEngine::LayoutHorizontal(const UTF32* text, int length)
{
    mOutput->AreaSize = Size::Zero;
    if (mOptions == All) {
        mOutput->Items.Clear();
    }
    if (length == 0) {
        return;
    }
    // Lines stack by the font's line height, so that an empty line keeps
    // its place and the area covers every line.
    const int lineHeight = mFont->GetLineHeight();
    Rect lineArea = mDrawingArea;
    int lineCount = 0;
    const auto layoutLine = [&](int begin, int end) {
        const Size lineSize = LayoutLine(text + begin, end - begin, lineArea, lineCount, lineHeight);
        lineArea.y += lineHeight;
        lineArea.height -= lineHeight;
        mOutput->AreaSize.width = std::max(mOutput->AreaSize.width, lineSize.width);
        ++lineCount;
    };
    int lineBegin = 0;
    for (int i = 0; i < length; ++i) {
        if (text[i] == LineFeed) {
            layoutLine(lineBegin, i);
            lineBegin = i + 1;
        } else if (text[i] == CarriageReturn) {
            // CR, LF and CR LF each end one line. For a CR LF b, the CR at 1 ends the line from 0
            // to 1, the LF is skipped, and the next line begins at 3.
            layoutLine(lineBegin, i);
            if (i < length - 1 && text[i + 1] == LineFeed) {
                ++i;
            }
            lineBegin = i + 1;
        }
    }
    // A text that ends with a break has no empty last line.
    if (lineBegin != length) {
        layoutLine(lineBegin, length);
    }
    mOutput->AreaSize.height = lineCount * lineHeight;
}

Size TextLayoutEngine::LayoutLine(const UTF32* text, int count, const Rect& lineArea, int lineIndex, int lineHeight)
{
    Size lineSize = Size::Zero;
    // An empty line has no last glyph, so it must return before previous is read below.
    if (count == 0) {
        return lineSize;
    }
    // Items of earlier lines are in the list already; remembering where this line starts keeps the
    // alignment shift off them.
    const int firstItem = mOutput->Items.GetCount();
    const int lineY = lineIndex * lineHeight;
    GlyphPlacement* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        // The font returns the same record each time, so its values are copied into the item
        // before the next character overwrites them.
        GlyphPlacement* placement = mFont->LookupGlyphData(text[i], mStrokeSize, previous);
        previous = placement;
        lineSize.height = std::max(lineSize.height, placement->GlyphSize.height);
        if (mOptions == All) {
            TextLayoutResultItem item;
            item.Char = text[i];
            item.GlyphOrigin = Point(placement->GlyphOrigin.x, placement->GlyphOrigin.y + lineY);
            item.StrokeOrigin = Point(placement->StrokeOrigin.x, placement->StrokeOrigin.y + lineY);
            item.AnchorOrigin = Point(placement->AnchorOrigin.x, placement->AnchorOrigin.y + lineY);
            item.GlyphSize = placement->GlyphSize;
            mOutput->Items.Add(item);
        }
    }
    // The width ends at the last glyph's pixels, not at its advance: an anchor at 40 and a width
    // of 9 give 49.
    lineSize.width = previous->AnchorOrigin.x + previous->GlyphSize.width;
    // Measuring stops before alignment, so the size does not depend on it.
    if (mOptions == MeasureOnly) {
        return lineSize;
    }

    int offset = 0;
    switch (mAlignment) {
    case TextAlignment::Center:
        // An area of 100 and a line of 60 give an offset of 20, and 40 for right alignment at x 0.
        // A line wider than the area gets a negative offset and sticks out to the left.
        offset = (lineArea.width - lineSize.width) / 2;
        break;
    case TextAlignment::Right:
        offset = lineArea.x + lineArea.width - lineSize.width;
        break;
    case TextAlignment::Justify:
        ZV_THROW(NotImplementedException());
    default:
        break;
    }
    if (offset != 0) {
        for (int i = firstItem; i < mOutput->Items.GetCount(); ++i) {
            TextLayoutResultItem& item = mOutput->Items[i];
            item.GlyphOrigin.x += offset;
            item.StrokeOrigin.x += offset;
            item.AnchorOrigin.x += offset;
        }
    }
    if (mTrimming == TextTrimming::CharacterEllipsis) {
        ZV_THROW(NotImplementedException());
    }
    return lineSize;
}

}  // namespace zv
