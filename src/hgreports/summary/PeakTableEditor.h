#pragma once
// The page of the peak table: automatic search with its two percentages, or the lab's ranges as
// pore sizes (grid 3051) or pore volumes (grid 3050); only the grid of the chosen kind is shown,
// and the grids take input only for user ranges.
#include "core/units/BaseUnitsNotify.h"
#include "forms/editors/MMIEditor.h"

class CHgPeakTable;
class CPeakGrid;
struct zEvent;

class CPeakTableEditor : public CMMIEditor, public CBaseUnitsNotify {
public:
    static constexpr UINT kTemplate = 19098;
    static constexpr int kAutomatic = 3040;
    static constexpr int kUserRanges = 3041;
    static constexpr int kSizeKind = 3042;
    static constexpr int kVolumeKind = 3043;
    static constexpr int kSizeGrid = 3051;
    static constexpr int kVolumeGrid = 3050;

    CPeakTableEditor(CHgPeakTable* table, CContainer* container);

    void RefreshAll() override;
    void OnUnitChanged(CUnitsType family, short code) override;

    CPeakGrid* GetSizeGrid() const { return m_sizeGrid; }
    CPeakGrid* GetVolumeGrid() const { return m_volumeGrid; }
    // The grid of the current kind is shown and rebuilt, the other hidden.
    void ShowKindGrid();
    void UpdateEnables();
    // The grid of the current kind; null for a kind other than 0 or 1.
    CPeakGrid* GetShownGrid() const;

private:
    INT OnKindChanged(zEvent* event);
    INT OnModeChanged(zEvent* event);
    INT OnGridButton(zEvent* event);
    void CaptionSizeKind(short code);

    CHgPeakTable* m_table;
    CPeakGrid* m_sizeGrid = nullptr;
    CPeakGrid* m_volumeGrid = nullptr;
};
