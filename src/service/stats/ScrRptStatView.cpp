// The live views of the statistics items.

#include "service/stats/ScrRptStatView.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

// Shows a statistics item's results in a report window and refills them as records arrive. The
// base constructor makes the empty table and its window, then the derived constructor binds its
// item and calls Start, which follows the table and does the first fill. Each refill goes through
// the derived FillResults to the item, which is held by reference and so must outlive the view.
CScrRptStatView::CScrRptStatView(CWnd* parent, CWnd* host, const RECT& rect, const CScrRptItemBase& item,
                                 const char16_t* modelName, const CScrRecording* recording,
                                 CScrCollTableData* table)
    : CScrRptReportWinView(parent, host, rect, CStr(modelName)), m_recording(recording), m_table(table) {
    CStr title;
    item.GetTitle(title);
    CReportTypeData* type = Model().AddReportType(title);
    m_builder = std::make_unique<CSummaryTableBuilder>(type, nullptr, title, 75, 775, &Model());
    m_builder->SetLabelWidthRatio(0.33);
    TakeNoMouse(m_builder->GetTable());
    OpenReportWindow(type, CReportTypeWin::kModeItems, u"Statistics");
}

// Kept out of the base constructor because Refill calls FillResults, which is pure virtual until
// the derived constructor runs. Observing starts before the first fill, and a table without
// records leaves the rows as they were built.
void CScrRptStatView::Start() {
    if (m_table)
        m_table->AddObserver(this);
    ResizeEntryView();
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

// During destruction this call reaches this class's own CloseEntryView, so the table drops its
// pointer to the view even if nobody closed it before.
CScrRptStatView::~CScrRptStatView() {
    CloseEntryView();
}

CReportTableData* CScrRptStatView::GetTable() const {
    return m_builder ? m_builder->GetTable() : nullptr;
}

void CScrRptStatView::Refill() {
    if (!m_table || !m_builder)
        return;
    FillResults(*m_builder, m_recording, *m_table);
    ShowRefilled();
}

void CScrRptStatView::OnNewData() {
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

void CScrRptStatView::CloseEntryView() {
    // Clearing m_table keeps a second close, such as the destructor's, from removing the observer
    // again, and makes a later OnNewData or Refill do nothing.
    if (m_table) {
        m_table->RemoveObserver(this);
        m_table = nullptr;
    }
    CloseReportWindow();
}

CScrRpt1DStatView::CScrRpt1DStatView(CWnd* parent, const RECT& rect, const CScrRpt1DStat& item,
                                     const CScrRecording* recording, CScrCollTableData* table, CWnd* host)
    : CScrRptStatView(parent, host, rect, item, u"SVT 1-D Stat Report Model", recording, table),
      m_item(item) {
    Start();
}

void CScrRpt1DStatView::FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                                    CScrCollTableData& table) {
    m_item.FillResultTable(builder, recording, table);
}

CScrRpt2DStatView::CScrRpt2DStatView(CWnd* parent, const RECT& rect, const CScrRpt2DStat& item,
                                     const CScrRecording* recording, CScrCollTableData* table, CWnd* host)
    : CScrRptStatView(parent, host, rect, item, u"SVT 2-D Stat Report Model", recording, table),
      m_item(item) {
    Start();
}

void CScrRpt2DStatView::FillResults(CSummaryTableBuilder& builder, const CScrRecording* recording,
                                    CScrCollTableData& table) {
    m_item.FillResultTable(builder, recording, table);
}
