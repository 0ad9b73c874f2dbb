/*
 * Joins a dialog window to the form's field handling. OnInitDialog adds the button fields,
 * attaches all fields and completes the caption; field errors then switch the OK button. OnOK and
 * OnCancel each pass their checks, record the outcome in m_cancelled and end in Close, which
 * depends on how the dialog was started. When the window is destroyed, the controls are released
 * before the fields can be deleted.
 */
#include "forms/views/MMFormDialog.h"

#include "forms/fields/MMButtonField.h"
#include "forms/views/WindowParts.h"

#include <boost/format.hpp>

CMMFormDialog::CMMFormDialog(CWnd* parent, UINT templateId, const CStr& captionSuffix)
    : CDialog(templateId, parent), CMMBaseView(static_cast<int>(templateId)), m_captionSuffix(captionSuffix) {
}

CMMFormDialog::~CMMFormDialog() {
    // The window goes while the whole form still exists, so its controls are handed back before
    // the fields that took them over are deleted.
    if (GetSafeHwnd())
        DestroyWindow();
}

// The mark is set before Create, because OnInitDialog runs inside that call and a Close from there
// must already know the dialog is modeless. A failed Create takes it back.
BOOL CMMFormDialog::CreateModeless(CWnd* parent) {
    m_modeless = 1;
    if (CDialog::Create(GetTemplateId(), parent))
        return TRUE;
    m_modeless = 0;
    return FALSE;
}

bool CMMFormDialog::CanCloseWithOK() {
    return true;
}

bool CMMFormDialog::CanCancel() {
    return true;
}

void CMMFormDialog::GetMinMaxInfo(MINMAXINFO* info) {
    ApplyTrackRects(info, m_minTrackRect, CRect());
}

void CMMFormDialog::OnActivateHook(UINT /*state*/, CWnd* /*other*/, BOOL /*minimized*/) {}

void CMMFormDialog::OnDestroyHook() {}

void CMMFormDialog::OnFieldError(CMMField* /*field*/) {
    if (m_okField)
        m_okField->Disable();
}

// One cleared error is not enough: with two wrong fields, OK stays disabled until the second is
// corrected as well.
void CMMFormDialog::OnFieldErrorCleared(CMMField* /*field*/) {
    if (m_okField && !HasErrors())
        m_okField->Enable(true);
}

BOOL CMMFormDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!GetTitle().IsEmpty())
        SetWindowText(GetTitle().Value());
    // The dialog counts as cancelled from the start, so every end other than an accepted OK reads
    // as a cancel.
    m_cancelled = 1;
    if (!m_okField) {
        // Button 2124 goes before IDOK when the template has both; 0 means there is no OK button.
        const int okId = GetDlgItem(kFormOkButtonId) ? kFormOkButtonId : (GetDlgItem(IDOK) ? IDOK : 0);
        if (okId != 0) {
            auto* ok = new CMMButtonField(okId);
            // A refused field has already been deleted by AddField, so the pointer is kept only on
            // success.
            if (AddField(ok))
                m_okField = ok;
        }
    }
    if (!m_cancelField && GetDlgItem(IDCANCEL)) {
        auto* cancel = new CMMButtonField(IDCANCEL);
        if (AddField(cancel))
            m_cancelField = cancel;
    }
    // Must follow the adding of the button fields: they are bound in the same pass, and errors
    // found there can already disable OK.
    const bool result = AttachFields();
    if (!m_captionSuffix.IsEmpty()) {
        // A caption "Edit %1%" with the suffix "Lamp" becomes "Edit Lamp"; if the result is empty,
        // the suffix alone is the caption.
        CStr caption(FormatFromString(CStr(GetWindowText())) % m_captionSuffix.ToWide());
        if (caption.IsEmpty())
            caption = m_captionSuffix;
        SetTitle(caption);
    }
    return result ? TRUE : FALSE;
}

// EndDialog ends only a modal loop; a modeless dialog has to be destroyed instead.
void CMMFormDialog::Close(int result) {
    if (m_modeless)
        DestroyWindow();
    else
        EndDialog(result);
}

// The focused field is validated first, then the whole form is checked, and only then is a pending
// change committed. CanCloseWithOK therefore sees the committed data, and its refusal does not
// undo the commit.
void CMMFormDialog::OnOK() {
    CMMField* current = GetCurrentField();
    if (current && current->Validate() != FIELD_ERROR_NONE)
        return;
    if (HasErrors())
        return;
    if (current && current->IsDirty())
        current->CommitChange();
    if (!CanCloseWithOK())
        return;
    m_cancelled = 0;
    Close(IDOK);
}

void CMMFormDialog::OnCancel() {
    if (!CanCancel())
        return;
    m_cancelled = 1;
    // Closing moves the focus; that focus loss must commit nothing.
    for (int i = 0; i < GetFieldCount(); ++i) {
        if (CMMField* field = GetFieldAt(i))
            field->SetTrackChanges(false);
    }
    Close(IDCANCEL);
}

BOOL CMMFormDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    // This button has its own id, so its click must be led to OnOK here; other commands take the
    // dialog's normal way.
    if (LOWORD(wParam) == kFormOkButtonId && HIWORD(wParam) == BN_CLICKED) {
        // Reflection first, so that the OK field raises its click as any button does.
        CWnd::OnCommand(wParam, lParam);
        OnOK();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CMMFormDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ACTIVATE: {
        const LRESULT result = CDialog::WindowProc(msg, wParam, lParam);
        OnActivateHook(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return result;
    }
    case WM_DESTROY:
        OnDestroyHook();
        // Has to happen before the base class handles the message: the child windows still exist
        // at this point and can be handed back.
        UnsubclassAll();
        return CDialog::WindowProc(msg, wParam, lParam);
    case WM_GETMINMAXINFO:
        GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return CDialog::WindowProc(msg, wParam, lParam);
    default:
        return CDialog::WindowProc(msg, wParam, lParam);
    }
}
