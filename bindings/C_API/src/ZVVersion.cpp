/*
 * Hands the engine's version numbers, text and comparison to C callers through output pointers. A
 * null pointer is skipped silently and no status is returned, so a caller can't tell that nothing
 * was written.
 */
#include "ZarvecC/ZVVersion.h"

#include "Engine/Version.h"

extern "C" {

ZV_API void ZV_CALL ZVVersion_GetMajor(int* outMajor)
{
    if (outMajor != nullptr) {
        *outMajor = zv::Version::GetMajor();
    }
}

ZV_API void ZV_CALL ZVVersion_GetMinor(int* outMinor)
{
    if (outMinor != nullptr) {
        *outMinor = zv::Version::GetMinor();
    }
}

ZV_API void ZV_CALL ZVVersion_GetRevision(int* outRevision)
{
    if (outRevision != nullptr) {
        *outRevision = zv::Version::GetRevision();
    }
}

ZV_API void ZV_CALL ZVVersion_GetBuild(int* outBuild)
{
    if (outBuild != nullptr) {
        *outBuild = zv::Version::GetBuild();
    }
}

ZV_API void ZV_CALL ZVVersion_GetString(const char** outText)
{
    // Only the pointer is passed on; no copy of the text is made for the caller.
    if (outText != nullptr) {
        *outText = zv::Version::GetString();
    }
}

ZV_API void ZV_CALL ZVVersion_IsAtLeast(int major, int minor, int revision, ZVBool* outResult)
{
    if (outResult != nullptr) {
        *outResult = zv::Version::IsAtLeast(major, minor, revision) ? ZV_TRUE : ZV_FALSE;
    }
}

}  // extern "C"
