/*
 * Derives curves from bounds, increments and one extra volume at the start or end. GetPointVolumes
 * lines the volumes up with the bounds, and the cumulative and incremental curves are built on
 * that. Densities come either from each interval alone or from a smoothed derivative of the
 * cumulative curve. The derivative is computed on first use and kept until ForgetCurves, so
 * whoever changes the data must call that.
 */
#include "udr/imported/ImportedPoreDistribution.h"

#include "udr/imported/PoreCurveMath.h"

#include <algorithm>
#include <cmath>

namespace {

// The width of a ratio that is not positive, as a logarithm.
constexpr double kNotPositiveWidth = 1e-9;

double IntervalWidth(double upper, double lower, bool perLog) {
    if (!perLog)
        return upper - lower;
    // Bounds 100 and 10 give a width of 1. A ratio that is zero, negative or NaN has no usable
    // logarithm and gets the tiny fixed width.
    const double ratio = upper / lower;
    return ratio > 0 ? std::log10(ratio) : kNotPositiveWidth;
}

} // namespace

CImportedPoreDistribution::CImportedPoreDistribution(const CNumArray& bounds, const CNumArray& increments,
                                                     double startVolume, double endVolume)
    : CPoreDistribution(bounds, increments), m_startVolume(startVolume), m_endVolume(endVolume) {}

// There is one bound more than there are increments, so the extra volume fills the free place.
// Increments 0.2, 0.3 with start 0.1 give 0.1, 0.2, 0.3 if the start comes first, otherwise 0.2,
// 0.3 and the end volume.
void CImportedPoreDistribution::GetPointVolumes(CNumArray& out) const {
    out.SetCount(m_increments.GetCount() + 1);
    const bool startFirst = IsStartFirst();
    const std::uint32_t offset = startFirst ? 1 : 0;
    std::copy(m_increments.begin(), m_increments.end(), out.begin() + offset);
    if (startFirst)
        out[0] = m_startVolume;
    else
        out[out.GetCount() - 1] = m_endVolume;
}

bool CImportedPoreDistribution::GetCumulative(CNumArray& out, bool forward) const {
    out.Free();
    if (!IsValid())
        return false;
    GetPointVolumes(out);
    return AccumulateValues(out, forward);
}

bool CImportedPoreDistribution::GetCumulativeCurve(CNumArray& x, CNumArray& y, bool forward) const {
    x.Free();
    y.Free();
    if (!GetCumulative(y, forward))
        return false;
    x = m_bounds;
    // A curve needs as many x as y values; on a mismatch both are emptied, so the caller never
    // gets half a curve.
    if (x.GetCount() == y.GetCount())
        return true;
    x.Free();
    y.Free();
    return false;
}

bool CImportedPoreDistribution::GetIncrementalCurve(CNumArray& x, CNumArray& y) const {
    x.Free();
    y.Free();
    if (!IsValid())
        return false;
    x = m_bounds;
    GetPointVolumes(y);
    return true;
}

bool CImportedPoreDistribution::GetDensityPerDiameter(CNumArray& out, bool derivative) const {
    return GetDensity(out, false, derivative);
}

bool CImportedPoreDistribution::GetDensityPerLogDiameter(CNumArray& out, bool derivative) const {
    return GetDensity(out, true, derivative);
}

bool CImportedPoreDistribution::GetDensity(CNumArray& out, bool perLog, bool derivative) const {
    return derivative ? GetDerivativeDensity(out, perLog) : GetIntervalDensity(out, perLog);
}

bool CImportedPoreDistribution::GetIntervalDensity(CNumArray& out, bool perLog) const {
    out.Free();
    if (!IsValid())
        return false;
    out.SetCount(m_increments.GetCount());
    for (std::uint32_t i = 0; i < out.GetCount(); ++i) {
        // Interval i lies between bounds i and i + 1. A lower bound of zero makes the logarithmic
        // width infinite, and the density is then 0.
        const double width = IntervalWidth(m_bounds[i], m_bounds[i + 1], perLog);
        // Equal bounds hold their volume at one size: no density, as the reduction gives for
        // equal diameters.
        out[i] = width != 0 && std::isfinite(width) ? m_increments[i] / width : 0.0;
    }
    return true;
}

bool CImportedPoreDistribution::GetDerivativeDensity(CNumArray& out, bool perLog) const {
    // One slot for each of the two scales. A failed computation is kept as well, so it is not
    // tried again until ForgetCurves.
    SDerivativeCurve& kept = m_derivatives[perLog ? 1 : 0];
    if (!kept.computed) {
        kept.made = ComputeDerivativeDensity(kept.values, perLog);
        kept.computed = true;
    }
    out = kept.values;
    return kept.made;
}

bool CImportedPoreDistribution::ComputeDerivativeDensity(CNumArray& out, bool perLog) const {
    out.Free();
    if (!IsValid())
        return false;
    CNumArray points;
    CNumArray x;
    CNumArray y;
    // The derivative is evaluated at the interval midpoints, from the forward cumulative curve.
    if (!GetIntervalMidpoints(points) || !GetCumulativeCurve(x, y, true))
        return false;
    return SmoothedLogDerivative(x, y, points, out, false, perLog);
}

void CImportedPoreDistribution::ForgetCurves() {
    // Resets the computed flags along with the values, so the next request computes afresh.
    m_derivatives = {};
}
