/*
 * Fixes the version numbers and text the library reports, the ordering used by the at-least
 * comparison, and the handling of null outputs. The version functions return no code, so the tests
 * preset each output and look at what was stored, and use the last-error state to show that
 * nothing was recorded.
 */
#include "ZarvecC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VersionExports, ReportTheBuiltVersion)
{
    // Starting at -1 proves that a reported 0 was really written.
    int major = -1, minor = -1, revision = -1, build = -1;
    const char* text = nullptr;
    ZVVersion_GetMajor(&major);
    ZVVersion_GetMinor(&minor);
    ZVVersion_GetRevision(&revision);
    ZVVersion_GetBuild(&build);
    ZVVersion_GetString(&text);
    EXPECT_EQ(0, major);
    EXPECT_EQ(2, minor);
    EXPECT_EQ(0, revision);
    EXPECT_EQ(0, build);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::string("0.2.0.0"), text);
}

TEST(VersionExports, IsAtLeastComparesInOrder)
{
    struct Case
    {
        int major, minor, revision;
        ZVBool expected;
    };
    // The first differing part decides: 0.1.99 is satisfied because minor 2 exceeds 1, whatever
    // the revision, while 0.2.1 fails because the revision 0 is below 1. Negative parts are
    // compared as ordinary numbers.
    const Case cases[] = {
        {0, 2, 0, ZV_TRUE},   {0, 1, 99, ZV_TRUE},  {0, 1, 9, ZV_TRUE},
        {-1, 50, 50, ZV_TRUE}, {0, 2, -3, ZV_TRUE}, {0, 2, 1, ZV_FALSE},
        {0, 3, 0, ZV_FALSE},  {1, 0, 0, ZV_FALSE},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a call that writes nothing fails the
        // case.
        ZVBool result = c.expected == ZV_TRUE ? ZV_FALSE : ZV_TRUE;
        ZVVersion_IsAtLeast(c.major, c.minor, c.revision, &result);
        EXPECT_EQ(c.expected, result) << c.major << "." << c.minor << "." << c.revision;
    }
}

TEST(VersionExports, NullOutPointersAreIgnored)
{
    // A failure recorded before stays the last error: the version functions
    // have no result code and record nothing.
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVObject_Release(0));
    ZVObject_GetUserData(-1);
    // The code is read back, not assumed, so the comparison holds whichever of the two calls above
    // recorded last.
    const ZVResult code = ZVError_GetLastErrorCode();
    const char* message = nullptr;
    ZVError_GetLastErrorMessage(&message);
    ZVVersion_GetMajor(nullptr);
    ZVVersion_GetMinor(nullptr);
    ZVVersion_GetRevision(nullptr);
    ZVVersion_GetBuild(nullptr);
    ZVVersion_GetString(nullptr);
    ZVVersion_IsAtLeast(0, 2, 0, nullptr);
    EXPECT_EQ(code, ZVError_GetLastErrorCode());
    const char* messageAfter = nullptr;
    ZVError_GetLastErrorMessage(&messageAfter);
    // Compares the pointers, not the text: the stored message itself must be the same one.
    EXPECT_EQ(message, messageAfter);

    // And the answers are the same afterwards.
    int major = -1;
    ZVVersion_GetMajor(&major);
    EXPECT_EQ(0, major);
    const char* text = nullptr;
    ZVVersion_GetString(&text);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(std::string("0.2.0.0"), text);
    ZVBool result = ZV_FALSE;
    ZVVersion_IsAtLeast(0, 2, 0, &result);
    EXPECT_EQ(ZV_TRUE, result);
}

}  // namespace
