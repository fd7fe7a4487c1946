#pragma once

#include "Base/RefObject.h"

namespace zv {

// Held by a model's list; no loader of the engine creates one.
class ModelJointCore : public RefObject
{
};

}  // namespace zv
