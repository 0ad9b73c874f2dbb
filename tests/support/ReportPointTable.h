// The measured points as a report page shows them: the cell texts of the table column captioned
// with the point table's pressure heading. Shared by the tests that check a sample's run-end
// summary on the screen.
#pragma once

#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/measured/MeasuredStrings.h"

#include <string>
#include <vector>

inline std::vector<std::string> PointTablePressureTexts(const CReportTypeData& page) {
    const CStr caption(kIdsPressureHead);
    std::vector<std::string> texts;
    for (const CReportItemEntry& entry : page.GetItems()) {
        const auto* table = dynamic_cast<const CReportTableData*>(entry.GetItem());
        for (int c = 0; table && c < table->GetColumnCount(); ++c) {
            STableColumnInfo* column = table->GetColumn(c);
            if (!column || !column->column || column->caption.Find(caption) != 0)
                continue;
            for (int row = 0; row < column->column->GetValueCount(); ++row)
                texts.push_back(column->GetCellText(row).GetNarrow());
        }
    }
    return texts;
}
