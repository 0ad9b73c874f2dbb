#include "core/numeric/LinearFit.h"

#include <cmath>

CLinearFit::CLinearFit(int mode) : m_mode(mode >= 2 ? 0 : mode) {}

void CLinearFit::Add(double x, double y) {
    if (m_count == 0) {
        m_firstX = x;
        m_firstY = y;
    } else {
        m_xVaries = m_xVaries || x != m_firstX;
        m_yVaries = m_yVaries || y != m_firstY;
    }
    m_count += 1;
    m_n += 1;
    m_sumX += x;
    m_sumX2 += x * x;
    m_sumY += y;
    m_sumY2 += y * y;
    m_sumXY += x * y;
}

double CLinearFit::XDivisor() const {
    return m_xVaries ? m_n * m_sumX2 - m_sumX * m_sumX : 0.0;
}

double CLinearFit::YDivisor() const {
    return m_yVaries ? m_n * m_sumY2 - m_sumY * m_sumY : 0.0;
}

double CLinearFit::GetSlope() const {
    if (m_mode == 0) {
        const double d = XDivisor();
        return d == 0 ? 0.0 : (m_n * m_sumXY - m_sumX * m_sumY) / d;
    }
    if (m_mode == 1)
        return m_sumX2 == 0 ? 0.0 : m_sumXY / m_sumX2;
    return 0.0;
}

double CLinearFit::GetIntercept() const {
    if (m_mode != 0)
        return 0.0;
    const double d = XDivisor();
    return d == 0 ? 0.0 : (m_sumY * m_sumX2 - m_sumXY * m_sumX) / d;
}

double CLinearFit::GetXIntercept() const {
    if (m_mode != 0)
        return 0.0;
    const double e = YDivisor();
    return e == 0 ? 0.0 : (m_sumX * m_sumY2 - m_sumXY * m_sumY) / e;
}

double CLinearFit::GetCovariance() const {
    if (m_n == 0)
        return 0.0;
    return m_sumXY / m_n - (m_sumY / m_n) * (m_sumX / m_n);
}

double CLinearFit::GetCorrelation() const {
    if (m_n == 0)
        return 0.0;
    double vx = m_sumX2 / m_n - (m_sumX / m_n) * (m_sumX / m_n);
    double vy = m_sumY2 / m_n - (m_sumY / m_n) * (m_sumY / m_n);
    if (vx < 0 || !m_xVaries)
        vx = 0;
    if (vy < 0 || !m_yVaries)
        vy = 0;
    const double product = vx * vy;
    if (!(product > 0))
        return 0.0;
    return GetCovariance() / std::sqrt(product);
}
