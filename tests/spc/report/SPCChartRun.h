#pragma once
// A report's charts as the print job makes them, for the chart tests: the run's collection of the
// sample files' values, then the kind's graphs with the one-row statistics table under each, and
// the texts of such a row.
#include "platform/runtime/TextCodec.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/report/SPCReport.h"
#include "tests/spc/report/SPCRunCollection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace NSPCReportTest {

struct SGraphAndTable {
    CReportGraphData* graph = nullptr;
    CReportTableData* table = nullptr;
};

// Collects the report's variables over its sample files, then generates its charts into a new
// report type of the model named typeName.
inline std::vector<SGraphAndTable> GenerateCharts(CSPCReport& report, CReportModel& model,
                                                  const CStr& typeName, CReportTypeData*& type) {
    CollectRunValues(report);
    type = model.AddReportType(typeName);
    EXPECT_EQ(report.Generate(type, &model), nullptr);
    std::vector<SGraphAndTable> charts;
    for (const CReportItemEntry& entry : type->GetItems()) {
        if (auto* graph = dynamic_cast<CReportGraphData*>(entry.GetItem()))
            charts.push_back({graph, nullptr});
        else if (auto* table = dynamic_cast<CReportTableData*>(entry.GetItem()); table && !charts.empty())
            charts.back().table = table;
    }
    return charts;
}

inline std::vector<std::string> RowCells(CReportTableData& table) {
    std::vector<std::string> cells;
    for (int c = 0; c < table.GetColumnCount(); ++c)
        cells.push_back(NPlatform::Utf16ToUtf8(table.GetColumn(c)->GetCellText(0).Value()));
    return cells;
}

} // namespace NSPCReportTest
