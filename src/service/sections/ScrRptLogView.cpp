// The live view of a service test's sample log.

#include "service/sections/ScrRptLogView.h"

#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/sections/ScrRptLog.h"

// Shows a sample log's table in a report window and refills it whenever the log reports a new
// entry. The view holds the log weakly and locks it for each use, so it does not keep the log
// alive. The constructor builds the table, opens the window, starts observing and fills the table
// once; closing undoes the observing and drops the log.
CScrRptLogView::CScrRptLogView(CWnd* parent, CWnd* host, const RECT& rect, const CScrRptLog& section,
                               std::weak_ptr<CSampleLog> log)
    : CScrRptReportWinView(parent, host, rect, CStr(u"SVT Log Report Model")), m_log(std::move(log)) {
    CStr title;
    CReportTypeData* type = Model().AddReportType(section.GetName(title));
    const std::shared_ptr<CSampleLog> sampleLog = m_log.lock();
    if (sampleLog) {
        m_builder = sampleLog->CreateLogTable(type, &Model(), nullptr);
        TakeNoMouse(GetTable());
    }
    OpenReportWindow(type, CReportTypeWin::kModeAll, u"Log");
    // Observing starts once the builder and the window exist, because OnLogEntryAdded refills the
    // table through both.
    if (sampleLog) {
        sampleLog->AddObserver(this);
        m_observing = true;
    }
    ResizeEntryView();
    Refill();
}

CScrRptLogView::~CScrRptLogView() {
    // This must run while the object is still whole, so that the log does not keep a pointer to a
    // destroyed observer.
    CloseEntryView();
}

CReportTableData* CScrRptLogView::GetTable() const {
    return m_builder ? m_builder->GetTable() : nullptr;
}

void CScrRptLogView::Refill() {
    const std::shared_ptr<CSampleLog> sampleLog = m_log.lock();
    // With the log gone or empty the table keeps what it last showed.
    if (!sampleLog || !m_builder || sampleLog->GetItems().empty())
        return;
    sampleLog->FillTable(*m_builder);
    ShowRefilled();
}

void CScrRptLogView::OnLogEntryAdded() {
    Refill();
}

void CScrRptLogView::CloseEntryView() {
    // Closing can happen twice, by a caller and then from the destructor; the flag makes sure the
    // observer is removed only once.
    if (m_observing) {
        if (const std::shared_ptr<CSampleLog> sampleLog = m_log.lock())
            sampleLog->RemoveObserver(this);
        m_observing = false;
    }
    m_log.reset();
    CloseReportWindow();
}
