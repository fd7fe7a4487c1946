/*
 * Binds ToggleShowDiag to F3 without a modifier as the starting setting.
 */
#include "Engine/EngineSettings.h"

namespace zv::detail {

EngineSettings::EngineSettings()
    : toggleShowDiagBinding(InputBinding::Create("ToggleShowDiag", Keys::F3, ModifierKeys::None))
{
}

}  // namespace zv::detail
