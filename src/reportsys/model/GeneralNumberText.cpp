#include "reportsys/model/GeneralNumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace NGeneralNumber {

namespace {

constexpr int kSignificant = 6;
// The powers of ten the scaling uses: 10^-27 to 10^27.
constexpr int kMostPower = 27;
// How near to half a unit of the last digit the scaled value may come before the exact conversion
// decides: far above the few units of 2^-64 that the two roundings of the scaling can add.
constexpr long double kTieMargin = 1e-6L;

constexpr std::array<long double, 2 * kMostPower + 1> kPowers = {
    1e-27L, 1e-26L, 1e-25L, 1e-24L, 1e-23L, 1e-22L, 1e-21L, 1e-20L, 1e-19L, 1e-18L, 1e-17L,
    1e-16L, 1e-15L, 1e-14L, 1e-13L, 1e-12L, 1e-11L, 1e-10L, 1e-9L,  1e-8L,  1e-7L,  1e-6L,
    1e-5L,  1e-4L,  1e-3L,  1e-2L,  1e-1L,  1e0L,   1e1L,   1e2L,   1e3L,   1e4L,   1e5L,
    1e6L,   1e7L,   1e8L,   1e9L,   1e10L,  1e11L,  1e12L,  1e13L,  1e14L,  1e15L,  1e16L,
    1e17L,  1e18L,  1e19L,  1e20L,  1e21L,  1e22L,  1e23L,  1e24L,  1e25L,  1e26L,  1e27L};

std::size_t Exact(double value, char* out) {
    if (!std::isfinite(value))
        return static_cast<std::size_t>(std::snprintf(out, kMostChars, "%g", value));
    const std::to_chars_result result =
        std::to_chars(out, out + kMostChars, value, std::chars_format::general, kSignificant);
    return static_cast<std::size_t>(result.ptr - out);
}

// The magnitude times 10^power, or false beyond the table.
bool Scaled(double magnitude, int power, long double& scaled) {
    if (power < -kMostPower || power > kMostPower)
        return false;
    scaled = static_cast<long double>(magnitude) * kPowers[static_cast<std::size_t>(power + kMostPower)];
    return true;
}

// The six digits (100000 to 999999) and the decimal exponent of a positive finite magnitude, or
// false where the scaling cannot tell them.
bool SixDigits(double magnitude, std::uint32_t& digits, int& exponent) {
    int binary = 0;
    std::frexp(magnitude, &binary);
    // 2^(binary - 1) <= magnitude < 2^binary: the decimal exponent is this estimate or one more.
    exponent = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
    long double scaled = 0;
    if (!Scaled(magnitude, kSignificant - 1 - exponent, scaled))
        return false;
    if (scaled >= 1e6L) {
        ++exponent;
        if (!Scaled(magnitude, kSignificant - 1 - exponent, scaled))
            return false;
    }
    if (scaled < 1e5L || scaled >= 1e6L)
        return false;
    // Truncation is the floor here (the value is positive) and, unlike floorl, never a library call.
    const std::uint32_t whole = static_cast<std::uint32_t>(scaled);
    const long double fraction = scaled - static_cast<long double>(whole);
    if (std::fabs(fraction - 0.5L) < kTieMargin)
        return false;
    digits = whole + (fraction > 0.5L ? 1U : 0U);
    if (digits == 1000000U) {
        digits = 100000U;
        ++exponent;
    }
    return true;
}

// The digits with trailing zeros of the fraction taken off, and the point with them when no
// fraction is left. whole is how many digits stand before the point.
char* PutWithoutTrailingZeros(const char* text, int count, int whole, char* out) {
    int last = count;
    while (last > whole && text[last - 1] == '0')
        --last;
    for (int i = 0; i < last; ++i) {
        if (i == whole)
            *out++ = '.';
        *out++ = text[i];
    }
    return out;
}

} // namespace

std::size_t Format(double value, char* out) {
    std::uint32_t digits = 0;
    int exponent = 0;
    if (value == 0 || !std::isfinite(value) || !SixDigits(std::fabs(value), digits, exponent))
        return Exact(value, out);
    char text[kSignificant];
    for (int i = kSignificant - 1; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    char* end = out;
    if (value < 0)
        *end++ = '-';
    if (exponent >= kSignificant || exponent < -4) {
        end = PutWithoutTrailingZeros(text, kSignificant, 1, end);
        *end++ = 'e';
        *end++ = exponent < 0 ? '-' : '+';
        const int size = exponent < 0 ? -exponent : exponent;
        if (size >= 100)
            *end++ = static_cast<char>('0' + size / 100);
        *end++ = static_cast<char>('0' + size / 10 % 10);
        *end++ = static_cast<char>('0' + size % 10);
    } else if (exponent >= 0) {
        end = PutWithoutTrailingZeros(text, kSignificant, exponent + 1, end);
    } else {
        // 0.000ddd: the zeros after the point stand before the digits.
        char padded[kSignificant + 4];
        int count = 0;
        for (int i = 0; i < -exponent - 1; ++i)
            padded[count++] = '0';
        for (char digit : text)
            padded[count++] = digit;
        *end++ = '0';
        end = PutWithoutTrailingZeros(padded, count, 0, end);
    }
    return static_cast<std::size_t>(end - out);
}

} // namespace NGeneralNumber
