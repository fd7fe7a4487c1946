/*
 * Checks the runtime type records carried by reflected classes: the link from a record to its
 * base, the binding data kept for one class, and the events declared on it. Each static event
 * object is built with its class's record and a lambda. InvokeReflectionEvent starts from a
 * record, looks for the event there and in the bases, and runs the lambda, which casts the target
 * and raises the matching member event. The handlers append words to a log, so a test can see
 * which ran and in what order. The records are shared by all the tests, so what one test sets
 * stays until it is cleared.
 */
#include "Base/RefPtr.h"
#include "Reflection/PropertyChangedEventArgs.h"
#include "Reflection/ReflectionEvent.h"
#include "Reflection/ReflectionEventArgs.h"
#include "Reflection/ReflectionEventInfo.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace refltest {

using zv::tr::ReflectionEventArgs;
using zv::tr::ReflectionEventInfo;
using zv::tr::ReflectionObject;
using zv::tr::TypeInfo;

// A small reflected hierarchy: Node declares an event, Sprite derives from
// it and declares its own, Leaf declares nothing.
class Node : public ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    static ReflectionEventInfo ClickEvent;
    zv::tr::ReflectionEvent<ReflectionEventArgs> mClick;
    // Borrowed, not owned. The handlers dereference it without a null check, so it has to be set
    // before an event with handlers is raised.
    std::vector<std::string>* mLog = nullptr;

    void OnClick(ReflectionEventArgs*) { mLog->push_back("click"); }
    // Sets the handled flag on the arguments, which is what InvokeReflectionEvent hands back as
    // its result in the chain test.
    void OnClickAndHandle(ReflectionEventArgs* args)
    {
        mLog->push_back("handled");
        args->SetHandled(true);
    }
};

class Sprite : public Node
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    static ReflectionEventInfo DrawEvent;
    zv::tr::ReflectionEvent<ReflectionEventArgs> mDraw;
    void OnDraw(ReflectionEventArgs*) { mLog->push_back("draw"); }
};

class Leaf : public Sprite
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();
};

class Widget : public ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();
};

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(TypeInfo, Node, ReflectionObject);
ZV_REFLECTION_TYPE_INFO_IMPLEMENT(TypeInfo, Sprite, Node);
ZV_REFLECTION_TYPE_INFO_IMPLEMENT(TypeInfo, Leaf, Sprite);
// Widget's record is a UITypeInfo instead of a plain TypeInfo, which is why the chain test expects
// type flag 1 for it and 0 for the others.
ZV_REFLECTION_TYPE_INFO_IMPLEMENT(zv::UITypeInfo, Widget, ReflectionObject);

// The static_cast checks nothing at run time, so the target must be a Node or derive from it. A
// Leaf passes, which lets one event object serve the whole hierarchy.
ReflectionEventInfo Node::ClickEvent(Node::GetClassTypeInfo(), "Click", [](ReflectionObject* target,
                                                                             ReflectionEventArgs* args) {
    auto* node = static_cast<Node*>(target);
    node->RaiseReflectionEvent(&node->mClick, args);
});
ReflectionEventInfo Sprite::DrawEvent(Sprite::GetClassTypeInfo(), "Draw", [](ReflectionObject* target,
                                                                              ReflectionEventArgs* args) {
    auto* sprite = static_cast<Sprite*>(target);
    sprite->RaiseReflectionEvent(&sprite->mDraw, args);
});
// Belongs to Widget, which is outside Leaf's chain, and has a null callback: the lookup must fail
// before anything tries to call it.
ReflectionEventInfo sUndeclaredEvent(Widget::GetClassTypeInfo(), "Undeclared", nullptr);

// Starts at the record of the object's own class and follows GetBaseType until it gives null, so
// names run from most derived to root: a Leaf gives Leaf, Sprite, Node, ReflectionObject.
std::vector<std::string> ChainOf(const ReflectionObject& object)
{
    std::vector<std::string> names;
    for (const TypeInfo* type = TypeInfo::GetTypeInfo(&object); type != nullptr; type = type->GetBaseType()) {
        names.push_back(type->GetName().c_str());
    }
    return names;
}

TEST(TypeInfo, ChainReachesReflectionObject)
{
    struct Case
    {
        zv::RefPtr<ReflectionObject> object;
        std::vector<std::string> chain;
        int typeFlag;
    };
    // The false given to RefPtr takes over the reference that new created instead of adding one,
    // so the table is the only owner of its objects.
    const Case cases[] = {
        {zv::RefPtr<ReflectionObject>(new ReflectionObject(), false), {"ReflectionObject"}, 0},
        {zv::RefPtr<ReflectionObject>(new Leaf(), false), {"Leaf", "Sprite", "Node", "ReflectionObject"}, 0},
        {zv::RefPtr<ReflectionObject>(new Widget(), false), {"Widget", "ReflectionObject"}, 1},
        {zv::RefPtr<ReflectionObject>(new zv::tr::ReflectionEventArgs(), false),
         {"ReflectionEventArgs", "ReflectionObject"},
         0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.chain, ChainOf(*c.object));
        EXPECT_EQ(c.typeFlag, TypeInfo::GetTypeInfo(c.object.Get())->GetTypeFlag());
    }
    EXPECT_EQ((std::vector<std::string>{"PropertyChangedEventArgs", "ReflectionEventArgs", "ReflectionObject"}),
              ChainOf(zv::tr::PropertyChangedEventArgs(nullptr, zv::tr::Variant::Null, zv::tr::Variant::Null, 0)));
    // The root has no base; this null is what ends the loop in ChainOf.
    EXPECT_EQ(nullptr, ReflectionObject::GetClassTypeInfo()->GetBaseType());
}

// Binding data is not inherited: once Sprite has data, a Leaf still reads null until its own
// record is given some, and setting Leaf leaves Sprite's pointer alone.
TEST(TypeInfo, BindingDataIsPerClass)
{
    zv::RefPtr<Leaf> leaf(new Leaf(), false);
    zv::RefPtr<Sprite> sprite(new Sprite(), false);
    ReflectionObject root;
    EXPECT_EQ(nullptr, TypeInfo::GetBindingTypeInfo(leaf.Get()));
    int spriteData = 0;
    int leafData = 0;
    Sprite::GetClassTypeInfo()->SetBindingTypeInfo(&spriteData);
    EXPECT_EQ(&spriteData, TypeInfo::GetBindingTypeInfo(sprite.Get()));
    EXPECT_EQ(nullptr, TypeInfo::GetBindingTypeInfo(leaf.Get()));
    Leaf::GetClassTypeInfo()->SetBindingTypeInfo(&leafData);
    EXPECT_EQ(&leafData, TypeInfo::GetBindingTypeInfo(leaf.Get()));
    EXPECT_EQ(&spriteData, TypeInfo::GetBindingTypeInfo(sprite.Get()));
    // For a plain ReflectionObject the answer stays null even when its record has been given data.
    ReflectionObject::GetClassTypeInfo()->SetBindingTypeInfo(&leafData);
    EXPECT_EQ(nullptr, TypeInfo::GetBindingTypeInfo(&root));
    // The records outlive this test but the two ints do not, so Sprite and Leaf must stop pointing
    // at them here.
    Sprite::GetClassTypeInfo()->SetBindingTypeInfo(nullptr);
    Leaf::GetClassTypeInfo()->SetBindingTypeInfo(nullptr);
}

class TypeInfoEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLeaf->mLog = &mLog;
        mArgs = zv::RefPtr<ReflectionEventArgs>(new ReflectionEventArgs(), false);
    }

    zv::RefPtr<Leaf> mLeaf{new Leaf(), false};
    zv::RefPtr<ReflectionEventArgs> mArgs;
    std::vector<std::string> mLog;
};

// Leaf's own event list is empty, so both events can only be found on its bases. The result
// follows the handled flag: true after OnClickAndHandle, false after OnDraw, which leaves the flag
// alone.
TEST_F(TypeInfoEvents, DerivedObjectReachesBaseEventThroughTheChain)
{
    mLeaf->mClick.AddHandler(zv::CreateDelegate<Node>(mLeaf.Get(), &Node::OnClick));
    mLeaf->mClick.AddHandler(zv::CreateDelegate<Node>(mLeaf.Get(), &Node::OnClickAndHandle));
    mLeaf->mDraw.AddHandler(zv::CreateDelegate<Sprite>(mLeaf.Get(), &Sprite::OnDraw));
    TypeInfo* type = TypeInfo::GetTypeInfo(mLeaf.Get());
    EXPECT_TRUE(type->GetEventList().IsEmpty());
    EXPECT_TRUE(type->InvokeReflectionEvent(mLeaf.Get(), &Node::ClickEvent, mArgs.Get()));
    // The same arguments object is used again; clearing the flag keeps the click's result out of
    // the draw check.
    mArgs->SetHandled(false);
    EXPECT_FALSE(type->InvokeReflectionEvent(mLeaf.Get(), &Sprite::DrawEvent, mArgs.Get()));
    EXPECT_EQ((std::vector<std::string>{"click", "handled", "draw"}), mLog);
}

// The search goes from the given record towards the root, never down. Starting at Node it misses
// Sprite's DrawEvent, although the target really is a Leaf and has that event.
TEST_F(TypeInfoEvents, UndeclaredEventCallsNothing)
{
    EXPECT_FALSE(TypeInfo::GetTypeInfo(mLeaf.Get())->InvokeReflectionEvent(mLeaf.Get(), &sUndeclaredEvent,
                                                                          mArgs.Get()));
    EXPECT_FALSE(Node::GetClassTypeInfo()->InvokeReflectionEvent(mLeaf.Get(), &Sprite::DrawEvent, mArgs.Get()));
    EXPECT_TRUE(mLog.empty());
    // Raising an event that has no handlers is allowed and does nothing.
    mLeaf->mDraw.Raise(mArgs.Get());
    EXPECT_TRUE(mLog.empty());
}

TEST(TypeInfo, EventsRegisterOnTheirOwnRecordInOrder)
{
    // Fatal on failure, because the next line indexes the list. The list holds the address of the
    // static event object, not a copy of it.
    ASSERT_EQ(1, Node::GetClassTypeInfo()->GetEventList().GetCount());
    EXPECT_EQ(&Node::ClickEvent, Node::GetClassTypeInfo()->GetEventList()[0]);
    EXPECT_TRUE(Node::ClickEvent.IsRegistered());
    EXPECT_TRUE(Node::ClickEvent.GetName() == "Click");
}

}  // namespace refltest
