/*
 * Checks the exported UTF-8 conversion against one oracle kept across inputs.
 */
#include "ExportedTextFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv::fuzz::ExportedTextOracle oracle;
    zv::fuzz::FuzzConvertToUTF8String(oracle, data, size);
    return 0;
}
