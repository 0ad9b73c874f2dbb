/*
 * Ties an analysis state to its graph, status panel and notice line for as long as the view lives.
 * The constructor links state and header to the view and the graph; the destructor undoes this,
 * unless ForgetState has already dropped the state. Layout places all three windows and runs after
 * each move, size change or change in the notice's presence. Graph and panel can be destroyed
 * independently of the view, so they are reached through GetGraph and StatusPanel, which test the
 * window handle first.
 */
#include "runs/views/AnalysisStateView.h"

#include "forms/wizard/WizardHeader.h"
#include "platform/controls/Static.h"
#include "platform/window/WinConst.h"
#include "runs/RunStrings.h"
#include "runs/samples/AnalysisSamplesData.h"
#include "runs/states/HgPoroStateCommon.h"
#include "runs/views/HgPoroGraphView.h"

#include <boost/format.hpp>

#include <algorithm>

namespace {
// Room for the heading and two samples.
constexpr int kNoticeHeight = 52;
} // namespace

CAnalysisStateView::CAnalysisStateView(CMMViewFrame* frame, CHgPoroStateCommon* state, const RECT& rect,
                                       int unitNumber)
    : CMMView(frame, rect), m_state(state) {
    // The panel is measured before the graph is made, because its height is taken off the graph's
    // first rectangle. The height is kept from here on and not measured again.
    CWnd* panel = m_state ? m_state->GetStatusPanel() : nullptr;
    if (panel) {
        m_panel = panel->GetSafeHwnd();
        CRect panelRect;
        panel->GetWindowRect(&panelRect);
        m_panelHeight = panelRect.Height();
        panel->ShowWindow(SW_SHOW);
    }
    CRect client;
    if (GetSafeHwnd())
        GetClientRect(&client);
    m_graph = new CHgPoroGraphView(
        frame, m_state ? m_state->GetSamples() : nullptr,
        CRect(0, 0, std::max<int>(1, client.Width()), std::max<int>(1, client.Height() - m_panelHeight)),
        unitNumber);
    // Kept apart from the pointer so that GetGraph can later tell whether the graph's window still
    // exists.
    m_graphWnd = m_graph->GetSafeHwnd();
    if (m_state) {
        m_state->SetView(this);
        if (CWizardHeader* header = m_state->GetHeader())
            header->SetController(m_graph);
    }
    Layout(client.Width(), client.Height());
    UpdateUnsavedNotice();
}

void CAnalysisStateView::UpdateUnsavedNotice() {
    const std::shared_ptr<CAnalysisSamplesData> samples = m_state ? m_state->GetSamples() : nullptr;
    const CStr unsaved = samples ? samples->DescribeUnsaved() : CStr();
    // True when the notice already matches the need: nothing unsaved and no notice, or unsaved
    // samples and a notice present. Only the text can then have changed, so no new layout is
    // needed.
    if (unsaved.IsEmpty() == !m_notice) {
        if (m_notice)
            m_notice->SetWindowText(CStr(FormatFromResource(NRunStrings::kUnsavedNotice) % unsaved).Value());
        return;
    }
    if (unsaved.IsEmpty()) {
        m_notice.reset();
    } else if (GetSafeHwnd()) {
        m_notice = std::make_unique<CStatic>();
        const CStr text(FormatFromResource(NRunStrings::kUnsavedNotice) % unsaved);
        // The one-pixel rectangle is a placeholder until Layout sizes the line. SS_NOPREFIX shows
        // an ampersand in a sample name as typed. If creation fails the pointer is cleared, so a
        // later call tries again.
        if (!m_notice->CreateEx(0, u"Static", text.Value().c_str(),
                                WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, CRect(0, 0, 1, 1), this,
                                kUnsavedNoticeId))
            m_notice.reset();
    }
    if (!GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    Layout(client.Width(), client.Height());
}

CAnalysisStateView::~CAnalysisStateView() {
    m_notice.reset();
    if (m_state) {
        m_state->SetView(nullptr);
        if (CWizardHeader* header = m_state->GetHeader())
            header->SetController(nullptr);
    }
    if (CWnd* panel = StatusPanel())
        panel->ShowWindow(SW_HIDE);
    // The pointer is fetched through GetGraph before the member is cleared, so a graph whose
    // window has already gone comes back null and is not deleted a second time.
    CHgPoroGraphView* graph = GetGraph();
    m_graph = nullptr;
    if (graph && graph->GetSafeHwnd())
        graph->DestroyWindow();
    else
        // A graph that never had a window does not delete itself.
        delete graph;
}

CHgPoroGraphView* CAnalysisStateView::GetGraph() const {
    // No handle means the graph never had a window, so nothing else has deleted it and the pointer
    // still holds. Otherwise the pointer is good only while the window exists.
    if (!m_graphWnd)
        return m_graph;
    return IsWindow(m_graphWnd) ? m_graph : nullptr;
}

// Must be called while the state is still alive, since the header is reached through it.
// Afterwards the destructor skips its own unlinking.
void CAnalysisStateView::ForgetState() {
    // The header outlives the state no longer than the state knows: its link to the graph goes now.
    if (m_state) {
        if (CWizardHeader* header = m_state->GetHeader())
            header->SetController(nullptr);
    }
    m_state = nullptr;
}

LRESULT CAnalysisStateView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CMMView::WindowProc(msg, wParam, lParam);
    // Windows moves child windows with their parent, but graph and panel belong to the frame and
    // would stay behind. Size changes arrive through OnSizeHook instead.
    if (msg == WM_MOVE && GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        Layout(client.Width(), client.Height());
    } else if (msg == WM_SHOWWINDOW) {
        const int show = wParam ? SW_SHOW : SW_HIDE;
        if (CHgPoroGraphView* graph = GetGraph(); graph && graph->GetSafeHwnd())
            graph->ShowWindow(show);
        if (CWnd* panel = StatusPanel())
            panel->ShowWindow(show);
    }
    return result;
}

CWnd* CAnalysisStateView::StatusPanel() const {
    return m_panel && IsWindow(m_panel) ? CWnd::FromHandle(m_panel) : nullptr;
}

void CAnalysisStateView::OnSizeHook(UINT /*type*/, int cx, int cy) {
    Layout(cx, cy);
}

void CAnalysisStateView::Layout(int width, int height) {
    if (!GetSafeHwnd())
        return;
    // The graph and the panel are the frame's windows: this view's area in the frame's client
    // coordinates places them.
    CRect area;
    GetWindowRect(&area);
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&area);
    // One pixel is left between graph and panel. With height 600 and a panel of 100, graphBottom
    // is 499 and the panel covers 500 to 599, which is 99 pixels.
    const int graphBottom = std::max(1, height - m_panelHeight - 1);
    // The notice takes at most half the space above the panel, so a low window still shows some
    // graph: with graphBottom at 80 it gets 40 pixels, not 52.
    const int noticeHeight = m_notice ? std::min(kNoticeHeight, graphBottom / 2) : 0;
    // The notice is a child of this view and is placed from 0, 0, while graph and panel need the
    // offsets of area.
    if (m_notice)
        m_notice->MoveWindow(0, 0, std::max(1, width), noticeHeight, TRUE);
    if (CHgPoroGraphView* graph = GetGraph(); graph && graph->GetSafeHwnd())
        graph->MoveWindow(area.left, area.top + noticeHeight, std::max(1, width),
                          std::max(1, graphBottom - noticeHeight), TRUE);
    // The panel was made before this view, which would cover it: it goes on top of its siblings.
    if (CWnd* panel = StatusPanel())
        panel->SetWindowPos(HWND_TOP, area.left, area.top + graphBottom + 1, std::max(1, width),
                            std::max(1, m_panelHeight - 1), 0);
}
