#pragma once
// The blank correction as one combo (a report item's editor offers it): no correction, the
// calculated correction, the blank file in use (listed only while one is set) and, last, a
// browse entry that takes the blank curve from another sample file. Choosing the blank file in
// use switches back to it without reading the file again: its curve is already in the
// properties.
#include "forms/lists/MMComboBoxField.h"

class CT2PenetrometerProp;

class CBlankCorrectionCombo : public CMMComboBoxField {
public:
    static constexpr int kDefaultControl = 2322;
    // Item data of the entries.
    static constexpr DWORD kNoCorrection = 0;
    static constexpr DWORD kCalculated = 1;
    static constexpr DWORD kBlankFile = 2;
    static constexpr DWORD kBrowse = 3;

    CBlankCorrectionCombo(CT2PenetrometerProp* properties, int controlId = kDefaultControl);

    bool Attach(CMMBaseView* view) override;
    void Refresh() override;
    bool OnSelectionChanged() override;
    // Fills the list from the properties and selects the entry of their correction type.
    void Fill();

private:
    CT2PenetrometerProp* m_properties;
    BYTE m_filling = 0;
};
