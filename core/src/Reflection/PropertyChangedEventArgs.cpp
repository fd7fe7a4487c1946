/*
 * Defines the runtime type info of PropertyChangedEventArgs, based on ReflectionEventArgs.
 */
#include "Reflection/PropertyChangedEventArgs.h"

namespace zv::tr {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(TypeInfo, PropertyChangedEventArgs, ReflectionEventArgs);

}  // namespace zv::tr
