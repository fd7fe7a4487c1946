/*
 * Tests typed properties on a reflection object: registration, accessors, change notification and
 * the pool that lends out event arguments. Panel's static properties register with its type info,
 * and sAccessorSetup then attaches the lambdas that reach its fields. A set through Property
 * passes arguments to OnPropertyChanged, where Panel copies what it sees into mSeen for the tests
 * to read. Flags on Panel make that handler keep the arguments, set another property or throw.
 */
#include "Base/Enum.h"
#include "Base/RefPtr.h"
#include "Reflection/EventArgsPool.h"
#include "Reflection/Property.h"
#include "Reflection/PropertyChangedEventArgs.h"
#include "Reflection/PropertyMetadata.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"
#include "Reflection/TypedProperty.h"

#include <gtest/gtest.h>

#include <vector>

namespace proptest {

using zv::tr::PropertyChangedEventArgs;
using zv::tr::ReflectionObject;
using zv::tr::TypedProperty;
using zv::tr::Variant;
using zv::tr::VariantType;

class Alignment : public zv::Enum
{
public:
    enum Values
    {
        Left = 0,
        Center = 1,
        Right = 2,
    };
    ZV_ENUM_CLASS_MEMBERS(Alignment);
};

class Paint : public zv::RefObject
{
};

// Holds copies of what the handler saw, because the arguments object is reused for later
// notifications. argsAddress serves only to compare identities and must not be dereferenced.
struct Seen
{
    const zv::tr::Property* property;
    VariantType newType;
    VariantType oldType;
    int32_t source;
    int32_t sourceSlotAtNotify;
    const void* argsAddress;
    bool handledAtEntry;
};

// Declares an enumeration property with getter and setter, a reference
// holder property, and a property that can only be written.
class Panel : public ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    static TypedProperty<Alignment> AlignmentProperty;
    static TypedProperty<zv::RefPtr<Paint>> PaintProperty;
    static TypedProperty<int32_t> WriteOnlyProperty;
    // Has a getter but no setter; its getter reads mWriteOnly, so it has no field of its own.
    static TypedProperty<int32_t> ReadOnlyProperty;

    Alignment mAlignment;
    zv::RefPtr<Paint> mPaint;
    int32_t mWriteOnly = 0;
    // One source slot per property, in the order Alignment, Paint, WriteOnly, ReadOnly; the third
    // accessor of each property returns the address of its slot.
    int32_t mSources[4] = {};
    std::vector<Seen> mSeen;
    std::vector<zv::RefPtr<PropertyChangedEventArgs>> mKept;
    bool mKeepArgs = false;
    bool mNestOnce = false;
    bool mThrow = false;

    void OnPropertyChanged(PropertyChangedEventArgs* args) override
    {
        int32_t slot = mSources[args->GetChangedProperty() == &AlignmentProperty ? 0 : 2];
        mSeen.push_back({args->GetChangedProperty(), args->GetNewValue().GetType(), args->GetOldValue().GetType(),
                         args->GetSource(), slot, args, args->IsHandled()});
        // Set after the flag was recorded, so a reused instance that still carried it would show
        // up as handledAtEntry in the next record.
        args->SetHandled(true);
        if (mKeepArgs) {
            // Passing true takes an extra reference, which keeps the instance from being lent out
            // again.
            mKept.emplace_back(args, true);
        }
        if (mNestOnce) {
            // Must be cleared before the nested set, which enters this handler again and would
            // otherwise recurse without end.
            mNestOnce = false;
            zv::tr::Property::SetPropertyValueDirect<int32_t>(this, &WriteOnlyProperty, 9, 2);
        }
        if (mThrow) {
            ZV_THROW(zv::InvalidOperationException("handler failed"));
        }
    }
};

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(zv::tr::TypeInfo, Panel, ReflectionObject);

zv::tr::PropertyMetadata sMetadata;
// Definition order fixes the indices: Alignment is 0, Paint 1, WriteOnly 2. Reordering these lines
// breaks the index test.
TypedProperty<Alignment> Panel::AlignmentProperty(Panel::GetClassTypeInfo(), "Alignment", &sMetadata);
TypedProperty<zv::RefPtr<Paint>> Panel::PaintProperty(Panel::GetClassTypeInfo(), "Paint", &sMetadata);
TypedProperty<int32_t> Panel::WriteOnlyProperty(Panel::GetClassTypeInfo(), "WriteOnly", &sMetadata);
TypedProperty<int32_t> Panel::ReadOnlyProperty(Panel::GetClassTypeInfo(), "ReadOnly", &sMetadata);

// Attaches setter, getter and source slot to each property, in that argument order; nullptr leaves
// an accessor out. The work is done in a constructor so that it runs during static initialization.
// sAccessorSetup must stay below the properties, since objects in one source file are built in
// definition order and SetAccessors needs them constructed.
struct AccessorSetup
{
    AccessorSetup()
    {
        Panel::AlignmentProperty.SetAccessors(
            [](ReflectionObject* t, const Alignment& v) { static_cast<Panel*>(t)->mAlignment = v; },
            [](ReflectionObject* t, Alignment* v) { *v = static_cast<Panel*>(t)->mAlignment; },
            [](ReflectionObject* t) { return &static_cast<Panel*>(t)->mSources[0]; });
        Panel::PaintProperty.SetAccessors(
            [](ReflectionObject* t, const zv::RefPtr<Paint>& v) { static_cast<Panel*>(t)->mPaint = v; },
            [](ReflectionObject* t, zv::RefPtr<Paint>* v) { *v = static_cast<Panel*>(t)->mPaint; },
            [](ReflectionObject* t) { return &static_cast<Panel*>(t)->mSources[1]; });
        Panel::WriteOnlyProperty.SetAccessors(
            [](ReflectionObject* t, const int32_t& v) { static_cast<Panel*>(t)->mWriteOnly = v; }, nullptr,
            [](ReflectionObject* t) { return &static_cast<Panel*>(t)->mSources[2]; });
        Panel::ReadOnlyProperty.SetAccessors(
            nullptr, [](ReflectionObject* t, int32_t* v) { *v = static_cast<Panel*>(t)->mWriteOnly; },
            [](ReflectionObject* t) { return &static_cast<Panel*>(t)->mSources[3]; });
    }
} sAccessorSetup;

// Each test gets a new Panel, and false makes mPanel take over the initial reference without
// adding one. The pool is shared by all tests, so its instance counts are checked only as lower
// bounds.
class PropertyTest : public ::testing::Test
{
protected:
    zv::RefPtr<Panel> mPanel{new Panel(), false};
    zv::tr::EventArgsPool& mPool = zv::tr::Property::GetPropertyChangedArgsPool();
};

TEST_F(PropertyTest, IndicesCountPerClassInRegistrationOrder)
{
    EXPECT_EQ(0, Panel::AlignmentProperty.GetIndex());
    EXPECT_EQ(1, Panel::PaintProperty.GetIndex());
    EXPECT_EQ(2, Panel::WriteOnlyProperty.GetIndex());
    EXPECT_TRUE(Panel::AlignmentProperty.IsRegistered());
    EXPECT_EQ(4, Panel::GetClassTypeInfo()->GetPropertyList().GetCount());
    EXPECT_TRUE(Panel::PaintProperty.GetName() == "Paint");
}

TEST_F(PropertyTest, GetterAndSetterAnswerSeparately)
{
    struct Case
    {
        const zv::tr::Property* property;
        bool getter;
        bool setter;
    };
    const Case cases[] = {
        {&Panel::AlignmentProperty, true, true},
        {&Panel::WriteOnlyProperty, false, true},
        {&Panel::ReadOnlyProperty, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.getter, c.property->HasGetter());
        EXPECT_EQ(c.setter, c.property->HasSetter());
        EXPECT_FALSE(c.property->IsList());
    }
}

// The source, 2, must reach both the arguments and the property's slot. sourceSlotAtNotify proves
// that the slot is written before the handler runs, not just by the time the set returns.
TEST_F(PropertyTest, VariantSetNotifiesWithOldAndNewValue)
{
    Variant value;
    value.SetEnumValue(Alignment(Alignment::Right));
    zv::tr::Property::SetPropertyValue(mPanel.Get(), &Panel::AlignmentProperty, value, 2);
    EXPECT_EQ(Alignment::Right, mPanel->mAlignment);
    ASSERT_EQ(1u, mPanel->mSeen.size());
    const Seen& seen = mPanel->mSeen[0];
    EXPECT_EQ(&Panel::AlignmentProperty, seen.property);
    EXPECT_EQ(VariantType::Enum, seen.newType);
    EXPECT_EQ(VariantType::Enum, seen.oldType);
    EXPECT_EQ(2, seen.source);
    EXPECT_EQ(2, seen.sourceSlotAtNotify);
    EXPECT_EQ(2, mPanel->mSources[0]);
    Variant read = zv::tr::Property::GetPropertyValue(mPanel.Get(), &Panel::AlignmentProperty);
    EXPECT_EQ(Alignment::Right, read.GetEnumValue());
}

// The Alignment set writes a default value over a default value and still notifies. WriteOnly has
// no getter to supply the old value, so its type is Null.
TEST_F(PropertyTest, EqualValueStillNotifiesAndWithoutGetterOldIsNull)
{
    zv::tr::Property::SetPropertyValueDirect<Alignment>(mPanel.Get(), &Panel::AlignmentProperty, Alignment(), 1);
    zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty, 5, 1);
    ASSERT_EQ(2u, mPanel->mSeen.size());
    EXPECT_EQ(VariantType::Enum, mPanel->mSeen[0].oldType);
    EXPECT_EQ(VariantType::Null, mPanel->mSeen[1].oldType);
    EXPECT_EQ(VariantType::Int32, mPanel->mSeen[1].newType);
    EXPECT_EQ(5, mPanel->mWriteOnly);
}

// Follows the reference count: 1 after creation, 2 once the panel holds the paint, still 2 after
// reading into a Variant, which adds no reference, and 1 again when an empty holder is set.
TEST_F(PropertyTest, ReferenceHolderTravelsAsStruct)
{
    zv::RefPtr<Paint> paint(new Paint(), false);
    zv::tr::Property::SetPropertyValueDirect(mPanel.Get(), &Panel::PaintProperty, paint, 2);
    EXPECT_EQ(2, paint->GetReferenceCount());
    Variant read = Panel::PaintProperty.GetValue(mPanel.Get());
    EXPECT_EQ(VariantType::Struct, read.GetType());
    EXPECT_EQ(2, paint->GetReferenceCount());
    zv::RefPtr<Paint> none;
    Variant cleared;
    cleared.SetStruct(&none, static_cast<int>(sizeof(none)), &typeid(none));
    zv::tr::Property::SetPropertyValue(mPanel.Get(), &Panel::PaintProperty, cleared, 2);
    EXPECT_EQ(nullptr, mPanel->mPaint.Get());
    EXPECT_EQ(1, paint->GetReferenceCount());
}

// A missing accessor gives InvalidOperationException; a null property or a value of the wrong type
// gives ArgumentException. The empty mSeen shows that a rejected set does not notify.
TEST_F(PropertyTest, MissingAccessorsAndBadArgumentsThrow)
{
    EXPECT_THROW(Panel::WriteOnlyProperty.GetValue(mPanel.Get()), zv::InvalidOperationException);
    EXPECT_THROW(zv::tr::Property::GetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty),
                 zv::InvalidOperationException);
    EXPECT_THROW(zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::ReadOnlyProperty, 1, 2),
                 zv::InvalidOperationException);
    EXPECT_THROW(zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), nullptr, 1, 2),
                 zv::ArgumentException);
    EXPECT_THROW(zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::AlignmentProperty, 1, 2),
                 zv::ArgumentException);
    Variant text;
    text.SetString("Left");
    EXPECT_THROW(mPanel->SetPropertyValue(&Panel::AlignmentProperty, text, 2), zv::ArgumentException);
    EXPECT_TRUE(mPanel->mSeen.empty());

    // A type of its own keeps this bare property away from Panel, whose property list another test
    // expects to hold four.
    zv::tr::TypeInfo scratch("Scratch", nullptr, nullptr, nullptr, nullptr);
    zv::tr::Property plain(&scratch, nullptr);
    EXPECT_THROW(plain.GetValue(mPanel.Get()), zv::InvalidOperationException);
    EXPECT_THROW(plain.SetValue(mPanel.Get(), Variant(), 0), zv::InvalidOperationException);
    EXPECT_THROW(plain.AddItem(mPanel.Get(), Variant()), zv::InvalidOperationException);
}

// The second set must get the instance the first one gave back, at the same address but with its
// handled flag cleared and its source replaced by 1.
TEST_F(PropertyTest, ReleasedArgumentsAreReusedInPlace)
{
    const auto* type = PropertyChangedEventArgs::GetClassTypeInfo();
    zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty, 1, 2);
    zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty, 2, 1);
    ASSERT_EQ(2u, mPanel->mSeen.size());
    EXPECT_EQ(mPanel->mSeen[0].argsAddress, mPanel->mSeen[1].argsAddress);
    EXPECT_FALSE(mPanel->mSeen[1].handledAtEntry);
    EXPECT_EQ(1, mPanel->mSeen[1].source);
    EXPECT_GE(mPool.GetInstanceCount(type), 1);
}

// The nested set runs while the outer arguments are still in use and held, so the pool has to
// supply another instance. Entry 0 of mSeen and mKept belongs to the outer set, entry 1 to the
// nested one.
TEST_F(PropertyTest, HeldArgumentsForceASecondInstance)
{
    const auto* type = PropertyChangedEventArgs::GetClassTypeInfo();
    mPanel->mKeepArgs = true;
    mPanel->mNestOnce = true;
    zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty, 1, 2);
    ASSERT_EQ(2u, mPanel->mSeen.size());
    EXPECT_NE(mPanel->mSeen[0].argsAddress, mPanel->mSeen[1].argsAddress);
    EXPECT_GE(mPool.GetInstanceCount(type), 2);
    // One reference is the pool's, the other is the one taken by mKept.
    EXPECT_EQ(2, mPanel->mKept[0]->GetReferenceCount());
    mPanel->mKept.clear();
}

// The throw leaves through the property set. If the arguments were not given back on that path,
// the second set would get an instance at another address.
TEST_F(PropertyTest, ThrowingHandlerStillReturnsArgumentsToPool)
{
    mPanel->mThrow = true;
    EXPECT_THROW(zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty, 1, 2),
                 zv::InvalidOperationException);
    mPanel->mThrow = false;
    zv::tr::Property::SetPropertyValueDirect<int32_t>(mPanel.Get(), &Panel::WriteOnlyProperty, 2, 2);
    ASSERT_EQ(2u, mPanel->mSeen.size());
    EXPECT_EQ(mPanel->mSeen[0].argsAddress, mPanel->mSeen[1].argsAddress);
}

}  // namespace proptest
