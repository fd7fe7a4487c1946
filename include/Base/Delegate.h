/*
 * Stores and calls a member function by its signature alone, so the caller need not know the
 * object's class. A constructor or CreateDelegate wraps the object and method pointers in a
 * heap-allocated MemberHolder, which Delegate keeps as a HolderBase pointer. Calls, comparison and
 * copying go through that base's virtual functions to the holder that knows the class. Each
 * delegate owns its holder alone; copies have only the bound object in common.
 */
#pragma once

#include "Base/Exception.h"

#include <utility>

namespace zv {

template<typename TSignature>
class Delegate;

// A callable bound to an object and one of its member functions. The object
// is borrowed: it must outlive every call. Copies clone the binding.
template<typename TResult, typename... TArgs>
class Delegate<TResult(TArgs...)>
{
public:
    class HolderBase
    {
    public:
        virtual ~HolderBase() = default;
        virtual TResult Call(TArgs... args) const = 0;
        // Whether both name the same object and member function.
        virtual bool Equals(const HolderBase& other) const = 0;
        virtual HolderBase* Copy() const = 0;
    };

    template<typename T>
    class MemberHolder : public HolderBase
    {
    public:
        using Method = TResult (T::*)(TArgs...);

        MemberHolder(T* object, Method method) : mObject(object), mMethod(method) {}

        TResult Call(TArgs... args) const override { return (mObject->*mMethod)(std::forward<TArgs>(args)...); }
        bool Equals(const HolderBase& other) const override
        {
            // The cast gives null for a holder made for another T, so bindings through a base
            // class and through a derived class differ even for one object.
            const auto* holder = dynamic_cast<const MemberHolder*>(&other);
            return holder != nullptr && holder->mObject == mObject && holder->mMethod == mMethod;
        }
        HolderBase* Copy() const override { return new MemberHolder(mObject, mMethod); }

    private:
        T* mObject;
        Method mMethod;
    };

    Delegate() = default;
    template<typename T>
    Delegate(T* object, TResult (T::*method)(TArgs...)) : mHolder(new MemberHolder<T>(object, method))
    {
    }
    Delegate(const Delegate& other) : mHolder(other.mHolder != nullptr ? other.mHolder->Copy() : nullptr) {}
    Delegate(Delegate&& other) noexcept : mHolder(std::exchange(other.mHolder, nullptr)) {}
    ~Delegate() { delete mHolder; }

    Delegate& operator=(const Delegate& other)
    {
        if (this != &other) {
            // Cloning comes before the delete: if the allocation throws, this delegate keeps its
            // old binding.
            HolderBase* copy = other.mHolder != nullptr ? other.mHolder->Copy() : nullptr;
            delete mHolder;
            mHolder = copy;
        }
        return *this;
    }
    Delegate& operator=(Delegate&& other) noexcept
    {
        // Without this test, moving a delegate onto itself would delete the holder and then keep
        // the dangling pointer.
        if (this != &other) {
            delete mHolder;
            mHolder = std::exchange(other.mHolder, nullptr);
        }
        return *this;
    }

    bool IsEmpty() const { return mHolder == nullptr; }
    // Callers test IsEmpty first; calling an empty delegate is refused.
    TResult Call(TArgs... args) const
    {
        if (mHolder == nullptr) {
            ZV_THROW(InvalidOperationException("The delegate is empty."));
        }
        // Forwarding moves by-value arguments on to the holder and passes reference arguments
        // through as references.
        return mHolder->Call(std::forward<TArgs>(args)...);
    }
    TResult operator()(TArgs... args) const { return Call(std::forward<TArgs>(args)...); }

    bool operator==(const Delegate& other) const
    {
        // Two empty delegates are equal; an empty and a bound one are not.
        if (mHolder == nullptr || other.mHolder == nullptr) {
            return mHolder == other.mHolder;
        }
        return mHolder->Equals(*other.mHolder);
    }
    bool operator!=(const Delegate& other) const { return !(*this == other); }

private:
    // Owned; null means empty, as after default construction or being moved from.
    HolderBase* mHolder = nullptr;
};

// Binds a member function: CreateDelegate(this, &Loader::Run).
template<typename T, typename TResult, typename... TArgs>
Delegate<TResult(TArgs...)> CreateDelegate(T* object, TResult (T::*method)(TArgs...))
{
    return Delegate<TResult(TArgs...)>(object, method);
}

}  // namespace zv
