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

// Implements the report section that shows a test's sample log. Its own state is a title and an
// enabled flag, which are cleared, cloned, stored and listed as settings here, while the log
// itself is passed in when a view or a result table is wanted. AddResultItems puts the log's table
// into a report, whereas AddReportItems adds a small table describing the section's settings.
// Reading accepts an older title layout beside the current one.
constexpr UINT kIdsLogSectionTitle = 2158;
constexpr int kLegacyTitleBytes = 64;

} // namespace

CScrRptLog::CScrRptLog() : CScrRpt(KIND_LOG) {
    // The qualified name fixes the call to this class's Clear, as a virtual call from a
    // constructor would not reach a further derived class anyway.
    CScrRptLog::Clear();
}

void CScrRptLog::Clear() {
    Title() = CStr(kIdsLogSectionTitle);
    SetEnabled(true);
}

std::size_t CScrRptLog::GetSize() const {
    // The enabled flag, written as a WORD, takes two of the three bytes added to the title's
    // stored size.
    return GetTitle().GetStreamSize() + 3;
}

std::unique_ptr<CScrRpt> CScrRptLog::Clone() const {
    // Title and enabled flag are all that this class reads and writes, so a new field has to be
    // copied here as well as stored.
    auto copy = std::make_unique<CScrRptLog>();
    copy->SetTitle(GetTitle());
    copy->SetEnabled(IsEnabled());
    return copy;
}

std::unique_ptr<CScrRptView> CScrRptLog::CreateView(CWnd* parent, const SScrRect& rect,
                                                    const CScrRecordCollector* recordings,
                                                    CScrCollectedData* data,
                                                    std::shared_ptr<CSampleLog> log) {
    return std::make_unique<CScrRptDataView>(parent, CScrRptEntryView::ToRect(rect), *this, recordings, data,
                                             log);
}

// The sample log's table; without a log, nothing (the item passed in).
CReportDataItemBase* CScrRptLog::AddResultItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after,
                                                const CScrRecordCollector* /*recordings*/,
                                                CScrCollectedData* /*data*/,
                                                std::shared_ptr<CSampleLog> log) {
    if (!log)
        return after;
    // The builder is destroyed when this method returns, and only the pointer to its table is
    // handed on as the item that the next one follows.
    const std::unique_ptr<CColumnTableBuilder> table = log->CreateLogTable(reportType, model, after);
    return table->GetTable();
}

bool CScrRptLog::HasShownItems(const CScrCollectedData* /*data*/) const {
    // The log section counts as having something to show even when no data was collected.
    return true;
}

// A log judges nothing.
SScrSectionVerdict CScrRptLog::GetVerdicts(const CScrRecordCollector* /*recordings*/,
                                           CScrCollectedData* /*data*/) {
    return SScrSectionVerdict(CStr());
}

CReportDataItemBase* CScrRptLog::AddReportItems(CReportTypeData* reportType, CReportModel* model,
                                                CReportDataItemBase* after) {
    CSummaryTableBuilder table(reportType, after, CStr(), 75, 775, model);
    // Labels and values share the table's width equally.
    table.SetLabelWidthRatio(0.5);
    table.AddRowId(kIdsSectionTitleRow, Title());
    table.AddYesNoRowId(kIdsSectionEnabledRow, IsEnabled());
    return table.GetTable();
}

WORD CScrRptLog::ReadBody(std::istream& is) {
    // Version 1 stored the title as narrow text in a field of 64 bytes; other versions use the
    // string's own format, which WriteBody writes. The version byte must be known before the body
    // is read, or the title would be taken in the wrong layout.
    if (GetVersionByte() == 1)
        Title().ReadNarrow(is, kLegacyTitleBytes);
    else
        Title().Read(is);
    // The flag is read as a WORD to match WriteBody, and is not read at all once the title has
    // failed.
    return is && ReadEnabled<WORD>(is) ? 1 : 0;
}

WORD CScrRptLog::WriteBody(std::ostream& os) {
    Title().Write(os);
    WriteEnabled<WORD>(os);
    return os ? 1 : 0;
}
