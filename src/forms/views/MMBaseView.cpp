/*
 * Runs a form over an ordered list of field pointers, each paired with a mark that tells whether
 * AttachFields has dealt with it. Fields enter through AddField or InsertField, which share one
 * test for duplicates; AttachFields needs the form's window and then binds controls, reports
 * errors and shows data. Lookups by id or by window feed the enabling, showing and focus methods.
 * The focus methods combine a remembered current field, optional preferred first and last fields,
 * and a search that asks Windows for the tab order before it falls back on the list. The
 * destructor deletes fields and sub-editors, so neither may be deleted elsewhere while listed.
 */
#include "forms/views/MMBaseView.h"

#include "forms/editors/SubEditor.h"
#include "forms/fields/FieldSizeLog.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/fields/MMTabField.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Wnd.h"

#include <algorithm>

namespace {

// True only when the object exists and has a window handle, since a form object lives before and
// after its window.
bool HasWindow(CWnd* wnd) {
    return wnd && wnd->GetSafeHwnd();
}

// The room a control needs beside its text: a check mark or radio circle, a grid's border.
int ExtraTextWidth(CWnd* child) {
    if (dynamic_cast<CMMButtonField*>(child))
        return 18;
    if (dynamic_cast<CMMStaticField*>(child))
        return 2;
    return 0;
}

} // namespace

CMMBaseView::CMMBaseView(int templateId) : m_templateId(templateId) {}

// The destroying mark is set and the current field forgotten before anything is deleted, so code
// reached from a destructor can ask IsDestroying and gets no pointer to a deleted field.
CMMBaseView::~CMMBaseView() {
    m_destroying = 1;
    m_currentField = nullptr;
    for (CSubEditor* subEditor : m_subEditors)
        delete subEditor;
    m_subEditors.clear();
    for (FieldEntry& entry : m_fields)
        delete entry.field;
    m_fields.clear();
}

// The title is kept even without a window, so it may be set before the window exists.
void CMMBaseView::SetTitle(const CStr& title) {
    m_title = title;
    if (CWnd* wnd = GetWnd(); HasWindow(wnd))
        wnd->SetWindowText(m_title.Value());
}

// Prefers the remembered field, then the first one that can take the focus; the form's own window
// gets it only when there are fields but none qualifies. A form without fields is left alone.
void CMMBaseView::RestoreFocus() {
    if (!HasFields())
        return;
    if (!m_currentField)
        m_currentField = GetFirstFocusField();
    if (m_currentField) {
        // A field that has the focus keeps it: focusing the form would take it away.
        if (!m_currentField->HasFocus())
            m_currentField->SetFocus();
        return;
    }
    if (CWnd* wnd = GetWnd(); HasWindow(wnd))
        wnd->SetFocus();
}

bool CMMBaseView::IsEnabled() {
    CWnd* wnd = GetWnd();
    return HasWindow(wnd) && wnd->IsWindowEnabled();
}

bool CMMBaseView::IsReady() {
    return true;
}

// A field that already holds a control counts too, so the form's window need not have a child with
// its id.
bool CMMBaseView::ControlExists(CMMField& field, CWnd& window) const {
    return field.GetControl() || window.GetDlgItem(field.GetControlId());
}

// Works in two passes: the first binds and stops at the first failure, the second shows the data.
// Errors are reported between them, once for the whole form, with a null field.
bool CMMBaseView::AttachFields() {
    CWnd* wnd = GetWnd();
    if (!HasWindow(wnd))
        return false;
    bool result = true;
    // Indexes, not iterators: an Attach may add fields to the form.
    for (std::size_t i = 0; i < m_fields.size() && result; ++i) {
        CMMField* field = m_fields[i].field;
        if (m_fields[i].attached || !field || !ControlExists(*field, *wnd))
            continue;
        result = field->Attach(this);
    }
    if (HasErrors())
        OnFieldError(nullptr);
    // Each entry is marked once it has been through this pass, so a later call handles only
    // entries added since.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].attached)
            continue;
        if (CMMField* field = m_fields[i].field) {
            // A refresh shows data; it is no user change, so it marks nothing and fires nothing.
            const BYTE saved = field->firing;
            field->firing = 0;
            field->Refresh();
            field->firing = saved;
        }
        m_fields[i].attached = 1;
    }
    // Measured last, because the refresh may have changed the control texts.
    CheckAllControlWidths();
    return result;
}

bool CMMBaseView::HasFields() {
    return !m_fields.empty();
}

void CMMBaseView::SetModified(bool modified) {
    m_modified = modified ? 1 : 0;
}

bool CMMBaseView::IsModified() {
    return m_modified != 0;
}

void CMMBaseView::ShowStatusText(const CStr& /*text*/) {}

// An error in a disabled field does not count, so disabling a field can clear the form's error
// state.
bool CMMBaseView::HasErrors() {
    return std::any_of(m_fields.begin(), m_fields.end(), [](const FieldEntry& entry) {
        return entry.field && entry.field->IsEnabled() && entry.field->HasError();
    });
}

// Nothing by default; CMMFormDialog overrides this and OnFieldErrorCleared to switch its OK
// button.
void CMMBaseView::OnFieldError(CMMField* /*field*/) {}

void CMMBaseView::OnFieldErrorCleared(CMMField* /*field*/) {}

// Fields come first, then the sub-editors. Both loops use indexes, so a list that grows during a
// refresh does not invalidate the loop.
void CMMBaseView::RefreshAll() {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (CMMField* field = m_fields[i].field)
            field->Refresh();
    }
    for (std::size_t i = 0; i < m_subEditors.size(); ++i)
        m_subEditors[i]->Refresh();
}

void CMMBaseView::AddModeField(CMMField* /*field*/, WORD /*mask*/) {}
void CMMBaseView::ViewHookA(int, int, int) {}
void CMMBaseView::ViewHookB(int, int, int) {}
void CMMBaseView::ViewHookC() {}
void CMMBaseView::ViewHookD() {}

// Searches the child windows in their window order and takes the first enabled, visible match.
// Both sides are made upper case: key "s" gives the pattern "&S", which is found in "&Save" once
// that reads "&SAVE".
bool CMMBaseView::HandleMnemonic(UINT key) {
    CWnd* wnd = GetWnd();
    if (!HasWindow(wnd))
        return false;
    CStr pattern(u"&");
    pattern += static_cast<WCHAR>(key);
    pattern.MakeUpper();
    for (CWnd* child = wnd->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        if (!child->IsWindowEnabled() || !child->IsWindowVisible())
            continue;
        CStr text(child->GetWindowText());
        if (text.IsEmpty())
            continue;
        text.MakeUpper();
        if (text.Find(pattern) < 0)
            continue;
        // The form takes the focus first; the key is then posted to the child, so it is handled
        // after this method has returned. The lParam carries the Alt state that goes with a
        // WM_SYSCHAR.
        wnd->SetFocus();
        ::PostMessage(child->GetSafeHwnd(), WM_SYSCHAR, pattern.GetAt(1), KF_ALTDOWN_LPARAM);
        return true;
    }
    return false;
}

// A remembered current field wins over the first one. Unlike RestoreFocus, this sets the focus
// even on a field that already has it, and never falls back on the form's window.
void CMMBaseView::FocusFirstField() {
    if (!HasFields())
        return;
    if (!m_currentField)
        m_currentField = GetFirstFocusField();
    if (m_currentField)
        m_currentField->SetFocus();
}

// Decides whether a field may enter the list, and deletes one whose control id is taken. The
// pointer test must come before the id test: a field added twice would otherwise match its own id
// and be deleted while still listed.
bool CMMBaseView::CanList(CMMField* field) {
    if (!field)
        return false;
    for (const FieldEntry& entry : m_fields) {
        if (entry.field == field)
            return false;
    }
    if (FindField(field->GetControlId())) {
        // Refused fields would otherwise be owned by nobody.
        delete field;
        return false;
    }
    return true;
}

bool CMMBaseView::AddField(CMMField* field) {
    if (!CanList(field))
        return false;
    // A closing tab stop, or an empty last entry, stays last. With ids 2140, 10, 2141 in the list,
    // adding 20 gives 2140, 10, 20, 2141.
    const bool beforeLast = !m_fields.empty() && (!m_fields.back().field ||
                                                  m_fields.back().field->GetControlId() == kLastTabStopId);
    m_fields.insert(beforeLast ? m_fields.end() - 1 : m_fields.end(), FieldEntry{0, field});
    return true;
}

// An index equal to the field count also goes to AddField, so the closing tab stop stays last
// there too. A valid index is taken literally: 0 puts the field even before the opening tab stop.
bool CMMBaseView::InsertField(CMMField* field, int index) {
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return AddField(field);
    if (!CanList(field))
        return false;
    m_fields.insert(m_fields.begin() + index, FieldEntry{0, field});
    return true;
}

CMMField* CMMBaseView::FindField(int controlId) const {
    for (const FieldEntry& entry : m_fields) {
        if (entry.field && entry.field->GetControlId() == controlId)
            return entry.field;
    }
    return nullptr;
}

// A field may consist of several windows, so all of them are compared, not just its main control.
CMMField* CMMBaseView::FindFieldByWindow(const CWnd* wnd) const {
    if (!wnd)
        return nullptr;
    for (const FieldEntry& entry : m_fields) {
        if (!entry.field)
            continue;
        const std::vector<CWnd*> windows = entry.field->GetWindows();
        if (std::find(windows.begin(), windows.end(), wnd) != windows.end())
            return entry.field;
    }
    return nullptr;
}

CMMField* CMMBaseView::GetFieldAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_fields.size()))
        return nullptr;
    return m_fields[index].field;
}

bool CMMBaseView::IsFieldAttached(int index) const {
    return index >= 0 && index < static_cast<int>(m_fields.size()) && m_fields[index].attached != 0;
}

// The field gets the call when one is listed, so its own state follows; only a control without a
// field is switched directly. Without a window or such a control nothing happens.
void CMMBaseView::EnableControl(int controlId, bool enable) {
    if (CMMField* field = FindField(controlId)) {
        field->Enable(enable);
        return;
    }
    CWnd* wnd = GetWnd();
    if (CWnd* item = HasWindow(wnd) ? wnd->GetDlgItem(controlId) : nullptr)
        item->EnableWindow(enable ? TRUE : FALSE);
}

void CMMBaseView::ShowControl(int controlId, bool show) {
    if (CMMField* field = FindField(controlId)) {
        field->Show(show);
        return;
    }
    CWnd* wnd = GetWnd();
    if (CWnd* item = HasWindow(wnd) ? wnd->GetDlgItem(controlId) : nullptr)
        item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CMMBaseView::DisableAllFields() {
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (CMMField* field = m_fields[i].field)
            field->Disable();
    }
}

// Fields without a control are skipped. The fields stay listed and owned by the form.
void CMMBaseView::UnsubclassAll() {
    for (const FieldEntry& entry : m_fields) {
        if (entry.field && entry.field->GetControl())
            entry.field->ReleaseControls();
    }
}

bool CMMBaseView::IsTabStopField(const CMMField* field) {
    return field && (field->GetControlId() == kFirstTabStopId || field->GetControlId() == kLastTabStopId);
}

// Finds the field that owns a window, leaving out the tab stops. Entry 0 is not examined in either
// direction: with four entries, forwards visits 1, 2, 3 and backwards visits 3, 2, 1.
CMMField* CMMBaseView::FieldOfWindow(const CWnd* wnd, bool backwards) const {
    if (!wnd)
        return nullptr;
    const int count = static_cast<int>(m_fields.size());
    for (int k = 0; k < count - 1; ++k) {
        // Forwards from the second entry on; backwards from the last entry.
        CMMField* field = m_fields[backwards ? count - 1 - k : k + 1].field;
        if (!field || IsTabStopField(field))
            continue;
        const std::vector<CWnd*> windows = field->GetWindows();
        if (std::find(windows.begin(), windows.end(), wnd) != windows.end())
            return field;
    }
    return nullptr;
}

// Asks Windows for the control after the opening tab stop, which respects the real tab order and
// skips disabled or hidden controls. This needs a window and at least three entries, room for two
// tab stops and a field between them. If that yields no listed field, the first active one in list
// order is taken.
CMMField* CMMBaseView::FindFirstActiveField() {
    if (m_fields.empty())
        return nullptr;
    CWnd* wnd = GetWnd();
    CMMField* first = m_fields.front().field;
    if (HasWindow(wnd) && m_fields.size() >= 3 && first && first->GetControlId() == kFirstTabStopId &&
        m_fields.back().field) {
        CWnd* item = wnd->GetNextDlgTabItem(first->GetControl(), FALSE);
        // A tab control is stepped over, so that the focus lands on a field behind it.
        if (dynamic_cast<CMMTabField*>(item))
            item = wnd->GetNextDlgTabItem(item, FALSE);
        if (CMMField* field = FieldOfWindow(item, false))
            return field;
    }
    for (const FieldEntry& entry : m_fields) {
        if (entry.field && !IsTabStopField(entry.field) && entry.field->IsActive())
            return entry.field;
    }
    return nullptr;
}

// The mirror of FindFirstActiveField: it goes backwards from the closing tab stop, then falls back
// on the list read from its end.
CMMField* CMMBaseView::FindLastActiveField() {
    if (m_fields.empty())
        return nullptr;
    CWnd* wnd = GetWnd();
    CMMField* last = m_fields.back().field;
    const std::size_t count = m_fields.size();
    if (HasWindow(wnd) && count >= 3 && last && last->GetControlId() == kLastTabStopId &&
        m_fields[count - 2].field) {
        CWnd* item = wnd->GetNextDlgTabItem(last->GetControl(), TRUE);
        if (dynamic_cast<CMMTabField*>(item))
            item = wnd->GetNextDlgTabItem(m_fields[count - 2].field->GetControl(), TRUE);
        if (CMMField* field = FieldOfWindow(item, true))
            return field;
    }
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it) {
        if (it->field && !IsTabStopField(it->field) && it->field->IsActive())
            return it->field;
    }
    return nullptr;
}

// The preferred field counts only while it is active; it stays remembered and is used again once
// it is active again.
CMMField* CMMBaseView::GetFirstFocusField() {
    if (m_firstFocusField && m_firstFocusField->IsActive())
        return m_firstFocusField;
    return FindFirstActiveField();
}

CMMField* CMMBaseView::GetLastFocusField() {
    if (m_lastFocusField && m_lastFocusField->IsActive())
        return m_lastFocusField;
    return FindLastActiveField();
}

void CMMBaseView::CheckAllControlWidths() {
    CWnd* wnd = GetWnd();
    if (!HasWindow(wnd))
        return;
    for (CWnd* child = wnd->GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        CheckControlTextWidth(child);
}

void CMMBaseView::CheckControlTextWidth(CWnd* child) {
    CFieldSizeLog& log = CFieldSizeLog::Instance();
    // The log setting is tested first, so nothing is measured while logging is off.
    if (!log.IsOn() || !HasWindow(child))
        return;
    CStr text(child->GetWindowText());
    if (text.IsEmpty())
        return;
    // The mnemonic marks are removed because "&" takes no room on the screen.
    text.RemoveAll(CStr(u"&"));
    CClientDC dc(child);
    // A fresh device context has the system font, so the control's own font must be selected
    // before measuring.
    if (CFont* font = child->GetFont())
        dc.SelectObject(font);
    SIZE extent{};
    dc.GetTextExtentPoint32(text.c_str(), text.GetLength(), &extent);
    // A text 90 wide needs 108 in a button field and 92 in a static field; with a client width of
    // 100 only the button is logged. Controls without any width are passed over below.
    const int need = static_cast<int>(extent.cx) + ExtraTextWidth(child);
    RECT client{};
    child->GetClientRect(&client);
    const int avail = static_cast<int>(client.right - client.left);
    if (avail > 0 && need > avail)
        log.Write(m_templateId, child->GetDlgCtrlID(), need, avail);
}

// Null and repeated registrations are ignored; a sub-editor listed twice would be deleted twice by
// the destructor.
void CMMBaseView::RegisterSubEditor(CSubEditor* subEditor) {
    if (subEditor && std::find(m_subEditors.begin(), m_subEditors.end(), subEditor) == m_subEditors.end())
        m_subEditors.push_back(subEditor);
}

// Only takes the pointer off the list and deletes nothing, so ownership leaves the form here. An
// unlisted pointer changes nothing.
void CMMBaseView::UnregisterSubEditor(CSubEditor* subEditor) {
    m_subEditors.erase(std::remove(m_subEditors.begin(), m_subEditors.end(), subEditor), m_subEditors.end());
}
