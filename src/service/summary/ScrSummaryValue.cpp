// The value of one summary variable over the table of its recording.

#include "service/summary/ScrSummaryValue.h"

#include "core/numeric/LinearFit.h"
#include "core/numeric/RunningStats.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/stats/ScrStatCompute.h"
#include "service/summary/ScrRptSummaryVar.h"

#include <cmath>

namespace {

// Reduces one summary variable and its recording's table to a number or an error code.
// ComputeScrSummaryValue turns away an empty table and picks the 1-D or 2-D path by the variable's
// kind; each path accumulates the records, forms the statistic and scales it to the chosen unit.
// Formula contexts are meant to call through this replaceable pointer, which is shared by the
// whole program.
ScrSummaryValueComputer g_scrSummaryValueComputer = ComputeScrSummaryValue;

constexpr std::int32_t kScrSummaryErrorNoRecords = 1;
constexpr std::int32_t kScrSummaryErrorNoPoints = 2;
constexpr std::int32_t kScrSummaryErrorUnsupported = 3;

// A ratio and a number of minutes keep their own units whatever the variable's unit.
bool SummaryStat1DFollowsUnit(short statistic) {
    return statistic != 2 && statistic != 5;
}

SScrSummaryValue ComputeSummaryStat1D(const CScrRptSummaryVar& variable, const CScrNamedEntry& recording,
                                      CScrCollTableData& table) {
    const CScr1DComboBoxData& choice = variable.Get1D();
    const std::size_t column = FindWordIndex(choice.variable, recording.GetValues());
    // The column position must exist both among the recording's names and in the table's stored
    // values, as the two counts are checked separately.
    if (column >= recording.GetValues().size() || column >= table.ValueCount)
        return SScrSummaryValue{kScrSummaryErrorNoRecords, kScrSummaryNotFormed};
    CRunningStats stats;
    double spread = 0;
    AccumulateColumn1D(stats, static_cast<WORD>(column), table, spread, choice.windowMinutes);
    bool ok = false;
    const short statistic = variable.GetStat1D();
    // Converted directly, a statistic of -1 would become 4294967295, so kScr1DStatCount is passed
    // for any negative number.
    const double value = ComputeStatistic1D(static_cast<DWORD>(statistic < 0 ? kScr1DStatCount : statistic),
                                            stats, table, spread, ok);
    // A statistic of a column holding a value that is not finite cannot be formed.
    if (ok && !std::isfinite(value))
        return SScrSummaryValue{-1, kScrSummaryNotFormed};
    if (!ok || !SummaryStat1DFollowsUnit(statistic))
        return SScrSummaryValue{-1, value};
    return SScrSummaryValue{-1, ScaleToUnitChoice(variable.GetVariant(), value, choice)};
}

// Works in two passes. The first fits the line and gathers the x and y statistics; the second
// measures deviations from that finished line, so the passes cannot be merged or swapped.
SScrSummaryValue ComputeSummaryStat2D(const CScrRptSummaryVar& variable, const CScrNamedEntry& recording,
                                      CScrCollTableData& table) {
    if (!Find2DColumns(&recording, variable).CanRead())
        return SScrSummaryValue{kScrSummaryErrorNoRecords, kScrSummaryNotFormed};
    CLinearFit fit{0};
    CRunningStats xStats;
    CRunningStats yStats;
    AccumulateFit2D(&recording, table, fit, xStats, yStats, variable);
    // A fit that has met a value that is not finite is not reported as having no points; it goes
    // on to the checks on the result below.
    if (fit.GetCount() < 1 && !fit.HasNonFinite())
        return SScrSummaryValue{kScrSummaryErrorNoPoints, kScrSummaryNotFormed};
    SScr2DExtremes extremes = Make2DBand(yStats);
    CLinearFit bandFit{0};
    AccumulateDeviations2D(&recording, table, fit, bandFit, extremes, variable);
    bool ok = false;
    bool fitBased = false;
    const short statistic = variable.GetStat2D();
    const DWORD n = static_cast<DWORD>(statistic < 0 ? kScr2DStatCount : statistic);
    const double value = ComputeStatistic2D(n, fit, bandFit, xStats, yStats, extremes, ok, fitBased);
    if (!ok)
        return SScrSummaryValue{-1, value};
    // A line through one point, a band with too few points or a quantity over a point that is not
    // finite cannot be formed; the marker keeps its value so the sub-report judges it not evaluated.
    if ((fitBased && fit.GetCount() < 2) || value == kScrStatMarker || !std::isfinite(value))
        return SScrSummaryValue{-1, kScrSummaryNotFormed};
    return SScrSummaryValue{-1, ScaleQuantity(variable.GetVariant(), n, value, variable.Get2D())};
}

} // namespace

SScrSummaryValue ComputeScrSummaryValue(const CScrRptSummaryVar& variable, const CScrNamedEntry& recording,
                                        CScrCollTableData& table) {
    if (table.RecordCount == 0)
        return SScrSummaryValue{kScrSummaryErrorNoRecords, kScrSummaryNotFormed};
    if (variable.GetKind() == CScrRptSummaryVar::kStat1D)
        return ComputeSummaryStat1D(variable, recording, table);
    if (variable.GetKind() == CScrRptSummaryVar::kStat2D)
        return ComputeSummaryStat2D(variable, recording, table);
    return SScrSummaryValue{kScrSummaryErrorUnsupported, kScrSummaryNotFormed};
}

// The pointer is never null: passing null puts ComputeScrSummaryValue back. A caller that swaps
// the computer for a while can hand the returned one back here to restore it.
ScrSummaryValueComputer SetScrSummaryValueComputer(ScrSummaryValueComputer computer) {
    const ScrSummaryValueComputer previous = g_scrSummaryValueComputer;
    g_scrSummaryValueComputer = computer ? computer : ComputeScrSummaryValue;
    return previous;
}

ScrSummaryValueComputer GetScrSummaryValueComputer() {
    return g_scrSummaryValueComputer;
}
