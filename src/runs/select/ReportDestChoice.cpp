#include "runs/select/ReportDestChoice.h"

#include "reportsys/output/ReportDest.h"

// The destination dialog of the report output is not part of the program yet: the destinations
// stay as they are.
bool RunReportDestChoice(CReportDest& /*first*/, CReportDest& /*second*/, UINT /*captionId*/) {
    return false;
}
