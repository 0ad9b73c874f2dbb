#pragma once
// The least-squares line of a regression pair with its correlation coefficient. The sums are
// taken about the first point, as the control chart's statistics are: all-equal x give Sxx of
// exactly 0 (and so a slope of 0), and a large common offset does not swallow the spread.
#include <cstddef>
#include <vector>

struct SSPCRegressionStatistics {
    std::size_t count = 0;
    double slope = 0.0;
    double intercept = 0.0;
    double correlation = 0.0;
};

// xs and ys of the same length; every figure is 0 for no points, and a zero denominator gives 0.
SSPCRegressionStatistics ComputeSPCRegression(const std::vector<double>& xs, const std::vector<double>& ys);
