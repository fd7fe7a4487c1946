#pragma once

#include <d3dx9.h>

namespace zv {
namespace detail {

// A frame of the loaded hierarchy with its creation index.
struct DerivedD3DXFrame : public D3DXFRAME
{
    int index = 0;
};

}  // namespace detail
}  // namespace zv
