#pragma once
// The frame-side host of a wizard's current state view: it asks the handler for the state's view,
// lists it at position 1 of a wizard frame (or after the views of a plain unit frame) and moves it
// onto the frame's page rectangle. It is
// no window itself; the view window it answers is the state's. A page that re-creates makes the
// state's view anew on every refresh; otherwise the first view stays until the state goes.
#include "forms/views/MMFrameInterface.h"
#include "platform/runtime/WinTypes.h"

class CInstrumentSystemFrame;
class CWizzardHandler;

class CWizzardView : public CMMFrameInterface {
public:
    CWizzardView(CInstrumentSystemFrame* frame, CWizzardHandler* handler);
    // The state view leaves the frame, its window goes, and the handler forgets this view.
    ~CWizzardView() override;

    void RestoreFocus() override {}
    void FocusNextField() override {}
    void FocusPreviousField() override {}
    void EnsureTabStopFields() override {}
    CWnd* GetViewWindow() override;
    // Asks the state view; false without one.
    bool HasFields() override;
    bool HandleMnemonic(unsigned /*key*/) override { return false; }

    void RefreshView();
    // Replaces the state view (null for none); the former one's window is destroyed.
    void SetStateView(CMMFrameInterface* view);
    bool NeedsNewView();
    // Sends WM_CANCELMODE to every window inside the state window, so that no capture or menu
    // outlives the state.
    void CancelModeOfStateWindow();

    CMMFrameInterface* GetStateView();
    CWnd* GetStateWindow();
    CWizzardHandler* GetHandler() const { return m_handler; }
    void ForgetHandler() { m_handler = nullptr; }
    bool GetRecreate() const { return m_recreate != 0; }
    void SetRecreate(bool recreate) { m_recreate = recreate ? 1 : 0; }

private:
    // A state view whose window was destroyed from elsewhere (its frame closing) is forgotten
    // without being touched: it deletes itself.
    void DropVanishedStateView();

    CWizzardHandler* m_handler;
    CMMFrameInterface* m_stateView = nullptr;
    // The handle, not the object: it is looked up before each use.
    HWND m_stateWindow = nullptr;
    BYTE m_recreate = 1;
};
