#pragma once

#include "Graphics/Texture2D.h"

namespace zv::capi {

// The texture the exported interface creates. It adds nothing: reflection
// sees a Texture2D, so the binding data of Texture2D applies to it.
class ZVWITexture2D : public Texture2D
{
public:
    ZVWITexture2D() = default;
    ~ZVWITexture2D() override = default;
};

}  // namespace zv::capi
