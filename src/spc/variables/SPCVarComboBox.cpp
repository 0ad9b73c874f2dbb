/*
 * Fills a combo box from a variable list and carries the chosen index between the box and the
 * caller's integer. Filling preselects from that integer, and committing writes back to it.
 */
#include "spc/variables/SPCVarComboBox.h"

#include "spc/variables/SPCVarList.h"

CSPCVarComboBox::CSPCVarComboBox(CBaseSPCVarList* list, int controlId, int* selection)
    : CMMComboBoxField(controlId), m_list(list), m_selection(selection) {
    AddEntries();
}

void CSPCVarComboBox::AddEntries() {
    for (WORD i = 0; i < m_list->GetCount(); ++i) {
        const CBaseSPCVariable* variable = m_list->GetVariable(i);
        const CStr text = variable ? variable->GetListText() : CStr();
        AddItem(text, i, m_selection && *m_selection == i);
    }
}

void CSPCVarComboBox::Refill() {
    ResetContent();
    AddEntries();
    // The list may have become shorter than the stored index; then nothing is selected here and
    // the integer stays as it was.
    if (m_selection && *m_selection >= 0 && *m_selection < m_list->GetCount())
        SelectIndex(*m_selection, true);
}

bool CSPCVarComboBox::StoreSelection() {
    const int index = GetCurSel();
    if (index < 0 || !m_selection)
        return false;
    *m_selection = static_cast<int>(GetItemData(index));
    return true;
}

int CSPCVarComboBox::CommitChange() {
    if (!CMMComboBoxField::CommitChange())
        return 0;
    return StoreSelection() ? 1 : 0;
}
