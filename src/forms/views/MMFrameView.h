#pragma once
// What every view of a view frame with a form part is, whatever window class it is made of (TWnd:
// a form from a dialog template, a plain view): its form part is bound to its window, the frame's
// focus and mnemonic requests go to the form part, Tab and Alt+letter go through the dialog
// manager within it, and the view deletes itself once its window is gone unless it is being
// deleted from outside (which clears m_deletesItself before the window goes).
#include "forms/views/MMBaseView.h"
#include "forms/views/MMFrameInterface.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/Wnd.h"

#include <utility>

class CMMViewFrame;

// The keyboard handling every view with fields shares: Tab and Alt+letter go through the dialog
// manager within the view, except Ctrl+Tab, which belongs to the frame.
BOOL PreTranslateViewKeys(CWnd& view, MSG* msg);

template <class TWnd> class TMMFrameView : public TWnd, public CMMBaseView, public CMMFrameInterface {
public:
    CWnd* GetWnd() override { return this; }
    void RestoreFocus() override { CMMBaseView::RestoreFocus(); }
    bool HandleMnemonic(UINT key) override { return CMMBaseView::HandleMnemonic(key); }
    void FocusNextField() override { SetCurrentField(GetFirstFocusField()); }
    void FocusPreviousField() override { SetCurrentField(GetLastFocusField()); }
    CWnd* GetViewWindow() override { return this->GetSafeHwnd() ? this : nullptr; }

    BOOL PreTranslateMessage(MSG* msg) override {
        if (PreTranslateViewKeys(*this, msg))
            return TRUE;
        return TWnd::PreTranslateMessage(msg);
    }
    void PostNcDestroy() override {
        TWnd::PostNcDestroy();
        if (m_deletesItself)
            NPlatform::DeleteLater(this);
    }

protected:
    // The window class is made of wndArgs; the form part reads its fields from the template.
    template <class... TArgs>
    TMMFrameView(CMMViewFrame* frame, int templateId, TArgs&&... wndArgs)
        : TWnd(std::forward<TArgs>(wndArgs)...), CMMBaseView(templateId), CMMFrameInterface(frame) {}

    bool m_deletesItself = true;
};
