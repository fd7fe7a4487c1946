#pragma once

#include "Base/RefPtr.h"
#include "Base/ThicknessF.h"
#include "Graphics/Brush/Brush.h"
#include "Graphics/Texture.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"
#include "Text/GenericString.h"
#include "UI/HorizontalAlignment.h"
#include "UI/InvalidateFlags.h"
#include "UI/UIStyleAttribute.h"
#include "UI/VerticalAlignment.h"

#include <cstdint>

namespace zv {

// A set of optional visual attributes for UI elements. Every element owns
// a local style into which it merges the styles that apply to it.
class UIStyle : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    static RefPtr<UIStyle> Create();

    // Takes over the background and the font attributes that this style
    // does not set itself; Rendering for a new background, Layout for a new
    // font attribute. A null source changes nothing.
    detail::InvalidateFlags Merge(const UIStyle* source);

    // Rebuilds the attributes this style took from others from `first`
    // then `second` (either may be null), so that a value no source gives
    // any more goes back to empty. The flags name what differs from before,
    // and an own attribute is reported once, as by Merge.
    detail::InvalidateFlags Rebuild(const UIStyle* first, const UIStyle* second);

    UIStyleAttribute<ThicknessF> margin;
    UIStyleAttribute<ThicknessF> padding;
    UIStyleAttribute<VerticalAlignment> verticalAlignment{VerticalAlignment(VerticalAlignment::Top)};
    UIStyleAttribute<HorizontalAlignment> horizontalAlignment{HorizontalAlignment(HorizontalAlignment::Left)};
    UIStyleAttribute<RefPtr<Brush>> background;
    UIStyleAttribute<RefPtr<Brush>> foreground;
    UIStyleAttribute<RefPtr<Texture>> texture;
    UIStyleAttribute<String> fontFamily;
    UIStyleAttribute<int32_t> fontSize;
    UIStyleAttribute<bool> fontBold;
    UIStyleAttribute<bool> fontItalic;

private:
    UIStyle() = default;
};

}  // namespace zv
