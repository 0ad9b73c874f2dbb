#pragma once
// The MDI child frame of an instrument unit's window, as far as the wizard frames build on it:
// the page rectangle where a state's view goes, the button pane along the bottom, and the two
// size questions the unit's controller adds to the frame's size when it opens the frame. A frame
// that shows a wizard keeps the window open while the wizard holds it: closing presses the
// wizard's enabled button 2 (the run's own command) or else button 3 (stop or cancel), and the
// wizard's views are let go when the frame goes, since the wizard outlives its window. The
// instrument-unit subsystem derives its unit frames from this class.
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
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void PlaceButtonPane();

    CInstrumentControllerBase* m_controller;
    CRect m_pageRect;
    CMMFrameInterface* m_buttonPane = nullptr;
    CWizzardHandler* m_wizard = nullptr;
};
