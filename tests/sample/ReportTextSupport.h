#pragma once
// Reads back the label and value tables that report texts add to a report type.
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <string>
#include <utility>
#include <vector>

namespace NReportText {

using Row = std::pair<std::string, std::string>;

inline std::vector<Row> Rows(const CReportTableData* table) {
    std::vector<Row> rows;
    if (table == nullptr || table->GetColumnCount() < 2)
        return rows;
    const STableColumnInfo* labels = table->GetColumn(0);
    const int count = labels->column != nullptr ? labels->column->GetValueCount() : 0;
    for (int i = 0; i < count; ++i)
        rows.emplace_back(table->GetColumn(0)->GetCellText(i).GetNarrow(),
                          table->GetColumn(1)->GetCellText(i).GetNarrow());
    return rows;
}

// Every table of the report type, in the order they were added.
inline std::vector<const CReportTableData*> Tables(const CReportTypeData& type) {
    std::vector<const CReportTableData*> tables;
    for (const CReportItemEntry& entry : type.GetItems()) {
        if (const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem()))
            tables.push_back(table);
    }
    return tables;
}

// The value shown beside the first row with that label, or "<missing>".
inline std::string ValueOf(const std::vector<Row>& rows, const std::string& label) {
    for (const Row& row : rows) {
        if (row.first == label)
            return row.second;
    }
    return "<missing>";
}

inline std::vector<std::string> Labels(const std::vector<Row>& rows) {
    std::vector<std::string> labels;
    for (const Row& row : rows)
        labels.push_back(row.first);
    return labels;
}

} // namespace NReportText
