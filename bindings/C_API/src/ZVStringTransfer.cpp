/*
 * Copies C strings into buffers owned by the caller, in two steps: ask for the length, allocate,
 * then copy. The two name prefixes share the length query but differ in whether the copy includes
 * the terminating zero.
 */
#include "ZarvecC/ZVStringTransfer.h"

#include <cstring>

namespace {

// Counts bytes, not characters, without the terminator; null counts as 0.
int TextLength(const char* text)
{
    return text != nullptr ? static_cast<int>(std::strlen(text)) : 0;
}

}  // namespace

extern "C" {

ZV_API void ZV_CALL ZCSInternal_GetIntPtrStringLength(const char* text, int* outLength)
{
    if (outLength != nullptr) {
        *outLength = TextLength(text);
    }
}

// Writes the terminator too, so the buffer needs the reported length plus one: "abc" reports 3 and
// writes 4 bytes.
ZV_API void ZV_CALL ZCSInternal_GetIntPtrString(const char* text, char* destination)
{
    if (text != nullptr && destination != nullptr) {
        std::memcpy(destination, text, std::strlen(text) + 1);
    }
}

ZV_API void ZV_CALL ZHSPInternal_GetIntPtrStringLength(const char* text, int* outLength)
{
    ZCSInternal_GetIntPtrStringLength(text, outLength);
}

// Writes the text bytes alone: "abc" writes 3 bytes and the byte after them is left as it was.
ZV_API void ZV_CALL ZHSPInternal_GetIntPtrString(const char* text, char* destination)
{
    if (text != nullptr && destination != nullptr) {
        std::memcpy(destination, text, std::strlen(text));
    }
}

}  // extern "C"
