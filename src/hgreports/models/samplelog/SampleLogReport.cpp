#include "hgreports/models/samplelog/SampleLogReport.h"

#include "hgreports/models/samplelog/SampleLogIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/log/SampleLog.h"

CSampleLogReport::CSampleLogReport() {
    SetName(CStr(IDS_SAMPLE_LOG_NAME));
    SetTitle(CStr(IDS_SAMPLE_LOG_NAME));
    // Its page shows no data, so no warning about them either.
    SetShowsDataWarnings(false);
    CSampleLogReport::Reset();
}

CSampleLogReport::~CSampleLogReport() = default;

CReportDataItemBase* CSampleLogReport::OnGenerate(WORD /*page*/, CT2PreparedData& data,
                                                  CReportTypeData* reportType, CReportModel* model,
                                                  CReportDataItemBase* anchor) {
    const CSampleLog* log = data.GetSampleLog();
    if (!log || !reportType)
        return anchor;
    // Making the table reads the log and changes nothing in it.
    auto* source = const_cast<CSampleLog*>(log);
    const std::unique_ptr<CColumnTableBuilder> table = source->CreateLogTable(reportType, model, anchor);
    if (!table || !table->GetTable())
        return anchor;
    // An empty log is shown as its header alone, not as a blank entry.
    if (log->GetItems().empty())
        table->ClearAllColumns();
    return table->GetTable();
}
