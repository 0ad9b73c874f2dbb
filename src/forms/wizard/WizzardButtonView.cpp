#include "forms/wizard/WizzardButtonView.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardHandler.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/DeviceContext.h"

namespace {

constexpr int kButtonPadding = 8;
constexpr int kPanelMargin = 8;
constexpr int kPanelPosition = 2;

CSize ButtonSize() {
    CDC dc;
    dc.SelectObject(GetDialogFont());
    const CSize text = dc.GetTextExtent(u"HHHHHHHH");
    return CSize(text.cx + 2 * kButtonPadding, text.cy + 2 * kButtonPadding);
}

// A strip along the bottom of the frame's client area, one button high with a margin.
CRect PanelRect(CInstrumentSystemFrame* frame) {
    if (!frame || !frame->GetSafeHwnd())
        return CRect();
    CRect client;
    frame->GetClientRect(&client);
    const int height = ButtonSize().cy + 2 * kPanelMargin;
    return CRect(client.left, client.bottom - height, client.right, client.bottom);
}

} // namespace

CWizzardButtonView::CWizzardButtonView(CInstrumentSystemFrame* frame, CWizzardHandler* handler)
    : CMMView(frame, PanelRect(frame)), m_handler(handler) {
    if (auto* wizardFrame = dynamic_cast<CWizardFrameBase*>(frame))
        wizardFrame->PlaceView(this, kPanelPosition);
    else if (frame)
        frame->AddView(this);
    const CSize size = ButtonSize();
    for (int i = 0; i < 4; ++i) {
        const CStr caption = m_handler ? m_handler->GetButtonText(i) : CStr();
        auto* button =
            new CMMButtonField(this, CRect(0, 0, size.cx, size.cy), 0, caption, kFirstButtonId + i, 0);
        if (!AddLayoutField(button, i < 2 ? LAYOUT_LEFT : LAYOUT_RIGHT))
            continue;
        button->Subscribe(this, &CWizzardButtonView::OnButtonCommand, FIELD_EVENT_CLICK, 0, 0);
        m_buttons[i] = button;
    }
    EnsureTabStopFields();
    for (int i = 0; i < 4; ++i)
        UpdateButtonVisibility(i);
    CheckAllControlWidths();
    LayoutFields();
}

CWizzardButtonView::~CWizzardButtonView() {
    if (m_handler)
        m_handler->ForgetButtonView(this);
    m_handler = nullptr;
    if (auto* frame = dynamic_cast<CInstrumentSystemFrame*>(GetFrame())) {
        if (frame->GetButtonPane() == this)
            frame->SetButtonPane(nullptr);
    }
}

CMMButtonField* CWizzardButtonView::GetButton(int button) const {
    return IsButtonIndex(button) ? m_buttons[button] : nullptr;
}

void CWizzardButtonView::ReleaseFocusOf(CMMButtonField* field) {
    if (field->HasFocus())
        SetCurrentField(nullptr);
}

void CWizzardButtonView::UpdateButtonState(int button) {
    CMMButtonField* field = GetButton(button);
    if (!field)
        return;
    if (m_handler && m_handler->GetButtonVisible(button) != 0 && m_handler->GetButtonEnabled(button) != 0) {
        field->Enable(true);
        return;
    }
    const bool hadFocus = field->HasFocus();
    ReleaseFocusOf(field);
    field->Disable();
    if (hadFocus)
        PassFocusOn();
}

void CWizzardButtonView::UpdateButtonVisibility(int button) {
    CMMButtonField* field = GetButton(button);
    if (!field)
        return;
    const bool visible = m_handler && m_handler->GetButtonVisible(button) != 0;
    const bool hadFocus = !visible && field->HasFocus();
    if (!visible)
        ReleaseFocusOf(field);
    field->Show(visible);
    UpdateButtonState(button);
    if (hadFocus)
        PassFocusOn();
}

// The toolkit hands the focus of a button that goes to the next one, which is button 3 once the
// others wait: the keyboard goes where SelectDefaultButton would put it instead.
void CWizzardButtonView::PassFocusOn() {
    for (int button : {1, 0, 2}) {
        if (CMMButtonField* field = GetActiveButton(button)) {
            SetCurrentField(field);
            field->SetFocus();
            return;
        }
    }
    m_pageTakesFocus = !FocusStatePage();
}

void CWizzardButtonView::UpdateButtonText(int button) {
    CMMButtonField* field = GetButton(button);
    if (!field || !m_handler)
        return;
    field->SetText(m_handler->GetButtonText(button));
    CheckAllControlWidths();
}

void CWizzardButtonView::SelectDefaultButton() {
    for (int button : {1, 0, 2}) {
        if (CMMButtonField* field = GetActiveButton(button)) {
            SetCurrentField(field);
            m_pageTakesFocus = false;
            return;
        }
    }
    // Button 3 ends the wizard, and a button given the focus by the program shows no mark of it:
    // Return would close the window unseen. The page's own fields take the keyboard instead, as
    // soon as the page is there.
    m_pageTakesFocus = !FocusStatePage();
    if (!m_pageTakesFocus)
        return;
    if (CMMButtonField* field = GetActiveButton(3))
        SetCurrentField(field);
}

// A panel given the keyboard before any field of it was chosen (a window that opens) while only
// button 3 waits gives it to the page as SelectDefaultButton does; a field chosen by Tab keeps it.
void CWizzardButtonView::RestoreFocus() {
    const bool pageFirst = m_pageTakesFocus || !GetCurrentField();
    if (pageFirst && !AnyButtonBeforeCancelActive() && FocusStatePage()) {
        m_pageTakesFocus = false;
        return;
    }
    CMMView::RestoreFocus();
}

bool CWizzardButtonView::AnyButtonBeforeCancelActive() {
    return GetActiveButton(0) || GetActiveButton(1) || GetActiveButton(2);
}

// The state's page: the one the wizard's frame shows where it shows pages, else the handler's.
CMMFrameInterface* CWizzardButtonView::StatePage() const {
    if (auto* wizardFrame = dynamic_cast<CWizardFrameBase*>(GetFrame())) {
        if (CWizzardView* shown = wizardFrame->GetCurrentPageView())
            return shown->GetStateView();
    }
    return m_handler ? m_handler->GetCurrentView() : nullptr;
}

bool CWizzardButtonView::FocusStatePage() {
    CMMFrameInterface* page = StatePage();
    CMMViewFrame* frame = GetFrame();
    if (!page || !frame || page == this || !page->HasFields())
        return false;
    frame->SetActiveView(page);
    if (frame->GetActiveView() != page)
        return false;
    page->RestoreFocus();
    return true;
}

CMMButtonField* CWizzardButtonView::GetActiveButton(int button) {
    if (!m_handler || !IsButtonIndex(button) || !m_handler->IsButtonActive(button))
        return nullptr;
    return m_buttons[button];
}

INT CWizzardButtonView::OnButtonCommand(zEvent* event) {
    const int button = static_cast<int>(event->id) - kFirstButtonId;
    if (IsButtonIndex(button) && m_handler)
        m_handler->OnButton(button);
    return 1;
}
