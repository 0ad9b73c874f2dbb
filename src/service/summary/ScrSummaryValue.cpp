// The value of one summary variable over the table of its recording.

#include "service/summary/ScrSummaryValue.h"

namespace {

ScrSummaryValueComputer g_scrSummaryValueComputer = ComputeScrSummaryValue;

} // namespace

SScrSummaryValue ComputeScrSummaryValue(const CScrRptSummaryVar& /*variable*/,
                                        const CScrNamedEntry& /*recording*/, CScrCollTableData& /*table*/) {
    // The one- and two-variable statistics (the running statistics with the largest change in a
    // window for kind 0, the two line fits for kind 1, both scaled to the chosen units) plug in
    // here. Until they do, every variable answers "cannot be formed", which the sub-reports show
    // as such and judge not evaluated.
    return SScrSummaryValue{};
}

ScrSummaryValueComputer SetScrSummaryValueComputer(ScrSummaryValueComputer computer) {
    const ScrSummaryValueComputer previous = g_scrSummaryValueComputer;
    g_scrSummaryValueComputer = computer ? computer : ComputeScrSummaryValue;
    return previous;
}

ScrSummaryValueComputer GetScrSummaryValueComputer() {
    return g_scrSummaryValueComputer;
}
