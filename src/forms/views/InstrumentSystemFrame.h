#pragma once
// The MDI child frame of an instrument unit's window, as far as the wizard frames build on it:
// the page rectangle where a state's view goes, the button pane along the bottom, and the two
// size questions the unit's controller adds to the frame's size when it opens the frame. A frame
// that shows a wizard keeps the window open while the wizard holds it: closing presses the
// wizard's enabled button 2 (the run's own command) or else button 3 (stop or cancel), and the
// wizard's views are let go when the frame goes, since the wizard outlives its window. The
// instrument-unit subsystem derives its unit frames from this class.
//
// A frame that is given a status pane lays out all its panes itself on every resize, in lines of
// the dialog font (L, two lines with their leading): the header pane along the top, L + 10 high;
// the button pane along the bottom at its own height; the status pane right above it, L high; a
// one-pane status bar above the status pane; the page between the header and the status bar. A
// frame without a status pane keeps only its button pane along the bottom and leaves the rest to
// the derived frame.
#include "forms/views/MMViewFrame.h"

class CInstrumentControllerBase;
class CWizzardHandler;

class CInstrumentSystemFrame : public CMMViewFrame {
public:
    // Posted to itself: the close query presses a wizard button once the close has returned.
    static constexpr UINT kPressButtonMessage = 0x8000 + 0x151;

    explicit CInstrumentSystemFrame(CInstrumentControllerBase* controller) : m_controller(controller) {}

    virtual int GetExtraWidth() = 0;
    virtual int GetExtraHeight() = 0;

    CInstrumentControllerBase* GetController() const { return m_controller; }
    // Window coordinates; empty when not set.
    const CRect& GetPageRect() const { return m_pageRect; }
    void SetPageRect(const RECT& rect) { m_pageRect = rect; }
    CMMFrameInterface* GetButtonPane() const { return m_buttonPane; }
    // The pane is kept along the bottom edge at its own height; null forgets it. A pane tells the
    // frame when it goes.
    void SetButtonPane(CMMFrameInterface* pane);

    // The header and status panes are not owned; null forgets one. A pane is forgotten when it
    // leaves the frame's view list, which its destruction makes it do, so a pane that is listed at
    // all is listed before it is set. Setting either lays the frame out again.
    CMMFrameInterface* GetHeaderPane() const { return m_headerPane; }
    void SetHeaderPane(CMMFrameInterface* pane);
    CMMFrameInterface* GetStatusPane() const { return m_statusPane; }
    void SetStatusPane(CMMFrameInterface* pane);
    // The layout's line, L: two lines of the dialog font with their external leading.
    static int LayoutLineHeight();
    // L + 10.
    static int HeaderPaneHeight();
    // The page, the status bar and the panes are placed anew; nothing while the frame has no
    // window or is minimised.
    void LayoutPanes();

    // The wizard whose buttons the close query presses and whose views the frame lets go when it
    // goes; null for none. The wizard is not owned.
    void SetWizard(CWizzardHandler* wizard) { m_wizard = wizard; }
    CWizzardHandler* GetWizard() const { return m_wizard; }
    // Whether a close becomes a press of the wizard's button 2 or 3: while the wizard is active.
    virtual bool WizardHoldsWindow();
    // The wizard forgets this frame's button panel and state view; the state view goes. Safe to
    // call more than once.
    void ReleaseWizardViews();

    bool CanClose() override;
    void OnDestroyHook() override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    void RemoveView(CMMFrameInterface* view) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
    // The height of the button pane's window; 0 without one.
    int GetButtonPaneHeight() const;
    // The button pane along the bottom edge at its own height; nothing while the frame has no
    // window or is minimised.
    void PlaceButtonPane();

private:
    void LayoutWithStatusPane(CWnd* status);
    // The status bar in simple mode, made on first use; its height.
    int EnsureStatusBar();
    void MovePageView();

    CInstrumentControllerBase* m_controller;
    CRect m_pageRect;
    CMMFrameInterface* m_buttonPane = nullptr;
    CMMFrameInterface* m_headerPane = nullptr;
    CMMFrameInterface* m_statusPane = nullptr;
    int m_statusBarHeight = 0;
    CWizzardHandler* m_wizard = nullptr;
};
