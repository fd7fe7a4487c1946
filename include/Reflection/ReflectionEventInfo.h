#pragma once

#include "Text/GenericString.h"

namespace zv::tr {

class TypeInfo;
class ReflectionObject;
class ReflectionEventArgs;

// The static description of one event of a reflected class: its name and
// the function that raises it on an object, registered with the class's
// record so that the record can raise it by identity.
class ReflectionEventInfo
{
public:
    using Raiser = void (*)(ReflectionObject* target, ReflectionEventArgs* args);

    ReflectionEventInfo(TypeInfo* ownerClassType, const char* name, Raiser raiser);
    ReflectionEventInfo(const ReflectionEventInfo&) = delete;
    ReflectionEventInfo& operator=(const ReflectionEventInfo&) = delete;

    void Raise(ReflectionObject* target, ReflectionEventArgs* args) const { mRaiser(target, args); }

    const String& GetName() const { return mName; }
    bool IsRegistered() const { return mRegistered; }

private:
    friend class TypeInfo;

    String mName;
    Raiser mRaiser;
    bool mRegistered = false;
};

}  // namespace zv::tr
