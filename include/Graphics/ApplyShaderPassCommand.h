#pragma once

#include "Base/RefPtr.h"
#include "Graphics/RenderingCommand.h"

namespace zv {

namespace Driver {
class IShaderPass;
}

// Makes a device pass the active one on the rendering thread.
class ApplyShaderPassCommand : public RenderingCommand
{
public:
    void Create(Driver::IShaderPass* pass);
    void Execute() override;

private:
    Driver::IShaderPass* mPass = nullptr;
};

}  // namespace zv
