/*
 * Derives the curves of a pore-size distribution from its bounds and increments and hands one of
 * them to a report graph. Each curve method empties its outputs first and gives false when there
 * is nothing to draw. AddToGraphColumns picks the method by plot kind, through virtual calls where
 * a subclass may supply other points, then converts the sizes and appends the pairs.
 */
#include "udr/imported/PoreDistribution.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitExpression.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "udr/imported/PoreCurveMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

CPoreDistribution::CPoreDistribution(const CNumArray& bounds, const CNumArray& increments) {
    if (bounds.IsEmpty() || bounds.GetCount() != increments.GetCount() + 1)
        return;
    m_bounds = bounds;
    m_increments = increments;
}

bool CPoreDistribution::IsValid() const {
    // A single bound without increments passes too, so methods that need an interval check for
    // that themselves.
    return !m_bounds.IsEmpty() && m_bounds.GetCount() == m_increments.GetCount() + 1;
}

bool CPoreDistribution::GetCumulative(CNumArray& out, bool forward) const {
    out.Free();
    if (!IsValid())
        return false;
    out = m_increments;
    // With no increments the sum itself gives false.
    return AccumulateValues(out, forward);
}

bool CPoreDistribution::GetCumulativeCurve(CNumArray& x, CNumArray& y, bool forward) const {
    x.Free();
    y.Free();
    if (!GetCumulative(y, forward))
        return false;
    // The x array is sized from y, but one bound per interval is copied. A subclass whose
    // GetCumulative returns another number of values must override this method as well.
    x.SetCount(y.GetCount());
    // Skipping the first bound pairs each sum with the far end of its interval: bounds 100, 50, 20
    // give x values 50 and 20.
    std::copy(m_bounds.begin() + 1, m_bounds.end(), x.begin());
    return true;
}

bool CPoreDistribution::GetIncrementalCurve(CNumArray& x, CNumArray& y) const {
    x.Free();
    y.Free();
    if (!IsValid() || m_increments.IsEmpty())
        return false;
    y = m_increments;
    x.SetCount(y.GetCount());
    std::copy(m_bounds.begin() + 1, m_bounds.end(), x.begin());
    return true;
}

bool CPoreDistribution::GetIntervalMidpoints(CNumArray& out) const {
    out.Free();
    if (!IsValid())
        return false;
    out.SetCount(m_increments.GetCount());
    for (std::uint32_t i = 0; i < out.GetCount(); ++i)
        out[i] = (m_bounds[i] + m_bounds[i + 1]) * 0.5;
    return true;
}

bool CPoreDistribution::AddToGraphColumns(CRSGraphCurveData& curve, int plotKind, CUnitsType sizeFamily,
                                          bool forward, bool derivative) const {
    CDataSetColumn* xColumn = curve.GetColumn(CURVE_SLOT_X);
    CDataSetColumn* yColumn = curve.GetColumn(CURVE_SLOT_Y);
    // Both columns are emptied before anything can fail, so a false result leaves no old curve
    // behind, even if only one column exists.
    if (xColumn)
        xColumn->Clear();
    if (yColumn)
        yColumn->Clear();
    if (!xColumn || !yColumn)
        return false;
    CNumArray x;
    CNumArray y;
    bool made = false;
    switch (plotKind) {
    case PLOT_CUMULATIVE:
        made = GetCumulativeCurve(x, y, forward);
        break;
    case PLOT_INCREMENTAL:
        made = GetIncrementalCurve(x, y);
        break;
    case PLOT_PER_DIAMETER:
        made = GetIntervalMidpoints(x) && GetDensityPerDiameter(y, derivative);
        break;
    case PLOT_PER_LOG_DIAMETER:
        made = GetIntervalMidpoints(x) && GetDensityPerLogDiameter(y, derivative);
        break;
    // An unknown kind leaves made false and the columns empty.
    default:
        break;
    }
    if (!made)
        return false;
    // Sizes convert as display = base * scale + offset; taken once, not asked for every point.
    const UnitExpression unit(sizeFamily);
    const CBaseUnits& units = CBaseUnits::Instance();
    // Two conversions determine the straight line: the display value of 0 is the offset, and the
    // step from 0 to 1 is the scale.
    const double offset = units.ToDisplay(0.0, unit);
    const double scale = units.ToDisplay(1.0, unit) - offset;
    // The shorter array sets the count, so every size has its value.
    const std::uint32_t count = std::min(x.GetCount(), y.GetCount());
    std::vector<double> sizes;
    std::vector<double> values;
    sizes.reserve(count);
    values.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const double size = x[i] * scale + offset;
        // A graph cannot scale to a value that is not a number.
        if (!std::isfinite(size) || !std::isfinite(y[i]))
            continue;
        sizes.push_back(size);
        values.push_back(y[i]);
    }
    xColumn->AppendNumbers(sizes.data(), static_cast<int>(sizes.size()));
    yColumn->AppendNumbers(values.data(), static_cast<int>(values.size()));
    return true;
}
