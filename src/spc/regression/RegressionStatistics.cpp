/*
 * Fits a least-squares line to paired values in one pass: shifted sums of x, y and their product
 * are turned into centred sums, from which slope, intercept and correlation follow.
 */
#include "spc/regression/RegressionStatistics.h"

#include "spc/report/SPCStatistics.h"

#include <algorithm>
#include <cmath>

SSPCRegressionStatistics ComputeSPCRegression(const std::vector<double>& xs, const std::vector<double>& ys) {
    SSPCRegressionStatistics result;
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n == 0)
        return result;
    SSPCShiftedSums x;
    SSPCShiftedSums y;
    double crossSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Both Adds come before the cross product, which reads the origins that the first point
        // sets.
        x.Add(xs[i]);
        y.Add(ys[i]);
        crossSum += (xs[i] - x.origin) * (ys[i] - y.origin);
    }
    const auto k = static_cast<double>(n);
    const double shiftedMeanX = x.sum / k;
    const double shiftedMeanY = y.sum / k;
    // Deviations, covariance and correlation do not depend on the origin; the means and the
    // intercept are shifted back.
    const double sxx = x.sumOfSquares - k * shiftedMeanX * shiftedMeanX;
    const double syy = y.sumOfSquares - k * shiftedMeanY * shiftedMeanY;
    const double sxy = crossSum - k * shiftedMeanX * shiftedMeanY;
    result.count = n;
    // Points (10, 1) and (12, 5) give sxx 2, syy 8 and sxy 4: slope 2, intercept 3 - 2 * 11 = -19,
    // correlation 1.
    result.slope = sxx == 0.0 ? 0.0 : sxy / sxx;
    const double meanX = x.origin + shiftedMeanX;
    const double meanY = y.origin + shiftedMeanY;
    result.intercept = meanY - result.slope * meanX;
    // Rounding can leave a tiny negative sum, whose root would be NaN.
    const double sigmaX = sxx > 0.0 ? std::sqrt(sxx / k) : 0.0;
    const double sigmaY = syy > 0.0 ? std::sqrt(syy / k) : 0.0;
    const double covariance = sxy / k;
    const double product = sigmaX * sigmaY;
    result.correlation = product == 0.0 ? 0.0 : covariance / product;
    return result;
}
