#pragma once

#include "Base/Array.h"
#include "Base/Delegate.h"
#include "Reflection/ReflectionEventBase.h"

namespace zv::tr {

// One event of one object: the handlers in the order they were added.
// T is the event's argument class.
template<typename T>
class ReflectionEvent : public ReflectionEventBase
{
public:
    using Handler = Delegate<void(T*)>;

    void AddHandler(const Handler& handler) { mHandlers.Add(handler); }
    int GetHandlerCount() const { return mHandlers.GetCount(); }

    void Raise(ReflectionEventArgs* args) override
    {
        // A copy, so that a handler that adds handlers does not change the
        // list being walked.
        Array<Handler> handlers = mHandlers;
        for (const Handler& handler : handlers.GetVector()) {
            if (!handler.IsEmpty()) {
                handler.Call(static_cast<T*>(args));
            }
        }
    }

private:
    Array<Handler> mHandlers;
};

}  // namespace zv::tr
