#pragma once
// The run's collection of a report's values, as the print job makes it before the report generates:
// the variables over the report's sample files, built to the end in one go.
#include "spc/report/SPCBuildTable.h"
#include "spc/report/SPCReport.h"
#include "spc/variables/SPCVarTable.h"

#include <memory>

namespace NSPCReportTest {

inline void CollectRunValues(CSPCReport& report) {
    auto variables = std::make_unique<CT3SPCVarTable>();
    CSPCSampleList::ESort sort = CSPCSampleList::kSortByTime;
    report.CollectVariables(*variables, sort);
    CInteruptFunc* job = CreateBuildJob(report.GetSamples(), std::move(variables), sort, false, false,
                                        report.GetVariableList());
    while (job)
        job = job->Step();
}

} // namespace NSPCReportTest
