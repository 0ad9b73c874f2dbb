#pragma once
// The set-up form of a service wizard. Enter in one of its fields presses the wizard's Start
// button (while it is offered) without moving the focus; the press is posted to the frame, since
// Start replaces this view.
#include "forms/views/MMFormView.h"

class CServiceSetUpView : public CMMFormView {
public:
    CServiceSetUpView(CMMViewFrame* frame, UINT templateId, const RECT& rect);

    // Enter in a field: the frame presses Start.
    BOOL PreTranslateMessage(MSG* msg) override;
    // The dialog manager's default command does the same.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void PressStart();
};
