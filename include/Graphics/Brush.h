#pragma once

#include "Base/RefObject.h"

namespace zv {

// Base of the fills of UI backgrounds and of the geometry renderer. Shared
// by reference: styles and elements compare brushes by identity.
class Brush : public RefObject
{
public:
    ~Brush() override = default;

protected:
    Brush() = default;
};

}  // namespace zv
