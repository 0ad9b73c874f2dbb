#pragma once
// A page of a method wizard: a form with three navigation buttons driving the wizard frame:
// close (control id 2), back (2602, only when the page's template has it) and next or finish (1).
#include "forms/views/MMFormView.h"

class CMethodWizard;
class CMMButtonField;

class CMethodView : public CMMFormView {
public:
    static constexpr int kCloseButtonId = 2;
    static constexpr int kBackButtonId = 2602;
    static constexpr int kNextButtonId = 1;

    // The page takes its template's size and is listed as the frame's last page.
    CMethodView(CMethodWizard* frame, UINT templateId);

    INT OnClose(zEvent* event);
    INT OnBack(zEvent* event);
    INT OnNext(zEvent* event);

    CMethodWizard* GetWizard() const { return m_wizard; }
    // Null when the template has no back button.
    CMMButtonField* GetBackButton() const { return m_back; }

private:
    CMMButtonField* AddNavigationButton(int controlId, INT (CMethodView::*onClick)(zEvent*));

    CMethodWizard* m_wizard;
    CMMButtonField* m_back = nullptr;
};
