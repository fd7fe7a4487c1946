#pragma once

#include "Graphics/Brush/Brush.h"
#include "UI/UIElement.h"

namespace uitest {

class TestBrush : public zv::Brush
{
public:
    int32_t GetType() const override { return 1; }
};

inline zv::RefPtr<zv::Brush> MakeBrush()
{
    return zv::RefPtr<zv::Brush>(new TestBrush(), false);
}

// Elements only keep the manager's address; no test reaches through it.
inline zv::detail::UIManager* FakeManager()
{
    static char storage;
    return reinterpret_cast<zv::detail::UIManager*>(&storage);
}

inline zv::UILayoutView* FakeView(int which)
{
    static char storage[2];
    return reinterpret_cast<zv::UILayoutView*>(&storage[which]);
}

template<typename T>
zv::RefPtr<T> MakeElement()
{
    zv::RefPtr<T> element(new T(), false);
    element->Initialize(FakeManager());
    return element;
}

}  // namespace uitest
