// The live view of a summary's formula sub-report.

#include "service/summary/ScrSummarySubRptView.h"

#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"

namespace {

// Told to the report window after a rebuild: the data changed, then lay out again.
constexpr DWORD kSubRptViewDataChanged = 5;
constexpr DWORD kSubRptViewLayout = 0;

} // namespace

CScrSummarySubRptView::CScrSummarySubRptView(CWnd* parent, const RECT& rect, CScrSummarySubRpt& subReport,
                                             const CScrNamedValues* recordings, CScrCollectedData* data,
                                             CWnd* host)
    : CScrRptEntryView(parent, host, rect), m_subReport(subReport), m_recordings(recordings), m_data(data) {
    m_model.SetTitle(CStr(u"SVT 1-D Stat Report Model"));
    CStr title;
    CReportTypeData* type = m_model.AddReportType(subReport.GetTitle(title));
    m_builder = std::make_unique<CSummaryTableBuilder>(type, nullptr, title, 75, 775, &m_model);
    m_builder->SetLabelWidthRatio(0.33);
    m_window = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeAll);
    m_window->Attach(type);
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_window->Create(u"Summary", client, this);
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
    if (m_window && m_window->GetSafeHwnd()) {
        m_window->OnReportTypeChanged(kSubRptViewDataChanged);
        m_window->OnReportTypeChanged(kSubRptViewLayout);
    }
}

void CScrSummarySubRptView::OnNewData() {
    if (m_builder && HasRecords())
        Rebuild();
}

void CScrSummarySubRptView::LayOutContents() {
    if (!GetSafeHwnd() || !m_window || !m_window->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    if (CReportTableData* table = GetTable())
        table->SetRect(client, false);
    m_window->MoveWindow(&client);
    m_window->OnReportTypeChanged(kSubRptViewLayout);
}

void CScrSummarySubRptView::CloseEntryView() {
    if (m_data) {
        m_data->RemoveObserver(this);
        m_data = nullptr;
    }
    if (m_window) {
        m_window->Detach();
        if (m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        m_window.reset();
    }
}
