#pragma once
// The error-log window: an MDI child holding the list of the newest log lines. Closing it only
// hides it, so that its lines are still there when it is shown again; it goes with the main
// window.
#include "forms/views/MMViewFrame.h"

class CErrorLogView;
class CLogUI;

class CErrorLogFrame : public CMMViewFrame {
public:
    static constexpr UINT kTitleString = 2560;

    explicit CErrorLogFrame(CLogUI& owner);

    // Creates the window at the origin of the main window's client area, sized to the form.
    // False when it cannot be made; the frame is then gone.
    bool CreateLogWindow();
    CErrorLogView* GetView() const { return m_view; }
    // The owner goes first.
    void ForgetOwner() { m_owner = nullptr; }

    bool OnCreateChild() override;
    // A visible window hides and stays; a hidden one may close.
    bool CanClose() override;
    void OnDestroyHook() override;
    void OnSizeHook(UINT type, int cx, int cy) override;
    void RemoveView(CMMFrameInterface* view) override;

private:
    CLogUI* m_owner;
    CErrorLogView* m_view = nullptr;
    bool m_windowMade = false;
};
