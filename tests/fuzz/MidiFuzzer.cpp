/*
 * Passes each libFuzzer input straight to FuzzMidi; an exception escaping it ends the run.
 */
#include "AudioFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzMidi(data, size);
    return 0;
}
