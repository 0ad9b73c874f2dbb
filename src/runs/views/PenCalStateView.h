#pragma once
// The view of a penetrometer-calibration run: a live graph with one curve per low-pressure port
// (and a linked curve each) filling the view. The calibration state feeds the curves; the view
// only shows them.
#include "forms/views/MMView.h"
#include "scripts/live/LiveGraphBase.h"

class CPenCalStateView;

// What the calibration run view needs of its state.
class IPenCalViewState {
public:
    virtual ~IPenCalViewState() = default;
    // The unit's model code (0-7): codes 1, 3, 5 and 7 have four low-pressure ports.
    virtual int GetModelCode() const = 0;
    // The view while it exists; null when it goes.
    virtual void SetView(CPenCalStateView* view) = 0;
};

class CPenCalStateGraphView : public CLiveGraphBase {
public:
    CPenCalStateGraphView(CMMViewFrame* frame, IPenCalViewState* state, const RECT& rect);

    static WORD CurveCountFor(int modelCode) { return modelCode % 2 == 1 && modelCode <= 7 ? 4 : 2; }

    void OnDataChanged() override { Refresh(); }
    // The calibration state has put the data in: only the drawing is renewed.
    void Refresh() override { Redraw(); }
};

class CPenCalStateView : public CMMView {
public:
    CPenCalStateView(CMMViewFrame* frame, IPenCalViewState* state, const RECT& rect);
    // Clears the state's view pointer and closes the graph.
    ~CPenCalStateView() override;

    // Null once the graph's window went (the frame closing deletes it).
    CPenCalStateGraphView* GetGraph() const;
    // The state goes first: it is not touched afterwards.
    void ForgetState() { m_state = nullptr; }

    void OnSizeHook(UINT type, int cx, int cy) override;
    bool HasFields() override { return false; }
    // The graph follows the view when it moves, and shows and hides with it.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    IPenCalViewState* m_state;
    CPenCalStateGraphView* m_graph = nullptr;
    HWND m_graphWnd = nullptr;
};
