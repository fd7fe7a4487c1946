/*
 * Checks what the environment class reports about the process and the machine: variables, byte
 * order, line ending and special folders. Where a query must leave the caller's memory alone, the
 * test first fills it with a known text and compares afterwards.
 */
#include "Base/Environment.h"

#include "Base/Exception.h"
#include "IOTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Environment, ReadsEnvironmentVariables)
{
    zvtest::SetEnvironmentVariable("ZV_TEST_VARIABLE", "value 1");
    EXPECT_EQ(zv::String("value 1"), zv::Environment::GetEnvironmentVariable("ZV_TEST_VARIABLE"));
    zv::String value("unchanged");
    EXPECT_TRUE(zv::Environment::TryGetEnvironmentVariable("ZV_TEST_VARIABLE", &value));
    EXPECT_EQ(zv::String("value 1"), value);
    EXPECT_TRUE(zv::Environment::TryGetEnvironmentVariable("ZV_TEST_VARIABLE"));

    // The successful lookup overwrote the marker, so it is set again before the failing one.
    value = "unchanged";
    EXPECT_FALSE(zv::Environment::TryGetEnvironmentVariable("ZV_TEST_UNSET_VARIABLE_7F", &value));
    EXPECT_EQ(zv::String("unchanged"), value);
    EXPECT_THROW(zv::Environment::GetEnvironmentVariable("ZV_TEST_UNSET_VARIABLE_7F"), zv::KeyNotFoundException);
}

TEST(Environment, ReportsTheMachineByteOrder)
{
    const uint32_t probe = 0x01020304;
    // 0x04 is the lowest byte of the probe, so finding it at the lowest address means little
    // endian.
    const bool little = *reinterpret_cast<const uint8_t*>(&probe) == 0x04;
    EXPECT_EQ(little, zv::Environment::IsLittleEndian());
    EXPECT_EQ(little ? zv::ByteOrder::LittleEndian : zv::ByteOrder::BigEndian, zv::Environment::GetByteOrder());
}

TEST(Environment, NewLineIsCarriageReturnLineFeed)
{
    EXPECT_STREQ("\r\n", zv::Environment::GetNewLine<char>());
    const zv::WChar* wide = zv::Environment::GetNewLine<zv::WChar>();
    EXPECT_EQ(13, wide[0]);
    EXPECT_EQ(10, wide[1]);
    EXPECT_EQ(0, wide[2]);
}

TEST(Environment, TemporaryFolderEndsWithItsSeparator)
{
    char narrow[zv::Environment::MaxPathLength] = {};
    zv::Environment::GetSpecialFolderPath(zv::SpecialFolder::Temporary, narrow);
    const size_t length = std::strlen(narrow);
    ASSERT_GT(length, 1u);
    EXPECT_TRUE(narrow[length - 1] == '\\' || narrow[length - 1] == '/') << narrow;

    zv::WChar wide[zv::Environment::MaxPathLength] = {};
    zv::Environment::GetSpecialFolderPath(zv::SpecialFolder::Temporary, wide);
    size_t wideLength = 0;
    while (wide[wideLength] != 0) {
        ++wideLength;
    }
    // Both forms must name the same folder. The cast to unsigned char below keeps a byte above
    // 0x7F from being sign-extended before it is compared with a wide character.
    ASSERT_EQ(length, wideLength);
    for (size_t i = 0; i < length; ++i) {
        EXPECT_EQ(static_cast<unsigned char>(narrow[i]), wide[i]);
    }
}

TEST(Environment, SpecialFolderQueriesLeaveOtherBuffersAlone)
{
    char appData[zv::Environment::MaxPathLength] = {};
    zv::Environment::GetSpecialFolderPath(zv::SpecialFolder::ApplicationData, appData);
    EXPECT_GT(std::strlen(appData), 0u);

    char unknown[zv::Environment::MaxPathLength] = "unchanged";
    // The value 7 selects no folder here, so the buffer must keep its text.
    zv::Environment::GetSpecialFolderPath(zv::SpecialFolder(7), unknown);
    EXPECT_STREQ("unchanged", unknown);
    // A null buffer has to be tolerated; returning at all is what passes.
    zv::Environment::GetSpecialFolderPath(zv::SpecialFolder::Temporary, static_cast<char*>(nullptr));
}

}  // namespace
