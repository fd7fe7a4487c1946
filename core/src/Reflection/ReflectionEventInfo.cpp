/*
 * Records an event's name and raiser and enlists it with its owner type, which later finds it by
 * address.
 */
#include "Reflection/ReflectionEventInfo.h"

#include "Reflection/TypeInfo.h"

namespace zv::tr {

ReflectionEventInfo::ReflectionEventInfo(TypeInfo* ownerClassType, const char* name, Raiser raiser)
    : mName(name), mRaiser(raiser)
{
    ownerClassType->RegisterReflectionEvent(this);
}

}  // namespace zv::tr
