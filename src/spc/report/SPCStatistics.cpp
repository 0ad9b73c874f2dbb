/*
 * Reduces a series to its statistics in one pass over offsets from the first value.
 */
#include "spc/report/SPCStatistics.h"

#include <cmath>

void SSPCShiftedSums::Add(double value) {
    if (count == 0)
        origin = value;
    const double d = value - origin;
    sum += d;
    sumOfSquares += d * d;
    ++count;
}

SSPCStatistics ComputeSPCStatistics(const std::vector<double>& values) {
    SSPCStatistics result;
    SSPCShiftedSums sums;
    for (double value : values)
        sums.Add(value);
    result.count = sums.count;
    if (sums.count == 0)
        return result;
    const auto k = static_cast<double>(sums.count);
    const double shiftedMean = sums.sum / k;
    result.mean = sums.origin + shiftedMean;
    if (sums.count >= 2) {
        // For 10, 12, 14 the sums are 6 and 20: (20 - 3 * 2 * 2) / 2 = 4, deviation 2. Rounding
        // can leave a tiny negative variance, which becomes 0 instead of NaN.
        const double variance = (sums.sumOfSquares - k * shiftedMean * shiftedMean) / (k - 1.0);
        result.deviation = variance > 0.0 ? std::sqrt(variance) : 0.0;
    }
    result.variation = result.mean == 0.0 ? 0.0 : result.deviation / result.mean;
    return result;
}
