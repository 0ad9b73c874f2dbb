/*
 * Lets the operator maintain the scripts list: a button event or double click leads to one action,
 * which takes the entry's identifier from the list box, changes the shared list through the free
 * functions, and ends in Changed. Changed is the single way out for a successful action; it
 * redraws the list, marks the owner modified and notifies the page. An action that is cancelled or
 * refused returns before it and leaves the page unmarked.
 */
#include "udr/hgporo/UDRScriptsSubEditor.h"

#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/Wnd.h"
#include "udr/hgporo/ScriptFileChooser.h"
#include "udr/hgporo/UDRScriptEditor.h"
#include "udr/hgporo/UDRScriptsChangeNotify.h"
#include "udr/hgporo/UDRTypeIds.h"

namespace {

CWnd* OwnerWindow(const CSubEditor& editor) {
    return editor.GetOwner() ? editor.GetOwner()->GetWnd() : nullptr;
}

HWND OwnerHandle(const CSubEditor& editor) {
    CWnd* window = OwnerWindow(editor);
    return window ? window->GetSafeHwnd() : nullptr;
}

} // namespace

CUDRScriptsSubEditor::CUDRScriptsSubEditor(CMMBaseView* owner, std::shared_ptr<CUDRScripts> scripts,
                                           const TUDRSlots& slots, CUDRScriptsChangeNotify* notify)
    : CSubEditor(owner), m_scripts(std::move(scripts)), m_slots(slots), m_notify(notify) {
    m_list = new CMMListBoxField(kList);
    if (AddField(m_list)) {
        // Choosing an entry to act on changes nothing of the item.
        m_list->StopMarkingOwner();
        m_list->Subscribe(this, &CUDRScriptsSubEditor::OnDoubleClick, LIST_EVENT_DOUBLE_CLICK, kList, kList);
    } else {
        m_list = nullptr;
    }
    CMMButtonField** buttons[] = {&m_add, &m_replace, &m_edit, &m_remove};
    const int ids[] = {kAdd, kReplace, kEdit, kRemove};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        auto* button = new CMMButtonField(ids[i]);
        // The member pointer is set only for a button AddField accepted, so a refused one stays
        // null; that is why UpdateButtons tests each pointer.
        if (!AddField(button))
            continue;
        button->Subscribe(this, &CUDRScriptsSubEditor::OnButton, FIELD_EVENT_CLICK, ids[i], ids[i]);
        *buttons[i] = button;
    }
}

void CUDRScriptsSubEditor::Refresh() {
    if (!m_list)
        return;
    // Read before ResetContent, which drops the selection along with the rows.
    const int previous = m_list->GetCurSel();
    const BYTE saved = m_list->firing;
    m_list->firing = 0;
    m_list->ResetContent();
    for (const SUDRScriptEntry& entry : m_scripts->entries)
        m_list->AddItem(entry.name, static_cast<DWORD>(entry.id), false);
    const int count = static_cast<int>(m_scripts->entries.size());
    int selection = previous < 0 ? 0 : previous;
    // Removing the last of four entries leaves previous at 3 and count at 3, so row 2 is selected.
    // An empty list gives -1, and nothing is selected.
    if (selection >= count)
        selection = count - 1;
    if (selection >= 0)
        m_list->SelectIndex(selection, true);
    m_list->firing = saved;
    UpdateButtons();
}

void CUDRScriptsSubEditor::EnableAll() {
    CSubEditor::EnableAll();
    // Runs after the base class so that the limits set by the list's size have the last word.
    UpdateButtons();
}

void CUDRScriptsSubEditor::UpdateButtons() {
    const bool any = !m_scripts->entries.empty();
    for (CMMButtonField* button : {m_replace, m_edit, m_remove}) {
        if (button)
            button->Enable(any);
    }
    if (m_add)
        m_add->Enable(static_cast<int>(m_scripts->entries.size()) < m_scripts->capacity);
}

int CUDRScriptsSubEditor::SelectedId() const {
    if (!m_list)
        return 0;
    const int index = m_list->GetCurSel();
    if (index < 0 || index >= static_cast<int>(m_scripts->entries.size()))
        return 0;
    // The row only locates the entry; callers work with the identifier stored as its item data,
    // and 0 tells them there is nothing to act on.
    return static_cast<int>(m_list->GetItemData(index));
}

void CUDRScriptsSubEditor::Changed(int id) {
    // The list box is rebuilt first, so the page is notified when the rows already match the
    // changed scripts list.
    Refresh();
    if (GetOwner())
        GetOwner()->SetModified(true);
    if (m_notify)
        m_notify->OnScriptsChanged(id);
}

void CUDRScriptsSubEditor::OnAdd() {
    const int room = m_scripts->capacity - static_cast<int>(m_scripts->entries.size());
    if (room <= 0)
        return;
    // The remaining room goes to the chooser as its limit: with a capacity of 10 and 8 entries it
    // is 2.
    const SScriptFileBatch batch = ChooseScriptFiles(IDS_UDR_ADD_CAPTION, room, OwnerWindow(*this));
    // The cancel test comes first, so a cancelled choice is not reported to the operator;
    // otherwise a false result from the report ends the action.
    if (batch.code == kScriptFilesCancelled || !ReportScriptFileBatch(batch, OwnerHandle(*this)))
        return;
    const int first = AddScriptFiles(*m_scripts, batch);
    if (first != 0)
        Changed(first);
}

void CUDRScriptsSubEditor::OnReplace() {
    const int id = SelectedId();
    if (id == 0)
        return;
    const SScriptFileBatch batch = ChooseScriptFiles(IDS_UDR_REPLACE_CAPTION, 1, OwnerWindow(*this));
    if (batch.code == kScriptFilesCancelled || !ReportScriptFileBatch(batch, OwnerHandle(*this)))
        return;
    // The slots go along because they refer to scripts by identifier, and the replacement may come
    // back under a different one; that returned identifier is what the page is told.
    const int added = ReplaceScript(*m_scripts, m_slots, id, batch);
    if (added != 0)
        Changed(added);
}

void CUDRScriptsSubEditor::OnEdit() {
    const int id = SelectedId();
    const SUDRScriptEntry* entry = m_scripts->Find(id);
    if (!entry)
        return;
    CUDRScriptEditor dialog(OwnerWindow(*this), entry->name, entry->text);
    if (!dialog.RunModal())
        return;
    // The entry is addressed by identifier again after the modal dialog, and a false result leaves
    // the page unmodified.
    if (EditScript(*m_scripts, id, dialog.GetName(), dialog.GetText()))
        Changed(id);
}

void CUDRScriptsSubEditor::OnRemove() {
    const int id = SelectedId();
    if (id != 0 && RemoveScript(*m_scripts, m_slots, id))
        Changed(0);
}

INT CUDRScriptsSubEditor::OnButton(zEvent* event) {
    // A null event maps to 0, which matches no button, so it is returned as not handled.
    switch (event ? static_cast<int>(event->id) : 0) {
    case kAdd:
        OnAdd();
        break;
    case kReplace:
        OnReplace();
        break;
    case kEdit:
        OnEdit();
        break;
    case kRemove:
        OnRemove();
        break;
    default:
        return 0;
    }
    return 1;
}

INT CUDRScriptsSubEditor::OnDoubleClick(zEvent* /*event*/) {
    OnEdit();
    return 1;
}
