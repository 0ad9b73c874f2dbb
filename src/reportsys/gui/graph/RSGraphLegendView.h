#pragma once
// The legend of a graph window: one entry per distinct named curve with data, stacked (top,
// left and right positions) or in columns (top in columns and bottom), in the legend's font.
#include <memory>
#include <vector>

class CDC;
class CRSGraphCurveView;
class GraphLegendSettings;

class CRSGraphLegendView {
public:
    using CurveViews = std::vector<std::shared_ptr<CRSGraphCurveView>>;

    CRSGraphLegendView(GraphLegendSettings* settings, const CurveViews* curves);

    // The curve views that get an entry, in list order.
    std::vector<CRSGraphCurveView*> Entries() const;
    void Measure(CDC* dc, int availableWidth, int availableHeight);
    // At the legend position the window's layout found (see CReportGraphWin::CalcLayout).
    void Draw(CDC* dc, int x, int y);

    // Columns and rows of entries in cells of cellWidth within available (at least one column;
    // no entries give one column and no rows).
    static void ColumnLayout(int entries, int cellWidth, int available, int& columns, int& rows);

    unsigned GetPosition() const;
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetColumns() const { return m_columns; }
    int GetCellWidth() const { return m_cellWidth; }
    int GetCellHeight() const { return m_cellHeight; }

private:
    bool InColumns() const;

    GraphLegendSettings* m_settings;
    const CurveViews* m_curves;
    int m_width = 0;
    int m_height = 0;
    int m_columns = 1;
    int m_cellWidth = 0;
    int m_cellHeight = 0;
};
