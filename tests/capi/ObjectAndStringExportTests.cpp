/*
 * Checks the string-copying helpers and the handle-based object functions at their edges: null
 * pointers, handle 0, handles outside the table and an empty slot. Functions with a result code
 * are checked by that code, the others by the value they return or the memory they leave alone.
 */
#include "ZarvecC.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(StringTransferExports, CopyTheBytesEachBindingExpects)
{
    const char text[] = "abc";
    int length = -1;
    ZCSInternal_GetIntPtrStringLength(text, &length);
    EXPECT_EQ(3, length);
    ZHSPInternal_GetIntPtrStringLength(text, &length);
    EXPECT_EQ(3, length);

    char cs[5] = {'x', 'x', 'x', 'x', 'x'};
    ZCSInternal_GetIntPtrString(text, cs);
    // Five bytes are compared so that both the written terminator and the untouched byte after it
    // are checked.
    EXPECT_EQ(0, std::memcmp("abc\0x", cs, 5));

    char hsp[4] = {'x', 'x', 'x', 'x'};
    ZHSPInternal_GetIntPtrString(text, hsp);
    // This variant copies only the three characters and no terminator, so the fourth byte keeps
    // its x.
    EXPECT_EQ(0, std::memcmp("abcx", hsp, 4));

    ZCSInternal_GetIntPtrStringLength(nullptr, &length);
    // The length was 3 before, so a null text must actively store 0.
    EXPECT_EQ(0, length);
    ZHSPInternal_GetIntPtrStringLength(nullptr, &length);
    EXPECT_EQ(0, length);
    ZCSInternal_GetIntPtrString(nullptr, cs);
    ZHSPInternal_GetIntPtrString(text, nullptr);
    ZCSInternal_GetIntPtrStringLength(text, nullptr);
}

TEST(ObjectExports, NullAndUnknownHandlesAreRefused)
{
    int count = 5;
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVObject_Release(0));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVObject_AddRef(0));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVObject_GetRefCount(0, &count));
    EXPECT_EQ(ZV_ERR_ARGUMENT, ZVObject_GetRefCount(1, nullptr));
    // Handle 0 is a bad argument, while a nonzero handle outside the table is out of range,
    // whether too large or negative.
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVObject_AddRef(1 << 28));
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVError_GetLastErrorCode());
    EXPECT_EQ(ZV_ERR_OUT_OF_RANGE, ZVObject_GetRefCount(-3, &count));
    // Refused calls leave the output as it was.
    EXPECT_EQ(5, count);
    // With no result code to return, the getters answer a bad handle with null or 0.
    EXPECT_EQ(nullptr, ZVObject_GetInternalObject(-1));
    EXPECT_EQ(0, ZVObject_GetUserData(1 << 28));
    ZVObject_SetUserData(-7, 99);

    const char* message = nullptr;
    ZVError_GetLastErrorMessage(&message);
    ASSERT_NE(nullptr, message);
    EXPECT_GT(std::strlen(message), 0u);
    ZVError_GetLastErrorMessage(nullptr);
}

TEST(ObjectExports, AnEmptySlotHasNoEntryAndKeepsNothing)
{
    // Slot 1 is in the table from load on; before any registration it is
    // empty and takes no memory, so it has no entry to hand out.
    EXPECT_EQ(nullptr, ZVObject_GetInternalObject(1));
    ZVObject_SetUserData(1, 1234);
    EXPECT_EQ(0, ZVObject_GetUserData(1));
    int count = -1;
    // The slot lies inside the table, so asking for its count succeeds with 0 instead of failing
    // as out of range.
    EXPECT_EQ(ZV_OK, ZVObject_GetRefCount(1, &count));
    EXPECT_EQ(0, count);
}

}  // namespace
