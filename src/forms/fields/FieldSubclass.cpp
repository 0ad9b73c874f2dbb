/*
 * Attaches a field to its form and makes the template's control the field's own window,
 * remembering that bond so it can be undone.
 */
#include "forms/fields/FieldSubclass.h"

#include "forms/fields/MMField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"

bool CFieldSubclass::Subclass(CMMField& field, CWnd& control, CMMBaseView* view) {
    // The field's own binding, not a concrete field's override (that is the caller).
    if (!field.CMMField::Attach(view) || field.GetControlId() == 0)
        return false;
    CWnd* parent = field.GetOwner()->GetWnd();
    const int id = field.GetControlId();
    if (!parent || !parent->GetDlgItem(id))
        return false;
    if (!control.SubclassDlgItem(static_cast<UINT>(id), parent))
        return false;
    m_subclassed = true;
    return true;
}

bool CFieldSubclass::SubclassShowing(CMMField& field, CWnd& control, CMMBaseView* view, const CStr& text) {
    // A control that has a window is not subclassed a second time.
    if (control.GetSafeHwnd())
        return true;
    if (!Subclass(field, control, view))
        return false;
    // The states need the control's window, so they follow Subclass.
    field.ReapplyStates();
    if (!text.IsEmpty())
        field.SetText(text);
    return true;
}

void CFieldSubclass::Release(CWnd* control) {
    // A window the field created itself never set the flag and is left alone.
    if (m_subclassed && control && control->GetSafeHwnd())
        control->UnsubclassWindow();
    m_subclassed = false;
}
