/*
 * Checks, without a window or a device, how a driver's version text is parsed and how the version
 * to use is chosen from it and the requested one.
 */
#include "Device/OpenGL/GLGraphicsDevice.h"

#include <gtest/gtest.h>

namespace {

using zv::Driver::GLGraphicsDevice;

TEST(GLVersionTest, TheActiveVersionIsTheLowerOfRequestAndDriver)
{
    struct Case
    {
        int requestedMajor;
        int requestedMinor;
        const char* glVersion;
        int major;
        int minor;
    };
    // Major numbers are compared first and minor ones only when those are equal: 2.1 on "3.0"
    // stays 2.1. Minor numbers count as whole numbers, so 4.5 is below "4.10", while 4.12 is above
    // it and becomes 4.10.
    const Case cases[] = {
        {2, 1, "1.5", 1, 5},
        {2, 1, "2.0", 2, 0},
        {2, 1, "2.1 Mesa 22.3.6", 2, 1},
        {2, 1, "3.0", 2, 1},
        {2, 1, "4.5 (Compatibility Profile) Mesa 22.3.6", 2, 1},
        {3, 3, "4.1", 3, 3},
        {3, 3, "3.2", 3, 2},
        // Numbers, not single digits.
        {4, 5, "4.10", 4, 5},
        {4, 12, "4.10", 4, 10},
        {4, 5, "10.2", 4, 5},
        {0, 0, "4.5", 0, 0},
    };
    for (const Case& c : cases) {
        int driverMajor = -1;
        int driverMinor = -1;
        ASSERT_TRUE(GLGraphicsDevice::ParseGLVersion(c.glVersion, &driverMajor, &driverMinor)) << c.glVersion;
        int major = -1;
        int minor = -1;
        GLGraphicsDevice::ChooseGLVersion(c.requestedMajor, c.requestedMinor, driverMajor, driverMinor, &major,
                                          &minor);
        EXPECT_EQ(major, c.major) << c.requestedMajor << "." << c.requestedMinor << " on " << c.glVersion;
        EXPECT_EQ(minor, c.minor) << c.requestedMajor << "." << c.requestedMinor << " on " << c.glVersion;
    }
}

TEST(GLVersionTest, TextsWithoutLeadingNumbersAreRefused)
{
    // Both numbers and the dot are required, and a number as large as 99999 is refused too.
    const char* texts[] = {nullptr, "", "OpenGL ES 3.2", "4", "4.", ".5", "99999.1"};
    for (const char* text : texts) {
        int major = -1;
        int minor = -1;
        EXPECT_FALSE(GLGraphicsDevice::ParseGLVersion(text, &major, &minor)) << (text != nullptr ? text : "null");
        // A refused text must leave the caller's major number untouched.
        EXPECT_EQ(major, -1);
    }
}

}  // namespace
