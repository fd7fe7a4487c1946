#pragma once

#include "Base/Exception.h"

namespace zv {

// Malformed XML text. The message starts with the built-in "XmlException"
// text; the reader adds the position and detail as the second line.
ZV_DECLARE_CORE_EXCEPTION(XmlException, Exception);

}  // namespace zv
