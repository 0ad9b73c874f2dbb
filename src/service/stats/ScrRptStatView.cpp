// The live views of the statistics items.

#include "service/stats/ScrRptStatView.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

namespace {

// Told to the report window after a refill: the data changed, then lay out again.
constexpr DWORD kStatViewDataChanged = 5;
constexpr DWORD kStatViewLayout = 0;

} // namespace

CScrRptStatView::CScrRptStatView(CWnd* parent, CWnd* host, const RECT& rect, const CScrRptItemBase& item,
                                 const char16_t* modelName, const CScrRecording* recording,
                                 CScrCollTableData* table)
    : CScrRptEntryView(parent, host, rect), m_recording(recording), m_table(table) {
    m_model.SetTitle(CStr(modelName));
    CStr title;
    item.GetTitle(title);
    CReportTypeData* type = m_model.AddReportType(title);
    m_builder = std::make_unique<CSummaryTableBuilder>(type, nullptr, title, 75, 775, &m_model);
    m_builder->SetLabelWidthRatio(0.33);
    // A live table takes no mouse actions of a report page.
    if (CReportTableData* results = m_builder->GetTable())
        results->SetFlags(static_cast<BYTE>(results->GetFlags() & ~CReportDataItemBase::kFlagMouse));
    m_window = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeItems);
    m_window->Attach(type);
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_window->Create(u"Statistics", client, this);
}

void CScrRptStatView::Start() {
    if (m_table)
        m_table->AddObserver(this);
    ResizeEntryView();
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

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
    if (m_window && m_window->GetSafeHwnd()) {
        m_window->OnReportTypeChanged(kStatViewDataChanged);
        m_window->OnReportTypeChanged(kStatViewLayout);
    }
}

void CScrRptStatView::OnNewData() {
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

void CScrRptStatView::LayOutContents() {
    if (!GetSafeHwnd() || !m_window || !m_window->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (CReportTableData* results = GetTable())
        results->SetRect(client, false);
    m_window->MoveWindow(&client);
    m_window->OnReportTypeChanged(kStatViewLayout);
}

void CScrRptStatView::CloseEntryView() {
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
