// The live views of a service test's graph and histogram items.

#include "service/report/ScrRptChartView.h"

#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/ReportGraphData.h"
#include "service/recorded/ScrCollTableData.h"

// Keeps a graph of its own in step with a recorded table and shows it in a child graph window. The
// derived constructor calls Start, which sets up the graph, makes the window and registers the
// view with the table; each OnNewData then refills the curves. The set-up cannot happen in this
// constructor, because SetUp and Fill are pure virtual until the derived part exists.
// CloseEntryView ends the registration and removes the window.
CScrRptChartView::CScrRptChartView(CWnd* parent, CWnd* host, const RECT& rect, const CStr& modelTitle,
                                   const CScrRecording* recording, CScrCollTableData* table)
    : CScrRptEntryView(parent, host, rect), m_recording(recording), m_table(table),
      m_graph(std::make_unique<CReportGraphData>()) {
    m_model.SetTitle(modelTitle);
}

void CScrRptChartView::Start() {
    m_graph->ClearAnchors();
    SetUp(*m_graph, m_model);
    for (const auto& axis : m_graph->GetAxes())
        axis->RestoreRange();
    m_window = std::make_unique<CReportGraphWin>();
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        m_window->CreateEx(0, nullptr, u"Graph", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, client, this, 0);
    }
    m_window->InitWindow(m_graph.get(), this);
    m_window->KeepItemRect();
    if (m_table)
        m_table->AddObserver(this);
    // Size messages sent while the base class created the window could not reach this class's
    // LayOutContents, so the first layout is done here.
    ResizeEntryView();
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

CScrRptChartView::~CScrRptChartView() {
    // Needed for a view that never had a window and so got no WM_DESTROY, but did register with
    // the table.
    CloseEntryView();
}

void CScrRptChartView::Refill() {
    if (!m_table)
        return;
    Fill(*m_graph, m_recording, *m_table);
    if (m_window)
        m_window->OnItemChanged(REPORT_CHANGE_GRAPH);
}

void CScrRptChartView::OnNewData() {
    if (m_table && m_table->RecordCount > 0)
        Refill();
}

void CScrRptChartView::LayOutContents() {
    if (!GetSafeHwnd() || !m_window || !m_window->GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    m_graph->SetRect(client, false);
    m_window->SetScreenRect(client, false);
    // The graph lays itself out over its window's whole client area: a window larger than the
    // view would put the outer right axis where the view cuts it off.
    m_window->MoveWindow(&client, TRUE);
}

// Can run twice, on WM_DESTROY and again from the destructor, so both pointers are cleared after
// use.
void CScrRptChartView::CloseEntryView() {
    if (m_table) {
        m_table->RemoveObserver(this);
        m_table = nullptr;
    }
    if (m_window) {
        // The graph window was given a plain pointer to m_graph, so it is let go while the graph
        // still exists.
        m_window->Detach();
        if (m_window->GetSafeHwnd())
            m_window->DestroyWindow();
        m_window.reset();
    }
}
