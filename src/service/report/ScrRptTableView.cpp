// The live view of a service test's table item.

#include "service/report/ScrRptTableView.h"

#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"

#include <algorithm>

// Builds the report type, the headers and the report window once; afterwards only the rows change,
// through the same builder. The active columns are fixed here, so a later change of the item's
// columns needs a new view, while its record limits are read again at each refill.
CScrRptTableView::CScrRptTableView(CWnd* parent, const RECT& rect, CScrRptTable& item,
                                   const CScrRecording* recording, CScrCollTableData* table, CWnd* host)
    : CScrRptReportWinView(parent, host, rect, CStr(u"SVT Table Report Model")), m_item(item),
      m_recording(recording), m_table(table), m_columns(item.GetActiveColumns(recording)) {
    CStr title;
    CReportTypeData* type = Model().AddReportType(item.GetTitle(title));
    // With no active column the table still gets one, so the builder is not asked for a table of
    // zero columns.
    m_builder = std::make_unique<CColumnTableBuilder>(
        type, nullptr, title, static_cast<WORD>(std::max<std::size_t>(m_columns.size(), 1)), 75, 775,
        &Model());
    m_item.AddHeaders(*m_builder, m_columns);
    TakeNoMouse(m_builder->GetTable());
    // The report window shows the whole report type.
    OpenReportWindow(type, CReportTypeWin::kModeAll, u"Table");
    // Following starts only once the builder and window exist, because a notice leads straight to
    // a refill of both.
    if (m_table)
        m_table->AddObserver(this);
    ResizeEntryView();
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

// Closing may already have happened; the second call finds no table and no window and does
// nothing.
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
    ShowRefilled();
}

// An empty table causes no refill, so the rows shown before stay.
void CScrRptTableView::OnNewData() {
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

void CScrRptTableView::CloseEntryView() {
    if (m_table) {
        m_table->RemoveObserver(this);
        // The null pointer marks the view as closed: Refill and OnNewData then do nothing, and the
        // observer is not removed twice.
        m_table = nullptr;
    }
    CloseReportWindow();
}
