#pragma once

#include <cstdint>

namespace zv {

// Polymorphic base of the engine's enumeration classes, so that reflection
// can read and write an enumeration value without knowing its class.
// Enumeration objects are values, never deleted through this base.
class Enum
{
public:
    virtual void SetValue(int32_t) {}
    virtual int32_t GetValue() const { return 0; }

protected:
    Enum() = default;
    Enum(const Enum&) = default;
    Enum& operator=(const Enum&) = default;
    ~Enum() = default;
};

}  // namespace zv

// The members every enumeration class has: the value, construction from an
// integer, copying, comparison with integers and reading the integer. Place
// it inside the class after the enumerators' own `enum`.
#define ZV_ENUM_CLASS_MEMBERS(ClassName)                                          \
public:                                                                           \
    ClassName() : mValue(0) {}                                                    \
    ClassName(int32_t value) : mValue(value) {}                                   \
    ClassName(const ClassName& other) : ::zv::Enum(), mValue(other.mValue) {}     \
    ClassName& operator=(const ClassName& other)                                  \
    {                                                                             \
        mValue = other.mValue;                                                    \
        return *this;                                                             \
    }                                                                             \
    ClassName& operator=(int32_t value)                                           \
    {                                                                             \
        mValue = value;                                                           \
        return *this;                                                             \
    }                                                                             \
    void SetValue(int32_t value) override { mValue = value; }                     \
    int32_t GetValue() const override { return mValue; }                          \
    operator int32_t() const { return mValue; }                                   \
    bool operator==(int32_t value) const { return mValue == value; }              \
    bool operator!=(int32_t value) const { return mValue != value; }              \
    bool operator==(const ClassName& other) const { return mValue == other.mValue; } \
    bool operator!=(const ClassName& other) const { return mValue != other.mValue; } \
                                                                                  \
private:                                                                          \
    int32_t mValue

// An enumeration class whose values are bits that combine.
#define ZV_FLAGS_CLASS_MEMBERS(ClassName)                                         \
public:                                                                           \
    ClassName& operator|=(int32_t bits)                                           \
    {                                                                             \
        mValue |= bits;                                                           \
        return *this;                                                             \
    }                                                                             \
    /* Mask 0 asks whether no bit is set at all. */                               \
    bool TestFlag(int32_t mask) const                                             \
    {                                                                             \
        return mask == 0 ? mValue == 0 : (mValue & mask) == mask;                 \
    }                                                                             \
    ZV_ENUM_CLASS_MEMBERS(ClassName)
