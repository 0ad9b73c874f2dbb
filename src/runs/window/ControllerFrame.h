#pragma once
// A unit window that its controller opens and follows (the service wizard's and the hardware
// calibration's): it carries the controller's icon, tells the controller when the user closes it
// and, once, when its window goes, and on every resize the controller's minimised state and title.
// A derived frame lets go of its own parts when the window goes and places them on a resize,
// never after the window went.
#include "forms/views/InstrumentSystemFrame.h"

class CControllerFrame : public CInstrumentSystemFrame {
public:
    explicit CControllerFrame(CInstrumentControllerBase* controller) : CInstrumentSystemFrame(controller) {}

    int GetExtraWidth() override { return 0; }
    int GetExtraHeight() override { return 0; }
    void OnCloseHook() override;
    void OnDestroyHook() override;
    void OnSizeHook(UINT type, int cx, int cy) override;

protected:
    // The controller's icon on the frame.
    void SetControllerIcon();
    // The window is going: the frame's parts go with it (before the controller hears of it).
    virtual void OnDetach() {}
    // After a resize while the window stands.
    virtual void OnResized(UINT /*type*/, int /*cx*/, int /*cy*/) {}
    bool IsDetached() const { return m_detached; }

private:
    bool m_detached = false;
};
