#pragma once
// The file-select combo for method files, led by the default method of the file subsystem.
#include "forms/files/FileSelectComboField.h"

class CMethodCombo : public CFileSelectComboField {
public:
    CMethodCombo(int controlId, CStr* boundName, WORD defaultObjectType, const CStr& requiredKind);

    void FillFiles() override;
    bool OnSelectionChanged() override;
    // The bound text as it was before the latest pick, for a caller that could not apply the pick.
    const CStr& GetTextBeforeChoice() const { return m_textBeforeChoice; }

private:
    WORD m_defaultObjectType;
    CStr m_textBeforeChoice;
};
