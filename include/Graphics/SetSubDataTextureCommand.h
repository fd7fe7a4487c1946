#pragma once

#include "Base/Point.h"
#include "Base/Size.h"
#include "Graphics/RenderingCommand.h"

#include <cstddef>

namespace zv {

namespace Driver {
class ITexture;
}

// Writes a copy of a pixel block into a device texture on the rendering
// thread.
class SetSubDataTextureCommand : public RenderingCommand
{
public:
    void Create(Driver::ITexture* texture, const Point& point, const void* data, size_t byteCount,
                const Size& blockSize);
    void Execute() override;

private:
    Driver::ITexture* mTexture = nullptr;
    Point mPoint;
    size_t mDataOffset = 0;
    size_t mByteCount = 0;
    Size mBlockSize;
};

}  // namespace zv
