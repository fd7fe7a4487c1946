#pragma once

namespace zv::detail {

// Converts the common number forms without the C runtime: an optional minus,
// at most 15 significant digits with an optional decimal point, and an
// optional exponent, where the value is one exact product or quotient of
// two doubles. One correctly rounded operation then gives what a correctly
// rounded strtod gives. Every other run (a plus sign, a bare point, long
// mantissas, large exponents, trailing characters) is refused and left to
// StringTraits::ToDouble.
class JsonNumber
{
public:
    static bool TryConvert(const char* run, int length, double* value);
};

}  // namespace zv::detail
