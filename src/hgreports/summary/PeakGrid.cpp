/*
 * Shows one list of ranges as a two-column grid and puts edits straight into that list. The list
 * belongs to the caller and must outlive the grid. Adding, deleting and clearing change the list
 * first and then call Refill, which builds the rows anew, so a grid row and its list entry share
 * one index. A cell edit goes the other way: ValidateCell judges the text against the neighbouring
 * entries and OnCellChanged stores the parsed number without a refill.
 */
#include "hgreports/summary/PeakGrid.h"

#include "core/units/DHGPoreSize.h"
#include "forms/lists/MMGridField.h"
#include "forms/lists/NumericGridColumns.h"
#include "hgreports/summary/SummaryIds.h"
#include "reduction/prepared/ReductionDescriptors.h"

#include <boost/format.hpp>

#include <algorithm>

CPeakGrid::CPeakGrid(CMMBaseView* owner, int gridControlId, WORD kind, TPeakRanges* ranges)
    : CMMGridSubEditor(owner, gridControlId), m_kind(kind), m_ranges(ranges) {
    SetMaxRows(kMaxRows);
}

const TFormatter<double>& CPeakGrid::Formatter() const {
    return m_kind == 0 ? DHGPoreSize::Formatter() : DT2PoreVolume::Formatter();
}

TFormattedNumeric<double> CPeakGrid::GetRowValue() const {
    return TFormattedNumeric<double>(Formatter());
}

void CPeakGrid::FillGrid() {
    const CStr unit = GetRowValue().GetUnitsLabel();
    const CStr note(IDS_PEAK_GRID_NOTE);
    AddNumericGridColumn(CStr(FormatFromResource(IDS_PEAK_GRID_FIRST) % unit.ToWide()), note, Formatter(),
                         *this);
    AddNumericGridColumn(CStr(FormatFromResource(IDS_PEAK_GRID_SECOND) % unit.ToWide()), note, Formatter(),
                         *this);
    SetEntryColumn(0);
    Refill();
}

void CPeakGrid::Refill() {
    // The default range goes in before the window is checked, so the list gets it even when there
    // is no grid to draw. With a top of 1000 the range is 100 to 1000.
    if (m_ranges->empty()) {
        const double top = Formatter().GetMaximum();
        m_ranges->push_back({top / 10.0, top});
    }
    CMMGridField* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd())
        return;
    BeginCellBatch();
    RebuildGrid();
    AppendRows(static_cast<int>(m_ranges->size()));
    SetRowHeaders();
    const TFormatter<double>& formatter = Formatter();
    // The clamp is for display alone: a stored value outside the formatter's limits stays as it is
    // in the list.
    const auto within = [&formatter](double v) {
        return std::clamp(v, formatter.GetMinimum(), formatter.GetMaximum());
    };
    for (std::size_t r = 0; r < m_ranges->size(); ++r) {
        SetNumericGridCell(static_cast<int>(r), 0, *this, within((*m_ranges)[r].first));
        SetNumericGridCell(static_cast<int>(r), 1, *this, within((*m_ranges)[r].second));
    }
    EndCellBatch();
    if (IsReadOnly() || IsDisabled())
        CMMGridSubEditor::SetReadOnly(true);
    grid->Invalidate();
}

std::pair<double, double> CPeakGrid::DefaultRow(std::size_t a) const {
    const TPeakRanges& r = *m_ranges;
    const std::size_t c = r.size();
    if (c == 0) {
        const double d = Formatter().GetDefault();
        return {d, d};
    }
    if (a == 0) {
        // Continues the first row's step upwards.
        const double first = r[0].second;
        // With a first row of 10 to 100 the step is a factor of 10, so the new top row is 100 to
        // 1000.
        const double second = r[0].first != 0 ? first * r[0].second / r[0].first : 0.0;
        return {first, second};
    }
    if (a >= c) {
        // The same step downwards: below a last row of 10 to 100 the new row ends at 10 and starts
        // at 10 * 10 / 100 = 1.
        const double second = r[c - 1].first;
        const double first = r[c - 1].second != 0 ? second * r[c - 1].first / r[c - 1].second : 0.0;
        return {first, second};
    }
    const double second = (r[a - 1].first + r[a].second) / 2.0;
    const double first = (second + r[a].second) / 2.0;
    return {first, second};
}

bool CPeakGrid::AddAt(std::size_t index) {
    if (m_ranges->size() >= static_cast<std::size_t>(kMaxRows))
        return false;
    // The new row is worked out before the insertion, while DefaultRow still finds both neighbours
    // at their old indexes. An index past the end appends.
    const std::pair<double, double> row = DefaultRow(index);
    m_ranges->insert(m_ranges->begin() + static_cast<std::ptrdiff_t>(std::min(index, m_ranges->size())), row);
    Refill();
    return true;
}

bool CPeakGrid::InsertRow(int row) {
    return row >= 0 && AddAt(static_cast<std::size_t>(row));
}

bool CPeakGrid::AppendRow() {
    return AddAt(m_ranges->size());
}

bool CPeakGrid::DeleteRow(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_ranges->size())
        return false;
    m_ranges->erase(m_ranges->begin() + row);
    Refill();
    return true;
}

void CPeakGrid::Rebuild() {
    m_ranges->clear();
    Refill();
}

bool CPeakGrid::ValidateCell(int row, int column, const CStr& text) {
    const TPeakRanges& r = *m_ranges;
    if (row < 0 || static_cast<std::size_t>(row) >= r.size())
        return true;
    const auto a = static_cast<std::size_t>(row);
    const TFormatter<double>& formatter = Formatter();
    TFormattedNumeric<double> parsed = GetRowValue();
    int stop = 0;
    double h = r[a].second;
    double value = 0;
    if (parsed.Parse(text, stop, value))
        h = value;
    if (h < formatter.GetMinimum() || h > formatter.GetMaximum())
        return false;
    if (column == 0 && !(h < r[a].second))
        return false;
    if (column == 1 && !(h > r[a].first))
        return false;
    const std::size_t n = r.size();
    if (n > 1) {
        if (a == 0 && column == 1 && !(h > r[1].second))
            return false;
        // Rows run from large to small, so a row in the middle must stay between the next row's
        // second and the previous row's first, touching allowed. Between rows 100 to 1000 and 1 to
        // 10, a value may lie from 10 to 100.
        if (a > 0 && a + 1 < n && !(r[a + 1].second <= h && h <= r[a - 1].first))
            return false;
        if (a + 1 == n && column == 0 && !(h < r[a - 1].first))
            return false;
    }
    return true;
}

void CPeakGrid::OnCellChanged(int row, int column, const CStr& text) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_ranges->size())
        return;
    TFormattedNumeric<double> parsed = GetRowValue();
    int stop = 0;
    double value = 0;
    if (!parsed.Parse(text, stop, value))
        return;
    const double base = value;
    auto& range = (*m_ranges)[static_cast<std::size_t>(row)];
    (column == 0 ? range.first : range.second) = base;
}

void CPeakGrid::OnUnitChanged(CUnitsType /*family*/, short /*code*/) {
    if (GetGrid() && GetGrid()->GetSafeHwnd()) {
        // Column headings carry the unit label, so the columns are dropped and built again.
        // FillGrid ends in Refill, which brings the rows back from the unchanged list.
        DeleteAllColumns();
        SetUpGrid();
        FillGrid();
    }
}
