#pragma once
// The check list of a service test's report sections: one row per section with its name, ticked
// while the section is enabled, and optionally one empty row after them where a new section goes.
// Ticking a row switches its section on or off at once.
#include "forms/lists/MMCheckListBoxField.h"

class CScrRptList;

class CScrRptListField : public CMMCheckListBoxField {
public:
    CScrRptListField(int controlId, CScrRptList* list, bool trailingEmptyRow);

    // Clears the box and adds a row per section, then the empty row when the field has one.
    void Fill();
    // Refills, keeping the top row where it still exists and the selected row (row 0 when none).
    void Refresh() override;

    void SetCheckAndNotify(int index, bool state) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    CScrRptList* GetList() const { return m_list; }

private:
    // The section's enabled flag follows the row's tick; the empty row has no section.
    void ApplyTick(int index);

    CScrRptList* m_list;
    bool m_trailingEmptyRow;
};
