// The live views that show a table in a report window of their own.

#include "service/report/ScrRptReportWinView.h"

#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"

namespace {

// Told to the report window after a refill: the data changed, then lay out again.
constexpr DWORD kReportDataChanged = 5;
constexpr DWORD kReportLayout = 0;

} // namespace

CScrRptReportWinView::CScrRptReportWinView(CWnd* parent, CWnd* host, const RECT& rect, const CStr& modelTitle)
    : CScrRptEntryView(parent, host, rect) {
    m_model.SetTitle(modelTitle);
}

CScrRptReportWinView::~CScrRptReportWinView() = default;

// The type is attached before the window is created, so the window already has its contents when
// it first appears.
void CScrRptReportWinView::OpenReportWindow(CReportTypeData* type, int mode, const WCHAR* windowName) {
    m_window = std::make_unique<CReportTypeWin>(mode);
    m_window->Attach(type);
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_window->Create(windowName, client, this);
}

// Does nothing while there is no report window, so a refill may come before opening or after
// closing.
void CScrRptReportWinView::ShowRefilled() {
    if (!m_window || !m_window->GetSafeHwnd())
        return;
    m_window->OnReportTypeChanged(kReportDataChanged);
    m_window->OnReportTypeChanged(kReportLayout);
}

// The report type is released first, then the window is destroyed, and the object goes last. A
// second call ends at the null check, so closing a view and later deleting it is fine.
void CScrRptReportWinView::CloseReportWindow() {
    if (!m_window)
        return;
    m_window->Detach();
    if (m_window->GetSafeHwnd())
        m_window->DestroyWindow();
    m_window.reset();
}

// Clears the mouse bit alone; the table's other flags stay as they were.
void CScrRptReportWinView::TakeNoMouse(CReportTableData* table) {
    if (table)
        table->SetFlags(static_cast<BYTE>(table->GetFlags() & ~CReportDataItemBase::kFlagMouse));
}

// The table gets its new rectangle before the layout notice, since the notice makes the window lay
// out with whatever rectangle the table then has.
void CScrRptReportWinView::LayOutContents() {
    if (!GetSafeHwnd() || !m_window || !m_window->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (CReportTableData* table = GetTable())
        table->SetRect(client, false);
    m_window->MoveWindow(&client);
    m_window->OnReportTypeChanged(kReportLayout);
}
