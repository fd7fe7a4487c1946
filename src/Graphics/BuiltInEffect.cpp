/*
 * Selects an effect's code, binary for DirectX9 and text otherwise; ask for pointer and size with
 * the same API.
 */
#include "Graphics/BuiltInEffect.h"

namespace zv {
namespace detail {

const char* BuiltInEffect::GetCode(GraphicsAPI api) const
{
    return api == GraphicsAPI::DirectX9 ? reinterpret_cast<const char*>(binary) : text;
}

size_t BuiltInEffect::GetCodeSize(GraphicsAPI api) const
{
    return api == GraphicsAPI::DirectX9 ? binarySize : textSize;
}

}  // namespace detail
}  // namespace zv
