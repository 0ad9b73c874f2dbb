// The live view of a summary's formula sub-report.

#include "service/summary/ScrSummarySubRptView.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"

// Shows a formula sub-report's result table in a report window and keeps it current. The
// constructor sets up the table builder before it starts observing the recorded data, and ends
// with a call to OnNewData so that records already present show at once. Later notices take the
// same path, which refills the table only when some recording holds records.
CScrSummarySubRptView::CScrSummarySubRptView(CWnd* parent, const RECT& rect, CScrSummarySubRpt& subReport,
                                             const CScrNamedValues* recordings, CScrCollectedData* data,
                                             CWnd* host)
    : CScrRptReportWinView(parent, host, rect, CStr(u"SVT 1-D Stat Report Model")), m_subReport(subReport),
      m_recordings(recordings), m_data(data) {
    CStr title;
    CReportTypeData* type = Model().AddReportType(subReport.GetTitle(title));
    m_builder = std::make_unique<CSummaryTableBuilder>(type, nullptr, title, 75, 775, &Model());
    m_builder->SetLabelWidthRatio(0.33);
    OpenReportWindow(type, CReportTypeWin::kModeAll, u"Summary");
    if (m_data)
        m_data->AddObserver(this);
    ResizeEntryView();
    OnNewData();
}

CScrSummarySubRptView::~CScrSummarySubRptView() {
    CloseEntryView();
}

CReportTableData* CScrSummarySubRptView::GetTable() const {
    return m_builder ? m_builder->GetTable() : nullptr;
}

// Without recorded data the loop condition fails at once and the answer is false, so OnNewData
// does nothing after CloseEntryView.
bool CScrSummarySubRptView::HasRecords() const {
    for (WORD t = 0; m_data && t < CScrCollectedData::kTableCount; ++t) {
        const CScrCollTableData* table = m_data->GetTable(t);
        if (table && table->RecordCount > 0)
            return true;
    }
    return false;
}

void CScrSummarySubRptView::Rebuild() {
    m_subReport.WriteResultTable(*m_builder, m_data, m_recordings);
    ShowRefilled();
}

void CScrSummarySubRptView::OnNewData() {
    if (m_builder && HasRecords())
        Rebuild();
}

// Clearing the pointer makes the observer's removal happen once, even when the view is closed
// first and the destructor then calls this again.
void CScrSummarySubRptView::CloseEntryView() {
    if (m_data) {
        m_data->RemoveObserver(this);
        m_data = nullptr;
    }
    CloseReportWindow();
}
