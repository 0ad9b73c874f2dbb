/*
 * Fits a straight line to points given one at a time, without storing them. Add updates the means,
 * centred sums and raw sums together; the getters only divide these, so they can be asked after
 * any point and more points may follow.
 */
#include "core/numeric/LinearFit.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

CLinearFit::CLinearFit(int mode) : m_mode(mode >= 2 ? 0 : mode) {}

void CLinearFit::Add(double x, double y) {
    // A NaN or infinity would stay in the running means for good, so the point is turned away
    // before any sum changes.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        m_nonFinite += 1;
        return;
    }
    m_count += 1;
    m_n += 1;
    // Both deviations are taken before the means move. For (1, 2) then (3, 6) the second point has
    // dx = 2 and dy = 4, the means become 2 and 4, m_sxx gains 2 * 1 and m_sxy 2 * 2, so the slope
    // is 2.
    const double dx = x - m_meanX;
    const double dy = y - m_meanY;
    m_meanX += dx / m_n;
    m_meanY += dy / m_n;
    // Old deviation times new deviation: the exact update of the centred sums.
    m_sxx += dx * (x - m_meanX);
    m_syy += dy * (y - m_meanY);
    m_sxy += dx * (y - m_meanY);
    m_sumX2 += x * x;
    m_sumXY += x * y;
}

double CLinearFit::GetSlope() const {
    if (HasNonFinite())
        return kNotANumber;
    if (m_mode == 0)
        return m_sxx == 0 ? 0.0 : m_sxy / m_sxx;
    if (m_mode == 1)
        return m_sumX2 == 0 ? 0.0 : m_sumXY / m_sumX2;
    return 0.0;
}

double CLinearFit::GetIntercept() const {
    if (HasNonFinite())
        return kNotANumber;
    if (m_mode != 0 || m_sxx == 0)
        return 0.0;
    return m_meanY - m_sxy / m_sxx * m_meanX;
}

double CLinearFit::GetXIntercept() const {
    if (HasNonFinite())
        return kNotANumber;
    if (m_mode != 0 || m_syy == 0)
        return 0.0;
    return m_meanX - m_sxy / m_syy * m_meanY;
}

double CLinearFit::GetCovariance() const {
    if (HasNonFinite())
        return kNotANumber;
    return m_n == 0 ? 0.0 : m_sxy / m_n;
}

double CLinearFit::GetCorrelation() const {
    if (HasNonFinite())
        return kNotANumber;
    const double product = m_sxx * m_syy;
    // The negated test also answers 0 for a NaN product.
    if (m_n == 0 || !(product > 0))
        return 0.0;
    return m_sxy / std::sqrt(product);
}

bool CLinearFit::CanFormSlope() const {
    if (m_mode == 0)
        return m_sxx > 0;
    return m_mode == 1 && m_sumX2 > 0;
}

bool CLinearFit::CanFormXIntercept() const {
    return m_mode == 0 && m_syy > 0;
}

bool CLinearFit::CanFormCorrelation() const {
    return m_n > 0 && m_sxx * m_syy > 0;
}
