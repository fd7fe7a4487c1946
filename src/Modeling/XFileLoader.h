#pragma once

#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "Modeling/ModelCreationFlag.h"

namespace zv {

class ModelCore;
class Stream;

namespace detail {
class ModelManager;
}

// A model from a `.x` file, read through D3DX on the Direct3D 9 device;
// any other device: zv::ArgumentException. isDynamic picks dynamic
// buffers; texture names resolve against parentDirectory.
RefPtr<ModelCore> LoadXFileModel(detail::ModelManager* manager, Stream* stream, const PathName& parentDirectory,
                                 bool isDynamic, ModelCreationFlag flags);

}  // namespace zv
