#pragma once
// The common part of the model items' settings pages: check boxes on the item's flags, pressure
// fields with their unit labels, and the button that opens the item's pressure-range dialog.
#include "forms/editors/MMIEditor.h"

class CT2Report;
class DT2Pressure;
struct zEvent;

class CModelItemEditor : public CMMIEditor {
public:
    CModelItemEditor(UINT templateId, CT2Report* item, CContainer* container, Hub* hub,
                     const CFileSpec& spec);

    void RefreshAll() override;
    CT2Report* GetItem() const { return m_item; }

protected:
    void AddCheck(int controlId, WORD* flag);
    void AddPressure(int controlId, DT2Pressure* value, int unitsLabelId);
    void AddRangeButton();
    // Attaches the fields, shows the values and leaves the page unmodified.
    void Finish();

private:
    INT OnPressureRange(zEvent* event);

    CT2Report* m_item;
};
