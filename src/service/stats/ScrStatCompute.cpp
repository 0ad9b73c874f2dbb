// The computations shared by the statistics items and the summary variables.

#include "service/stats/ScrStatCompute.h"

#include "core/catalogue/ScriptFamily.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/report/ScrRecordWindow.h"
#include "service/stats/Scr1DComboBoxData.h"
#include "service/stats/Scr2DComboBoxData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Turns recorded tables into statistics and scales them to the chosen units. For one variable,
// AccumulateColumn1D gathers and ComputeStatistic1D picks a result by number. Two variables need
// two passes in order: AccumulateFit2D, then Make2DBand on the y statistics, then
// AccumulateDeviations2D, which needs the finished line and band; ComputeStatistic2D picks from
// all of them. Results stay in recorded units, with time in minutes, until a scaling function is
// applied. Nothing is kept between calls: the accumulators are the caller's and are only added to,
// so a fresh computation needs fresh ones.
constexpr double kStatMsPerMinute = 60000.0;
// A statistic over values of which one was not finite: it cannot be evaluated.
constexpr double kStatNotANumber = std::numeric_limits<double>::quiet_NaN();

// The x of a record: minutes of its time, minutes since the first record, or its value.
double StatXOf(const BYTE* record, short xMode, DWORD t0, std::size_t xColumn) {
    const DWORD t = RecordTimeOf(record);
    if (xMode == CScr2DComboBoxData::X_TIME)
        return static_cast<double>(t) / kStatMsPerMinute;
    // Both times become doubles before the subtraction, so a record stamped 1000 ms before the
    // first gives about -0.017 minutes instead of a huge wrapped number.
    if (xMode == CScr2DComboBoxData::X_ELAPSED)
        return (static_cast<double>(t) - static_cast<double>(t0)) / kStatMsPerMinute;
    return static_cast<double>(RecordValueOf(record, xColumn));
}

bool StatXCounts(double x, const C2DCommonDataInterface& settings) {
    if (!settings.IsRangeRestricted())
        return true;
    // Both ends belong to the range. An x that is not a number fails the comparisons and is
    // dropped here, while without a restriction it is passed on.
    return x >= settings.GetRangeMin() && x <= settings.GetRangeMax();
}

// Calls visit(x, y) for every record that counts; nothing when a column is not in the records.
template <class Visit>
void ForEachCounted2D(const CScrRecording* recording, CScrCollTableData& table,
                      const C2DCommonDataInterface& settings, Visit visit) {
    if (table.RecordCount == 0)
        return;
    const SScr2DColumns columns = Find2DColumns(recording, settings);
    // The columns were looked up in the recording's variable list, so they are checked again
    // against the values a table record really holds. A time x has no column to check.
    if (!columns.CanRead() || columns.y >= table.ValueCount ||
        (!columns.xIsTime && columns.x >= table.ValueCount))
        return;
    const BYTE* first = table.GetRecord(0);
    if (!first)
        return;
    // Elapsed time counts from the table's first record, even when the range leaves that record
    // out.
    const DWORD t0 = RecordTimeOf(first);
    const short xMode = settings.GetXMode();
    for (DWORD r = 0; r < table.RecordCount; ++r) {
        const BYTE* record = table.GetRecord(r);
        if (!record)
            break;
        const double x = StatXOf(record, xMode, t0, columns.x);
        const double y = static_cast<double>(RecordValueOf(record, columns.y));
        if (StatXCounts(x, settings))
            visit(x, y);
    }
}

} // namespace

// Adds each record to the statistics and raises spread to the largest max minus min within one
// time window. With one-minute windows and the values 10, 14, 20 and 21 at 0, 30, 60 and 90 s, the
// record at 60 s closes a window of spread 4 and opens one of spread 1, so the result is 4; the
// step from 14 to 20 lies between windows and is not counted. Spread is only ever raised, so the
// caller's starting value acts as a floor.
void AccumulateColumn1D(CRunningStats& stats, WORD column, CScrCollTableData& table, double& spread,
                        WORD windowMinutes) {
    if (table.RecordCount == 0 || column >= table.ValueCount)
        return;
    const BYTE* first = table.GetRecord(0);
    if (!first)
        return;
    DWORD start = RecordTimeOf(first);
    double lo = static_cast<double>(RecordValueOf(first, column));
    double hi = lo;
    // The largest WORD, 65535 minutes, makes 3,932,100,000 ms, which still fits in a DWORD.
    const DWORD window = static_cast<DWORD>(windowMinutes) * 60000u;
    for (DWORD r = 0; r < table.RecordCount; ++r) {
        const BYTE* record = table.GetRecord(r);
        if (!record)
            break;
        const double v = static_cast<double>(RecordValueOf(record, column));
        stats.Add(v);
        const DWORD t = RecordTimeOf(record);
        // The unsigned difference stays right when the millisecond time wraps past its 32-bit end.
        // With a window of 0 it is never smaller, so each record stands alone and adds no spread.
        if (t - start < window) {
            lo = std::min(v, lo);
            hi = std::max(v, hi);
            continue;
        }
        // The record that closes a window opens the next one.
        if (hi - lo > spread)
            spread = hi - lo;
        lo = hi = v;
        start = t;
    }
    // The last window is not closed by any record, so its spread is taken here.
    if (hi - lo > spread)
        spread = hi - lo;
}

DWORD ElapsedMinutes(CScrCollTableData& table) {
    if (table.RecordCount == 0)
        return 0;
    const BYTE* first = table.GetRecord(0);
    if (!first)
        return 0;
    const DWORD t0 = RecordTimeOf(first);
    const BYTE* last = table.GetRecord(table.RecordCount - 1);
    if (!last)
        return 0;
    // Adding 29000 before the whole-number division rounds up from 31 s: 31000 ms gives 1 minute
    // and 30999 ms gives 0, just as 90 s gives 1 and 91 s gives 2.
    return (RecordTimeOf(last) - t0 + 29000u) / 60000u;
}

double ComputeStatistic1D(DWORD i, CRunningStats& stats, CScrCollTableData& table, double spread, bool& ok) {
    ok = true;
    switch (i) {
    case 0:
        return stats.GetMean();
    case 1:
        return stats.GetStdDev();
    case 2:
        return stats.GetCV();
    case 3:
        return stats.GetMin();
    case 4:
        return stats.GetMax();
    case 5:
        return static_cast<double>(ElapsedMinutes(table));
    case 6:
        // The windows' extremes pass over a value that is not a number; the spread does not.
        return stats.HasNonFinite() ? kStatNotANumber : spread;
    default:
        ok = false;
        return 0;
    }
}

double UnitChoiceFactor(WORD variable, int variant, WORD unitChoice) {
    // A variable without factors, or a choice past their end, gets 1.0, which leaves the value in
    // its recorded unit.
    const SScrUnitChoices* choices = GetScriptVariableTable(variant).GetUnitChoices(variable);
    if (!choices || !choices->factors || unitChoice >= choices->count)
        return 1.0;
    return choices->factors[unitChoice];
}

double ScaleToUnitChoice(int variant, double value, const CScr1DComboBoxData& choice) {
    return value * UnitChoiceFactor(choice.variable, variant, choice.unitChoice);
}

WORD UnitsLabelId(WORD variable, int variant, WORD unitChoice) {
    const CScrFamilyTable& family = GetScriptVariableTable(variant);
    const SScrUnitChoices* choices = family.GetUnitChoices(variable);
    // Without a label for this choice the variable's own secondId is used, and 0 for an unknown
    // variable.
    if (choices && choices->unitStringIds && unitChoice < choices->count)
        return choices->unitStringIds[unitChoice];
    const SScrVariableDesc* desc = family.GetVariable(variable);
    return desc ? desc->secondId : 0;
}

SScr2DColumns Find2DColumns(const CScrRecording* recording, const C2DCommonDataInterface& settings) {
    SScr2DColumns columns;
    const short xMode = settings.GetXMode();
    columns.xIsTime = xMode == CScr2DComboBoxData::X_TIME || xMode == CScr2DComboBoxData::X_ELAPSED;
    // Without a recording no variable can be found, so only a time x counts as found and y never
    // does.
    if (!recording) {
        columns.xFound = columns.xIsTime;
        return columns;
    }
    const std::size_t count = recording->GetValues().size();
    columns.y = FindWordIndex(*settings.GetYVariable(), recording->GetValues());
    // An index at or past the number of variables means the variable is not in the recording.
    columns.yFound = columns.y < count;
    if (!columns.xIsTime) {
        columns.x = FindWordIndex(*settings.GetXVariable(), recording->GetValues());
        columns.xFound = columns.x < count;
    }
    return columns;
}

void AccumulateFit2D(const CScrRecording* recording, CScrCollTableData& table, CLinearFit& fit,
                     CRunningStats& xStats, CRunningStats& yStats, const C2DCommonDataInterface& settings) {
    ForEachCounted2D(recording, table, settings, [&](double x, double y) {
        fit.Add(x, y);
        xStats.Add(x);
        yStats.Add(y);
    });
}

// Finds the levels 10 % and 90 % of the way up from the lowest y. For y from 2 to 12 the range is
// 10 and the levels are 3 and 11. The y statistics must be complete, hence the separate pass
// afterwards.
SScr2DExtremes Make2DBand(const CRunningStats& yStats) {
    SScr2DExtremes band;
    band.range = yStats.GetMax() - yStats.GetMin();
    band.y10 = yStats.GetMin() + 0.1 * band.range;
    band.y90 = yStats.GetMin() + 0.9 * band.range;
    return band;
}

void AccumulateDeviations2D(const CScrRecording* recording, CScrCollTableData& table, const CLinearFit& fit,
                            CLinearFit& bandFit, SScr2DExtremes& extremes,
                            const C2DCommonDataInterface& settings) {
    const bool fitted = fit.GetCount() >= 2;
    const double slope = fit.GetSlope();
    const double intercept = fit.GetIntercept();
    ForEachCounted2D(recording, table, settings, [&](double x, double y) {
        // Points on either level belong to the band.
        if (y >= extremes.y10 && y <= extremes.y90)
            bandFit.Add(x, y);
        if (fitted) {
            const double yHat = slope * x + intercept;
            // The deviation is relative to the line, so it is formed only where the line is above
            // zero, which also avoids dividing by zero. A y of 5 where the line gives 4 counts as
            // 0.25.
            if (yHat > 0)
                extremes.relativeDeviation = std::max(extremes.relativeDeviation, std::fabs(y - yHat) / yHat);
        }
        extremes.difference = std::max(extremes.difference, std::fabs(x - y));
    });
}

// A quantity whose divisor is zero cannot be formed: a slope over x that does not vary, the
// intercept of x on y or a correlation over y that does not vary, the deviations from a line that
// has no slope, and the band's span when the band's slope is zero. A band with too few points keeps
// its own marker.
bool CanForm2D(DWORD n, const CLinearFit& fit, const CLinearFit& bandFit) {
    const bool fitted = fit.GetCount() >= 2;
    const bool banded = bandFit.GetCount() >= 2;
    switch (n) {
    case 0:
    case 1:
    case 11:
        // With fewer than two points the answer is yes, which leaves the result to the fit's own
        // getter.
        return !fitted || fit.CanFormSlope();
    case 2:
        return !fitted || fit.CanFormXIntercept();
    case 3:
        return !fitted || fit.CanFormCorrelation();
    case 12:
        return !banded || bandFit.CanFormSlope();
    case 13:
        return !banded || (bandFit.CanFormSlope() && bandFit.GetSlope() != 0);
    default:
        return true;
    }
}

double ComputeStatistic2D(DWORD n, const CLinearFit& fit, const CLinearFit& bandFit,
                          const CRunningStats& xStats, const CRunningStats& yStats,
                          const SScr2DExtremes& extremes, bool& ok, bool& fitBased) {
    // A NaN result still leaves ok true: the quantity exists but has no value. Only an unknown
    // number clears ok.
    ok = true;
    fitBased = Is2DFitBased(static_cast<int>(n));
    // The deviations, the band and the differences pass over a point that is not finite.
    if (n >= 11 && n <= 14 && fit.HasNonFinite())
        return kStatNotANumber;
    // This must come before the switch, because case 13 divides by the band's slope and relies on
    // a zero slope having been turned away here.
    if (!CanForm2D(n, fit, bandFit))
        return kStatNotANumber;
    switch (n) {
    case 0:
        return fit.GetSlope();
    case 1:
        return fit.GetIntercept();
    case 2:
        return fit.GetXIntercept();
    case 3:
        return fit.GetCorrelation();
    case 4:
        return xStats.GetStdDev();
    case 5:
        return yStats.GetStdDev();
    case 6:
        return fit.GetCovariance();
    case 7:
        return xStats.GetMin();
    case 8:
        return xStats.GetMax();
    case 9:
        return yStats.GetMin();
    case 10:
        return yStats.GetMax();
    case 11:
        return extremes.relativeDeviation;
    case 12:
        return bandFit.GetCount() >= 2 ? bandFit.GetSlope() : kScrStatMarker;
    case 13: {
        if (bandFit.GetCount() < 2)
            return kScrStatMarker;
        // The x distance the band's line needs to climb from the 10 % to the 90 % level: from 3 to
        // 11 at a slope of 4 is 2. A falling line gives a negative result.
        return (extremes.y90 - extremes.y10) / bandFit.GetSlope();
    }
    case 14:
        return extremes.difference;
    default:
        ok = false;
        fitBased = false;
        return 0;
    }
}

EScr2DKind Get2DKind(int n) {
    // Indexed by the same numbers as the switch in ComputeStatistic2D, so the two must change
    // together; the kind decides which unit factors ScaleQuantity applies.
    static constexpr EScr2DKind kKinds[kScr2DStatCount] = {
        EScr2DKind::kSlope, EScr2DKind::kY,     EScr2DKind::kX,     EScr2DKind::kNone, EScr2DKind::kX,
        EScr2DKind::kY,     EScr2DKind::kSlope, EScr2DKind::kX,     EScr2DKind::kX,    EScr2DKind::kY,
        EScr2DKind::kY,     EScr2DKind::kNone,  EScr2DKind::kSlope, EScr2DKind::kX,    EScr2DKind::kY};
    return n >= 0 && n < kScr2DStatCount ? kKinds[n] : EScr2DKind::kNone;
}

bool Is2DJudged(int n) {
    return n == 0 || n == 1 || n == 2 || n == 3 || n == 6 || (n >= 11 && n <= 14);
}

bool Is2DFitBased(int n) {
    // Quantities 12 and 13 are left out: they come from the band's fit, not from the line through
    // all counted points.
    return (n >= 0 && n <= 3) || n == 6 || n == 11;
}

double ScaleQuantity(int variant, DWORD n, double value, const CScr2DComboBoxData& pair) {
    const double yFactor = UnitChoiceFactor(pair.yVariable, variant, pair.yUnitChoice);
    const bool xIsTime =
        pair.xMode == CScr2DComboBoxData::X_TIME || pair.xMode == CScr2DComboBoxData::X_ELAPSED;
    // A time x stays in minutes, so a unit choice left over from an x variable must not scale it.
    const double xFactor = xIsTime ? 1.0 : UnitChoiceFactor(pair.xVariable, variant, pair.xUnitChoice);
    switch (Get2DKind(static_cast<int>(n))) {
    case EScr2DKind::kSlope:
        // A slope is y per x, so the x factor divides: 2 with a y factor of 1000 and an x factor
        // of 10 becomes 200.
        return value * yFactor / xFactor;
    case EScr2DKind::kY:
        return value * yFactor;
    case EScr2DKind::kX:
        return value * xFactor;
    default:
        return value;
    }
}
