#pragma once
// A pore-size distribution: n+1 pore diameters bounding n intervals (in ångströms, largest first
// for imported data) and the specific pore volume of each interval (cm³/g). It gives its
// cumulative curve and densities, and fills a report graph's curve with any of them.
#include "core/numeric/NumArray.h"
#include "core/units/UnitsType.h"

class CRSGraphCurveData;

class CPoreDistribution {
public:
    // Plot kinds of AddToGraphColumns, as the graph item's data types 0 to 3.
    enum EPlotKind {
        PLOT_CUMULATIVE = 0,
        PLOT_INCREMENTAL = 1,
        PLOT_PER_DIAMETER = 2,
        PLOT_PER_LOG_DIAMETER = 3
    };

    CPoreDistribution() = default;
    // Copies the arrays only when they make a valid distribution; otherwise it stays empty.
    CPoreDistribution(const CNumArray& bounds, const CNumArray& increments);
    CPoreDistribution(const CPoreDistribution&) = default;
    CPoreDistribution& operator=(const CPoreDistribution&) = default;
    virtual ~CPoreDistribution() = default;

    // Bounds not empty and one more bound than increments. Every computation checks this first.
    bool IsValid() const;

    // The increments summed from the first interval on (forward) or from the last one back.
    virtual bool GetCumulative(CNumArray& out, bool forward) const;
    virtual bool GetDensityPerDiameter(CNumArray& out, bool derivative) const = 0;
    virtual bool GetDensityPerLogDiameter(CNumArray& out, bool derivative) const = 0;
    // Each cumulative value paired with the lower bound of its interval.
    virtual bool GetCumulativeCurve(CNumArray& x, CNumArray& y, bool forward) const;
    // The volume of each interval at its lower bound.
    virtual bool GetIncrementalCurve(CNumArray& x, CNumArray& y) const;

    // The middle of every interval.
    bool GetIntervalMidpoints(CNumArray& out) const;

    // Replaces the curve's x and y values by the curve of plotKind (EPlotKind), the sizes in the
    // active display unit of sizeFamily, the volumes as they are. Pairs that are not finite are
    // left out. False when the kind gives no curve.
    bool AddToGraphColumns(CRSGraphCurveData& curve, int plotKind, CUnitsType sizeFamily, bool forward,
                           bool derivative) const;

    const CNumArray& GetBounds() const { return m_bounds; }
    const CNumArray& GetIncrements() const { return m_increments; }

protected:
    CNumArray m_bounds;
    CNumArray m_increments;
};
