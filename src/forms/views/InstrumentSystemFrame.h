#pragma once
// The MDI child frame of an instrument unit's window, as far as the wizard frames build on it:
// the page rectangle where a state's view goes, the button pane along the bottom, and the two
// size questions the unit's controller adds to the frame's size when it opens the frame. The
// instrument-unit subsystem derives its unit frames from this class.
#include "forms/views/MMViewFrame.h"

class CInstrumentControllerBase;

class CInstrumentSystemFrame : public CMMViewFrame {
public:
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

    void OnSizeHook(UINT type, int cx, int cy) override;

private:
    void PlaceButtonPane();

    CInstrumentControllerBase* m_controller;
    CRect m_pageRect;
    CMMFrameInterface* m_buttonPane = nullptr;
};
