/*
 * Carries a slot's script choice both ways between the combo and the shared state: a refill
 * corrects the slot before showing it, and a committed choice reaches the slot before the change
 * callback runs. Rows carry entry identifiers as item data, so the slot never stores a row number.
 */
#include "udr/hgporo/UDRScriptsCombo.h"

#include "udr/hgporo/UDRScriptsActions.h"
#include "udr/hgporo/UDRTypeIds.h"
#include "udr/run/UDRState.h"

CUDRScriptsCombo::CUDRScriptsCombo(int controlId, std::shared_ptr<CUDRScripts> scripts,
                                   std::shared_ptr<SUDRConfigBase> slot)
    : CMMComboBoxField(controlId), m_scripts(std::move(scripts)), m_slot(std::move(slot)) {}

void CUDRScriptsCombo::Refill() {
    KeepSlotConsistent(*m_scripts, *m_slot);
    // Put back at the end rather than set to 1, so a caller that had already cleared it finds it
    // still cleared.
    const BYTE saved = firing;
    firing = 0;
    ResetContent();
    AddItem(CStr(IDS_UDR_NO_SCRIPT), 0, false);
    int selected = 0;
    for (const SUDRScriptEntry& entry : m_scripts->entries) {
        const int index = AddItem(entry.name, static_cast<DWORD>(entry.id), false);
        if (m_slot->scriptId != 0 && entry.id == m_slot->scriptId && selected == 0)
            selected = index;
    }
    SelectIndex(selected, true);
    firing = saved;
}

bool CUDRScriptsCombo::StoreSelection() {
    int index = GetCurSel();
    const int count = GetControl() ? GetCount() : static_cast<int>(GetPendingItems().size());
    // A missing selection or an implausible row count falls back to row 0, no script; a capacity
    // of 5 allows 6 rows.
    if (index < 0 || count == 0 || count > m_scripts->capacity + 1)
        index = 0;
    const int previous = m_slot->scriptId;
    m_slot->hasScript = index != 0 ? 1 : 0;
    m_slot->scriptId = index != 0 ? static_cast<int>(GetItemData(index)) : 0;
    return m_slot->scriptId != previous;
}

void CUDRScriptsCombo::Refresh() {
    Refill();
}

int CUDRScriptsCombo::CommitChange() {
    if (CMMComboBoxField::CommitChange() != 1)
        return 0;
    StoreSelection();
    if (m_onChanged)
        m_onChanged();
    return 1;
}
