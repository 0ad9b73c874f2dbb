/*
 * Runs a push button as a form field, over a template's control or in a window it creates itself.
 * Mouse and space clicks come back from the parent as BN_CLICKED, Enter comes as a character, and
 * both end in the virtual OnClicked, which fires the click event. Derived classes put their own
 * work there, ahead of the event.
 */
#include "forms/fields/MMButtonField.h"

#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"

namespace {

constexpr DWORD kDefaultButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

CWnd* OwnerWindow(CMMBaseView* owner) {
    CWnd* wnd = owner ? owner->GetWnd() : nullptr;
    return wnd && wnd->GetSafeHwnd() ? wnd : nullptr;
}

} // namespace

CMMButtonField::CMMButtonField(int controlId) : CMMField(controlId) {}

CMMButtonField::CMMButtonField(CMMBaseView* owner, int controlId, UINT iconId, DWORD style)
    : CMMField(controlId, owner) {
    CWnd* parent = OwnerWindow(owner);
    CWnd* old = parent ? parent->GetDlgItem(controlId) : nullptr;
    if (!old)
        return;
    // Text and place are read before the old control is destroyed, and the place is turned from
    // screen to client coordinates, as a child window's creation expects. Destroying first keeps
    // two controls from sharing the identifier.
    const CStr text(old->GetWindowText());
    RECT rect{};
    old->GetWindowRect(&rect);
    parent->ScreenToClient(&rect);
    old->DestroyWindow();
    CreateButton(parent, rect, style, text, iconId);
}

CMMButtonField::CMMButtonField(CMMBaseView* owner, const RECT& rect, DWORD style, const CStr& text,
                               int controlId, UINT iconId)
    : CMMField(controlId, owner) {
    if (style == 0)
        style = kDefaultButtonStyle | (iconId ? BS_ICON : 0);
    // Kept even when there is no window yet: SubclassControl passes it on when the field attaches.
    m_valueText = text;
    if (CWnd* parent = OwnerWindow(owner))
        CreateButton(parent, rect, style, text, iconId);
}

void CMMButtonField::CreateButton(CWnd* parent, const RECT& rect, DWORD style, const CStr& text,
                                  UINT iconId) {
    if (!CreateEx(0, u"Button", text.c_str(), style, rect, parent, static_cast<UINT>(m_controlId)))
        return;
    // A control created in code starts with the system font, unlike those built from a template.
    SetFont(GetDialogFont(), TRUE);
    if (iconId == 0)
        return;
    // Without the picture the button keeps its caption rather than showing nothing.
    if (HICON icon = NPlatform::LoadIcon(iconId))
        SetIcon(icon);
    else
        ModifyStyle(BS_ICON, 0);
}

void CMMButtonField::OnClicked() {
    Fire(static_cast<CMMField*>(this), FIELD_EVENT_CLICK, static_cast<DWORD>(m_controlId));
}

bool CMMButtonField::SubclassControl(CMMBaseView* view) {
    return m_subclass.SubclassShowing(*this, *this, view, m_valueText);
}

bool CMMButtonField::Attach(CMMBaseView* view) {
    return SubclassControl(view);
}

// Null until the window exists, which lets callers such as CMMCheckField choose between the
// control and the stored value.
CWnd* CMMButtonField::GetControl() {
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMButtonField::GetWnd() {
    return this;
}

// Has an effect only on a control taken over from the template; a button made by CreateButton
// keeps its window.
void CMMButtonField::ReleaseControls() {
    m_subclass.Release(this);
}

LRESULT CMMButtonField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CHAR: {
        const LRESULT result = CButton::WindowProc(msg, wParam, lParam);
        // A button control sends BN_CLICKED for space but not for Enter, so Enter is turned into a
        // click here.
        if (wParam == VK_RETURN)
            OnClicked();
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CButton::WindowProc(msg, wParam, lParam);
        OnGotFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return result;
    }
    case WM_KILLFOCUS:
        // The field is told before the control handles the loss, the reverse of the order for a
        // gained focus.
        OnLostFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return CButton::WindowProc(msg, wParam, lParam);
    default:
        return CButton::WindowProc(msg, wParam, lParam);
    }
}

BOOL CMMButtonField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        OnClicked();
        // The form goes on with it too: OK and Cancel end the dialog there.
        return FALSE;
    }
    return CButton::OnChildNotify(msg, wParam, lParam, result);
}
