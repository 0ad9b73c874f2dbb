/*
 * Edits the mercury density table in two columns and keeps the temperatures strictly rising,
 * judged by the text shown as well as by the number. A typed temperature is checked against the
 * rows above and below it in ValidateCell, and OnCellChanged writes accepted cells to the table.
 * New rows take their values from ProposeRow, which extrapolates at the ends and averages in
 * between, and refuses a row that would look like its neighbour. The table holds the data, so
 * changes to its rows are followed by a refill of the grid.
 */
#include "sample/conditions/editors/MercuryDensityGrid.h"

#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMColumnInfo.h"
#include "forms/lists/MMGridField.h"
#include "forms/lists/MMNumericGridCell.h"

#include <algorithm>

namespace {

constexpr double kResetTemperature = 25.2;
constexpr double kResetDensity = 13.5335;
// The steps away from a lone row. They are applied with opposite signs, since mercury gets less
// dense as it warms.
constexpr double kTemperatureStep = 1.0;
constexpr double kDensityStep = 0.005;

CStr Shown(const TFormatter<double>& formatter, double value) {
    return formatter.FormatDisplay(value).Trim();
}

// Compares what the operator sees: with a formatter of two decimals, 25.201 and 25.204 are the
// same value.
bool SameShown(const TFormatter<double>& formatter, double a, double b) {
    return Shown(formatter, a).Value() == Shown(formatter, b).Value();
}

// a above b as shown: equal texts are not above.
bool AboveAsShown(const TFormatter<double>& formatter, double a, double b) {
    return !SameShown(formatter, a, b) && a > b;
}

// Extrapolated values can leave the range the formatter allows; they are pulled back to its
// nearest limit.
double Within(const TFormatter<double>& formatter, double value) {
    return std::clamp(value, formatter.GetMinimum(), formatter.GetMaximum());
}

} // namespace

CMercuryDensityGrid::CMercuryDensityGrid(CMMBaseView* owner, int gridControlId, CMercuryDensityTable* table)
    : TTableGrid(owner, gridControlId, table, kMaxRows) {
    Bind(new CMMButtonField(2162), new CMMButtonField(2164), new CMMButtonField(2160),
         new CMMButtonField(2163));
}

void CMercuryDensityGrid::FillGrid() {
    WidenRowNumberColumn();
    AddColumn(CStr(static_cast<UINT>(20007)), 12, CStr());
    AddColumn(CStr(static_cast<UINT>(20008)), 12, CStr());
    SetColumnInfo(0, std::make_unique<CMMColumnInfo<double>>(DHGTemperature(), CStr(static_cast<UINT>(20007)),
                                                             CStr(static_cast<UINT>(20009))));
    SetColumnInfo(1, std::make_unique<CMMColumnInfo<double>>(DHgDensity(), CStr(static_cast<UINT>(20008)),
                                                             CStr(static_cast<UINT>(20010))));
    SetEntryColumn(0);
    Refill(0);
}

void CMercuryDensityGrid::PutRow(WORD row) {
    SetCellValue(row, 0, GetTable()[row].m_temperature.GetValue());
    SetCellValue(row, 1, GetTable()[row].m_density.GetValue());
}

// Only temperatures are tied to their neighbours. With rows of 20, 25 and 30 the middle one may
// become 29, but not 20 or 30.
bool CMercuryDensityGrid::ValidateCell(int row, int column, const CStr& /*text*/) {
    if (column != 0)
        return true;
    // Row and column 0 of the grid are headings, so the table's first temperature is cell 1, 1. A
    // cell that holds no number is accepted, as there is nothing to compare.
    const auto* cell = dynamic_cast<CMMNumericGridCell<double>*>(GetGrid()->GetCell(row + 1, 1));
    if (!cell)
        return true;
    const TFormatter<double>& formatter = DHGTemperature::Formatter();
    const double temperature = cell->GetValue();
    if (row > 0 && !AboveAsShown(formatter, temperature,
                                 GetTable().GetRow(static_cast<WORD>(row - 1)).m_temperature.GetValue()))
        return false;
    // The last row has no upper neighbour, just as row 0 has no lower one.
    const bool hasNext = row + 1 < GetTable().GetCount();
    return !hasNext ||
           AboveAsShown(formatter, GetTable().GetRow(static_cast<WORD>(row + 1)).m_temperature.GetValue(),
                        temperature);
}

void CMercuryDensityGrid::OnCellChanged(int row, int column, const CStr& /*text*/) {
    if (row < 0 || row >= GetTable().GetCount())
        return;
    const auto* cell = dynamic_cast<CMMNumericGridCell<double>*>(GetGrid()->GetCell(row + 1, column + 1));
    if (!cell)
        return;
    CMercuryDensityEntry& entry = GetTable()[static_cast<WORD>(row)];
    if (column == 0)
        entry.m_temperature.SetValue(cell->GetValue());
    else
        entry.m_density.SetValue(cell->GetValue());
}

// The index is the place the new row would take, from 0 to the row count. The two results are
// written even when the answer is false, so a caller must look at the answer first.
bool CMercuryDensityGrid::ProposeRow(int index, double& temperature, double& density) const {
    const int n = GetTable().GetCount();
    const auto t = [this](int i) { return GetTable().GetRow(static_cast<WORD>(i)).m_temperature.GetValue(); };
    const auto d = [this](int i) { return GetTable().GetRow(static_cast<WORD>(i)).m_density.GetValue(); };
    if (n == 0) {
        temperature = GetTable().GetDefault().m_temperature.GetValue();
        density = GetTable().GetDefault().m_density.GetValue();
        return true;
    }
    // One row gives no slope, so the fixed steps are used: beside 25.2 and 13.5335, a row after it
    // gets 26.2 and 13.5285, a row before it 24.2 and 13.5385.
    if (n == 1) {
        const bool after = index >= 1;
        temperature = t(0) + (after ? kTemperatureStep : -kTemperatureStep);
        density = d(0) + (after ? -kDensityStep : kDensityStep);
    } else if (index <= 0) {
        // The first interval is continued downwards: 20 and 25 propose 15. At the other end they
        // would propose 30, and between them 22.5.
        temperature = 2.0 * t(0) - t(1);
        density = 2.0 * d(0) - d(1);
    } else if (index >= n) {
        temperature = 2.0 * t(n - 1) - t(n - 2);
        density = 2.0 * d(n - 1) - d(n - 2);
    } else {
        temperature = (t(index - 1) + t(index)) / 2.0;
        density = (d(index - 1) + d(index)) / 2.0;
    }
    const TFormatter<double>& temperatures = DHGTemperature::Formatter();
    const TFormatter<double>& densities = DHgDensity::Formatter();
    temperature = Within(temperatures, temperature);
    density = Within(densities, density);
    // Checked after the limits were applied: a last row already at the maximum extrapolates beyond
    // it, is pulled back onto the same value and is refused here.
    for (int neighbour : {index, index - 1}) {
        if (neighbour < 0 || neighbour >= n)
            continue;
        if (SameShown(temperatures, temperature, t(neighbour)) || SameShown(densities, density, d(neighbour)))
            return false;
    }
    return true;
}

bool CMercuryDensityGrid::InsertNewRow(WORD index) {
    double temperature = 0.0;
    double density = 0.0;
    if (!ProposeRow(index, temperature, density))
        return false;
    return GetTable().InsertEntry(CMercuryDensityEntry(temperature, density), index);
}

// The table is emptied first, so the single reset row has no neighbour to agree with.
void CMercuryDensityGrid::Rebuild() {
    GetTable().RemoveAll();
    GetTable().Add(CMercuryDensityEntry(kResetTemperature, kResetDensity));
    Refill(0);
}
