#pragma once
// The blank correction as one combo (a report item's editor offers it): no correction, the
// calculated correction, the blank file in use (listed only while one is set) and, last, a
// browse entry that takes the blank curve from another sample file. Choosing the blank file in
// use switches back to it without reading the file again: its curve is already in the
// properties. While a run holds the properties the combo is read-only and says why.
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
    // The one entry while a run holds the properties: the reason they cannot be changed.
    static constexpr DWORD kHeldByRun = 4;

    CBlankCorrectionCombo(CT2PenetrometerProp* properties, int controlId = kDefaultControl);

    bool Attach(CMMBaseView* view) override;
    void Refresh() override;
    bool OnSelectionChanged() override;
    // Fills the list from the properties and selects the entry of their correction type; while a
    // run holds them, the reason alone, read-only.
    void Fill();

private:
    void ShowHeldByRun();

    CT2PenetrometerProp* m_properties;
    BYTE m_filling = 0;
    // Last shown read-only because a run held the properties.
    bool m_shownHeld = false;
};
