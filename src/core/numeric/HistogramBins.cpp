#include "core/numeric/HistogramBins.h"

#include <cmath>
#include <utility>

void CHistogramBins::Setup(int n, double low, double high, int scale) {
    if (low > high)
        std::swap(low, high);
    m_scale = scale;
    m_low = low;
    m_high = high;
    m_overflow = 0;
    m_underflow = 0;
    m_tLow = IsLogarithmic() && low > 0 ? std::log(low) : low;
    m_tHigh = IsLogarithmic() && high > 0 ? std::log(high) : high;
    const bool hasWidth = low != high && std::isfinite(m_tLow) && std::isfinite(m_tHigh);
    const bool hasLogarithm = !IsLogarithmic() || low > 0;
    if (n <= 0 || !hasWidth || !hasLogarithm) {
        m_bins.Free();
        return;
    }
    // SetCount keeps the storage when it is large enough, so the kept values are cleared here.
    m_bins.SetCount(static_cast<std::uint32_t>(n));
    for (double& count : m_bins)
        count = 0;
}

double& CHistogramBins::FindBin(double x) {
    if (x < m_low)
        return m_underflow;
    if (!(x < m_high))
        return m_overflow;
    const std::uint32_t n = m_bins.GetCount();
    if (n == 0)
        return m_overflow;
    const double t = IsLogarithmic() ? std::log(x) : x;
    const double position = n * (t - m_tLow) / (m_tHigh - m_tLow);
    // Only a finite position inside the range becomes an index; rounding of the logarithm just
    // above the lower bound belongs to the first bin.
    if (!(position < n))
        return m_overflow;
    if (!(position >= 0))
        return m_bins[0];
    const auto bin = static_cast<std::uint32_t>(position);
    return bin < n ? m_bins[bin] : m_overflow;
}

void CHistogramBins::GetBinCenters(CNumArray& out) const {
    const std::uint32_t n = m_bins.GetCount();
    out.SetCount(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double centre = m_tLow + (m_tHigh - m_tLow) * (i + 0.5) / n;
        out[i] = IsLogarithmic() ? std::exp(centre) : centre;
    }
}
