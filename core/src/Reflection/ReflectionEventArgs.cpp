/*
 * Defines the runtime type info of ReflectionEventArgs, based on ReflectionObject.
 */
#include "Reflection/ReflectionEventArgs.h"

namespace zv::tr {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(TypeInfo, ReflectionEventArgs, ReflectionObject);

}  // namespace zv::tr
