/*
 * Connects the navigation buttons of a wizard page to its frame. The constructor lists the page
 * with the frame, adds the buttons and then attaches the fields; from then on each click handler
 * passes its request to the wizard, which decides what happens.
 */
#include "forms/wizard/MethodView.h"

#include "forms/fields/MMButtonField.h"
#include "forms/wizard/MethodWizard.h"

CMethodView::CMethodView(CMethodWizard* frame, UINT templateId)
    : CMMFormView(frame, templateId), m_wizard(frame) {
    if (frame)
        frame->AddView(this);
    AddNavigationButton(kCloseButtonId, &CMethodView::OnClose);
    // Checked first because the back button is optional; m_back stays null without it.
    if (GetDlgItem(kBackButtonId))
        m_back = AddNavigationButton(kBackButtonId, &CMethodView::OnBack);
    AddNavigationButton(kNextButtonId, &CMethodView::OnNext);
    AttachFields();
}

CMMButtonField* CMethodView::AddNavigationButton(int controlId, INT (CMethodView::*onClick)(zEvent*)) {
    auto* button = new CMMButtonField(controlId);
    if (!AddField(button))
        return nullptr;
    button->Subscribe(this, onClick, FIELD_EVENT_CLICK, 0, 0);
    return button;
}

INT CMethodView::OnClose(zEvent* /*event*/) {
    // Posted, not sent, so the click handler returns before the frame begins to close and take
    // this page with it.
    if (m_wizard)
        m_wizard->PostMessage(WM_CLOSE);
    return 1;
}

INT CMethodView::OnBack(zEvent* /*event*/) {
    if (m_wizard)
        m_wizard->ShowPreviousPage();
    return 1;
}

INT CMethodView::OnNext(zEvent* /*event*/) {
    if (m_wizard)
        m_wizard->OnNext();
    return 1;
}
