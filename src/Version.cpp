#include "Engine/Version.h"

namespace zv {

namespace {
constexpr int kMajor = 0;
constexpr int kMinor = 2;
constexpr int kRevision = 0;
constexpr int kBuild = 0;
constexpr const char kString[] = "0.2.0.0";
}  // namespace

int Version::GetMajor() { return kMajor; }
int Version::GetMinor() { return kMinor; }
int Version::GetRevision() { return kRevision; }
int Version::GetBuild() { return kBuild; }
const char* Version::GetString() { return kString; }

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
