/*
 * Keeps the state that fields share (text, dirty flag, error code, shown and enabled states) and
 * passes it between a control and its form. The control is reached through GetControl; while that
 * is null, requests stay in the members until ReapplyStates and SetText bring them to a new
 * control. Gaining the focus makes the field current, and losing it validates and commits a dirty
 * value.
 */
#include "forms/fields/MMField.h"

#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"

// The ids are not simply 1700 plus the code: 1703 and 1707 are left out, as CMMNumericEditField
// loads them itself for its range texts. So code 3 gives 1704 and code 7 gives 1708, while code 6
// falls to the general 1700.
UINT FieldErrorStringId(int code) {
    switch (code) {
    case FIELD_ERROR_NONE:
        return 0;
    case 1:
        return 1701;
    case 2:
        return 1702;
    case 3:
        return 1704;
    case 4:
        return 1705;
    case 5:
        return 1706;
    case 7:
        return 1708;
    case 8:
        return 1709;
    default:
        return 1700;
    }
}

CMMField::CMMField(int controlId, CMMBaseView* owner) : m_controlId(controlId), m_owner(owner) {}

CMMField::~CMMField() = default;

bool CMMField::Attach(CMMBaseView* view) {
    if (!view)
        return m_owner && m_owner->GetWnd() && m_owner->GetWnd()->GetSafeHwnd();
    CWnd* wnd = view->GetWnd();
    // On failure the previous owner stays in place.
    if (!wnd || !wnd->GetSafeHwnd())
        return false;
    m_owner = view;
    return true;
}

void CMMField::SetText(const CStr& text) {
    // Exact comparison: a text that merely collates equal must still reach the control.
    if (&text != &m_valueText && text.Value() == GetText().Value())
        return;
    if (&text != &m_valueText)
        m_valueText = text;
    CWnd* control = GetControl();
    if (!control)
        return;
    control->SetWindowText(m_valueText.Value());
    if (m_owner)
        m_owner->CheckControlTextWidth(GetWnd());
}

CStr CMMField::GetText() {
    // Each read refreshes m_valueText, so the last text seen survives the loss of the control.
    if (CWnd* control = GetControl())
        m_valueText = CStr(control->GetWindowText());
    return m_valueText;
}

bool CMMField::IsActive() {
    CWnd* control = GetControl();
    return control && control->IsWindowVisible() && control->IsWindowEnabled();
}

std::vector<CWnd*> CMMField::GetWindows() {
    std::vector<CWnd*> windows;
    if (CWnd* control = GetControl())
        windows.push_back(control);
    return windows;
}

void CMMField::Enable(bool enable) {
    m_enabledState = enable ? FIELD_STATE_ENABLED : FIELD_STATE_DISABLED;
    if (CWnd* control = GetControl())
        control->EnableWindow(enable ? TRUE : FALSE);
}

void CMMField::Disable() {
    Enable(false);
}

void CMMField::SetTrackChanges(bool track) {
    m_trackChanges = track ? 1 : 0;
}

void CMMField::Show(bool show) {
    m_shownState = show ? FIELD_STATE_SHOWN : FIELD_STATE_HIDDEN;
    if (CWnd* control = GetControl())
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMMField::Hide() {
    Show(false);
}

bool CMMField::IsEnabled() {
    if (CWnd* control = GetControl())
        return control->IsWindowEnabled() != FALSE;
    return m_enabledState == FIELD_STATE_ENABLED;
}

bool CMMField::IsVisible() {
    // Windows reports a control as invisible while its parent is hidden, so this can be false
    // although Show(true) was requested.
    if (CWnd* control = GetControl())
        return control->IsWindowVisible() != FALSE;
    return m_shownState == FIELD_STATE_SHOWN;
}

bool CMMField::HasFocus() {
    CWnd* control = GetControl();
    return control && CWnd::GetFocus() == control;
}

void CMMField::SetFocus() {
    CWnd* control = GetControl();
    if (control && CWnd::GetFocus() != control)
        control->SetFocus();
}

bool CMMField::IsDirty() {
    return m_dirty != 0;
}

void CMMField::SetDirty(bool dirty) {
    m_dirty = dirty ? 1 : 0;
}

// On 0 the dirty flag is left set and overrides must not store anything.
int CMMField::CommitChange() {
    if (!m_trackChanges || !m_owner)
        return 0;
    // A programmatic refresh runs with the firing flag cleared and must not mark the form.
    if (firing && m_marksOwner)
        m_owner->SetModified(true);
    SetDirty(false);
    return 1;
}

int CMMField::Validate() {
    return FIELD_ERROR_NONE;
}

void CMMField::Refresh() {}

bool CMMField::HasError() {
    return m_errorCode != FIELD_ERROR_NONE;
}

// Acts only on a change between valid and invalid, so the form hears of an error once and of its
// end once. A different code for a field already in error is ignored; callers that want to replace
// it write m_errorCode themselves.
void CMMField::SetValid(bool valid, int code, bool report) {
    const bool had = HasError();
    if (valid) {
        if (!had)
            return;
        m_errorCode = FIELD_ERROR_NONE;
        if (m_owner)
            m_owner->OnFieldErrorCleared(this);
        if (report) {
            LoadErrorText(FIELD_ERROR_NONE);
            ShowErrorText();
        }
        return;
    }
    if (had)
        return;
    // Stored before the form is told, so that OnFieldError can read the code from the field.
    m_errorCode = code;
    if (report) {
        LoadErrorText(code);
        ShowErrorText();
    }
    if (m_owner)
        m_owner->OnFieldError(this);
}

void CMMField::OnGotFocus(CWnd* /*oldWnd*/) {
    if (!m_owner)
        return;
    // Must come before ShowErrorText, which stays silent unless this field is the current one.
    m_owner->SetCurrentField(this);
    ShowErrorText();
}

void CMMField::OnLostFocus(CWnd* /*newWnd*/) {
    if (!m_owner)
        return;
    // The form may lose this field from inside the calls below; keep it for the last step.
    CMMBaseView* owner = m_owner;
    if (IsDirty()) {
        const bool had = HasError();
        const int code = Validate();
        // Assigned directly, so that one error can replace another; the form is told only when the
        // field passes between valid and invalid.
        m_errorCode = code;
        LoadErrorText(code);
        if (code == FIELD_ERROR_NONE) {
            CommitChange();
            if (had)
                owner->OnFieldErrorCleared(this);
        } else if (!had) {
            owner->OnFieldError(this);
        }
    }
    // Another field may have become current during the calls above and must not be cleared.
    if (owner->GetCurrentField() == this)
        owner->SetCurrentField(nullptr);
}

void CMMField::LoadErrorText(int code) {
    const UINT id = FieldErrorStringId(code);
    m_errorText = id ? CStr(id) : CStr();
}

void CMMField::ShowErrorText() {
    // Keeps a field that is hidden, disabled or not current from overwriting the status text of
    // the one in use.
    if (m_owner && IsActive() && m_owner->GetCurrentField() == this)
        m_owner->ShowStatusText(m_errorText);
}

void CMMField::NotifyOwnerModified() {
    if (m_owner && m_marksOwner)
        m_owner->SetModified(true);
}

void CMMField::ReapplyStates() {
    // An unset state matches neither test, which leaves the control as it was created.
    if (m_shownState == FIELD_STATE_SHOWN || m_shownState == FIELD_STATE_HIDDEN)
        Show(m_shownState == FIELD_STATE_SHOWN);
    if (m_enabledState == FIELD_STATE_ENABLED)
        Enable(true);
    else if (m_enabledState == FIELD_STATE_DISABLED)
        Disable();
}
