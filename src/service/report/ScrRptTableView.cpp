// The live view of a service test's table item.

#include "service/report/ScrRptTableView.h"

#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"

#include <algorithm>

namespace {

// The report window shows the whole report type.
constexpr int kWindowMode = CReportTypeWin::kModeAll;
// Told to the report window after a refill: the data changed, then lay out again.
constexpr DWORD kDataChanged = 5;
constexpr DWORD kLayout = 0;

} // namespace

CScrRptTableView::CScrRptTableView(CWnd* parent, const RECT& rect, CScrRptTable& item,
                                   const CScrRecording* recording, CScrCollTableData* table, CWnd* host)
    : CScrRptEntryView(parent, host, rect), m_item(item), m_recording(recording), m_table(table),
      m_columns(item.GetActiveColumns(recording)) {
    m_model.SetTitle(CStr(u"SVT Table Report Model"));
    CStr title;
    CReportTypeData* type = m_model.AddReportType(item.GetTitle(title));
    m_builder = std::make_unique<CColumnTableBuilder>(
        type, nullptr, title, static_cast<WORD>(std::max<std::size_t>(m_columns.size(), 1)), 75, 775,
        &m_model);
    m_item.AddHeaders(*m_builder, m_columns);
    // A live table takes no mouse actions of a report page.
    if (CReportTableData* table = m_builder->GetTable())
        table->SetFlags(static_cast<BYTE>(table->GetFlags() & ~CReportDataItemBase::kFlagMouse));
    m_window = std::make_unique<CReportTypeWin>(kWindowMode);
    m_window->Attach(type);
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_window->Create(u"Table", client, this);
    if (m_table)
        m_table->AddObserver(this);
    ResizeEntryView();
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

CScrRptTableView::~CScrRptTableView() {
    CloseEntryView();
}

CReportTableData* CScrRptTableView::GetTable() const {
    return m_builder ? m_builder->GetTable() : nullptr;
}

void CScrRptTableView::Refill() {
    if (!m_table || !m_builder)
        return;
    m_item.Fill(*m_builder, m_columns, *m_table);
    if (m_window && m_window->GetSafeHwnd()) {
        m_window->OnReportTypeChanged(kDataChanged);
        m_window->OnReportTypeChanged(kLayout);
    }
}

void CScrRptTableView::OnNewData() {
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

void CScrRptTableView::LayOutContents() {
    if (!GetSafeHwnd() || !m_window || !m_window->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (CReportTableData* table = GetTable())
        table->SetRect(client, false);
    m_window->MoveWindow(&client);
    m_window->OnReportTypeChanged(kLayout);
}

void CScrRptTableView::CloseEntryView() {
    if (m_table) {
        m_table->RemoveObserver(this);
        m_table = nullptr;
    }
    if (m_window) {
        m_window->Detach();
        if (m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        m_window.reset();
    }
}
