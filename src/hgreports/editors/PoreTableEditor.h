#pragma once
// The settings page of a porosimetry table: every point or listed intervals (with the button to
// the interval definition, or, on the summary's table pages, the current list's grid itself) and
// the six column choices, whose captions follow the cumulative unit.
#include "core/units/BaseUnitsNotify.h"
#include "forms/editors/MMIEditor.h"

#include <array>

class CPorosimetryTable;
class CMMGridSubEditor;
template <class T> class CMMComboBoxTypedField;
struct zEvent;

class CPoreTableEditor : public CMMIEditor, public CBaseUnitsNotify {
public:
    CPoreTableEditor(UINT templateId, CPorosimetryTable* table, CContainer* container, Hub* hub,
                     const CFileSpec& spec);

    void RefreshAll() override;
    void OnUnitChanged(CUnitsType family, short code) override;

    void FillColumnCombo(int column);
    // The page titled with the editor caption of the table's current interval list.
    void SetTitleFromList();
    CPorosimetryTable* GetTable() const { return m_table; }
    CMMGridSubEditor* GetGrid() const { return m_grid; }

private:
    bool HasControl(int id);
    INT OnEditIntervals(zEvent* event);

    CPorosimetryTable* m_table;
    CMMGridSubEditor* m_grid = nullptr; // owned by the view
    std::array<CMMComboBoxTypedField<WORD>*, 6> m_columns{};
};
