/*
 * Supplies the reflection type record that ties UIMouseEventArgs to its base UIEventArgs.
 */
#include "UI/UIMouseEventArgs.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, UIMouseEventArgs, UIEventArgs);

}  // namespace zv
