#include "UI/UIStyle.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, UIStyle, tr::ReflectionObject);

namespace {

// The merge rule of one attribute: an own value ignores the source and is
// reported once; otherwise a different value from the source is copied.
template<typename T>
bool UpdateAttribute(UIStyleAttribute<T>& local, const UIStyleAttribute<T>& source)
{
    if (local.hasValue) {
        bool modified = local.isModified;
        local.isModified = false;
        return modified;
    }
    if (!source.hasValue || local.value == source.value) {
        return false;
    }
    local.value = source.value;
    return true;
}

// The values a style took over, held while it is rebuilt; the brush is
// held by reference so that its identity cannot be reused meanwhile.
struct TakenValues
{
    explicit TakenValues(const UIStyle& style)
        : background(style.background.value),
          fontFamily(style.fontFamily.value),
          fontSize(style.fontSize.value),
          fontBold(style.fontBold.value),
          fontItalic(style.fontItalic.value)
    {
    }

    RefPtr<Brush> background;
    String fontFamily;
    int32_t fontSize;
    bool fontBold;
    bool fontItalic;
};

template<typename T>
void ResetTaken(UIStyleAttribute<T>& attribute, const T& initial)
{
    if (!attribute.hasValue) {
        attribute.value = initial;
    }
}

}  // namespace

RefPtr<UIStyle> UIStyle::Create()
{
    return RefPtr<UIStyle>(new UIStyle(), false);
}

detail::InvalidateFlags UIStyle::Merge(const UIStyle* source)
{
    detail::InvalidateFlags flags;
    if (source == nullptr) {
        return flags;
    }
    if (UpdateAttribute(background, source->background)) {
        flags |= detail::InvalidateFlags::Rendering;
    }
    // Every font attribute is updated, also after one reported a change.
    bool font = UpdateAttribute(fontFamily, source->fontFamily);
    font = UpdateAttribute(fontSize, source->fontSize) || font;
    font = UpdateAttribute(fontBold, source->fontBold) || font;
    font = UpdateAttribute(fontItalic, source->fontItalic) || font;
    if (font) {
        flags |= detail::InvalidateFlags::Layout;
    }
    return flags;
}

detail::InvalidateFlags UIStyle::Rebuild(const UIStyle* first, const UIStyle* second)
{
    TakenValues before(*this);
    ResetTaken(background, RefPtr<Brush>());
    ResetTaken(fontFamily, String());
    ResetTaken(fontSize, int32_t(0));
    ResetTaken(fontBold, false);
    ResetTaken(fontItalic, false);

    // The merges' own answers only count for own attributes: a taken value
    // is judged against what the style held before the rebuild.
    detail::InvalidateFlags flags;
    if (first != nullptr || second != nullptr) {
        bool ownBackground = background.hasValue && background.isModified;
        bool ownFont = (fontFamily.hasValue && fontFamily.isModified) || (fontSize.hasValue && fontSize.isModified) ||
                       (fontBold.hasValue && fontBold.isModified) || (fontItalic.hasValue && fontItalic.isModified);
        Merge(first);
        Merge(second);
        if (ownBackground) {
            flags |= detail::InvalidateFlags::Rendering;
        }
        if (ownFont) {
            flags |= detail::InvalidateFlags::Layout;
        }
    }
    if (background.value != before.background) {
        flags |= detail::InvalidateFlags::Rendering;
    }
    if (fontFamily.value != before.fontFamily || fontSize.value != before.fontSize ||
        fontBold.value != before.fontBold || fontItalic.value != before.fontItalic) {
        flags |= detail::InvalidateFlags::Layout;
    }
    return flags;
}

}  // namespace zv
