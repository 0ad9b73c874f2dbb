// Prepared data at the pressures, pore diameters or cumulative percentages a tabular report asks
// for, interpolated in the data sets of reduced prepared data.
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/numeric/SplineCurve.h"

#include <algorithm>

namespace {

constexpr WORD kIntervalDiameters = 1;
constexpr WORD kIntervalNoList = 2;
constexpr WORD kIntervalPercentages = 3;

bool IsReduced(const CT2PreparedData& data) {
    return data.GetState() == PREPARED_REDUCED_OLD || data.GetState() == PREPARED_REDUCED;
}

// One point of a source data set: its x (pressure or percent), pressure, volume, area, minutes.
struct SSourcePoint {
    double x;
    // Equal to x for pressure and diameter lists; with percentages it is what tells whether a
    // requested value lies beyond the ends of the set.
    double pressure;
    double volume;
    double area;
    double minutes;
};

// Keeps the order of the table, so front and back are the two ends of the set, which the caller
// relies on. An empty set after a filled one still yields one point, the turning point.
std::vector<SSourcePoint> PointsOfSet(const CT2PreparedData& source, WORD set, int xColumn) {
    std::vector<SSourcePoint> points;
    const auto add = [&](const CPorosityInfo& row) {
        points.push_back({row.Get(xColumn), row.Get(COL_PRESSURE), row.Get(COL_CUMULATIVE_VOLUME),
                          row.Get(COL_CUMULATIVE_AREA), row.Get(COL_ELAPSED_MINUTES)});
    };
    // Every set but the first continues from the turning point of the set before it.
    if (set > 0 && source.GetPointCount(static_cast<WORD>(set - 1)) > 0)
        add(source.GetRow(static_cast<WORD>(set - 1), static_cast<WORD>(source.GetPointCount(set - 1) - 1)));
    for (WORD j = 0; j < source.GetPointCount(set); ++j)
        add(source.GetRow(set, j));
    return points;
}

// A curve of one quantity of the points over their x.
void BuildCurve(CSplineCurve& curve, const std::vector<SSourcePoint>& points, double SSourcePoint::*y,
                DWORD direction) {
    std::vector<CMMPoint> pairs;
    pairs.reserve(points.size());
    for (const SSourcePoint& point : points)
        pairs.emplace_back(point.x, point.*y);
    curve.Build(pairs, static_cast<WORD>(pairs.size()), direction, 0, false, false,
                CT2PreparedData::kSegments);
}

} // namespace

CT2PreparedData::CT2PreparedData(const CT2PreparedData& source, const SIntervalOptions& intervals)
    : m_source(source.m_source) {
    m_origin = ORIGIN_COPIED;
    m_rangeKind = source.m_rangeKind;
    if (!IsReduced(source)) {
        SetStatus(PREPARED_NO_DATA, 3);
        m_origin = ORIGIN_FAILED;
        return;
    }
    m_sampleStatus = source.m_sampleStatus;
    m_sampleMass = source.m_sampleMass;
    m_assemblyMass = source.m_assemblyMass;
    m_description = source.m_description;
    Reset();
    // The densities of the rows need the mercury of the run, which the reset cleared.
    m_mercuryDensity = source.m_mercuryDensity;
    m_firstVolume = source.m_firstVolume;
    m_status = BuildIntervalTable(source, intervals);
    if (GetState() != PREPARED_TABLE_BUILT)
        m_origin = ORIGIN_FAILED;
}

// Walks the source sets and the requested list side by side: a set takes values until the list
// turns against its direction, and the next set goes on from there. With pressures 10, 100, 50, 5,
// set 0 takes 10 and 100 and set 1 takes 50 and 5. Diameters become pressures through this
// object's own Washburn factors, so those must be in place before the call.
DWORD CT2PreparedData::BuildIntervalTable(const CT2PreparedData& source, const SIntervalOptions& options) {
    m_rows.RemoveAll();
    m_dataSetCount = 0;
    std::vector<double> values = options.values;
    // Kind 2 is refused even when values are present.
    if (values.empty() || options.kind == kIntervalNoList) {
        SetStatus(PREPARED_NO_DATA, 5);
        return m_status;
    }
    bool reversed = false;
    int xColumn = COL_PRESSURE;
    std::vector<double> intrusionList;
    std::vector<double> extrusionList;
    if (options.kind == kIntervalDiameters) {
        // Diameters fall as the pressure rises: the list runs from the largest.
        if (values.size() >= 2 && values[0] < values[1]) {
            // Only the first two values decide, so a later turn survives: 100, 10, 50 stays as it
            // is and leaves 50 to the extrusion, while 10, 50, 100 becomes 100, 50, 10.
            std::reverse(values.begin(), values.end());
            reversed = true;
        }
        for (const double d : values) {
            // The two directions have their own factors, so one diameter can mean two pressures.
            // Both lists keep the same length, which lets one position index either.
            intrusionList.push_back(d != 0 ? m_washburnIntrusion / d : 0.0);
            extrusionList.push_back(d != 0 ? m_washburnExtrusion / d : 0.0);
        }
    } else {
        xColumn = options.kind == kIntervalPercentages ? COL_CUMULATIVE_PERCENT : COL_PRESSURE;
        if (values.size() >= 2 && values[0] > values[1]) {
            std::reverse(values.begin(), values.end());
            reversed = true;
        }
        intrusionList = values;
        extrusionList = values;
    }

    // A further interpolated quantity needs a field in SSourcePoint, its value in PointsOfSet, a
    // curve and a line here.
    const auto appendRow = [&](double pressure, double volume, double area, double minutes) {
        CPorosityInfo row;
        row.Set(COL_PRESSURE, pressure);
        row.Set(COL_CUMULATIVE_VOLUME, volume);
        row.Set(COL_CUMULATIVE_AREA, area);
        row.Set(COL_ELAPSED_MINUTES, minutes);
        m_rows.Add(row);
    };

    std::size_t position = 0;
    bool covered = false;
    bool previousMadeLastRow = false;
    for (WORD set = 0; set < source.GetDataSetCount(); ++set) {
        const bool intrusion = set % 2 == 0;
        const std::vector<double>& list = intrusion ? intrusionList : extrusionList;
        const std::vector<SSourcePoint> points = PointsOfSet(source, set, xColumn);
        // Registered before the check for points, so an empty set still holds its place and even
        // set numbers stay intrusions.
        if (m_dataSetCount < kMaxDataSets)
            m_setStart[m_dataSetCount++] = m_rows.GetCount();
        if (points.empty())
            continue;
        const DWORD direction = intrusion ? 0 : 1;
        CSplineCurve volume;
        CSplineCurve area;
        CSplineCurve minutes;
        CSplineCurve pressure;
        BuildCurve(volume, points, &SSourcePoint::volume, direction);
        BuildCurve(area, points, &SSourcePoint::area, direction);
        BuildCurve(minutes, points, &SSourcePoint::minutes, direction);
        // In the other cases x is already the pressure, and this curve stays unbuilt and unused.
        if (xColumn == COL_CUMULATIVE_PERCENT)
            BuildCurve(pressure, points, &SSourcePoint::pressure, direction);
        const SSourcePoint& first = points.front();
        const SSourcePoint& last = points.back();
        const double pFirst = first.pressure;
        const double pLast = last.pressure;
        bool madeFirstRow = false;
        bool madeLastRow = false;
        // Values beyond an end are not extrapolated: the measured end point stands in for them,
        // once per set. With a first pressure of 1, the values 0.2 and 0.5 give a single row at 1.
        const auto endRow = [&](const SSourcePoint& point, bool& made) {
            if (!made)
                appendRow(point.pressure, point.volume, point.area, point.minutes);
            made = true;
        };
        for (; position < list.size(); ++position) {
            if (position > 0) {
                // Equal neighbours are no turn, so a value repeated inside the range gives
                // repeated rows.
                const bool turned =
                    intrusion ? list[position] < list[position - 1] : list[position] > list[position - 1];
                if (turned)
                    break;
            }
            const double x = list[position];
            const double p = xColumn == COL_CUMULATIVE_PERCENT ? pressure.Evaluate(x) : x;
            // The ends are compared by pressure even for percentages, and the sense is swapped for
            // an extrusion, whose first point has the highest pressure.
            if (intrusion ? p <= pFirst : p >= pFirst) {
                // The extrusion's first point is the intrusion's last: it has its row already.
                if (intrusion || !previousMadeLastRow)
                    endRow(first, madeFirstRow);
                else
                    madeFirstRow = true;
            } else if (intrusion ? p >= pLast : p <= pLast) {
                endRow(last, madeLastRow);
            } else {
                appendRow(p, volume.Evaluate(x), area.Evaluate(x), minutes.Evaluate(x));
            }
        }
        // Only the first intrusion counts: with measured pressures from 1 to 60000, the list 0.5,
        // 100, 70000 covers it and the list 2, 100 does not.
        if (set == 0)
            covered = madeFirstRow && madeLastRow;
        previousMadeLastRow = intrusion && madeLastRow;
    }

    // The counts follow from the starts once all rows exist: starts 0 and 3 with 5 rows in total
    // give 3 and 2.
    for (WORD k = 0; k < m_dataSetCount; ++k) {
        const DWORD next = k + 1 < m_dataSetCount ? m_setStart[k + 1] : m_rows.GetCount();
        m_setCount[k] = static_cast<int>(next - m_setStart[k]);
    }
    // A reversed list reports code 7 whether or not it covers set 0; code 8 marks a list taken in
    // its given order that misses an end. Both keep state 2, so the constructor does not mark the
    // data as failed.
    if (reversed)
        SetStatus(PREPARED_TABLE_BUILT, 7);
    else if (covered)
        SetStatus(m_rows.GetCount() > 0 ? PREPARED_TABLE_BUILT : PREPARED_NO_DATA,
                  m_rows.GetCount() > 0 ? 0 : 5);
    else
        SetStatus(PREPARED_TABLE_BUILT, 8);
    return m_status;
}
