#include "Json/JsonNumber.h"
#include "Text/StringTraits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace {

using zv::detail::JsonNumber;

// The conversion the readers fall back on, as they call it.
bool ConvertsFully(const std::string& run, double* value)
{
    const char* end = run.c_str();
    zv::NumberConversionResult result = zv::NumberConversionResult::Success;
    *value = zv::StringTraits::ToDouble(run.c_str(), static_cast<int>(run.size()), &end, &result);
    return result == zv::NumberConversionResult::Success && end == run.c_str() + run.size();
}

void ExpectSameAsRuntime(const std::string& run)
{
    double fast = 0;
    if (!JsonNumber::TryConvert(run.c_str(), static_cast<int>(run.size()), &fast)) {
        return;
    }
    double expected = 0;
    ASSERT_TRUE(ConvertsFully(run, &expected)) << run;
    // Bit for bit: the sign of zero included.
    EXPECT_EQ(0, std::memcmp(&fast, &expected, sizeof(double))) << run;
}

TEST(JsonNumber, TakesTheCommonFormsAsTheRuntimeDoes)
{
    const char* const accepted[] = {"0",     "-0",     "7",       "-1.5e3", "0.25",   "123.25", "1.",
                                    ".5",    "-.5",    "007",     "1e22",   "1e-22",  "1E+5",   "0.1",
                                    "0.3",   "2.5e-3", "-0.0e0",  "999999999999999",    "0.000001"};
    for (const char* run : accepted) {
        double value = 0;
        EXPECT_TRUE(JsonNumber::TryConvert(run, static_cast<int>(std::strlen(run)), &value)) << run;
        ExpectSameAsRuntime(run);
    }
}

TEST(JsonNumber, LeavesTheRestToTheRuntime)
{
    const std::string refused[] = {"",
                                   "-",
                                   ".",
                                   "+5",
                                   "1e",
                                   "1e+",
                                   "1.2.3",
                                   "1-2",
                                   "--1",
                                   "1e999",
                                   "1e23",
                                   "1e-23",
                                   "1234567890123456",
                                   "1e00001",
                                   std::string(70, '0') + "1"};
    for (const std::string& run : refused) {
        double value = 0;
        EXPECT_FALSE(JsonNumber::TryConvert(run.c_str(), static_cast<int>(run.size()), &value)) << run;
    }
}

// Mantissas of every length with the point anywhere and exponents across
// the exact range: wherever the fast form answers, it answers what the C
// runtime answers (on Windows its msvcrt, which has to round correctly for
// this to hold).
TEST(JsonNumber, AgreesWithTheRuntimeOnGeneratedNumbers)
{
    std::mt19937 engine(0x5EED0042u);
    for (int i = 0; i < 20000; ++i) {
        std::string run = engine() % 4 == 0 ? "-" : "";
        int digits = 1 + static_cast<int>(engine() % 15);
        int point = static_cast<int>(engine() % static_cast<uint32_t>(digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                run += '.';
            }
            run += static_cast<char>('0' + engine() % 10);
        }
        if (engine() % 2 == 0) {
            run += engine() % 2 == 0 ? "e" : "E";
            int exponent = static_cast<int>(engine() % 47) - 23;
            run += std::to_string(exponent);
        }
        ExpectSameAsRuntime(run);
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace

namespace {

// The pull reader keeps no value and skips the conversion for plain runs:
// each of them must convert whole and without overflow, and the runs it
// leaves include every kind the readers report as errors.
TEST(JsonNumber, PlainRunsConvertWholeWithoutOverflow)
{
    const std::string plain[] = {"0", "-0", "7", "-1.5e3", "1.", ".5", "-.5", "007", "1e99", "1e-99", "1E+5",
                                 "9e09", std::string(60, '9') + "e99", "-0." + std::string(55, '0') + "1e-99"};
    for (const std::string& run : plain) {
        double value = 0;
        EXPECT_TRUE(JsonNumber::IsPlain(run.c_str(), static_cast<int>(run.size()))) << run;
        EXPECT_TRUE(ConvertsFully(run, &value)) << run;
    }
    const std::string notPlain[] = {"", "-", ".", "+5", "1e", "1e+", "1.2.3", "1-2", "--1", "1e999", "1e100",
                                    "1e-100", "-", "e5", std::string(65, '1')};
    for (const std::string& run : notPlain) {
        EXPECT_FALSE(JsonNumber::IsPlain(run.c_str(), static_cast<int>(run.size()))) << run;
    }
    std::mt19937 engine(0x91A1Eu);
    const char alphabet[] = "0123456789.eE+-";
    for (int i = 0; i < 50000; ++i) {
        std::string run;
        const int length = 1 + static_cast<int>(engine() % 12);
        for (int k = 0; k < length; ++k) {
            run += alphabet[engine() % (sizeof(alphabet) - 1)];
        }
        double value = 0;
        if (JsonNumber::IsPlain(run.c_str(), static_cast<int>(run.size()))) {
            EXPECT_TRUE(ConvertsFully(run, &value)) << run;
        }
    }
}

}  // namespace
