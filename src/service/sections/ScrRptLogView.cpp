// The live view of a service test's sample log.

#include "service/sections/ScrRptLogView.h"

#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/sections/ScrRptLog.h"

namespace {

// Told to the report window after a refill: the data changed, then lay out again.
constexpr DWORD kLogDataChanged = 5;
constexpr DWORD kLogLayout = 0;

} // namespace

CScrRptLogView::CScrRptLogView(CWnd* parent, CWnd* host, const RECT& rect, const CScrRptLog& section,
                               std::weak_ptr<CSampleLog> log)
    : CScrRptEntryView(parent, host, rect), m_log(std::move(log)) {
    m_model.SetTitle(CStr(u"SVT Log Report Model"));
    CStr title;
    CReportTypeData* type = m_model.AddReportType(section.GetName(title));
    const std::shared_ptr<CSampleLog> sampleLog = m_log.lock();
    if (sampleLog) {
        m_builder = sampleLog->CreateLogTable(type, &m_model, nullptr);
        // A live table takes no mouse actions of a report page.
        if (CReportTableData* table = GetTable())
            table->SetFlags(static_cast<BYTE>(table->GetFlags() & ~CReportDataItemBase::kFlagMouse));
    }
    m_window = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeAll);
    m_window->Attach(type);
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_window->Create(u"Log", client, this);
    if (sampleLog) {
        sampleLog->AddObserver(this);
        m_observing = true;
    }
    ResizeEntryView();
    Refill();
}

CScrRptLogView::~CScrRptLogView() {
    CloseEntryView();
}

CReportTableData* CScrRptLogView::GetTable() const {
    return m_builder ? m_builder->GetTable() : nullptr;
}

void CScrRptLogView::Refill() {
    const std::shared_ptr<CSampleLog> sampleLog = m_log.lock();
    if (!sampleLog || !m_builder || sampleLog->GetItems().empty())
        return;
    sampleLog->FillTable(*m_builder);
    if (m_window && m_window->GetSafeHwnd()) {
        m_window->OnReportTypeChanged(kLogDataChanged);
        m_window->OnReportTypeChanged(kLogLayout);
    }
}

void CScrRptLogView::OnLogEntryAdded() {
    Refill();
}

void CScrRptLogView::LayOutContents() {
    if (!GetSafeHwnd() || !m_window || !m_window->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (CReportTableData* table = GetTable())
        table->SetRect(client, false);
    m_window->MoveWindow(&client);
    m_window->OnReportTypeChanged(kLogLayout);
}

void CScrRptLogView::CloseEntryView() {
    if (m_observing) {
        if (const std::shared_ptr<CSampleLog> sampleLog = m_log.lock())
            sampleLog->RemoveObserver(this);
        m_observing = false;
    }
    m_log.reset();
    if (m_window) {
        m_window->Detach();
        if (m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        m_window.reset();
    }
}
