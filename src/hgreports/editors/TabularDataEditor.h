#pragma once
// The page of a table's interval definition: which list is current (pressures, pore sizes, none,
// percentages) and a grid per list; the row buttons act on the current list's grid, the only one
// shown.
#include "forms/editors/MMIEditor.h"

#include <array>

class CTabularDataSet;
class CTabularListGrid;
struct zEvent;

class CTabularDataEditor : public CMMIEditor {
public:
    static constexpr UINT kTemplate = 19036;

    CTabularDataEditor(CContainer* container, CTabularDataSet* data, Hub* hub, const CFileSpec& spec);

    void RefreshAll() override;
    void OnKindChanged();
    CTabularListGrid* GetGrid(int kind) const;

private:
    INT OnKindClicked(zEvent* event);

    CTabularDataSet* m_data;
    // Pressure, pore-size and percent grids; owned by the view.
    std::array<CTabularListGrid*, 3> m_grids{};
};
