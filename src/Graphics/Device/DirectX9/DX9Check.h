#pragma once

#include "Base/Exception.h"

#include <d3d9.h>

// A failed Direct3D or D3DX call raises zv::COMException with its HRESULT,
// positioned at the call.
#define ZV_DX9_CHECK(call)                                   \
    do {                                                     \
        const HRESULT zvCheckedResult = (call);              \
        if (FAILED(zvCheckedResult)) {                       \
            ZV_THROW(::zv::COMException(zvCheckedResult));   \
        }                                                    \
    } while (false)

namespace zv {
namespace Driver {

template<typename T>
void ReleaseCom(T*& object)
{
    if (object != nullptr) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace Driver
}  // namespace zv
