/*
 * Stores the target pressures of both runs in one list of rows, split by the index of the last
 * low-pressure row, and expands them into the points sent to the instrument. Rows up to that index
 * belong to the low-pressure run, which starts from the fill pressure; the high-pressure run
 * starts where the low one ends. AppendSteps does the expansion for both builders, and each list
 * is held to kMaxScriptPoints. Since the split is an index, code that adds, removes or replaces
 * rows must keep it in step. The remaining code reads old layouts, fits the table to a maximum
 * pressure, rebuilds it for Reverberi runs and prints it.
 */
#include "sample/conditions/T2PressureTable.h"

#include "core/data/ByteStream.h"
#include "core/numeric/InterpTable.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/conditions/SampleStrings.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The order is that of the run: pressures rise to 60000 and then fall back to 15, so the list must
// not be sorted.
constexpr double kDefaultPressures[] = {
    2,     3,     4,     5.5,   6,     7.5,   8.5,   10.5,  13,    16,    20,    25,    30,    40,
    50,    60,    75,    90,    115,   140,   175,   220,   270,   330,   420,   520,   640,   800,
    990,   1200,  1500,  1900,  2350,  2900,  3600,  4500,  5600,  6900,  8600,  10600, 13200, 16400,
    20000, 25000, 30000, 35000, 40000, 45000, 50000, 55000, 60000, 46100, 35500, 27300, 21000, 16000,
    12400, 9600,  7300,  5700,  4300,  3300,  2600,  2000,  1500,  1200,  900,   700,   500,   400,
    300,   240,   190,   145,   110,   85,    65,    50,    30,    15};

// The default low-pressure run ends at the first default pressure above this.
constexpr double kDefaultLowPressureEnd = 30.0;

// How many intermediate points lie strictly before the end of a segment of length `span` cut into
// `step`s, held to the script buffer.
std::size_t StepCount(double span, double step, bool& cut) {
    // The half step keeps a point from landing on or just before the end. A span of 10 in steps of
    // 3 gives trunc(8.5 / 3) = 2, so points at 3 and 6; the one at 9 would be too close to the
    // end. An exact span of 9 also gives 2, whatever the rounding.
    const double count = std::trunc((span - 0.5 * step) / step);
    // Written as a negation so that a NaN also ends here, along with spans shorter than one and a
    // half steps.
    if (!(count > 0))
        return 0;
    // Compared as a double before the cast, since converting a value too large for size_t is
    // undefined. cut is only ever set here, so the caller has to clear it first.
    if (count >= static_cast<double>(CT2PressureTable::kMaxScriptPoints)) {
        cut = true;
        return CT2PressureTable::kMaxScriptPoints;
    }
    return static_cast<std::size_t>(count);
}

} // namespace

void CT2PressureTable::SetDefaults() {
    m_fillPressure = DFillPressure();
    RemoveAll();
    m_lastLPRow = 0;
    bool lastFound = false;
    for (double pressure : kDefaultPressures) {
        const int index = Add(CPressureEntry(pressure));
        // 30 itself is not above the limit, so the run ends at 40, which is row 13. The flag keeps
        // the later, higher rows from moving the index on.
        if (!lastFound && pressure > kDefaultLowPressureEnd) {
            m_lastLPRow = static_cast<WORD>(index);
            lastFound = true;
        }
    }
}

std::size_t CT2PressureTable::GetSize() const {
    // The closing 10 bytes are the fill pressure (8) and the last low-pressure row (2), which
    // WriteBody puts after the rows.
    return GetDefault().GetSize() + 5 + 43 * static_cast<std::size_t>(GetCount()) + 10;
}

// Walks from the top while the next row is within the low-pressure limit and stops at the first
// one above it, even if later rows fall below again. Row 0 is not tested: the result is 0 for an
// empty table and also when row 0 is already above.
WORD CT2PressureTable::GetLeadingRunEnd() const {
    WORD last = 0;
    while (last + 1 < GetCount() &&
           (*this)[static_cast<WORD>(last + 1)].m_pressure.GetValue() <= kLowPressureLimit)
        ++last;
    return last;
}

// With no rows the low-pressure run is the filling alone, so it ends at the fill pressure.
double CT2PressureTable::GetLowPressureEnd() const {
    if (IsEmpty())
        return m_fillPressure.GetValue();
    return (*this)[GetLastLPRow()].m_pressure.GetValue();
}

WORD CT2PressureTable::ReadBody(std::istream& is) {
    if (GetVersionByte() < 2)
        return ReadVersion1(is);
    if (TDynamicTableDC<CPressureEntry>::ReadBody(is) == 0)
        return 0;
    double fill = 0;
    WORD last = 0;
    if (!NStream::Read(is, fill) || !NStream::Read(is, last))
        return 0;
    // The fill pressure and the index are taken over only when both were read; the rows have been
    // replaced by then.
    m_fillPressure.SetValue(fill);
    SetLastLPRow(last);
    return 1;
}

// The first layout held bare pressures as floats, so the other values of each row come from the
// entry's constructor. All of it is read into locals first, and the table stays as it was when a
// read fails.
WORD CT2PressureTable::ReadVersion1(std::istream& is) {
    WORD count = 0;
    std::uint32_t reserved = 0;
    if (!NStream::Read(is, count) || !NStream::Read(is, reserved))
        return 0;
    // Checks the stored count against the stream before the loop relies on it: 4 bytes for each
    // pressure, then 8 for the fill pressure and 2 for the index. Three rows need 22 bytes.
    if (!NStream::CanRead(is, 4u * count + 10u))
        return 0;
    std::vector<float> pressures;
    for (WORD i = 0; i < count; ++i) {
        float p = 0;
        if (!NStream::Read(is, p))
            return 0;
        pressures.push_back(p);
    }
    double fill = 0;
    WORD last = 0;
    if (!NStream::Read(is, fill) || !NStream::Read(is, last))
        return 0;
    RemoveAll();
    for (float p : pressures)
        Add(CPressureEntry(p));
    m_fillPressure.SetValue(fill);
    // Old tables counted the low-pressure end from one.
    SetLastLPRow(last > 0 ? static_cast<WORD>(last - 1) : 0);
    return 1;
}

WORD CT2PressureTable::WriteBody(std::ostream& os) {
    if (TDynamicTableDC<CPressureEntry>::WriteBody(os) == 0)
        return 0;
    NStream::Write(os, m_fillPressure.GetValue());
    NStream::Write(os, GetLastLPRow());
    return os ? 1 : 0;
}

// Keeps the split on the same row where it can. With last = 2, removing row 0 or 1 gives 1,
// removing row 2 makes row 1 the new end, and removing row 4 changes nothing. When row 0 is the
// end and is removed, the index stays 0 and the next row takes its place.
bool CT2PressureTable::RemoveRow(WORD index) {
    WORD last = GetLastLPRow();
    if (!RemoveAt(index))
        return false;
    if (index < last || (index == last && last > 0))
        --last;
    SetLastLPRow(last);
    return true;
}

// Replaces out with the points after start up to and including the row's target. A fixed increment
// takes precedence over points per decade, and with neither the target is the only point. False
// means the steps were cut at the script limit; out then holds one point more than the limit,
// which the callers trim.
bool CT2PressureTable::AppendSteps(double start, WORD row, std::vector<SLPPoint>& out) const {
    out.clear();
    const CPressureEntry& entry = GetRow(row);
    const double target = entry.m_pressure.GetValue();
    const double increment = entry.m_increment.GetValue();
    const WORD perDecade = entry.m_pointsPerDecade.GetValue();
    const double volume = entry.m_specificIntVol.GetValue();
    bool cut = false;
    if (increment > 0) {
        // Only the step carries the direction; the count is worked out from positive lengths. From
        // 10 to 40 by 10 gives 20 and 30, and the target follows below.
        const double step = start > target ? -increment : increment;
        const std::size_t count = StepCount(std::fabs(target - start), increment, cut);
        for (std::size_t i = 1; i <= count; ++i)
            out.push_back({start + static_cast<double>(i) * step, volume});
    } else if (perDecade > 0 && start > 0 && target > 0) {
        // Equal steps in the logarithm. From 10 to 1000 with 2 points per decade, e is 0.5 and the
        // count 3, which gives about 31.6, 100 and 316 before the target. Both pressures must be
        // above 0 for their logarithms to exist.
        const double e = 1.0 / perDecade;
        const double ls = std::log10(start);
        const double lt = std::log10(target);
        const double step = start > target ? -e : e;
        const std::size_t count = StepCount(std::fabs(lt - ls), e, cut);
        for (std::size_t i = 1; i <= count; ++i)
            out.push_back({std::pow(10.0, ls + static_cast<double>(i) * step), volume});
    }
    // The target is added as entered, not computed from the steps, so rounding cannot shift it.
    out.push_back({target, volume});
    return !cut;
}

// Expects an empty list, because the limit counts everything in out. On false the list holds the
// points that fit, not nothing.
bool CT2PressureTable::BuildLPPointList(std::vector<SLPPoint>& out) const {
    out.push_back({m_fillPressure.GetValue(), 0.0});
    if (IsEmpty())
        return true;
    std::vector<SLPPoint> steps;
    const WORD last = GetLastLPRow();
    for (std::uint32_t row = 0; row <= last; ++row) {
        // Each row starts from the last point already in the list, so the rows join without a gap
        // or a repeated point.
        const bool whole = AppendSteps(out.back().pressure, static_cast<WORD>(row), steps);
        out.insert(out.end(), steps.begin(), steps.end());
        if (!whole || out.size() > kMaxScriptPoints) {
            out.resize(std::min(out.size(), kMaxScriptPoints));
            return false;
        }
    }
    return true;
}

namespace {

// The list from index first on starts at from instead, without its leading rising points that are
// not above from (as the pressures show).
void ContinueFrom(std::vector<SHPPoint>& list, std::size_t first, double from) {
    // Nothing changes when the run already starts at or above from, which covers the default of 0.
    if (first >= list.size() || CT2PressureTable::PressureNotAbove(from, list[first].pressure))
        return;
    double previous = list[first].pressure;
    std::size_t end = first + 1;
    // The walk ends at the first falling pressure, so points on the way down stay even when they
    // are below from. With from = 45, the list 25, 30, 50, 100, 40 becomes 45, 50, 100, 40.
    while (end < list.size() && list[end].pressure >= previous &&
           CT2PressureTable::PressureNotAbove(list[end].pressure, from)) {
        previous = list[end].pressure;
        ++end;
    }
    const auto begin = list.begin();
    list.erase(begin + static_cast<std::ptrdiff_t>(first + 1), begin + static_cast<std::ptrdiff_t>(end));
    list[first].pressure = from;
}

} // namespace

bool CT2PressureTable::BuildHPPointList(std::vector<SHPPoint>& out, bool scanning, bool intrusionScan,
                                        WORD skip, double continueFrom) const {
    // The caller's list may already hold points. Only those from this index on are shortened,
    // moved or counted against the limit.
    const std::size_t first = out.size();
    const bool whole = AppendHPPoints(out, scanning, intrusionScan, skip);
    ContinueFrom(out, first, continueFrom);
    return whole;
}

bool CT2PressureTable::AppendHPPoints(std::vector<SHPPoint>& out, bool scanning, bool intrusionScan,
                                      WORD skip) const {
    const std::size_t first = out.size();
    out.push_back({GetLowPressureEnd(), 0.0, 0.0, 0});
    if (IsEmpty())
        return true;
    std::vector<SLPPoint> steps;
    // skip counts rows after the low-pressure end: with that end at row 0 and a skip of 3, the
    // first row used is row 4.
    for (std::uint32_t i = std::uint32_t{GetLastLPRow()} + 1 + skip; i < GetCount(); ++i) {
        const CPressureEntry& row = (*this)[static_cast<WORD>(i)];
        const double rate = intrusionScan ? row.m_intrScanRate.GetValue() : row.m_pressScanRate.GetValue();
        const double volume = row.m_specificIntVol.GetValue();
        // In a scan, a row without an increment stays one point and passes its points per decade
        // on with it. Other rows are expanded here, and their points carry 0 in that place.
        if (scanning && !(row.m_increment.GetValue() > 0)) {
            out.push_back({row.m_pressure.GetValue(), volume, rate, row.m_pointsPerDecade.GetValue()});
        } else {
            const bool whole = AppendSteps(out.back().pressure, static_cast<WORD>(i), steps);
            for (const SLPPoint& step : steps)
                out.push_back({step.pressure, volume, rate, 0});
            // AppendSteps limits one row; the test after this one limits the sum of all rows.
            if (!whole) {
                out.resize(first + std::min(out.size() - first, kMaxScriptPoints));
                return false;
            }
        }
        if (out.size() - first > kMaxScriptPoints) {
            out.resize(first + kMaxScriptPoints);
            return false;
        }
    }
    return true;
}

// Both lists are built in full and thrown away, because the limit applies to expanded points, not
// to rows. Each run is held to the limit separately.
bool CT2PressureTable::FitsScriptBuffer(bool scanning, bool intrusionScan) const {
    std::vector<SLPPoint> lp;
    std::vector<SHPPoint> hp;
    return BuildLPPointList(lp) && BuildHPPointList(hp, scanning, intrusionScan, 0);
}

double CT2PressureTable::GetPenultimateLPPressure() const {
    // When the run has a single row, what comes before it is the fill pressure.
    const WORD last = GetLastLPRow();
    if (last == 0)
        return m_fillPressure.GetValue();
    return (*this)[static_cast<WORD>(last - 1)].m_pressure.GetValue();
}

bool CT2PressureTable::IsEntryWithin(WORD row, const DT2Pressure& maximum) const {
    const DT2Pressure& pressure = GetRow(row).m_pressure;
    return PressureNotAbove(m_fillPressure.GetValue(), pressure.GetValue()) &&
           NotGreaterAsDisplayed<double>(pressure, maximum);
}

bool CT2PressureTable::TableFitsMaxPressure(const DT2Pressure& maximum) const {
    for (WORD i = 0; i < GetCount(); ++i) {
        if (!IsEntryWithin(i, maximum))
            return false;
    }
    return true;
}

// Lowers each pressure that is too high to the maximum, then drops rows that have become
// pointless. With a maximum of 100, the rows 50, 120, 150, 80 become 50, 100, 80.
void CT2PressureTable::ClipTableToMaxPressure(const DT2Pressure& maximum) {
    WORD i = 0;
    while (i < GetCount()) {
        DT2Pressure& pressure = (*this)[i].m_pressure;
        const bool capped = !NotGreaterAsDisplayed<double>(pressure, maximum);
        if (capped)
            pressure.SetValue(maximum.GetValue());
        // Only a row that was just lowered can count as a repeat, so equal neighbours that were
        // within the maximum from the start are kept.
        const bool repeats =
            capped && i > 0 && SameEditText<double>((*this)[static_cast<WORD>(i - 1)].m_pressure, maximum);
        // After a removal i stays where it is, since the next row has moved into its place.
        // RemoveRow is used so that the low-pressure end moves along; rows below the fill pressure
        // are dropped here too.
        if (repeats || !IsEntryWithin(i, maximum))
            RemoveRow(i);
        else
            ++i;
    }
    // The table is not left empty: one row at the maximum takes the place of the rows that were
    // dropped.
    if (GetCount() == 0) {
        Add(CPressureEntry(maximum.GetValue()));
        m_lastLPRow = 0;
    }
}

void CT2PressureTable::SetReverberiScanTable(const DT2Pressure& first, const DT2Pressure& second) {
    // Taken as a copy because RemoveAll destroys the row it comes from.
    const CPressureEntry base = IsEmpty() ? GetDefault() : (*this)[GetLastLPRow()];
    RemoveAll();
    Add(base);
    m_lastLPRow = 0;
    // Up to first, down to second and up to first again. With the base row this makes four rows,
    // the number the conditions check for before they refine the table; the new rows take all but
    // their pressure from the base.
    for (const DT2Pressure* pressure : {&first, &second, &first}) {
        CPressureEntry row = base;
        row.m_pressure.SetValue(pressure->GetValue());
        Add(row);
    }
}

void CT2PressureTable::SetSingleScanTable(const DT2Pressure& pressure, WORD pointsPerDecade) {
    RemoveAll();
    // The pressure is raised to the fill pressure if it is lower: 3 with a fill pressure of 5
    // gives 5.
    CPressureEntry row(std::max(pressure.GetValue(), m_fillPressure.GetValue()));
    row.m_pointsPerDecade.SetValue(pointsPerDecade);
    Add(row);
    m_lastLPRow = 0;
}

// Adds scanning loops after the first Reverberi run. The volumes of that run are spread over
// levels, a pressure on the rising branch is found for each level, and each pressure is added as a
// row followed by a return to the low turning point. The existing rows stay, which is why the loop
// points are later fetched with the first three high-pressure rows skipped.
bool CT2PressureTable::RefineReverberiTable(const std::vector<double>& pressures,
                                            const std::vector<double>& volumes, std::size_t runEnd,
                                            WORD firstCount, WORD secondCount) {
    const std::size_t total = std::min(pressures.size(), volumes.size());
    // A runEnd of 0 means that no second run follows, so every collected point belongs to the
    // first.
    const std::size_t n = runEnd == 0 ? total : std::min(runEnd, total);
    if (n < 2 || GetCount() < 2)
        return false;
    const double lastOfRun = volumes[n - 1];
    const double lastCollected = volumes[total - 1];
    // Volume levels are spaced on a logarithmic scale: without intrusion there is nothing to space.
    if (!(lastOfRun > 0) || !(lastCollected > 0))
        return false;
    CNumArray x(static_cast<std::uint32_t>(n));
    CNumArray y(static_cast<std::uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) {
        x[static_cast<std::uint32_t>(i)] = pressures[i];
        y[static_cast<std::uint32_t>(i)] = volumes[i];
    }
    // Measured volume as a function of pressure, from the first run's points alone.
    const CInterpTable curve(x, y, 1);
    std::vector<SHPPoint> list;
    BuildHPPointList(list, false, false, 0);
    if (list.size() < 2)
        return false;
    // turn becomes the index of the highest point before the pressure first falls, or the last
    // index when it does not fall at all.
    int turn = static_cast<int>(list.size()) - 1;
    for (std::size_t i = 0; i + 1 < list.size(); ++i) {
        if (list[i + 1].pressure < list[i].pressure) {
            turn = static_cast<int>(i);
            break;
        }
    }
    // The levels run from the last collected volume towards the volume at the end of the first
    // run, which itself is not one of them. With firstCount = 3 and volumes of 0.1 and 1.6, the
    // four targets are 0.1, 0.2, 0.4 and 0.8.
    const int levels = firstCount + 1;
    const double lnEnd = std::log(lastCollected);
    const double spacing = (std::log(lastOfRun) - lnEnd) / levels;
    const int lastIndex = static_cast<int>(list.size()) - 1;
    std::vector<double> recorded;
    int cursor = 1;
    for (int j = 0; j < levels; ++j) {
        const double target = std::exp(lnEnd + j * spacing);
        // Looks for the first listed pressure whose volume reaches the target. The last condition
        // leaves a point below the turn for each remaining level: with turn = 10 and four levels,
        // the cursor stops at 6, 7, 8 and 9 at the latest. The indexes are signed because this
        // bound can be negative, and then the search does not move.
        while (cursor < lastIndex && curve.Evaluate(list[cursor].pressure) < target &&
               cursor < turn - levels + j)
            ++cursor;
        // The cursor moves on once per level: it is held to the list, which can be shorter than the levels.
        recorded.push_back(list[std::min(cursor, lastIndex)].pressure);
        ++cursor;
    }
    // The last row but one of the four is the low turning point. It is copied, since Add changes
    // the table it lives in.
    CPressureEntry loop = GetRow(static_cast<WORD>(GetCount() - 2));
    loop.m_pointsPerDecade.SetValue(secondCount);
    Add(loop);
    // The last pressure recorded comes first. Each level adds two rows, so four levels turn a
    // table of four rows into one of 4 + 1 + 8 = 13.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        CPressureEntry row = loop;
        row.m_pressure.SetValue(*it);
        Add(row);
        Add(loop);
    }
    return true;
}

// Gives each high-pressure row the rates of the first scan entry whose pressure is not below its
// own, or of the last entry when there is none. The two positions only move forward: with entries
// at 100, 1000 and 60000, the rows 50, 500, 2000 and 400 take entries 0, 1, 2 and 2.
void CT2PressureTable::ApplyLegacyScanTables(const SScanTable& pressureScan, const SScanTable& intrusionScan,
                                             WORD hpMode, WORD scanMode) {
    std::size_t c1 = 0;
    std::size_t c2 = 0;
    for (std::uint32_t i = std::uint32_t{GetLastLPRow()} + 1; i < GetCount(); ++i) {
        CPressureEntry& row = (*this)[static_cast<WORD>(i)];
        const double t = row.m_pressure.GetValue();
        while (c1 + 1 < pressureScan.entries.size() && t > pressureScan.At(c1).pressure)
            ++c1;
        // Old rates are brought into the range from 1 to 180 here, and the intrusion rates below
        // into 0.00001 to 1.
        row.m_pressScanRate.SetValue(std::clamp(pressureScan.At(c1).scanRate, 1.0, 180.0));
        // Points per decade come from one of the two tables, chosen by the scan mode. In other
        // modes the row keeps its own.
        if (hpMode == 1 && scanMode == 0)
            row.m_pointsPerDecade.SetValue(pressureScan.At(c1).pointsPerDecade);
        while (c2 + 1 < intrusionScan.entries.size() && t > intrusionScan.At(c2).pressure)
            ++c2;
        row.m_intrScanRate.SetValue(std::clamp(intrusionScan.At(c2).scanRate, 0.00001, 1.0));
        if (hpMode == 1 && scanMode == 1)
            row.m_pointsPerDecade.SetValue(intrusionScan.At(c2).pointsPerDecade);
    }
}

DSpecificIntVol CT2PressureTable::GetMaxSpecificIntVol(bool highPressure) const {
    DSpecificIntVol result;
    // Starting from 0 means that a run without rows, or with no volume set, gives 0, which the
    // report takes as a sign to leave the line out.
    result.SetValue(0.0);
    const std::uint32_t last = GetLastLPRow();
    const std::uint32_t first = highPressure ? last + 1 : 0;
    const std::uint32_t end = highPressure ? GetCount() : std::min<std::uint32_t>(last + 1u, GetCount());
    for (std::uint32_t i = first; i < end; ++i) {
        const DSpecificIntVol& v = (*this)[static_cast<WORD>(i)].m_specificIntVol;
        if (v.GetValue() > result.GetValue())
            result = v;
    }
    return result;
}

// Values are compared by their edit text, so differences too small to show do not count. The row
// counts are compared before the loop, which keeps other[i] in range.
bool CT2PressureTable::Equals(const CT2PressureTable& other) const {
    if (!SameEditText<double>(m_fillPressure, other.m_fillPressure) ||
        GetLastLPRow() != other.GetLastLPRow() || GetCount() != other.GetCount())
        return false;
    for (WORD i = 0; i < GetCount(); ++i) {
        if (!(*this)[i].Equals(other[i]))
            return false;
    }
    return true;
}

namespace {

template <class T> CStr CellText(const TFormattedNumeric<T>& value) {
    // A value of zero or less means not set, and its cell is left blank instead of showing a 0.
    if (!(value.GetValue() > 0))
        return CStr(u" ");
    return value.FormatForEdit();
}

CStr Heading(UINT id, const CStr& units) {
    return CStr(FormatFromResource(id) % units);
}

} // namespace

CReportDataItemBase* CT2PressureTable::AppendReportItems(CReportTypeData* reportType, CReportModel* model,
                                                         CReportDataItemBase* previous) const {
    constexpr int kColumns = 7;
    CColumnTableBuilder table(reportType, previous, CStr(kIdsPressureTableTitle), kColumns, 75, 775, model);
    // The unit labels come from the default entry, so the headings are complete for an empty table
    // too.
    const CPressureEntry& sample = GetDefault();
    const CStr captions[kColumns] = {
        CStr(),
        Heading(kIdsTableIncrementHead, sample.m_increment.GetUnitsLabel()),
        CStr(kIdsTableIncrementHead + 1),
        Heading(kIdsTableIncrementHead + 2, sample.m_pressure.GetUnitsLabel()),
        Heading(kIdsTableIncrementHead + 3, sample.m_specificIntVol.GetUnitsLabel()),
        Heading(kIdsTableIncrementHead + 4, sample.m_pressScanRate.GetUnitsLabel()),
        Heading(kIdsTableIncrementHead + 5, sample.m_intrScanRate.GetUnitsLabel())};
    for (int c = 0; c < kColumns; ++c) {
        if (STableColumnInfo* info = table.AddCell(c, captions[c])) {
            // The centring flag has to be cleared, or the column would carry both alignments at
            // once.
            info->flags = (info->flags & ~DWORD{TABLE_COLUMN_CENTRED}) | TABLE_COLUMN_RIGHT;
            info->displayWidth = c == 0 ? 50 : 108;
        }
    }
    const WORD last = GetLastLPRow();
    for (WORD i = 0; i < GetCount(); ++i) {
        const CPressureEntry& row = (*this)[i];
        CStr number(FormatFromText(u"%1%") % (i + 1));
        // The asterisk marks the end of the low-pressure run. Rows are numbered from 1 here, so an
        // index of 13 shows as "* 14".
        table.AddText(0, i == last ? CStr(u"* ", number) : number);
        table.AddText(1, CellText(row.m_increment));
        table.AddText(2, CellText(row.m_pointsPerDecade));
        table.AddText(3, CellText(row.m_pressure));
        table.AddText(4, CellText(row.m_specificIntVol));
        table.AddText(5, CellText(row.m_pressScanRate));
        table.AddText(6, CellText(row.m_intrScanRate));
    }
    return table.GetTable();
}

// Reads into a local table and moves it over at the end, so a failed read leaves the caller's
// table untouched.
bool ReadScanTable(std::istream& is, SScanTable& table) {
    constexpr std::uint64_t kEntryBytes = 18;
    BYTE version = 0;
    WORD count = 0;
    if (!NStream::Read(is, version) || !NStream::Read(is, count))
        return false;
    // An entry takes 18 bytes, two doubles and a WORD, and the default entry comes on top of the
    // count. A count of 3 needs 72 bytes, and a count the stream cannot hold is refused before
    // anything is stored.
    if (!NStream::CanRead(is, kEntryBytes * (count + 1u)))
        return false;
    const auto readEntry = [&is](SScanEntry& e) {
        return NStream::Read(is, e.pressure) && NStream::Read(is, e.scanRate) &&
               NStream::Read(is, e.pointsPerDecade);
    };
    SScanTable read;
    if (!readEntry(read.defaultEntry))
        return false;
    for (WORD i = 0; i < count; ++i) {
        SScanEntry e;
        if (!readEntry(e))
            return false;
        read.entries.push_back(e);
    }
    table = std::move(read);
    return true;
}
