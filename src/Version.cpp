/*
 * Exposes the build's version numbers and text, fixed at compile time, and compares a required
 * version with them.
 */
#include "Engine/Version.h"

#include "VersionNumbers.h"

namespace zv {

namespace {
constexpr int kMajor = ZV_VERSION_MAJOR;
constexpr int kMinor = ZV_VERSION_MINOR;
constexpr int kRevision = ZV_VERSION_REVISION;
constexpr int kBuild = ZV_VERSION_BUILD;
constexpr const char kString[] = ZV_VERSION_STRING;
}  // namespace

int Version::GetMajor() { return kMajor; }
int Version::GetMinor() { return kMinor; }
int Version::GetRevision() { return kRevision; }
int Version::GetBuild() { return kBuild; }
const char* Version::GetString() { return kString; }

// The first differing part decides. For version 2.3.1, asking for 2.2.9 gives true and 2.3.2 gives
// false.
bool Version::IsAtLeast(int major, int minor, int revision)
{
    if (major != kMajor) {
        return major < kMajor;
    }
    if (minor != kMinor) {
        return minor < kMinor;
    }
    return revision <= kRevision;
}

}  // namespace zv
