/*
 * Registers the type information of UIKeyEventArgs, derived from UIEventArgs.
 */
#include "UI/UIKeyEventArgs.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, UIKeyEventArgs, UIEventArgs);

}  // namespace zv
