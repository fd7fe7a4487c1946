/*
 * Checks the event argument classes and the event holders of an element. The first two tests read
 * type records and constructor values back without any element involved. The last one raises
 * events directly on their holders, bypassing OnEvent, so routing between elements and sender
 * handling play no part in it.
 */
#include "UI/UIElement.h"
#include "UI/UIKeyEventArgs.h"
#include "UI/UIMouseEventArgs.h"
#include "UI/UIMouseWheelEventArgs.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zv::RefPtr;

TEST(UIEventArgs, RecordsChainToTheReflectionArguments)
{
    struct Case
    {
        zv::tr::TypeInfo* record;
        const char* name;
        zv::tr::TypeInfo* base;
    };
    const Case cases[] = {
        {zv::UIEventArgs::GetClassTypeInfo(), "UIEventArgs", zv::tr::ReflectionEventArgs::GetClassTypeInfo()},
        {zv::UIMouseEventArgs::GetClassTypeInfo(), "UIMouseEventArgs", zv::UIEventArgs::GetClassTypeInfo()},
        {zv::UIKeyEventArgs::GetClassTypeInfo(), "UIKeyEventArgs", zv::UIEventArgs::GetClassTypeInfo()},
        {zv::UIMouseWheelEventArgs::GetClassTypeInfo(), "UIMouseWheelEventArgs", zv::UIEventArgs::GetClassTypeInfo()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zv::String(c.name), c.record->GetName());
        // Compares addresses, so a record must point to the one record of its base class and not
        // to an equal copy. Mouse, key and wheel arguments each derive directly from UIEventArgs.
        EXPECT_EQ(c.base, c.record->GetBaseType());
        EXPECT_EQ(0, c.record->GetTypeFlag());
    }
}

TEST(UIEventArgs, ConstructorsKeepTheirFields)
{
    RefPtr<zv::UIMouseEventArgs> mouse(new zv::UIMouseEventArgs(zv::MouseButton::Right, 3.5f, 4.0f, 2), false);
    EXPECT_EQ(zv::MouseButton::Right, mouse->GetButton().GetValue());
    EXPECT_FLOAT_EQ(3.5f, mouse->GetX());
    EXPECT_EQ(2, mouse->GetClickCount());
    // No element has sent these arguments yet, so the sender is null and the handled flag is still
    // clear.
    EXPECT_EQ(nullptr, mouse->GetSender());
    EXPECT_FALSE(mouse->IsHandled());
    RefPtr<zv::UIKeyEventArgs> key(new zv::UIKeyEventArgs(zv::Keys::A, zv::ModifierKeys(zv::ModifierKeys::Shift)),
                                   false);
    EXPECT_EQ(zv::Keys::A, key->GetKeyCode());
    EXPECT_EQ(zv::ModifierKeys::Shift, key->GetModifierKeys().GetValue());
    // The constructor takes a key and modifiers but no character, which stays 0.
    EXPECT_EQ(0, key->GetCharCode());
    RefPtr<zv::UIMouseWheelEventArgs> wheel(new zv::UIMouseWheelEventArgs(-120), false);
    // The delta keeps its sign.
    EXPECT_EQ(-120, wheel->GetDelta());
    EXPECT_EQ(zv::UIMouseEventArgs::GetClassTypeInfo(), mouse->GetThisTypeInfo());
}

// Each holder is the element's own: handlers run in the order added, and
// raising one event reaches none of the others.
TEST(UIElementEvents, HoldersRunTheirOwnHandlersInOrder)
{
    RefPtr<zv::UIElement> element = uitest::MakeElement<zv::UIElement>();
    // Shared by both recorders, so the order of the ids is the order in which the handlers ran.
    std::vector<int> calls;
    struct Recorder
    {
        std::vector<int>* calls;
        int id;
        void OnMouse(zv::UIMouseEventArgs*) { calls->push_back(id); }
    };
    // The delegates are bound to the addresses of these recorders, so both must live through every
    // Raise below.
    Recorder first{&calls, 1};
    Recorder second{&calls, 2};
    element->GetMouseEnterEvent().AddHandler(zv::Delegate<void(zv::UIMouseEventArgs*)>(&first, &Recorder::OnMouse));
    element->GetMouseEnterEvent().AddHandler(zv::Delegate<void(zv::UIMouseEventArgs*)>(&second, &Recorder::OnMouse));
    RefPtr<zv::UIMouseEventArgs> args(new zv::UIMouseEventArgs(), false);
    // Raised first while the list is still empty, so any handler leaking over from the enter event
    // would show up.
    element->GetMouseLeaveEvent().Raise(args.Get());
    EXPECT_TRUE(calls.empty());
    element->GetMouseEnterEvent().Raise(args.Get());
    EXPECT_EQ((std::vector<int>{1, 2}), calls);
    EXPECT_EQ(0, element->GetKeyDownEvent().GetHandlerCount());
}

}  // namespace
