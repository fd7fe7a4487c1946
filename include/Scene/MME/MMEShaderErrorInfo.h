#pragma once

#include "Base/Array.h"
#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

// The errors an effect build found in its scripts, in the order found. The
// caller creates the list, hands it to the build and reads it afterwards.
class MMEShaderErrorInfo
{
public:
    struct Entry
    {
        int32_t code = 0;
        // Empty when the error has no name to show.
        String message;
    };

    void AddError(int32_t code);
    void AddError(int32_t code, const char* message);

    const Array<Entry>& GetErrors() const { return mErrors; }
    int GetCount() const { return mErrors.GetCount(); }

private:
    Array<Entry> mErrors;
};

}  // namespace zv
