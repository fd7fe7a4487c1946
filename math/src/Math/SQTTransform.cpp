#include "Math/SQTTransform.h"

namespace zv {

const SQTTransform SQTTransform::Identity;

}  // namespace zv
