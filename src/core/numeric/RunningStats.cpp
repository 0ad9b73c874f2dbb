/*
 * Add() folds each finite value into running totals without storing it, and the getters derive
 * results on demand, checking first for non-finite input, whose effect lasts until Reset().
 */
#include "core/numeric/RunningStats.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

void CRunningStats::Reset() {
    m_n = m_mean = m_squares = m_nonFinite = 0;
    // Reversed extremes make the first finite value both minimum and maximum.
    m_min = DBL_MAX;
    m_max = -DBL_MAX;
}

void CRunningStats::Add(double x) {
    if (!std::isfinite(x)) {
        m_nonFinite += 1;
        return;
    }
    if (x > m_max)
        m_max = x;
    if (x < m_min)
        m_min = x;
    m_n += 1;
    const double delta = x - m_mean;
    m_mean += delta / m_n;
    // Multiplies the deviations before and after the mean moved: adding 2 then 4 gives mean 3 and
    // squares 2 * 1 = 2.
    m_squares += delta * (x - m_mean);
}

double CRunningStats::GetMean() const {
    if (HasNonFinite())
        return kNotANumber;
    return m_n == 0 ? 0.0 : m_mean;
}

double CRunningStats::GetStdDev() const {
    if (HasNonFinite())
        return kNotANumber;
    if (m_n == 0 || !(m_squares > 0))
        return 0.0;
    return std::sqrt(m_squares / m_n);
}

double CRunningStats::GetCV() const {
    if (HasNonFinite())
        return kNotANumber;
    const double mean = GetMean();
    if (m_n == 0 || !(mean > 0))
        return 0.0;
    return GetStdDev() / mean;
}

double CRunningStats::GetMin() const {
    return HasNonFinite() ? kNotANumber : m_min;
}

double CRunningStats::GetMax() const {
    return HasNonFinite() ? kNotANumber : m_max;
}
