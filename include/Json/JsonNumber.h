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
    // Whether the run is certainly a number that converts without overflow:
    // an optional minus, digits with at most one decimal point, an optional
    // exponent of at most two digits, 64 characters at most. Such a run is
    // taken whole by the general conversion, and its magnitude lies between
    // 1e-200 and 1e200 or is 0. False says nothing: the general conversion
    // decides.
    static bool IsPlain(const char* run, int length);
};

}  // namespace zv::detail
