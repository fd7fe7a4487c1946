#include "Base/InternalResource.h"

namespace zv {

ResourceManager& InternalResource::GetManager()
{
    static ResourceManager manager;
    return manager;
}

}  // namespace zv
