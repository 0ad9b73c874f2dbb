#pragma once
// The settings page of the Reverberi report: the table and graph outputs, and per graph the
// start-size filter and the size-axis range, with the button to the item's pressure range. The
// page keeps an undo point of the item while it is open, and words its texts for the pore-size
// unit in use (diameter or radius).
#include "core/units/BaseUnitsNotify.h"
#include "forms/editors/MMIEditor.h"

class CReverberiReport;
struct zEvent;

class CReverberiReportEditor : public CMMIEditor, public CBaseUnitsNotify {
public:
    CReverberiReportEditor(CContainer* container, CReverberiReport* item, Hub* hub, const CFileSpec& spec);
    ~CReverberiReportEditor() override;

    void RefreshAll() override;
    void OnUnitChanged(CUnitsType family, short code) override;
    void OnPressureRangeButton();

    CReverberiReport* GetItem() const { return m_item; }

private:
    INT OnPressureRangeClicked(zEvent* event);

    CReverberiReport* m_item;
};
