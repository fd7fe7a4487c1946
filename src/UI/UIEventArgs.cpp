/*
 * Registers the type information of UIEventArgs, derived from tr::ReflectionEventArgs.
 */
#include "UI/UIEventArgs.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, UIEventArgs, tr::ReflectionEventArgs);

}  // namespace zv
