/*
 * Fits the curve as a straight line in logarithms and turns that line back with exp, so Fit has to
 * run before Evaluate gives a meaningful value.
 */
#include "hgreports/models/fractal/PowerLawFit.h"

#include <algorithm>
#include <cmath>

void CPowerLawFit::Fit(const std::vector<double>& x, const std::vector<double>& y, double x0) {
    m_line = CLinearFit(0);
    m_spread = false;
    bool first = true;
    double firstX = 0;
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - x0;
        // The negated comparisons leave out NaN as well; with x0 = 10, x = 10 is skipped and x =
        // 12 enters as ln 2.
        if (!(dx > 0) || !(y[i] > 0))
            continue;
        if (first) {
            firstX = x[i];
            first = false;
        } else if (x[i] != firstX) {
            m_spread = true;
        }
        m_line.Add(std::log(dx), std::log(y[i]));
    }
    m_x0 = x0;
}

double CPowerLawFit::Evaluate(double x) const {
    if (x <= m_x0)
        return 0.0;
    return std::exp(m_line.GetIntercept() + m_line.GetSlope() * std::log(x - m_x0));
}
