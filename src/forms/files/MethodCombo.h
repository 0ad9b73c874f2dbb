#pragma once
// The file-select combo for method files, led by the default method of the file subsystem.
#include "forms/files/FileSelectComboField.h"

class CMethodCombo : public CFileSelectComboField {
public:
    CMethodCombo(int controlId, CStr* boundName, WORD defaultObjectType, const CStr& requiredKind);

    void FillFiles() override;

private:
    WORD m_defaultObjectType;
};
