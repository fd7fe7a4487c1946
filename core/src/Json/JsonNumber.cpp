/*
 * Recognises and converts short decimal numbers without the general conversion. TryConvert gathers
 * the digits into an integer and a power of ten, and accepts only numbers for which both are exact
 * in a double. IsPlain checks just the shape of a run and computes nothing. In both, false means
 * only that the run is outside these limits, not that it is no number.
 */
#include "Json/JsonNumber.h"

#include <cstdint>

namespace zv::detail {

namespace {

// Every power up to 10^22 is exact in a double.
const double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                               1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPower = 22;
// Integers of 15 digits stay below 2^53, about 9.007e15, and so are exact in a double.
constexpr int kMaxSignificantDigits = 15;
// The general conversion refuses long runs; so does this one, well before.
constexpr int kMaxRunLength = 64;
// Four digits keep the exponent at 9999 or less, far from overflowing an int.
constexpr int kMaxExponentDigits = 4;

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

}  // namespace

bool JsonNumber::IsPlain(const char* run, int length)
{
    if (length <= 0 || length > kMaxRunLength) {
        return false;
    }
    const char* p = run;
    const char* end = run + length;
    if (*p == '-') {
        ++p;
    }
    int digits = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (IsDigit(*p)) {
            ++digits;
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // At least one digit is needed, before or after the point; "-" and "." alone are refused.
    if (digits == 0) {
        return false;
    }
    if (p == end) {
        return true;
    }
    if (*p != 'e' && *p != 'E') {
        return false;
    }
    ++p;
    if (p < end && (*p == '-' || *p == '+')) {
        ++p;
    }
    const int exponentDigits = static_cast<int>(end - p);
    // One or two exponent digits pass, so "1e99" is plain and "1e100" is not.
    if (exponentDigits < 1 || exponentDigits > 2) {
        return false;
    }
    for (; p < end; ++p) {
        if (!IsDigit(*p)) {
            return false;
        }
    }
    return true;
}

// Leaves *value untouched when it returns false.
bool JsonNumber::TryConvert(const char* run, int length, double* value)
{
    if (length <= 0 || length > kMaxRunLength) {
        return false;
    }
    const char* p = run;
    const char* end = run + length;
    bool negative = *p == '-';
    if (negative) {
        ++p;
    }
    uint64_t mantissa = 0;
    int significant = 0;
    int digits = 0;
    int scale = 0;
    bool inFraction = false;
    for (; p < end; ++p) {
        char ch = *p;
        if (ch == '.' && !inFraction) {
            inFraction = true;
            continue;
        }
        if (!IsDigit(ch)) {
            break;
        }
        ++digits;
        // Each fraction digit lowers the scale, leading zeros included: "0.00125" gives mantissa
        // 125 and scale -5.
        if (inFraction) {
            --scale;
        }
        // Leading zeros do not use up the significant digits, but trailing ones do.
        if (mantissa == 0 && ch == '0') {
            continue;
        }
        if (++significant > kMaxSignificantDigits) {
            return false;
        }
        mantissa = mantissa * 10 + static_cast<uint64_t>(ch - '0');
    }
    if (digits == 0) {
        return false;
    }
    if (p < end) {
        if (*p != 'e' && *p != 'E') {
            return false;
        }
        ++p;
        bool negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) {
            ++p;
        }
        int exponent = 0;
        int exponentDigits = 0;
        for (; p < end && IsDigit(*p); ++p) {
            if (++exponentDigits > kMaxExponentDigits) {
                return false;
            }
            exponent = exponent * 10 + (*p - '0');
        }
        if (exponentDigits == 0 || p < end) {
            return false;
        }
        // The exponent is added to the scale of the fraction: "12.5e3" has mantissa 125 and scale
        // -1 + 3 = 2, giving 12500.
        scale += negativeExponent ? -exponent : exponent;
    }
    if (scale < -kMaxExactPower || scale > kMaxExactPower) {
        return false;
    }
    double result = static_cast<double>(mantissa);
    // Both operands are exact, so the single operation rounds only once. A negative scale divides,
    // because 10^-5, unlike 10^5, is not exact in a double.
    result = scale >= 0 ? result * kPowersOfTen[scale] : result / kPowersOfTen[-scale];
    *value = negative ? -result : result;
    return true;
}

}  // namespace zv::detail
