/*
 * Keeps styles under a pair of target name and state name, holding a reference to each one added.
 */
#include "UI/UIStyleTable.h"

#include "Base/Exception.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, UIStyleTable, tr::ReflectionObject);

void UIStyleTable::AddStyle(const String& targetName, const String& stateName, UIStyle* style)
{
    if (style == nullptr) {
        ZV_THROW(ArgumentException("The style is null."));
    }
    mStyles.Add(StyleKey{targetName, stateName}, RefPtr<UIStyle>(style, true));
}

// Both names must match; there is no fallback to another state. The result is borrowed, or null
// when nothing is found.
UIStyle* UIStyleTable::FindStyle(const String& targetName, const String& stateName) const
{
    const RefPtr<UIStyle>* found = mStyles.Find(StyleKey{targetName, stateName});
    return found != nullptr ? found->Get() : nullptr;
}

}  // namespace zv
