#pragma once

#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

namespace zv::tr {

// Base of event arguments; handlers and routing code set the handled flag.
class ReflectionEventArgs : public ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    ReflectionEventArgs() = default;

    bool IsHandled() const { return mHandled; }
    void SetHandled(bool handled) { mHandled = handled; }

private:
    bool mHandled = false;
};

}  // namespace zv::tr
