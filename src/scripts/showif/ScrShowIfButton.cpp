/*
 * Opens the rule's editor on a click and remembers whether the edit was accepted. The rule is held
 * by reference, so it must outlive the button.
 */
#include "scripts/showif/ScrShowIfButton.h"

#include "scripts/showif/ScrShowIfBase.h"

CScrShowIfButton::CScrShowIfButton(CScrShowIfBase& showIf, CWnd* parent)
    : CMMButtonField(kControlId), m_showIf(showIf), m_parent(parent) {}

bool CScrShowIfButton::Attach(CMMBaseView* view) {
    const bool attached = CMMButtonField::Attach(view);
    if (attached && m_showIf.GetShowIf().GetFlags().empty())
        Disable();
    return attached;
}

void CScrShowIfButton::OnClicked() {
    CMMButtonField::OnClicked();
    m_accepted = m_showIf.Edit(m_parent);
}
