#pragma once

namespace zv {

// The library's version, fixed at build time.
class Version
{
public:
    static int GetMajor();
    static int GetMinor();
    static int GetRevision();
    static int GetBuild();
    // A NUL-terminated constant that lives as long as the process.
    static const char* GetString();
    // Compares major, minor and revision in that order; the build number
    // takes no part.
    static bool IsAtLeast(int major, int minor, int revision);
};

}  // namespace zv
