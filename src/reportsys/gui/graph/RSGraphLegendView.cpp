/*
 * Lays out and draws the legend by picking the curve views that deserve an entry and letting each
 * draw its own. Measure must run before Draw, because it has every entry compute its metrics and
 * sets the block and cell sizes that Draw places things by. Both build the entry list afresh
 * through Entries, so curves that change in between need a new Measure.
 */
#include "reportsys/gui/graph/RSGraphLegendView.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/graph/RSGraphCurveView.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphLegendSettings.h"

#include <algorithm>

CRSGraphLegendView::CRSGraphLegendView(GraphLegendSettings* settings, const CurveViews* curves)
    : m_settings(settings), m_curves(curves) {}

// Missing settings read as no legend, which is also what keeps Measure and Draw from dereferencing
// a null m_settings.
unsigned CRSGraphLegendView::GetPosition() const {
    return m_settings ? m_settings->position : LEGEND_NONE;
}

bool CRSGraphLegendView::InColumns() const {
    return GetPosition() == LEGEND_TOP2 || GetPosition() == LEGEND_BOTTOM;
}

std::vector<CRSGraphCurveView*> CRSGraphLegendView::Entries() const {
    std::vector<CRSGraphCurveView*> entries;
    if (!m_curves)
        return entries;
    for (const auto& view : *m_curves) {
        const CRSGraphCurveData* curve = view->GetCurve();
        if (view->GetPointCount() == 0 || curve->GetName().IsEmpty())
            continue;
        // Curves that agree in all five properties would give identical entries, so the first in
        // the list stands for them. A difference in just one, such as the marker, earns a separate
        // entry.
        const bool seen =
            std::any_of(entries.begin(), entries.end(), [curve](const CRSGraphCurveView* other) {
                const CRSGraphCurveData* o = other->GetCurve();
                return o->GetName() == curve->GetName() && o->GetGraphType() == curve->GetGraphType() &&
                       o->GetLineStyle() == curve->GetLineStyle() && o->GetColor() == curve->GetColor() &&
                       o->GetMarker() == curve->GetMarker();
            });
        if (!seen)
            entries.push_back(view.get());
    }
    return entries;
}

void CRSGraphLegendView::ColumnLayout(int entries, int cellWidth, int available, int& columns, int& rows) {
    // With 500 available and cells of 120 there are 4 columns, and 6 entries take (6 + 3) / 4 = 2
    // rows. A zero cell width falls back to one column instead of dividing by zero.
    columns = cellWidth > 0 ? std::max(1, available / cellWidth) : 1;
    rows = entries > 0 ? (entries + columns - 1) / columns : 0;
}

void CRSGraphLegendView::Measure(CDC* dc, int availableWidth, int /*availableHeight*/) {
    // Cleared first so that a hidden legend reports no size after the early return.
    m_width = 0;
    m_height = 0;
    m_columns = 1;
    m_cellWidth = 0;
    m_cellHeight = 0;
    if (GetPosition() == LEGEND_NONE || GetPosition() > LEGEND_BOTTOM)
        return;
    const std::vector<CRSGraphCurveView*> entries = Entries();
    m_settings->font.SelectInto(dc);
    for (CRSGraphCurveView* entry : entries) {
        entry->MeasureLegend(dc);
        m_cellWidth = std::max(m_cellWidth, entry->GetLegendWidth());
        m_cellHeight = std::max(m_cellHeight, entry->GetLegendHeight());
        // This sum is the height of a stacked legend; the column layout replaces it below.
        m_height += entry->GetLegendHeight();
    }
    m_settings->font.RestoreFrom(dc);
    if (!InColumns()) {
        m_width = m_cellWidth;
        return;
    }
    int rows = 0;
    ColumnLayout(static_cast<int>(entries.size()), m_cellWidth, availableWidth, m_columns, rows);
    m_height = m_cellHeight * rows;
    m_width = rows > 0 ? m_cellWidth * m_columns : 0;
}

void CRSGraphLegendView::Draw(CDC* dc, int x, int y) {
    const unsigned position = GetPosition();
    if (position == LEGEND_NONE || position > LEGEND_BOTTOM)
        return;
    // For the right position x is the legend's right edge, and for the two top positions y is its
    // bottom edge, so both are moved to the top left corner here.
    if (position == LEGEND_RIGHT)
        x -= m_width;
    if (position == LEGEND_TOP || position == LEGEND_TOP2)
        y -= m_height;
    m_settings->font.SelectInto(dc);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    int row = 0;
    int column = 0;
    int top = y;
    for (CRSGraphCurveView* entry : Entries()) {
        if (!InColumns()) {
            entry->DrawLegendEntry(dc, x, top);
            top += entry->GetLegendHeight();
            continue;
        }
        entry->DrawLegendEntry(dc, x + column * m_cellWidth, y + row * m_cellHeight);
        if (++column >= m_columns) {
            column = 0;
            ++row;
        }
    }
    dc->SetBkMode(oldMode);
    m_settings->font.RestoreFrom(dc);
}
