/*
 * Runs a Windows edit control as a form field. Messages sent to the control arrive in WindowProc,
 * which filters typed characters and handles paste, Delete and focus; notifications meant for the
 * parent arrive in OnChildNotify. An EN_CHANGE there leads to OnTextChanged, which validates the
 * text, updates the error state and tells the form. CtlColor then picks the background from that
 * same state, which is why state changes end in Invalidate. The flag m_notify separates user edits
 * from the field's own writes.
 */
#include "forms/fields/MMEditField.h"

#include "core/text/CharFilter.h"
#include "forms/fields/MMStaticField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Clipboard.h"
#include "platform/window/DeviceContext.h"

#include <cwctype>

namespace {

constexpr DWORD kDefaultEditStyle = 0x50810080; // visible bordered child, tab stop, scrolls sideways

} // namespace

CMMEditField::CMMEditField(int controlId, int labelId, int unitsLabelId) : CMMField(controlId) {
    CreateLabels(labelId, unitsLabelId);
}

CMMEditField::CMMEditField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId, int labelId,
                           int unitsLabelId)
    : CMMField(controlId, owner) {
    CreateLabels(labelId, unitsLabelId);
    CWnd* parent = owner ? owner->GetWnd() : nullptr;
    // Without a parent window no control is made here, and a later Attach takes the subclassing
    // path instead.
    if (!parent || !parent->GetSafeHwnd())
        return;
    if (CreateEx(0, u"Edit", u"", style ? style : kDefaultEditStyle, rect, parent,
                 static_cast<UINT>(controlId)))
        SetFont(GetDialogFont(), TRUE);
}

CMMEditField::~CMMEditField() = default;

void CMMEditField::CreateLabels(int labelId, int unitsLabelId) {
    // Id 0 means no such label: the pointer stays null, so each later use tests it first.
    if (labelId != 0)
        m_label = std::make_unique<CMMStaticField>(labelId);
    if (unitsLabelId != 0)
        m_unitsLabel = std::make_unique<CMMStaticField>(unitsLabelId);
}

void CMMEditField::CommitNow() {}

bool CMMEditField::IsValidChar(WCHAR ch) {
    // Only the low 16 bits select the character test; the case and may-be-empty bits above them
    // must not reach IsCharAllowed.
    return IsCharAllowed(ch, m_styleWord & EDIT_STYLE_CHARS_MASK);
}

HBRUSH CMMEditField::CtlColor(CDC* dc, UINT /*ctlType*/) {
    // The warning must be tested before HasError, which is true for every nonzero code and so for
    // a warning too; in the other order yellow would never appear.
    if (m_errorCode == FIELD_ERROR_WARNING) {
        dc->SetBkMode(TRANSPARENT);
        return m_warningBrush;
    }
    if (HasError()) {
        dc->SetBkMode(TRANSPARENT);
        return m_errorBrush;
    }
    // Tested after the errors, so a disabled field with a pending error still shows the error
    // colour.
    if (!IsEnabled()) {
        dc->SetBkMode(TRANSPARENT);
        return GetSysColorBrush(COLOR_3DFACE);
    }
    if (m_customBrush) {
        dc->SetBkMode(m_opaque ? OPAQUE : TRANSPARENT);
        return *m_customBrush;
    }
    dc->SetBkMode(OPAQUE);
    return m_normalBrush;
}

void CMMEditField::SetLabelText(const CStr& text) {
    if (m_label)
        m_label->SetText(text);
}

void CMMEditField::SetUnitsText(const CStr& text) {
    if (m_unitsLabel)
        m_unitsLabel->SetText(text);
}

bool CMMEditField::HasInvalidChar(const CStr& text) {
    for (int i = 0; i < text.GetLength(); ++i) {
        if (!IsValidChar(text.GetAt(i)))
            return true;
    }
    return false;
}

void CMMEditField::SetCustomBackground(COLORREF colour, bool opaque) {
    m_customBrush = std::make_unique<CBrush>(colour);
    m_opaque = opaque ? 1 : 0;
    if (GetSafeHwnd())
        Invalidate();
}

bool CMMEditField::Attach(CMMBaseView* view) {
    // A field that made its own window skips subclassing, styles and the text write below, and
    // succeeds even for a null view.
    if (GetSafeHwnd()) {
        // Made by the field itself: only the labels remain to be bound.
        if (view) {
            if (m_label)
                m_label->Attach(view);
            if (m_unitsLabel)
                m_unitsLabel->Attach(view);
        }
        return true;
    }
    if (!m_subclass.Subclass(*this, *this, view))
        return false;
    // Show and Enable are virtual, so the remembered states also pass through this class's
    // overrides to the labels.
    ReapplyStates();
    DWORD add = 0;
    // Without ES_WANTRETURN, Enter in a multiline edit inside a dialog presses the default button
    // instead of starting a new line.
    if ((GetStyle() & ES_MULTILINE) && !(GetStyle() & ES_WANTRETURN))
        add |= ES_WANTRETURN;
    if (m_styleWord & EDIT_STYLE_LOWERCASE)
        add |= ES_LOWERCASE;
    if (m_styleWord & EDIT_STYLE_UPPERCASE)
        add |= ES_UPPERCASE;
    if (add & ~GetStyle())
        ModifyStyle(0, add);
    if (m_label)
        m_label->Attach(m_owner);
    if (m_unitsLabel)
        m_unitsLabel->Attach(m_owner);
    // Passing m_valueText itself makes the base skip its comparison, whose GetText call would
    // overwrite the remembered text with the control's present one.
    SetText(m_valueText);
    return true;
}

void CMMEditField::SetText(const CStr& text) {
    // The field's own writes are no user change.
    const BYTE saved = m_notify;
    m_notify = 0;
    CMMField::SetText(text);
    m_notify = saved;
}

CWnd* CMMEditField::GetControl() {
    // Null without a window makes the CMMField methods fall back on the remembered text and
    // states.
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMEditField::GetWnd() {
    return this;
}

std::vector<CWnd*> CMMEditField::GetWindows() {
    std::vector<CWnd*> windows = CMMField::GetWindows();
    for (CMMStaticField* label : {m_label.get(), m_unitsLabel.get()}) {
        if (CWnd* control = label ? label->GetControl() : nullptr)
            windows.push_back(control);
    }
    return windows;
}

void CMMEditField::Enable(bool enable) {
    CMMField::Enable(enable);
    if (m_label)
        m_label->Enable(enable);
    if (m_unitsLabel)
        m_unitsLabel->Enable(enable);
}

void CMMEditField::Show(bool show) {
    CMMField::Show(show);
    if (m_label)
        m_label->Show(show);
    if (m_unitsLabel)
        m_unitsLabel->Show(show);
}

void CMMEditField::ReleaseControls() {
    m_subclass.Release(this);
    if (m_label)
        m_label->ReleaseControls();
    if (m_unitsLabel)
        m_unitsLabel->ReleaseControls();
}

void CMMEditField::OnTextChanged() {
    const int code = Validate();
    if (m_notify)
        NotifyOwnerModified();
    // Validate answers a code without storing it, so this still tells the state before the change.
    const bool had = HasError();
    if (code == FIELD_ERROR_NONE) {
        if (had)
            SetValid(true, FIELD_ERROR_NONE, true);
        if (m_notify) {
            SetDirty(true);
            if (m_owner) {
                m_owner->SetModified(true);
                m_owner->OnFieldErrorCleared(this);
                // Committing comes before the event, so a listener to the valid change finds the
                // data already stored.
                if (m_liveCommit)
                    CommitNow();
                Fire(static_cast<CMMField*>(this), FIELD_EVENT_VALID_CHANGE, static_cast<DWORD>(m_controlId));
            }
        }
    } else if (!had) {
        // Reached only from a valid state. If an emptied field holds code 1 and the next text
        // gives code 2, this method leaves code 1 in place.
        SetValid(false, code, true);
    }
    if (GetSafeHwnd())
        Invalidate();
}

void CMMEditField::FlagRefusedChars() {
    // Through SetValid when no error is pending, so that the form also learns of it (its OK
    // button goes grey); a pending error is replaced, as the text now holds refused characters.
    if (!HasError()) {
        SetValid(false, FIELD_ERROR_CHARS, true);
    } else {
        // Written directly because SetValid ignores a new error while another is pending.
        m_errorCode = FIELD_ERROR_CHARS;
        LoadErrorText(m_errorCode);
        ShowErrorText();
    }
}

// Checks the clipboard before the control inserts it. The paste still goes ahead, and the
// EN_CHANGE it causes can clear the mark again if the whole text validates.
void CMMEditField::OnPaste() {
    if (HasInvalidChar(CStr(NPlatform::GetClipboardText()))) {
        FlagRefusedChars();
        Invalidate();
    }
}

void CMMEditField::OnDeleteKeyUp() {
    if (HasInvalidChar(GetText())) {
        FlagRefusedChars();
    } else if (m_errorCode == FIELD_ERROR_CHARS) {
        // The last refused character is gone; whatever else is wrong shows instead.
        if (Revalidate() != FIELD_ERROR_NONE)
            ShowErrorText();
    }
    Invalidate();
}

int CMMEditField::Revalidate() {
    const int code = Validate();
    if (code == FIELD_ERROR_NONE) {
        SetValid(true, FIELD_ERROR_NONE, true);
    } else {
        m_errorCode = code;
        LoadErrorText(code);
    }
    return code;
}

LRESULT CMMEditField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CHAR: {
        const auto ch = static_cast<WCHAR>(wParam);
        // Control characters such as Backspace (8) are not printable and pass through; filtering
        // them would disable editing keys. Returning 0 drops the refused character.
        if (std::iswprint(static_cast<wint_t>(ch)) && !IsValidChar(ch))
            return 0;
        return CEdit::WindowProc(msg, wParam, lParam);
    }
    case WM_PASTE:
        OnPaste();
        return CEdit::WindowProc(msg, wParam, lParam);
    case WM_KEYUP: {
        // The control handles the key first, so that OnDeleteKeyUp reads the resulting text.
        const LRESULT result = CEdit::WindowProc(msg, wParam, lParam);
        if (wParam == VK_DELETE)
            OnDeleteKeyUp();
        return result;
    }
    case WM_SETFOCUS: {
        const LRESULT result = CEdit::WindowProc(msg, wParam, lParam);
        OnGotFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        // OnGotFocus calls into the form, so the window is checked again before it is used.
        if (GetSafeHwnd()) {
            SetSel(0, -1);
            SendMessage(EM_SCROLLCARET);
        }
        return result;
    }
    case WM_KILLFOCUS: {
        // Read before OnLostFocus, because a successful commit clears the dirty flag and the event
        // below would never fire.
        const bool wasDirty = IsDirty();
        OnLostFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        const LRESULT result = CEdit::WindowProc(msg, wParam, lParam);
        if (m_owner && wasDirty && !HasError())
            Fire(static_cast<CMMField*>(this), FIELD_EVENT_COMMITTED, static_cast<DWORD>(m_controlId));
        return result;
    }
    default:
        return CEdit::WindowProc(msg, wParam, lParam);
    }
}

BOOL CMMEditField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_COMMAND:
        // FALSE is returned in either case, leaving the command for the parent to handle as well.
        if (HIWORD(wParam) == EN_CHANGE)
            OnTextChanged();
        return FALSE;
    case WM_CTLCOLOREDIT:
    // Windows sends the static variant for disabled and read-only edits, so both are needed to
    // colour every state.
    case WM_CTLCOLORSTATIC: {
        HBRUSH brush = CtlColor(reinterpret_cast<CDC*>(wParam),
                                msg == WM_CTLCOLOREDIT ? CTLCOLOR_EDIT : CTLCOLOR_STATIC);
        if (result)
            *result = reinterpret_cast<LRESULT>(brush);
        return TRUE;
    }
    default:
        return CEdit::OnChildNotify(msg, wParam, lParam, result);
    }
}
