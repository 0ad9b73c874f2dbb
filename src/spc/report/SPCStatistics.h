#pragma once
// The statistics of one series of SPC values as the charts and their tables show them: mean,
// sample standard deviation, coefficient of variation and count. The sums are taken about the
// first value, so that equal values give a deviation of exactly 0 and a large common offset does
// not swallow the spread; the regression uses the same sums.
#include <cstddef>
#include <vector>

struct SSPCStatistics {
    std::size_t count = 0;
    double mean = 0.0;
    double deviation = 0.0;
    // Deviation / mean, a ratio; 0 when the mean is exactly 0.
    double variation = 0.0;
};

// The sums of a series about an origin: of d and of d squared, d = value - origin.
struct SSPCShiftedSums {
    double origin = 0.0;
    double sum = 0.0;
    double sumOfSquares = 0.0;
    std::size_t count = 0;

    void Add(double value);
};

SSPCStatistics ComputeSPCStatistics(const std::vector<double>& values);
