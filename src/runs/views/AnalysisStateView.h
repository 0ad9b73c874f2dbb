#pragma once
// The view of an analysis run and its review: the live intrusion graph of the station's samples
// above the run's status panel. The graph and the panel are windows of the wizard frame, laid
// over this view's area whenever it moves or changes size.
#include "forms/views/MMView.h"

#include <memory>

class CHgPoroGraphView;
class CStatic;
class CHgPoroStateCommon;

class CAnalysisStateView : public CMMView {
public:
    // The line above the graph that names the samples whose run data are held unsaved, and why.
    static constexpr int kUnsavedNoticeId = 5170;

    // The graph of the state's samples for the given unit; the state's view pointer is this view
    // from here on and the wizard header's run controller is the graph.
    CAnalysisStateView(CMMViewFrame* frame, CHgPoroStateCommon* state, const RECT& rect, int unitNumber = 0);
    // Clears the state's view pointer and the header's link, hides the status panel and closes
    // the graph.
    ~CAnalysisStateView() override;

    // Null once the graph's window went (the frame closing deletes it).
    CHgPoroGraphView* GetGraph() const;
    // The state goes first (the wizard deletes it before its view's window): nothing of it is
    // touched afterwards.
    void ForgetState();
    // The height the status panel takes below the graph (0 without one).
    int GetPanelHeight() const { return m_panelHeight; }
    // Shows, changes or takes away the line of unsaved samples as the state's samples say.
    void UpdateUnsavedNotice();

    void OnSizeHook(UINT type, int cx, int cy) override;
    bool HasFields() override { return false; }
    // The graph and the panel follow the view when it moves, and show and hide with it (another
    // page of the window may take its place).
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    CWnd* StatusPanel() const;
    void Layout(int width, int height);

    CHgPoroStateCommon* m_state;
    CHgPoroGraphView* m_graph = nullptr;
    HWND m_graphWnd = nullptr;
    // The handle, looked up before each use: the frame may destroy the panel first.
    HWND m_panel = nullptr;
    int m_panelHeight = 0;
    // Above the graph while some sample's data are not saved; null otherwise.
    std::unique_ptr<CStatic> m_notice;
};
