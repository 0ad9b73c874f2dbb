#pragma once
// A grid of the peak table's user ranges (first, second) as pore sizes (kind 0) or pore volumes
// (kind 1): rows from the largest values down, each first below its second, a new row continuing
// its neighbour's geometric step, and one default range when the list is empty.
#include "core/units/BaseUnitsNotify.h"
#include "forms/lists/MMGridSubEditor.h"
#include "hgreports/summary/HgPeakTable.h"

class CPeakGrid : public CMMGridSubEditor, public CBaseUnitsNotify {
public:
    static constexpr int kMaxRows = 2500;

    CPeakGrid(CMMBaseView* owner, int gridControlId, WORD kind, TPeakRanges* ranges);

    // A value of the kind's formatter holding its default.
    TFormattedNumeric<double> GetRowValue() const;
    const TFormatter<double>& Formatter() const;
    WORD GetKind() const { return m_kind; }

    void FillGrid() override;
    bool InsertRow(int row) override;
    bool AppendRow() override;
    bool DeleteRow(int row) override;
    // Delete all: the list holds the default range again.
    void Rebuild() override;
    bool ValidateCell(int row, int column, const CStr& text) override;
    void OnCellChanged(int row, int column, const CStr& text) override;
    void OnUnitChanged(CUnitsType family, short code) override;

    // The range a new row at index gets.
    std::pair<double, double> DefaultRow(std::size_t index) const;
    // The grid shows the list again.
    void Refill();

private:
    bool AddAt(std::size_t index);

    WORD m_kind;
    TPeakRanges* m_ranges;
};
