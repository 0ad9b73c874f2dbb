#include "forms/wizard/WizzardButtonView.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/DialogFont.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardHandler.h"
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
    ReleaseFocusOf(field);
    field->Disable();
}

void CWizzardButtonView::UpdateButtonVisibility(int button) {
    CMMButtonField* field = GetButton(button);
    if (!field)
        return;
    const bool visible = m_handler && m_handler->GetButtonVisible(button) != 0;
    if (!visible)
        ReleaseFocusOf(field);
    field->Show(visible);
    UpdateButtonState(button);
}

void CWizzardButtonView::UpdateButtonText(int button) {
    CMMButtonField* field = GetButton(button);
    if (!field || !m_handler)
        return;
    field->SetText(m_handler->GetButtonText(button));
    CheckAllControlWidths();
}

void CWizzardButtonView::SelectDefaultButton() {
    for (int button : {1, 0, 2, 3}) {
        if (CMMButtonField* field = GetActiveButton(button)) {
            SetCurrentField(field);
            return;
        }
    }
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
