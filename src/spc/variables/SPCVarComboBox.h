#pragma once
// A combo box over a variable list: one entry per variable in list order, each carrying its index
// in the list, so that the stored selection 0 is the empty variable.
#include "forms/lists/MMComboBoxField.h"

class CBaseSPCVarList;

class CSPCVarComboBox : public CMMComboBoxField {
public:
    // The list and the selection are the caller's and must outlive the field.
    CSPCVarComboBox(CBaseSPCVarList* list, int controlId, int* selection);

    // Empties the box and lists the variables again.
    void Refill();
    // Writes the selected index into the selection; false while nothing is selected.
    bool StoreSelection();
    int CommitChange() override;

private:
    void AddEntries();

    CBaseSPCVarList* m_list;
    int* m_selection;
};
