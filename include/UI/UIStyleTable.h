#pragma once

#include "Base/RefPtr.h"
#include "Base/SortedArray.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"
#include "Text/GenericString.h"
#include "UI/UIStyle.h"

namespace zv {

// The styles of a UI tree, by target type name and visual state name.
// Styles in the table are never replaced or removed.
class UIStyleTable : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    struct StyleKey
    {
        String targetName;
        String stateName;

        bool operator==(const StyleKey& other) const
        {
            return targetName == other.targetName && stateName == other.stateName;
        }
        bool operator<(const StyleKey& other) const
        {
            if (targetName == other.targetName) {
                return stateName < other.stateName;
            }
            return targetName < other.targetName;
        }
    };

    UIStyleTable() = default;

    // Takes a reference to `style`. zv::ArgumentException for a null style
    // or a key already present; the table is then unchanged.
    void AddStyle(const String& targetName, const String& stateName, UIStyle* style);
    // The style under exactly that key, or null; the table keeps its
    // reference.
    UIStyle* FindStyle(const String& targetName, const String& stateName) const;

    int GetCount() const { return mStyles.GetCount(); }
    const StyleKey& GetKeyAt(int index) const { return mStyles.GetAt(index).first; }

private:
    SortedArray<StyleKey, RefPtr<UIStyle>> mStyles;
};

}  // namespace zv
