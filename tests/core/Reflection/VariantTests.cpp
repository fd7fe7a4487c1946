/*
 * Tests a value holder that carries a type tag with its payload, and the enum wrapper classes
 * built by two macros. Values are set on one Variant and mostly read back through a copy, so
 * copying is tested along with storing. Strings are compared by the address of their shared body,
 * objects by their reference count after each step, and structs byte by byte. The enum tests cover
 * plain values, comparisons and flag masks.
 */
#include "Base/Enum.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/Variant.h"
#include "Text/GenericString.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using zv::tr::Variant;
using zv::tr::VariantType;

// Each value is a single bit, so values combine without overlap: A | C is 5.
class Flags : public zv::Enum
{
public:
    enum Values
    {
        A = 1,
        B = 2,
        C = 4,
    };
    ZV_FLAGS_CLASS_MEMBERS(Flags);
};

class Color : public zv::Enum
{
public:
    enum Values
    {
        Red = 0,
        Green = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(Color);
};

class Counted : public zv::tr::ReflectionObject
{
};

TEST(Variant, DefaultIsNullWithoutObject)
{
    Variant v;
    EXPECT_EQ(VariantType::Null, v.GetType());
    EXPECT_EQ(nullptr, v.GetObject());
    EXPECT_EQ(nullptr, v.GetArrayObject());
    EXPECT_EQ(VariantType::Null, Variant::Null.GetType());
}

// 0xFFFFFFFF would show up a trip through a signed or narrower type. 1.5 and 2.25 are exact in
// binary, so plain equality is enough.
TEST(Variant, ScalarKindsRoundTripThroughCopies)
{
    Variant v;
    v.SetBool(true);
    EXPECT_EQ(VariantType::Bool, v.GetType());
    EXPECT_TRUE(Variant(v).GetBool());
    v.SetInt32(-7);
    EXPECT_EQ(-7, Variant(v).GetInt32());
    v.SetUInt32(0xFFFFFFFFu);
    EXPECT_EQ(VariantType::UInt32, v.GetType());
    EXPECT_EQ(0xFFFFFFFFu, Variant(v).GetUInt32());
    v.SetFloat(1.5f);
    EXPECT_EQ(1.5f, Variant(v).GetFloat());
    v.SetDouble(2.25);
    EXPECT_EQ(2.25, Variant(v).GetDouble());
    v.SetEnumValue(Color(Color::Green));
    EXPECT_EQ(VariantType::Enum, v.GetType());
    EXPECT_EQ(1, Variant(v).GetEnumValue());
}

// Equal GetCore pointers mean no characters were copied. The inner copy dies at the end of its
// block and must leave the body alive for the others; giving a new text to a must not change the
// string it once shared.
TEST(Variant, CopiesShareOneStringBody)
{
    zv::String text("shared text");
    Variant a;
    a.SetString(text);
    EXPECT_EQ(text.GetCore(), a.GetString().GetCore());
    {
        Variant b(a);
        EXPECT_EQ(a.GetString().GetCore(), b.GetString().GetCore());
    }
    a.SetString("fresh");
    EXPECT_TRUE(a.GetString() == "fresh");
    EXPECT_NE(text.GetCore(), a.GetString().GetCore());
    EXPECT_TRUE(text == "shared text");
}

// The count is traced by owner: 1 for the RefPtr, 2 with a, 3 with b, back to 2 when b becomes
// null, and 1 after a.Release().
TEST(Variant, ObjectReferencesFollowCopiesAndAssignments)
{
    zv::RefPtr<Counted> object(new Counted(), false);
    Variant a;
    a.SetObject(object.Get());
    EXPECT_EQ(2, object->GetReferenceCount());
    Variant b(a);
    EXPECT_EQ(3, object->GetReferenceCount());
    EXPECT_EQ(object.Get(), b.GetObject());
    b = Variant::Null;
    EXPECT_EQ(2, object->GetReferenceCount());
    // Through references, so that the compiler takes the self-assignment
    // as meant.
    const Variant& sameB = b;
    const Variant& sameA = a;
    // b holds null and a holds the object, so self-assignment is tried both without and with a
    // counted reference; neither may move the count.
    b = sameB;
    a = sameA;
    EXPECT_EQ(2, object->GetReferenceCount());
    a.Release();
    EXPECT_EQ(1, object->GetReferenceCount());
}

TEST(Variant, SettingTheHeldObjectAgainKeepsItAlive)
{
    auto* object = new Counted();
    Variant v;
    v.SetObject(object);
    // Gives up the creator's reference, leaving the Variant as sole owner. Setting the same
    // pointer again must not drop the old reference before taking the new one, or the count would
    // reach 0 and the object would be destroyed.
    object->Release();
    EXPECT_EQ(1, object->GetReferenceCount());
    v.SetObject(object);
    ASSERT_EQ(object, v.GetObject());
    EXPECT_EQ(1, object->GetReferenceCount());
    // A null pointer still sets the tag to ArrayObject, so a typed null differs from the Null
    // type.
    v.SetArrayObject(nullptr);
    EXPECT_EQ(VariantType::ArrayObject, v.GetType());
    EXPECT_EQ(nullptr, v.GetArrayObject());
}

TEST(Variant, StructOfThirtyTwoBytesCopiesWhole)
{
    unsigned char bytes[32];
    for (int i = 0; i < 32; ++i) {
        // Gives 1, 8, 15 and so on up to 218, all different, so a shifted or shortened copy cannot
        // compare equal.
        bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    }
    Variant v;
    v.SetStruct(bytes, 32, &typeid(bytes));
    Variant copy;
    copy = v;
    EXPECT_EQ(VariantType::Struct, copy.GetType());
    EXPECT_EQ(32, copy.GetStructSize());
    EXPECT_EQ(&typeid(bytes), copy.GetStructType());
    EXPECT_EQ(0, std::memcmp(bytes, copy.GetStruct(), 32));
}

TEST(Variant, StructLargerThanThePayloadIsRefused)
{
    unsigned char bytes[64] = {};
    Variant v;
    v.SetInt32(5);
    // 33 is one byte over the limit, and -1 would slip past a check of the upper bound alone. A
    // refused call has to leave the old value whole, so the arguments must be checked before the
    // held 5 is touched.
    for (int size : {33, 64, -1}) {
        EXPECT_THROW(v.SetStruct(bytes, size, &typeid(bytes)), zv::ArgumentException) << size;
        EXPECT_EQ(VariantType::Int32, v.GetType());
        EXPECT_EQ(5, v.GetInt32());
    }
    EXPECT_THROW(v.SetStruct(nullptr, 4, nullptr), zv::ArgumentException);
}

TEST(Enum, ValuesAndComparisons)
{
    Color color;
    EXPECT_EQ(0, color);
    color = Color::Green;
    const zv::Enum& base = color;
    EXPECT_EQ(1, base.GetValue());
    Color copy(color);
    EXPECT_TRUE(copy == Color::Green);
    EXPECT_TRUE(copy != Color::Red);
    EXPECT_TRUE(copy == color);
    copy.SetValue(0);
    EXPECT_EQ(0, copy.GetValue());
}

TEST(Enum, TestFlagTable)
{
    struct Case
    {
        int value;
        int mask;
        bool expected;
    };
    // All bits of the mask must be set: 5 & 4 is 4, a match, but 5 & 6 is 4, not 6. A zero mask
    // matches only the value zero, so {5, 0} is false and {0, 0} is true.
    const Case cases[] = {
        {0, 0, true}, {5, 4, true}, {5, 6, false}, {5, 0, false}, {5, 5, true}, {0, 1, false},
    };
    for (const Case& c : cases) {
        Flags flags(c.value);
        EXPECT_EQ(c.expected, flags.TestFlag(c.mask)) << c.value << " mask " << c.mask;
    }
    Flags flags;
    flags |= Flags::A;
    flags |= Flags::C;
    EXPECT_EQ(5, flags);
}

}  // namespace
