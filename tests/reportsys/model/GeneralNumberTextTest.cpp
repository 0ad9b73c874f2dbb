/*
 * Compares a double-to-text formatter with snprintf, character by character. A fixed list covers
 * signs, limits and the places where the notation changes, then two random loops cover near-ties
 * of the sixth digit and a wide range of magnitudes. The generators have fixed seeds, so a failure
 * comes back on the next run.
 */
#include "reportsys/model/GeneralNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// The longest result is about a dozen characters, such as -1.79769e+308, so 64 is ample.
std::string Printed(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The text is built from the returned length, so no terminating zero is relied on.
std::string Formatted(double value) {
    char buffer[NGeneralNumber::kMostChars];
    return std::string(buffer, NGeneralNumber::Format(value, buffer));
}

// Each text is the C library's "%g" of the same value.
TEST(GeneralNumberText, SpecialValuesAndBoundariesAreAsPrintfPrintsThem) {
    // 999999.5 rounds to seven digits and becomes 1e+06, while 999999.4 stays 999999. At the small
    // end 0.0001 keeps the fixed form and 0.00001 becomes 1e-05.
    const double values[] = {0.0,
                             -0.0,
                             1.0,
                             -1.0,
                             0.5,
                             100000.0,
                             999999.0,
                             999999.5,
                             999999.4,
                             1000000.0,
                             1234567.0,
                             0.0001,
                             0.00009999995,
                             0.000099999949,
                             0.00001,
                             9.999995,
                             9.9999949,
                             1.234565,
                             1.2345650000001,
                             2.5e-7,
                             -3125.125,
                             12.5,
                             1e21,
                             1e22,
                             1e-22,
                             1e27,
                             1e28,
                             1e-28,
                             1e300,
                             1e-300,
                             4.9e-324,
                             std::numeric_limits<double>::max(),
                             std::numeric_limits<double>::min(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    // Comparing texts also covers NaN, which equals nothing as a number, and -0.0, which would
    // equal 0.0.
    for (double value : values)
        EXPECT_EQ(Formatted(value), Printed(value)) << Printed(value);
}

// Decimal texts of six and seven digits ending in 5 lie next to half a unit of the sixth digit.
TEST(GeneralNumberText, ValuesNextToARoundingBoundaryAreAsPrintfPrintsThem) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The last digit is replaced by 5: digits 1234567 with exponent -3 give "1234565e-3", or
        // 1234.565, midway between 1234.56 and 1234.57. The nearest double may lie on either side,
        // and that decides the rounding.
        const long digits = static_cast<long>(random() % 9000000) + 1000000;
        const int exponent = static_cast<int>(random() % 40) - 20;
        const std::string text = std::to_string(digits / 10) + "5e" + std::to_string(exponent);
        const double value = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(Formatted(value), Printed(value)) << text;
        ASSERT_EQ(Formatted(-value), Printed(-value)) << text;
    }
}

// Doubles of every bit pattern over the magnitudes a report holds and beyond.
TEST(GeneralNumberText, RandomDoublesAreAsPrintfPrintsThem) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        // The shift leaves 52 random bits, as many as a double's fraction has, so the mantissa
        // lies in [1, 2) and nothing is rounded.
        const double mantissa = 1.0 + static_cast<double>(random() >> 12) / static_cast<double>(1ULL << 52);
        // Exponents run from -120 to 119, which keeps every value a normal double.
        const int exponent = static_cast<int>(random() % 240) - 120;
        const double value = std::ldexp(mantissa, exponent) * ((random() & 1) ? -1.0 : 1.0);
        ASSERT_EQ(Formatted(value), Printed(value)) << Printed(value);
    }
}

} // namespace
