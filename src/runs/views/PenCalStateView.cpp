/*
 * Shows the live graph of a calibration run in a view that is not the parent of the graph's
 * window. The view builds the graph on the frame, gives itself to the state, and from then on
 * passes its own place, size and visibility on to the graph. GetGraph stands between the stored
 * pointer and its users, since the graph's window can go before the view does.
 */
#include "runs/views/PenCalStateView.h"

#include "reportsys/model/ReportGraphData.h"

#include <algorithm>

// Without a state the model code counts as 0, which gives two curves (0 % 2 is 0); code 3 would
// give four.
CPenCalStateGraphView::CPenCalStateGraphView(CMMViewFrame* frame, IPenCalViewState* state, const RECT& rect)
    : CLiveGraphBase(frame, CurveCountFor(state ? state->GetModelCode() : 0), rect) {
    AddLinkedCurves();
    SetXCaption(CStr(u" "));
    SetYCaption(CStr(u" "));
    GetGraph().optionByte = static_cast<BYTE>(GetGraph().optionByte & ~kOptionBit3);
    Redraw();
}

CPenCalStateView::CPenCalStateView(CMMViewFrame* frame, IPenCalViewState* state, const RECT& rect)
    : CMMView(frame, rect), m_state(state) {
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_graph = new CPenCalStateGraphView(
        frame, m_state, CRect(0, 0, std::max<int>(1, client.Width()), std::max<int>(1, client.Height())));
    m_graphWnd = m_graph->GetSafeHwnd();
    if (m_state)
        m_state->SetView(this);
    OnSizeHook(0, client.Width(), client.Height());
}

CPenCalStateView::~CPenCalStateView() {
    if (m_state)
        m_state->SetView(nullptr);
    // Fetched before m_graph is cleared; afterwards GetGraph would return null and the graph would
    // stay behind.
    CPenCalStateGraphView* graph = GetGraph();
    m_graph = nullptr;
    if (graph && graph->GetSafeHwnd())
        graph->DestroyWindow();
    else
        // A graph that never had a window does not delete itself.
        delete graph;
}

CPenCalStateGraphView* CPenCalStateView::GetGraph() const {
    if (!m_graphWnd)
        return m_graph;
    return IsWindow(m_graphWnd) ? m_graph : nullptr;
}

void CPenCalStateView::OnSizeHook(UINT /*type*/, int cx, int cy) {
    CPenCalStateGraphView* graph = GetGraph();
    if (!graph || !graph->GetSafeHwnd() || !GetSafeHwnd())
        return;
    // The graph is the frame's window: this view's area in the frame places it.
    CRect area;
    GetWindowRect(&area);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&area);
    graph->MoveWindow(area.left, area.top, std::max(1, cx), std::max(1, cy), TRUE);
}

LRESULT CPenCalStateView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CMMView::WindowProc(msg, wParam, lParam);
    // A move alone keeps the view's size, but the graph is placed in the parent's coordinates and
    // has to be placed again.
    if (msg == WM_MOVE && GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        OnSizeHook(0, client.Width(), client.Height());
    } else if (msg == WM_SHOWWINDOW) {
        if (CPenCalStateGraphView* graph = GetGraph(); graph && graph->GetSafeHwnd())
            graph->ShowWindow(wParam ? SW_SHOW : SW_HIDE);
    }
    return result;
}
