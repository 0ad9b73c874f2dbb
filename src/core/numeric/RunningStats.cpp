#include "core/numeric/RunningStats.h"

#include <cfloat>
#include <cmath>

void CRunningStats::Reset() {
    m_n = m_sum = m_sum2 = m_sum3 = m_sum4 = 0;
    m_min = DBL_MAX;
    m_max = -DBL_MAX;
}

void CRunningStats::Add(double x) {
    if (x > m_max)
        m_max = x;
    if (x < m_min)
        m_min = x;
    m_n += 1;
    const double x2 = x * x;
    m_sum += x;
    m_sum2 += x2;
    m_sum3 += x2 * x;
    m_sum4 += x2 * x2;
}

double CRunningStats::GetMean() const {
    return m_n == 0 ? 0.0 : m_sum / m_n;
}

double CRunningStats::GetStdDev() const {
    if (m_n == 0)
        return 0.0;
    const double mean = GetMean();
    const double variance = m_sum2 / m_n - mean * mean;
    return variance < 0 ? 0.0 : std::sqrt(variance);
}

double CRunningStats::GetCV() const {
    const double mean = GetMean();
    if (m_n == 0 || !(mean > 0))
        return 0.0;
    return GetStdDev() / mean;
}
