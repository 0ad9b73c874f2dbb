// The log section of a service test's report.

#include "service/sections/ScrRptLog.h"

#include "core/data/ByteStream.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportTableData.h"
#include "sample/log/SampleLog.h"
#include "service/ServiceStrings.h"
#include "service/report/ScrRptEntryView.h"
#include "service/sections/ScrRptDataView.h"

namespace {

constexpr UINT kIdsLogSectionTitle = 2158;
constexpr int kLegacyTitleBytes = 64;

} // namespace

CScrRptLog::CScrRptLog() {
    CScrRptLog::Clear();
}

void CScrRptLog::Clear() {
    m_title = CStr(kIdsLogSectionTitle);
    m_enabled = 1;
}

std::unique_ptr<CScrRpt> CScrRptLog::Clone() const {
    auto copy = std::make_unique<CScrRptLog>();
    copy->m_title = m_title;
    copy->m_enabled = m_enabled;
    return copy;
}

CStr& CScrRptLog::GetName(CStr& out) const {
    out = m_title;
    return out;
}

std::unique_ptr<CScrRptView> CScrRptLog::CreateView(CWnd* parent, const SScrRect& rect,
                                                    const CScrRecordCollector* recordings,
                                                    CScrCollectedData* data,
                                                    std::shared_ptr<CSampleLog> log) {
    return std::make_unique<CScrRptDataView>(parent, CScrRptEntryView::ToRect(rect), *this, recordings, data,
                                             log);
}

CReportDataItemBase* CScrRptLog::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after,
                                                const CScrRecordCollector* /*recordings*/,
                                                CScrCollectedData* /*data*/,
                                                std::shared_ptr<CSampleLog> log) {
    if (!log)
        return after;
    const std::unique_ptr<CColumnTableBuilder> table = log->CreateLogTable(reportType, model, after);
    return table->GetTable();
}

SScrSectionVerdict CScrRptLog::GetVerdicts(const CScrRecordCollector* /*recordings*/,
                                           CScrCollectedData* /*data*/) {
    return SScrSectionVerdict(CStr());
}

CReportDataItemBase* CScrRptLog::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(), 75, 775, model);
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSectionTitleRow, m_title);
    table.AddYesNoRowId(kIdsSectionEnabledRow, m_enabled != 0);
    return table.GetTable();
}

WORD CScrRptLog::ReadBody(std::istream& is) {
    if (GetVersionByte() == 1)
        m_title.ReadNarrow(is, kLegacyTitleBytes);
    else
        m_title.Read(is);
    if (!is || !NStream::Read(is, m_enabled))
        return 0;
    m_enabled = m_enabled != 0 ? 1 : 0;
    return 1;
}

WORD CScrRptLog::WriteBody(std::ostream& os) {
    m_title.Write(os);
    NStream::Write(os, m_enabled);
    return os ? 1 : 0;
}
