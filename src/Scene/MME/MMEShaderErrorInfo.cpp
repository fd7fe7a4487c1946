/*
 * Appends error entries in call order; a null message is stored as empty text.
 */
#include "Scene/MME/MMEShaderErrorInfo.h"

namespace zv {

void MMEShaderErrorInfo::AddError(int32_t code)
{
    mErrors.Add(Entry{code, String()});
}

void MMEShaderErrorInfo::AddError(int32_t code, const char* message)
{
    mErrors.Add(Entry{code, String(message != nullptr ? message : "")});
}

}  // namespace zv
