#pragma once

#include "Base/RefPtr.h"
#include "Text/StringRef.h"

namespace zv {

class Texture2D;

// Loading through the process-wide asset manager.
class Assets
{
public:
    Assets() = delete;

    // zv::InvalidOperationException when no asset manager was initialised.
    static RefPtr<Texture2D> LoadTexture(const StringRef& filePath);
};

}  // namespace zv
