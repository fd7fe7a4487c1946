#pragma once

#include "Base/RefObject.h"

namespace zv {

// Held by a model's list; no loader of the engine creates one.
class ModelRigidBodyCore : public RefObject
{
};

}  // namespace zv
