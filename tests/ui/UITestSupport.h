#pragma once

#include "Graphics/Brush/Brush.h"
#include "UI/UIElement.h"
#include "UI/UILayoutView.h"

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

// Views that are never initialised: elements compare them and tell them
// which element left their tree, nothing more.
inline zv::UILayoutView* FakeView(int which)
{
    static zv::UILayoutView* const views[2] = {new zv::UILayoutView(), new zv::UILayoutView()};
    return views[which];
}

template<typename T>
zv::RefPtr<T> MakeElement()
{
    zv::RefPtr<T> element(new T(), false);
    element->Initialize(FakeManager());
    return element;
}

}  // namespace uitest
