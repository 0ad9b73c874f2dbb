#pragma once
// A number as "%g" prints it in the C locale: six significant digits, the fixed form for decimal
// exponents from -4 to 5 and the exponent form otherwise, without trailing zeros. The XML export
// prints millions of numbers, and the digits of nearly every one are found here by one scaling in
// extended precision; only where that cannot decide the rounding (a value next to half a unit of
// the sixth digit, a magnitude beyond the scaling table, zero, infinity, NaN) does the exact
// conversion of the standard library answer.
#include <cstddef>

namespace NGeneralNumber {

// Room for every text Format writes.
constexpr std::size_t kMostChars = 32;

// Writes the text of the value into out, which holds at least kMostChars, and answers its length.
std::size_t Format(double value, char* out);

} // namespace NGeneralNumber
