#pragma once

#include "Reflection/ReflectionObject.h"

namespace zv {

class RenderTarget;
class RenderingContext;

// A full-screen effect of a viewport layer: draws the effect of the source
// target into the destination target.
class ImageEffect : public tr::ReflectionObject
{
public:
    virtual void OnRender(RenderingContext* context, RenderTarget* source, RenderTarget* destination) = 0;
};

}  // namespace zv
