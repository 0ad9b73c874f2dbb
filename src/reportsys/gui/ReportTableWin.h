#pragma once
// The window of a table item: lays the table out for a device (title and header bands, row
// heights, side-by-side blocks), paints the visible part on the screen with a header that stays
// in view, cuts the rows into page segments and prints them, and writes the table as padded
// text and as tab-separated data rows. The user selects columns and edits the table through its
// commands.
#include "platform/window/Wnd.h"
#include "reportsys/gui/CellTextHeights.h"
#include "reportsys/gui/ReportDataItemViewBase.h"
#include "reportsys/model/ReportTableData.h"

#include <vector>

class CReportTableWin : public CWnd, public CReportDataItemViewBase {
public:
    enum ECommand : UINT {
        kRenameColumn = 34000,
        kMoveLeft = 34001,
        kMoveRight = 34002,
        kAlignLeft = 34003,
        kAlignRight = 34004,
        kAlignCentre = 34005,
        kBodyFont = 34006,
        kHeaderFont = 34007,
        kCopy = 34008,
        kResizeColumn = 34015,
        kEditTitle = 34016,
        kHideColumnFirst = 1244,
        kShowColumnFirst = 1345,
    };
    // The report font dialog's flags for the body and header fonts: no effects part.
    static constexpr DWORD kTableFontFlags = 0x100D3;

    CReportTableWin();
    ~CReportTableWin() override;

    void Attach(CReportDataItemBase* item) override;
    void OnItemChanged(DWORD code) override;
    void Redraw() override;
    bool CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) override;
    void UpdateItemSize() override;
    void SetVisibleArea(int hiddenTop, int visibleHeight, int hiddenLeft, int visibleWidth) override;
    int Paginate(CDC* dc, const RECT& page, const RECT& area) override;
    CRect Draw(CDC* dc, int page, const RECT& area) override;
    void WriteText(std::wostream& os) override { WriteTableText(os); }
    void WriteDataRows(std::wostream& os) override { WriteTableDataRows(os); }

    // The table changed: new size, a full change and a repaint.
    void OnTableChanged();

    CReportTableData* GetTable() const { return m_table; }
    // Lays the table out for the device, or for the window's own display without one.
    void ComputeLayout(CDC* dc);
    void PaintTable(CDC* dc);
    void DrawColumnHeader(CDC* dc, int x, int y, int firstRow, int rowCount, bool screen);
    void DrawRows(CDC* dc, int x, int y, int firstRow, int rowCount, bool screen);
    // "1.5e+10" gives the mantissa "1.5" with the multiplier text and the exponent "10". False,
    // with the text whole as the mantissa, when it has no exponent.
    static bool SplitExponentText(const CStr& text, CStr& mantissa, CStr& exponent);

    void SelectCell(int column, int block);
    int GetSelectedColumn() const { return m_selectedColumn; }
    int GetSelectedBlock() const { return m_selectedBlock; }
    int HitTestColumn(POINT point) const;
    int HitTestBlock(POINT point) const;
    // Moves the selection to the next (previous) visible column, across blocks.
    void SelectNextColumn(bool forwards);
    // Runs a command of the context menu; false for one it does not know.
    bool RunCommand(UINT id);
    void CopyToClipboard();
    static constexpr UINT kContextMenu = 201;
    // Menu 201 for an editable table, its column list rebuilt, at the screen point.
    void ShowContextMenu(POINT screen);
    // A caption as the column list shows it: on one line, cut before its first "(".
    static CStr MenuCaption(const CStr& caption);
    // The column and title dialogs; each changes the table only on OK.
    void RenameColumn();
    void ResizeColumn();
    void EditTitle();
    void WriteTableText(std::wostream& os);
    void WriteTableDataRows(std::wostream& os);

    // The layout of the last ComputeLayout, for the tests and the report-type window.
    int GetTitleHeight() const { return m_titleHeight; }
    int GetHeaderHeight() const { return m_headerHeight; }
    int GetBlockCount() const { return m_blockCount; }
    int GetRowCount() const { return m_rowCount; }
    int GetRowsPerBlock() const { return m_rowsPerBlock; }
    bool HasVariableRows() const { return m_variableRows; }
    int GetRowHeight() const { return m_rowHeight; }
    // The height of row (variable rows) or of every row (fixed rows).
    int RowHeightOf(int row) const;
    int GetLeftMargin() const { return m_leftMargin; }
    int GetBlockGap() const { return m_blockGap; }
    // The rows shown by the last PaintTable: first row and count.
    int GetPaintedFirstRow() const { return m_paintedFirst; }
    int GetPaintedRowCount() const { return m_paintedCount; }
    CSize GetPaintBufferSize() const { return m_paintBuffer; }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    struct SCellMetrics {
        int height = 0;
        int raise = 0;
    };

    std::vector<int> VisibleColumns() const;
    STableColumnInfo* Column(int index) const;
    static int ColumnRows(const STableColumnInfo* info);
    int TableRowCount() const;
    int Px(int hundredths) const;
    int CellWidth(const STableColumnInfo* info) const;
    int VisibleWidthSum() const;
    bool IsExponentCell(const STableColumnInfo* info, int row) const;
    static bool IsNanCell(const STableColumnInfo* info, int row);
    static bool IsNumberColumn(const STableColumnInfo* info);
    SCellMetrics MeasureCell(CDC* dc, STableColumnInfo* info, int row, int lineHeight) const;
    void DrawCell(CDC* dc, STableColumnInfo* info, int row, const CRect& cell, int rowRaise, int lineHeight);
    int LineHeight(int line) const;
    void DrawTitle(CDC* dc, const CRect& band);
    int ColumnLeft(int column, int block) const;
    void AfterEdit();

    CReportTableData* m_table = nullptr;
    int m_scrollTop = 0;
    int m_visibleHeight = 0;
    int m_hiddenLeft = 0;
    int m_visibleWidth = 0;
    int m_windowWidth = 0;
    int m_windowHeight = 0;
    int m_ppiX = 96;
    int m_ppiY = 96;
    int m_titleHeight = 0;
    int m_headerHeight = 0;
    int m_blockCount = 1;
    int m_blockGap = 0;
    int m_leftMargin = 0;
    int m_rowHeight = 0;
    int m_rowRaise = 0;
    int m_lineHeight = 0;
    mutable CCellTextHeights m_cellHeights;
    std::vector<int> m_rowTops;
    std::vector<int> m_rowRaises;
    int m_rowCount = 0;
    int m_rowsPerBlock = 0;
    bool m_variableRows = true;
    int m_selectedColumn = -1;
    int m_selectedBlock = 0;
    int m_paintedFirst = 0;
    int m_paintedCount = 0;
    CSize m_paintBuffer;
};
