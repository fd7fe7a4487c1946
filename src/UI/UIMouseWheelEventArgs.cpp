/*
 * Supplies the reflection type record that ties UIMouseWheelEventArgs to its base UIEventArgs.
 */
#include "UI/UIMouseWheelEventArgs.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, UIMouseWheelEventArgs, UIEventArgs);

}  // namespace zv
