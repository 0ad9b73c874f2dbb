// The columns and summary values derived from the corrected point table: Washburn diameters,
// increments, pore areas, the two distributions (plain or smoothed), percentages, densities,
// pore numbers, porosity at each pressure, the particle columns and the medians.
#include "core/numeric/InterpTable.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/numeric/SplineCurve.h"
#include "sample/material/T2MaterialProp.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

// Odd sets are extrusion and even sets intrusion, each with its own Washburn constant.
double CT2PreparedData::WashburnOf(WORD set) const {
    return set % 2 == 1 ? m_washburnExtrusion : m_washburnIntrusion;
}

// Column 1 of the last row of set 0, as the rows hold it.
double CT2PreparedData::TotalVolumeX() const {
    // Without this check n - 1 would wrap to row 65535 for an empty set.
    const WORD n = GetPointCount(0);
    if (n == 0)
        return 0;
    return GetValue(0, static_cast<WORD>(n - 1), COL_CUMULATIVE_VOLUME).GetValue();
}

// Fills the diameter, increment, area, density and pore number columns of one set. The other
// column calculations read the diameters and increments written here, so this has to run before
// them. Rows are numbered across all sets, and a row looks back at the one before it even when
// that belongs to the preceding set, so sets are to be processed in ascending order.
void CT2PreparedData::ComputeDiameters(WORD set, bool firstTime) {
    if (set >= m_dataSetCount)
        return;
    const double k = WashburnOf(set);
    const double m = m_sampleMass;
    const double bulk = GetBulkVolume();
    const bool densities = m_assemblyMass != 0 && m_assemblyMass != 1 && bulk > 0;
    std::vector<double> w;
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
        const double p = Col(g, COL_PRESSURE);
        const double d = p != 0 ? k / p : 0.0;
        SetCol(g, COL_PORE_DIAMETER, d);
        // Only the very first row of the table has no predecessor; it takes its own diameter as
        // the mean, and its volume increment is 0.
        const double dm = g == 0 ? d : (d + Col(g - 1, COL_PORE_DIAMETER)) * 0.5;
        SetCol(g, COL_MEAN_DIAMETER, dm);
        const double dv = g == 0 ? 0.0 : Col(g, COL_CUMULATIVE_VOLUME) - Col(g - 1, COL_CUMULATIVE_VOLUME);
        SetCol(g, COL_INCREMENTAL_VOLUME, dv);
        // The first pass builds the areas from the volume increments and sums them up. A later
        // pass takes the cumulative areas as they stand and only derives the increments from them,
        // so changes made to the cumulative column in between survive.
        if (firstTime) {
            // Wall area of cylindrical pores, four times volume over diameter in the columns'
            // units: an increment of 0.01 at a mean diameter of 100 adds 4.
            const double ds = dm != 0 ? dv * 40000.0 / dm : 0.0;
            SetCol(g, COL_INCREMENTAL_AREA, ds);
            SetCol(g, COL_CUMULATIVE_AREA, g == 0 ? ds : ds + Col(g - 1, COL_CUMULATIVE_AREA));
        } else {
            SetCol(g, COL_INCREMENTAL_AREA,
                   g == 0 ? 0.0 : Col(g, COL_CUMULATIVE_AREA) - Col(g - 1, COL_CUMULATIVE_AREA));
        }
        // The number of pores of equal length goes with volume over diameter squared. A value is
        // stored for rows without a diameter too, which keeps w in step with the rows for the
        // second loop.
        w.push_back(dm != 0 ? dv / (dm * dm) : 0.0);
        SetCol(g, COL_DENSITY_AT_PRESSURE, 0);
        if (densities) {
            // Bulk volume less the mercury already intruded: bulk 2, mass 2 and a volume of 0.5
            // per unit mass leave 1, a density of 2. A remainder within 1e-6 of zero leaves the
            // density at 0 instead of dividing by it.
            const double q = bulk - Col(g, COL_CUMULATIVE_VOLUME) * (m != 0 ? m : 1.0);
            if (std::fabs(q) > 1e-6)
                SetCol(g, COL_DENSITY_AT_PRESSURE, m / q);
        }
    }
    double sum = 0;
    for (const double value : w)
        sum += value;
    // An extrusion set has falling volumes and thus a negative sum, so its percentages count down
    // from 100: weights -1 and -3 give steps of -25 and -75 and cumulative values of 75 and 0.
    // Intrusion weights 1 and 3 count up to 25 and 100.
    double h = (w.empty() || sum <= 0) ? 100.0 : 0.0;
    // Weights that cancel out, or a sum that is NaN, leave both number percent columns as they
    // were.
    if (!(std::fabs(sum) > 1e-18))
        return;
    std::size_t i = 0;
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g, ++i) {
        const double v = std::fabs(w[i]) * 100.0 / sum;
        h += v;
        SetCol(g, COL_INCREMENTAL_NUMBER_PERCENT, v);
        // Increments of mixed sign can carry the running sum past either end, so the stored value
        // is held within 0 to 100 while h itself runs on.
        double cumulative = h >= 100 ? 100.0 : h;
        if (!(cumulative > 0))
            cumulative = 0;
        SetCol(g, COL_CUMULATIVE_NUMBER_PERCENT, cumulative);
    }
}

void CT2PreparedData::ComputePercentOfTotal(WORD set) {
    if (set >= m_dataSetCount || GetPointCount(0) == 0)
        return;
    // The final intruded volume of set 0 is the 100 percent of every set, extrusion included: with
    // a total of 0.5, a row at 0.2 shows 40.
    const double x = TotalVolumeX();
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
        SetCol(g, COL_CUMULATIVE_PERCENT, x == 0 ? 0.0 : Col(g, COL_CUMULATIVE_VOLUME) * 100.0 / x);
        SetCol(g, COL_INCREMENTAL_PERCENT, x == 0 ? 0.0 : Col(g, COL_INCREMENTAL_VOLUME) * 100.0 / x);
    }
}

namespace {
void ClearDistributionColumns(CPorosityInfo& row) {
    row.Set(COL_DIFFERENTIAL_VOLUME, 0);
    row.Set(COL_LOG_DIFFERENTIAL_VOLUME, 0);
    row.Set(COL_DIFFERENTIAL_PERCENT, 0);
    row.Set(COL_DIFFERENTIAL_AREA, 0);
}
} // namespace

// Plain point-to-point distributions: each row's increment over its step in diameter, or in the
// logarithm of the diameter. Needs the columns ComputeDiameters writes.
void CT2PreparedData::ComputeDistributions(WORD set) {
    if (set >= m_dataSetCount || GetPointCount(0) == 0)
        return;
    const double x = TotalVolumeX();
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
        if (g == 0) {
            ClearDistributionColumns(m_rows[g]);
            continue;
        }
        const double d = Col(g, COL_PORE_DIAMETER);
        const double before = Col(g - 1, COL_PORE_DIAMETER);
        const double dd = d - before;
        // A diameter of 0 has no logarithm; the step of 0 then makes the log differential 0 below.
        const double dl = (d > 0 && before > 0) ? std::log10(d) - std::log10(before) : 0.0;
        const double dv = Col(g, COL_INCREMENTAL_VOLUME);
        const double ds = Col(g, COL_INCREMENTAL_AREA);
        // A volume change this small counts as none, and the area distribution is cleared along
        // with the volume ones.
        if (-1e-4 < dv && dv < 1e-4) {
            ClearDistributionColumns(m_rows[g]);
            continue;
        }
        // Diameter falls while volume rises, and the other way round on extrusion, so the minus
        // sign makes the usual result positive: 0.02 taken up between diameters 10 and 8 gives
        // 0.01. Steps under 1e-9 would blow the quotient up and give 0.
        const double differential = std::fabs(dd) >= 1e-9 ? -dv / dd : 0.0;
        SetCol(g, COL_DIFFERENTIAL_VOLUME, differential);
        SetCol(g, COL_LOG_DIFFERENTIAL_VOLUME, std::fabs(dl) >= 1e-9 ? -dv / dl : 0.0);
        SetCol(g, COL_DIFFERENTIAL_AREA, std::fabs(dd) >= 1e-9 ? -ds / dd : 0.0);
        // Column 6 as the row holds it.
        SetCol(g, COL_DIFFERENTIAL_PERCENT, x > 0 ? Col(g, COL_DIFFERENTIAL_VOLUME) * 100.0 / x : 0.0);
    }
}

namespace {

// The smoothing derivative of samples y at k: sum over m = 1..4 of m (y(k-m) - y(k+m)) / 60, the
// samples reflected through the end points outside the range.
double SmoothedDerivative(const std::vector<double>& y, int k) {
    // The result is the negated slope per sample: for y = 0, 1, 2, ... the sum is -2 (1 + 4 + 9 +
    // 16) = -60, giving -1. Callers rely on that sign. Reflecting through the end point continues
    // a straight line unchanged, so its slope holds up to the ends. At k = 0 the reflection reads
    // y[4], so at least five samples are required.
    const int last = static_cast<int>(y.size()) - 1;
    const auto at = [&](int i) {
        if (i < 0)
            return 2 * y[0] - y[static_cast<std::size_t>(-i)];
        if (i > last)
            return 2 * y[static_cast<std::size_t>(last)] - y[static_cast<std::size_t>(2 * last - i)];
        return y[static_cast<std::size_t>(i)];
    };
    double sum = 0;
    for (int m = 1; m <= 4; ++m)
        sum += m * (at(k - m) - at(k + m));
    return sum / 60.0;
}

} // namespace

// Smoothed counterpart of ComputeDistributions: splines of cumulative volume and area over log
// diameter are sampled on an even grid, differentiated there, and the derivatives are splined
// again to be read at the rows' own diameters. It works from the cumulative columns, not from the
// increments.
void CT2PreparedData::ComputeSmoothedDistributions(WORD set) {
    if (set >= m_dataSetCount)
        return;
    const WORD first = SetBegin(set);
    const WORD end = SetEnd(set);
    // The row before the set is taken in as a starting point, so that the curve joins on to the
    // preceding set.
    const WORD a = first > 0 ? static_cast<WORD>(first - 1) : 0;
    const int n = end - a;
    // A single point or equal end diameters span no grid, so the columns are cleared.
    if (n <= 1 || Col(end - 1, COL_PORE_DIAMETER) == Col(first, COL_PORE_DIAMETER)) {
        for (WORD g = first; g < end; ++g)
            ClearDistributionColumns(m_rows[g]);
        return;
    }
    const double total = TotalVolumeX();
    std::vector<double> xs;
    std::vector<CMMPoint> volumePoints;
    std::vector<CMMPoint> areaPoints;
    for (WORD g = a; g < end; ++g) {
        const double d = Col(g, COL_PORE_DIAMETER);
        // The rounded logarithm is kept in xs and used again for the final reading, so curves are
        // built and read at identical positions.
        const double x = d > 0 ? static_cast<double>(static_cast<float>(std::log10(d))) : 1e-9;
        xs.push_back(x);
        volumePoints.emplace_back(x, Col(g, COL_CUMULATIVE_VOLUME));
        areaPoints.emplace_back(x, Col(g, COL_CUMULATIVE_AREA));
    }
    // Even sets run from large to small diameters; 1 tells the curve that its x values descend.
    const DWORD direction = set % 2 == 0 ? 1 : 0;
    const auto build = [&](const std::vector<CMMPoint>& points) {
        CSplineCurve curve;
        curve.Build(points, static_cast<WORD>(points.size()), direction, 0, false, false, kSegments);
        return curve;
    };
    CSplineCurve curveV = build(volumePoints);
    CSplineCurve curveS = build(areaPoints);

    // Negative for a descending set, which cancels the negated sign of SmoothedDerivative below.
    const double u = (xs.back() - xs.front()) / (kSmoothSamples - 1);
    std::vector<double> grid(kSmoothSamples);
    std::vector<double> v(kSmoothSamples);
    std::vector<double> s(kSmoothSamples);
    for (int j = 0; j < kSmoothSamples; ++j) {
        grid[static_cast<std::size_t>(j)] = xs.front() + j * u;
        v[static_cast<std::size_t>(j)] = curveV.Evaluate(grid[static_cast<std::size_t>(j)]);
        s[static_cast<std::size_t>(j)] = curveS.Evaluate(grid[static_cast<std::size_t>(j)]);
    }
    std::vector<CMMPoint> logPoints;
    std::vector<CMMPoint> volumeDiffPoints;
    std::vector<CMMPoint> areaDiffPoints;
    for (int j = 0; j < kSmoothSamples; ++j) {
        const double xj = grid[static_cast<std::size_t>(j)];
        const double dv = SmoothedDerivative(v, j);
        const double ds = SmoothedDerivative(s, j);
        // Diameter step between this grid point and the one before it. With u = -0.01 at xj = 2 it
        // is 100 - 102.33 = -2.33; a volume rising by 0.002 per sample gives dv = -0.002, hence a
        // log differential of 0.2 and a differential of about 0.00086.
        const double dd = std::pow(10.0, xj) - std::pow(10.0, xj - u);
        const bool flat = std::fabs(dd) < 1e-9;
        logPoints.emplace_back(xj, dv / u);
        volumeDiffPoints.emplace_back(xj, flat ? 0.0 : dv / dd);
        areaDiffPoints.emplace_back(xj, flat ? 0.0 : ds / dd);
    }
    CSplineCurve curveL = build(logPoints);
    CSplineCurve curveDv = build(volumeDiffPoints);
    CSplineCurve curveDs = build(areaDiffPoints);
    for (WORD g = first; g < end; ++g) {
        // xs starts at row a, so for later sets index 0 is the preceding set's last row.
        const double x = xs[static_cast<std::size_t>(g - a)];
        SetCol(g, COL_LOG_DIFFERENTIAL_VOLUME, curveL.Evaluate(x));
        SetCol(g, COL_DIFFERENTIAL_VOLUME, curveDv.Evaluate(x));
        SetCol(g, COL_DIFFERENTIAL_AREA, curveDs.Evaluate(x));
        SetCol(g, COL_DIFFERENTIAL_PERCENT,
               total > 0 ? Col(g, COL_DIFFERENTIAL_VOLUME) * 100.0 / total : 0.0);
    }
}

// Totals come from the last row of set 0, so the cumulative volumes and areas must be final by
// now. ComputePorosityAtPressure uses the total volume set here.
void CT2PreparedData::ComputeSummary() {
    const WORD n = GetPointCount(0);
    m_finalPressure = m_totalIntrusionVolume = m_totalPoreArea = 0;
    if (n == 0)
        return;
    const WORD lastRow = static_cast<WORD>(SetBegin(0) + n - 1);
    m_finalPressure = Col(lastRow, COL_PRESSURE);
    m_totalIntrusionVolume = Col(lastRow, COL_CUMULATIVE_VOLUME);
    m_totalPoreArea = Col(lastRow, COL_CUMULATIVE_AREA);

    std::vector<CMMPoint> volumePoints;
    std::vector<CMMPoint> areaPoints;
    for (WORD g = SetBegin(0); g <= lastRow; ++g) {
        volumePoints.emplace_back(Col(g, COL_CUMULATIVE_VOLUME), Col(g, COL_PRESSURE));
        areaPoints.emplace_back(Col(g, COL_CUMULATIVE_AREA), Col(g, COL_PRESSURE));
    }
    CSplineCurve curvePV;
    curvePV.Build(volumePoints, n, 0, 1, false, false, kSegments);
    m_halfIntrusionVolume = m_totalIntrusionVolume * 0.5;
    double lo = Col(SetBegin(0), COL_PRESSURE);
    double hi = Col(lastRow, COL_PRESSURE);
    // Bisection for the pressure at which half of the volume is intruded, on the premise that
    // volume rises with pressure. It stops once the bracket is about 2e-6 of the pressure wide,
    // roughly 0.0002 at 100. With a single row both ends coincide and that row's pressure is the
    // median.
    while (std::fabs(lo - hi) > std::fabs(lo + hi) * 1e-6) {
        const double mid = (lo + hi) / 2;
        if (curvePV.Evaluate(mid) < m_halfIntrusionVolume)
            lo = mid;
        else
            hi = mid;
    }
    m_medianPressureByVolume = (lo + hi) / 2;
    m_medianDiameterByVolume =
        m_medianPressureByVolume != 0 ? m_washburnIntrusion / m_medianPressureByVolume : 0.0;

    // Half of an area that is not above zero (a correction took more volume than was measured) is
    // no measurement: the area median stays 0, not computed.
    m_halfPoreArea = m_medianPressureByArea = m_medianDiameterByArea = 0;
    if (m_totalPoreArea > 0) {
        CSplineCurve curveSP;
        curveSP.Build(areaPoints, n, 0, 0, false, false, kSegments);
        m_halfPoreArea = m_totalPoreArea * 0.5;
        // This curve runs from area to pressure, so the median is read directly, without a search.
        m_medianPressureByArea = curveSP.Evaluate(m_halfPoreArea);
        m_medianDiameterByArea =
            m_medianPressureByArea != 0 ? m_washburnIntrusion / m_medianPressureByArea : 0.0;
    }

    const TFormatter<double>& areaFormat = DT2PoreArea::Formatter();
    // Compared as displayed text: an area that would show as zero counts as zero, and no diameter
    // is worked out from its remainder.
    if (areaFormat.FormatEdit(m_totalPoreArea) != areaFormat.FormatEdit(0.0))
        m_averageDiameter4VA = m_totalIntrusionVolume * 40000.0 / m_totalPoreArea;

    const double m = m_sampleMass;
    const double mercuryMass = MercuryMass();
    if (m_assemblyMass != 0 && m_assemblyMass != 1 && !(mercuryMass < 0)) {
        // Sample volume is what the mercury does not fill. A penetrometer volume of 6 with 54.4 of
        // mercury at density 13.6 leaves 2, so a mass of 3 has bulk density 1.5. A total intrusion
        // of 0.25 per unit mass takes off another 0.75, and the apparent density is 3 / 1.25 =
        // 2.4.
        const double b = m_mercuryDensity > 0 ? PenetrometerVolume() - mercuryMass / m_mercuryDensity : 0.0;
        if (b > 0) {
            m_bulkDensity = m / b;
            const double b2 = b - m_totalIntrusionVolume * (m != 0 ? m : 1.0);
            if (b2 > 0)
                m_apparentDensity = m / b2;
        }
    }
}

namespace {
// The relative precision of the numbers a row holds (single precision).
constexpr double kRowRounding = std::numeric_limits<float>::epsilon();
} // namespace

namespace {

// True when the slopes beside the run [first, last] both lie above it or both below it: the run is
// then the crest (or trough) of the slope table, which on a densely sampled smooth curve is flat
// within rounding over a few points without being straight.
bool IsCrest(const CNumArray& slopes, std::uint32_t first, std::uint32_t last) {
    // A run that touches either end of the table lacks a neighbour to compare with and is not a
    // crest.
    if (first == 0 || last + 1 >= slopes.GetCount())
        return false;
    // Slopes 1, 3, 3, 2 make the pair of threes a crest; in 1, 3, 3, 5 they lie on a rise and get
    // flattened.
    const double before = slopes[first - 1] - slopes[first];
    const double after = slopes[last + 1] - slopes[first];
    return (before < 0 && after < 0) || (before > 0 && after > 0);
}

// A run of slopes equal within rounding to its first is a straight stretch of the curve: every
// slope of it takes the value of its first, so the slope table is exactly flat there and its
// rounding noise makes no extrema. A run at a crest keeps its slopes: flattening it would move
// the steepest point to the run's first knot.
void FlattenStraightRuns(CNumArray& slopes, const CNumArray& rounding) {
    const std::uint32_t count = slopes.GetCount();
    for (std::uint32_t first = 0; first < count;) {
        std::uint32_t last = first;
        // Each slope is compared with the run's first, not with its neighbour, so a slow drift
        // cannot stretch a run without limit.
        while (last + 1 < count &&
               std::fabs(slopes[last + 1] - slopes[first]) <= rounding[last + 1] + rounding[first])
            ++last;
        if (!IsCrest(slopes, first, last)) {
            for (std::uint32_t i = first + 1; i <= last; ++i)
                slopes[i] = slopes[first];
        }
        first = last + 1;
    }
}

} // namespace

// Finds the pressure at which volume changes fastest: the slopes of the volume curve at its knots
// form a second table, and the extremum with the largest slope magnitude wins. Without an extremum
// before the last knot the threshold stays 0.
void CT2PreparedData::ComputeThresholdPressure() {
    m_thresholdPressure = 0;
    const WORD n = GetPointCount(0);
    if (n == 0)
        return;
    CNumArray pressures(n);
    CNumArray volumes(n);
    for (WORD j = 0; j < n; ++j) {
        pressures[j] = Col(static_cast<WORD>(SetBegin(0) + j), COL_PRESSURE);
        volumes[j] = Col(static_cast<WORD>(SetBegin(0) + j), COL_CUMULATIVE_VOLUME);
    }
    // The rows hold single-precision numbers: slopes of exactly piecewise-linear data agree only
    // to that precision. Taken as they are, a linear stretch would make a slope table whose
    // rounding noise has roots anywhere, and the threshold would land at one of them.
    CInterpTable t1(1);
    t1.SetEnvelopeForward(pressures, volumes);
    t1.SetRounding(kRowRounding);
    const CNumArray& knots = t1.GetX();
    if (knots.GetCount() == 0)
        return;
    const std::uint32_t count = knots.GetCount();
    CNumArray slopes(count);
    CNumArray slopeRounding(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        slopes[i] = t1.GetSlope(knots[i]);
        slopeRounding[i] = t1.GetSlopeRounding(i);
    }
    // Has to happen before the second table is built, as its extrema are searched on these slopes.
    FlattenStraightRuns(slopes, slopeRounding);
    CInterpTable t2(1);
    t2.SetEnvelopeForward(knots, slopes);
    t2.SetRounding(kRowRounding, slopeRounding);
    const double lastKnot = t2.GetX()[t2.GetCount() - 1];
    bool found = false;
    double best = 0;
    double p = 0;
    double g = t2.FindNextExtremum(t2.GetX()[0]);
    while (g < lastKnot) {
        const double magnitude = std::fabs(t2.Evaluate(g));
        // The strict comparison keeps the lower pressure on a tie: magnitudes 0.2 at 30, 0.5 at 45
        // and 0.5 at 60 give 45.
        if (!found || magnitude > best) {
            best = magnitude;
            p = g;
        }
        found = true;
        const double next = t2.FindNextExtremum(g);
        if (!(next > g))
            break; // no progress: a search that returns its start would never end
        g = next;
    }
    m_thresholdPressure = p;
}

void CT2PreparedData::ComputePorosityAtPressure(WORD set) {
    if (set >= m_dataSetCount)
        return;
    // Zeroed first, so that each early return and each skipped row below leaves 0.
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g)
        SetCol(g, COL_POROSITY_AT_PRESSURE, 0);
    const double mercuryMass = MercuryMass();
    if (!(m_mercuryDensity > 0) || mercuryMass < 0)
        return;
    const double b = PenetrometerVolume() - mercuryMass / m_mercuryDensity;
    if (!(b > 0))
        return;
    const double phi = GetPorosity().GetValue();
    const double m = m_sampleMass;
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g) {
        const double v = Col(g, COL_CUMULATIVE_VOLUME);
        const double r = b - v * m;
        // Takes the pores still unfilled off the total porosity, relative to the volume left at
        // this pressure. With b = 2, m = 2, a total of 0.25, v = 0.05 and phi = 25, r is 1.9 and
        // the result is 25 - 0.2 / 0.95 * 100 = 3.95. At the final volume it equals phi.
        if (r > 0 && m > 0)
            SetCol(g, COL_POROSITY_AT_PRESSURE, phi - (m_totalIntrusionVolume - v) / (r / m) * 100.0);
    }
}

// Answers false only when the set does not exist; a set without rows answers true with y = 0.
bool CT2PreparedData::InterpolateColumn(WORD set, int xColumn, int yColumn, double x, double& y) const {
    y = 0;
    if (set >= m_dataSetCount)
        return false;
    std::vector<CMMPoint> points;
    for (WORD g = SetBegin(set); g < SetEnd(set); ++g)
        points.emplace_back(Col(g, xColumn), Col(g, yColumn));
    if (points.empty())
        return true;
    const bool even = set % 2 == 0;
    // On intrusion the diameters fall from row to row while the other columns are taken to rise;
    // extrusion reverses both. The curve has to be told which way its x values run.
    const bool descending = xColumn == COL_PORE_DIAMETER ? even : !even;
    CSplineCurve curve;
    curve.Build(points, static_cast<WORD>(points.size()), descending ? 1 : 0, 0, false, false, kSegments);
    y = curve.Evaluate(x);
    return true;
}
