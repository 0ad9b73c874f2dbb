#pragma once
// The editor page of the pore-structure item: where the surface area comes from, which outputs it
// writes, the permeability constant, the pore shape exponent, and the button of its calculation
// pressure range.
#include "forms/editors/MMIEditor.h"

class CPoreStructureReport;
struct zEvent;

class CPoreStructureReportEditor : public CMMIEditor {
public:
    CPoreStructureReportEditor(CPoreStructureReport* item, CContainer* container, Hub* hub,
                               const CFileSpec& spec);
    ~CPoreStructureReportEditor() override;

    static bool Open(CPoreStructureReport* item, CContainer* container);

    CPoreStructureReport* GetItem() const { return m_item; }

private:
    INT OnPressureRange(zEvent* event);

    CPoreStructureReport* m_item;
};
