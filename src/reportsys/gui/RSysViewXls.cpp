// The report view's XLS export: the chosen report types go into one sheet side by side, each
// after a column of "|" as tall as the taller of the two neighbours.
#include "core/storage/FileSpec.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/output/XlsTableWriter.h"

#include <algorithm>

bool CRSysView::ExportReportTypesToXls(const CFileSpec& path, const std::list<CStr>& names) {
    CXlsTableWriter writer(path);
    const CReportModel* model = m_frame.GetModel();
    std::int64_t columnOffset = 0;
    std::int64_t previousRows = 0;
    for (const CStr& name : names) {
        const CReportTypeData* reportType = model ? model->FindReportType(name) : nullptr;
        if (!reportType)
            continue;
        const SXlsExtent used = reportType->WriteXls(writer);
        if (previousRows > 0) {
            writer.SetOffsets(0, 0);
            const std::int64_t separatorRows = std::max<std::int64_t>(previousRows, used.rows);
            for (std::int64_t row = 0; row < separatorRows; ++row)
                writer.SetText(row, columnOffset - 1, CStr(u"|"));
        }
        columnOffset += used.columns + 1;
        writer.SetOffsets(0, columnOffset);
        previousRows = used.rows;
    }
    return writer.Close();
}
