/*
 * Splits the points by the fit range and the calculation range, hands those inside to the caller's
 * quadratic record, and derives the residual and the fitted volumes from its answer. Reset
 * restores settings and results, while Fit discards only the results, so a changed range shows in
 * them after the next Fit.
 */
#include "reduction/model/MaterialCompressibilityFit.h"

#include <algorithm>
#include <cmath>

CMaterialCompressibilityFit::CMaterialCompressibilityFit() {
    Reset();
}

void CMaterialCompressibilityFit::Reset() {
    m_showGraph = 1;
    m_showTable = 0;
    const TFormatter<double>& formatter = DT2Pressure::Formatter();
    m_fitMinimum.SetValue(formatter.GetMinimum());
    m_fitMaximum.SetValue(formatter.GetMaximum());
    m_pressureRange = {formatter.GetMinimum(), formatter.GetMaximum()};
    ClearResults();
}

void CMaterialCompressibilityFit::SetFitRange(double minimum, double maximum) {
    m_fitMinimum.SetValue(minimum);
    m_fitMaximum.SetValue(maximum);
}

void CMaterialCompressibilityFit::ClearResults() {
    m_residual = 0.0;
    m_linear = 0.0;
    m_quadratic = 0.0;
    m_pressuresIn.clear();
    m_pressuresOut.clear();
    m_volumesIn.clear();
    m_volumesOut.clear();
    m_fitted.clear();
}

bool CMaterialCompressibilityFit::Fit(WORD dataStatus, std::span<const double> pressures,
                                      std::span<const double> volumes, CQuadraticFit& fit) {
    // Cleared before the status check, so refused data leave no results of an earlier fit behind.
    ClearResults();
    const WORD state = dataStatus & 0x0F;
    if (state != 4 && state != 5)
        return false;
    // The calculation range may have been set high end first; the fit range is used as it stands.
    const double lo = std::min(m_pressureRange.first, m_pressureRange.second);
    const double hi = std::max(m_pressureRange.first, m_pressureRange.second);
    const double fitMin = m_fitMinimum.GetValue();
    const double fitMax = m_fitMaximum.GetValue();
    const std::size_t count = std::min(pressures.size(), volumes.size());
    for (std::size_t j = 0; j < count; ++j) {
        const double p = pressures[j];
        const double v = volumes[j];
        if (p >= fitMin && p >= lo && p <= fitMax && p <= hi) {
            m_pressuresIn.push_back(p);
            m_volumesIn.push_back(v);
        } else {
            m_pressuresOut.push_back(p);
            m_volumesOut.push_back(v);
        }
    }
    fit.Solve(m_pressuresIn, m_volumesIn);
    if (!fit.IsFitted()) {
        // One zero per point in range keeps this list as long as the pressures it belongs to.
        m_fitted.assign(m_pressuresIn.size(), 0.0);
        return false;
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < m_pressuresIn.size(); ++i) {
        const double fitted = fit.Evaluate(m_pressuresIn[i]);
        m_fitted.push_back(fitted);
        const double difference = fitted - m_volumesIn[i];
        sum += difference * difference;
    }
    // Root mean square in volume units: eight points each off by 0.01 give 0.01. A fitted record
    // had at least seven points, so the divisor is not 0.
    m_residual = std::sqrt(sum / static_cast<double>(m_pressuresIn.size()));
    m_linear = fit.c1;
    m_quadratic = fit.c2;
    return true;
}
