#pragma once
// The mean and spread of a series computed in long double over two passes: the reference that the
// program's one-pass accumulators are held to, whatever the offset of the signal.
#include <cmath>
#include <vector>

struct STwoPassReference {
    long double mean = 0;
    // The sum of the squared deviations from the mean.
    long double squares = 0;
    // The standard deviation over the given divisor (n for the population, n - 1 for a sample).
    long double Deviation(long double divisor) const { return std::sqrt(squares / divisor); }
};

inline STwoPassReference TwoPassOf(const std::vector<double>& values) {
    STwoPassReference r;
    for (double v : values)
        r.mean += v;
    r.mean /= static_cast<long double>(values.size());
    for (double v : values)
        r.squares += (v - r.mean) * (v - r.mean);
    return r;
}
