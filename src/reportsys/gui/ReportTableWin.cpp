/*
 * Lays out, paints, paginates, edits and exports a table item. ComputeLayout measures the table
 * for one device and leaves the result in members; painting, hit testing and page breaking read
 * those members, so it has to run after a change of the table or of the device. The screen path
 * goes from WM_PAINT to PaintTable, the printed path from Paginate to Draw, and both share
 * DrawColumnHeader and DrawRows. Menu commands change the model through RunCommand and then
 * refresh the layout. The text export works in characters and does not use the layout.
 */
#include "reportsys/gui/ReportTableWin.h"

#include "platform/controls/CommonConst.h"
#include "platform/window/Clipboard.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Menu.h"
#include "reportsys/gui/LoadedPopupMenu.h"
#include "reportsys/gui/ReportTableDialogs.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/RptFontDialog.h"
#include "reportsys/model/DataSetColumn.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr UINT kVkLeft = 0x25;
constexpr UINT kVkRight = 0x27;
constexpr UINT kEraseBackground = 0x0014;
// The sizing frame of a window border, counted twice in the item height.
constexpr int kSizingFrame = 4;
constexpr UINT kMultiplierString = 3138;

// Centred wins when both flags are set, so a command that sets right alignment has to clear the
// centred flag.
UINT AlignFlags(DWORD columnFlags) {
    if (columnFlags & TABLE_COLUMN_CENTRED)
        return DT_CENTER;
    if (columnFlags & TABLE_COLUMN_RIGHT)
        return DT_RIGHT;
    return DT_LEFT;
}

// DT_CALCRECT makes DrawText measure without drawing and answer the height. The width is held at 1
// or more because CellWidth goes negative for very narrow columns; empty text takes no height.
int MeasureText(CDC* dc, const CStr& text, int width, UINT format) {
    CRect r(0, 0, std::max(1, width), 0);
    if (text.IsEmpty())
        return 0;
    return dc->DrawText(text.c_str(), static_cast<int>(text.GetLength()), &r, format | DT_CALCRECT);
}

// A style selected into a device for the life of the object.
class CStyleSelection {
public:
    // The object keeps its own copy of the style, so the restore in the destructor works on the
    // same object that did the selecting, even if the table's style is replaced meanwhile. Copying
    // is forbidden because a second destructor would restore the device twice.
    CStyleSelection(CDC* dc, const ReportFontStyle& style) : m_dc(dc), m_style(style) {
        m_style.SelectInto(dc);
    }
    ~CStyleSelection() { m_style.RestoreFrom(m_dc); }
    CStyleSelection(const CStyleSelection&) = delete;
    CStyleSelection& operator=(const CStyleSelection&) = delete;
    COLORREF Colour() const { return m_style.GetColor(); }

private:
    CDC* m_dc;
    ReportFontStyle m_style;
};

// Copies code unit by code unit, without joining surrogate pairs. CopyToClipboard narrows the same
// way, so the text comes back unchanged.
std::wstring Wide(const CStr& text) {
    std::wstring out;
    for (WCHAR ch : std::u16string_view(text.c_str(), static_cast<std::size_t>(text.GetLength())))
        out.push_back(static_cast<wchar_t>(ch));
    return out;
}

} // namespace

CReportTableWin::CReportTableWin() : CReportDataItemViewBase(this) {}

CReportTableWin::~CReportTableWin() {
    if (GetSafeHwnd())
        DestroyWindow();
}

// m_table is the typed twin of the base class's item link and is null for an item that is not a
// table. The methods below test it instead of the item. The caption repair after it writes to the
// model itself.
void CReportTableWin::Attach(CReportDataItemBase* item) {
    CReportDataItemViewBase::Attach(item);
    m_table = item && item->GetKind() == REPORT_ITEM_TABLE ? static_cast<CReportTableData*>(item) : nullptr;
    if (!m_table)
        return;
    // A backspace in a caption breaks it, as a line feed does.
    for (int i = 0; i < m_table->GetColumnCount(); ++i) {
        STableColumnInfo* info = m_table->GetColumn(i);
        std::u16string text(info->caption.c_str(), static_cast<std::size_t>(info->caption.GetLength()));
        std::replace(text.begin(), text.end(), u'\b', u'\n');
        info->caption = CStr(text);
    }
}

void CReportTableWin::OnItemChanged(DWORD code) {
    if (IsHolding()) {
        QueueChange(code);
        return;
    }
    // m_table has to be cleared before ComputeLayout, which would otherwise go on measuring a
    // table that is no longer attached.
    if (!GetItem())
        m_table = nullptr;
    ApplyItemChange(code);
    ComputeLayout(nullptr);
}

// The size is brought up to date before the change is applied, and the repaint comes last so that
// it uses the finished layout.
void CReportTableWin::OnTableChanged() {
    UpdateItemSize();
    OnItemChanged(REPORT_CHANGE_ITEMS);
    Redraw();
}

void CReportTableWin::Redraw() {
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

bool CReportTableWin::CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) {
    if (!CreateEx(0, nullptr, item ? item->GetName().c_str() : u"",
                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP, CRect(), parent, 0))
        return false;
    InitWindow(item, parent);
    UpdateWindowRect();
    return true;
}

STableColumnInfo* CReportTableWin::Column(int index) const {
    return m_table ? m_table->GetColumn(index) : nullptr;
}

// Answers indexes into the full column list, not positions among the visible columns, so that they
// can go straight to Column and be compared with m_selectedColumn.
std::vector<int> CReportTableWin::VisibleColumns() const {
    std::vector<int> visible;
    if (!m_table)
        return visible;
    for (int i = 0; i < m_table->GetColumnCount(); ++i) {
        if (m_table->GetColumn(i)->IsVisible())
            visible.push_back(i);
    }
    return visible;
}

// Columns may differ in length, so each use of a cell compares its row with this count. A column
// without data counts as having no rows.
int CReportTableWin::ColumnRows(const STableColumnInfo* info) {
    return info && info->column ? info->column->GetValueCount() : 0;
}

// The longest visible column sets the row count; a hidden longer one adds no rows.
int CReportTableWin::TableRowCount() const {
    int rows = 0;
    for (int i : VisibleColumns())
        rows = std::max(rows, ColumnRows(Column(i)));
    return rows;
}

// Hundredths of an inch to device pixels, rounded down: 150 at 96 pixels per inch gives 144. It
// needs m_ppiX from the latest ComputeLayout and serves horizontal lengths.
int CReportTableWin::Px(int hundredths) const {
    return hundredths * m_ppiX / 100;
}

// Six hundredths of the column stay free as the space to the next one. At 96 pixels per inch a
// column of 100 moves on by 96 pixels but has a cell of 90. Widths below 6 give zero or less.
int CReportTableWin::CellWidth(const STableColumnInfo* info) const {
    return Px(static_cast<int>(info->displayWidth) - 6);
}

// Each width is rounded on its own, as the drawing loops do when they step from column to column.
// Two columns of 33 at 96 pixels per inch make 31 + 31 = 62, while rounding their sum would give
// 63 and shift the following blocks.
int CReportTableWin::VisibleWidthSum() const {
    int sum = 0;
    for (int i : VisibleColumns())
        sum += Px(static_cast<int>(Column(i)->displayWidth));
    return sum;
}

bool CReportTableWin::IsNumberColumn(const STableColumnInfo* info) {
    return info && info->column && info->column->GetKind() == CDataSetColumn::kNumbers;
}

// A NaN number is treated as an empty cell: it takes no height in MeasureCell and draws nothing in
// DrawCell. A row outside the data is not a NaN cell, so callers check the row count separately.
bool CReportTableWin::IsNanCell(const STableColumnInfo* info, int row) {
    if (!IsNumberColumn(info))
        return false;
    const std::vector<double>& numbers = info->column->GetNumbers();
    return row >= 0 && static_cast<std::size_t>(row) < numbers.size() &&
           std::isnan(numbers[static_cast<std::size_t>(row)]);
}

// The exponent format holds for the whole column, while the automatic format decides for each cell
// by its value.
bool CReportTableWin::IsExponentCell(const STableColumnInfo* info, int row) const {
    if (!IsNumberColumn(info))
        return false;
    if (info->formatKind == TABLE_FORMAT_EXPONENT)
        return true;
    return info->formatKind == TABLE_FORMAT_AUTOMATIC && info->IsExponentForm(row);
}

// Answers the full height of a cell and the part of it that lies above the normal text line. With
// a line height of 16 an exponent cell gives 24 and 8, the upper 8 being room for the raised
// exponent. Centred numbers count one line because DrawCell splits them at the point and draws
// them unwrapped. Other cells are measured with wrapping.
CReportTableWin::SCellMetrics CReportTableWin::MeasureCell(CDC* dc, STableColumnInfo* info, int row,
                                                           int lineHeight) const {
    if (row >= ColumnRows(info) || IsNanCell(info, row))
        return {};
    if (IsExponentCell(info, row))
        return {lineHeight * 3 / 2, lineHeight / 2};
    if (IsNumberColumn(info) && (info->flags & TABLE_COLUMN_CENTRED))
        return {lineHeight, 0};
    return {m_cellHeights.Measure(*dc, info->GetCellText(row), CellWidth(info),
                                  DT_WORDBREAK | DT_NOPREFIX | AlignFlags(info->flags)),
            0};
}

// Measures title, header, blocks and rows for the given device, or for the window's own screen
// device when dc is null. Without a device and a window the former layout stays. Paginate passes
// the printing device and thereby leaves printer pixels in the members, which Draw then relies on.
void CReportTableWin::ComputeLayout(CDC* dc) {
    if (!m_table)
        return;
    std::unique_ptr<CClientDC> own;
    if (!dc) {
        if (!GetSafeHwnd())
            return;
        own = std::make_unique<CClientDC>(this);
        dc = own.get();
    }
    // The resolution comes first because Px, and through it each width below, depends on it.
    m_ppiX = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
    m_ppiY = std::max(1, dc->GetDeviceCaps(LOGPIXELSY));
    const RECT& itemRect = m_table->GetRect();
    const int itemWidth = Px(itemRect.right - itemRect.left + 1);
    const std::vector<int> visible = VisibleColumns();

    m_titleHeight = 0;
    if (m_table->GetOptions() & TABLE_SHOW_TITLE) {
        CStyleSelection title(dc, m_table->GetTitleStyle());
        // A quarter is added to the measured height as space under the title: 20 pixels of text
        // make a band of 25.
        m_titleHeight =
            MeasureText(dc, m_table->GetTitle(), itemWidth, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER) * 5 / 4;
    }
    m_headerHeight = 0;
    if ((m_table->GetOptions() & TABLE_SHOW_HEADER) && !visible.empty()) {
        CStyleSelection header(dc, m_table->GetHeaderStyle());
        int tallest = 0;
        for (int i : visible) {
            const STableColumnInfo* info = Column(i);
            tallest =
                std::max(tallest, MeasureText(dc, info->caption, CellWidth(info), DT_CENTER | DT_WORDBREAK));
        }
        // The extra height holds the rule under the captions. At 96 pixels per inch it is 12 + 2 =
        // 14 pixels, and DrawColumnHeader puts the rule 8 above the band's bottom, so 6 below the
        // tallest caption.
        m_headerHeight = tallest + m_ppiY / 8 + 2;
    }

    m_rowCount = TableRowCount();
    m_blockCount = 1;
    m_blockGap = 0;
    const int sum = VisibleWidthSum();
    // As many whole copies of the columns as fit are set next to each other, and the rest is
    // shared out as gaps. An item 700 wide with columns summing to 200 gets 3 blocks and gaps of
    // 100 / 2 = 50. The test for a positive sum guards the division, and n of at least 2 guards
    // the one by n - 1.
    if ((m_table->GetOptions() & TABLE_SIDE_BY_SIDE) && sum > 0) {
        const int n = itemWidth / sum;
        if (n >= 2) {
            m_blockCount = n;
            m_blockGap = (itemWidth % sum) / (n - 1);
        }
    }
    // Rows per block are rounded up, and then blocks that would stay empty are dropped: 5 rows
    // over 4 blocks need 2 rows each and so only 3 blocks. A table without rows gets one block
    // with no rows.
    const int perBlock = (m_rowCount + m_blockCount - 1) / m_blockCount;
    m_blockCount = perBlock < 1 ? 1 : (m_rowCount + perBlock - 1) / perBlock;
    m_rowsPerBlock = std::max(0, perBlock);
    // A selection in a block that no longer exists falls back to the first column of the first
    // block.
    if (m_selectedBlock >= m_blockCount) {
        m_selectedColumn = 0;
        m_selectedBlock = 0;
    }
    // The blocks left over are centred in the item. If only 2 of the 3 blocks in a width of 700
    // are needed, the margin is (700 - 50 - 400) / 2 = 125. It is negative when the columns are
    // wider than the item.
    m_leftMargin = (itemWidth - (m_blockCount - 1) * m_blockGap - sum * m_blockCount) / 2;

    // The body font must be selected before the text metrics are read and stays selected for the
    // cell measurements that follow.
    CStyleSelection body(dc, m_table->GetBodyStyle());
    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    m_lineHeight = lineHeight;
    // Rows get heights of their own only in a single block without automatic columns. Blocks side
    // by side share their lines, so there one height serves the whole table.
    m_variableRows = m_blockCount == 1;
    for (int i : visible) {
        if (Column(i)->formatKind == TABLE_FORMAT_AUTOMATIC)
            m_variableRows = false;
    }
    m_rowTops.clear();
    m_rowRaises.clear();
    if (m_variableRows) {
        // m_rowTops holds one entry more than there are rows. Its first is 0 and its last the
        // height of all rows, so a row's height is the difference of two neighbours.
        m_rowTops.push_back(0);
        for (int row = 0; row < m_rowCount; ++row) {
            int raise = 0;
            int below = 0;
            for (int i : visible) {
                STableColumnInfo* info = Column(i);
                if (row >= ColumnRows(info))
                    continue;
                const SCellMetrics cell = MeasureCell(dc, info, row, lineHeight);
                // Raise and remainder are taken as separate maxima, so that the text lines of a
                // row agree. With a line height of 16, an exponent cell (24, raise 8) beside a
                // wrapped text of 32 gives 8 + 32 = 40, not 32.
                raise = std::max(raise, cell.raise);
                below = std::max(below, cell.height - cell.raise);
            }
            m_rowRaises.push_back(raise);
            m_rowTops.push_back(m_rowTops.back() + raise + below);
        }
        // The common height is cleared because each row now has its own; RowHeightOf and DrawRows
        // pick the right one by m_variableRows.
        m_rowHeight = 0;
        m_rowRaise = 0;
        return;
    }
    // From here one height is found that suits every row: the greatest need of the visible
    // columns.
    int raise = 0;
    int below = 0;
    for (int i : visible) {
        STableColumnInfo* info = Column(i);
        bool exponent = info->formatKind == TABLE_FORMAT_EXPONENT;
        if (info->formatKind == TABLE_FORMAT_AUTOMATIC) {
            // One cell in exponent form is enough to make the taller line necessary, so the search
            // stops at the first.
            for (int row = 0; row < ColumnRows(info) && !exponent; ++row)
                exponent = info->IsExponentForm(row);
        }
        int line = exponent ? lineHeight * 3 / 2 : lineHeight;
        const int lineRaise = exponent ? lineHeight / 2 : 0;
        // Text can wrap, so each text cell is measured. Number columns keep the single or exponent
        // line height chosen above.
        if (info->column && info->column->GetKind() == CDataSetColumn::kTexts) {
            for (int row = 0; row < ColumnRows(info); ++row)
                line = std::max(line, MeasureCell(dc, info, row, lineHeight).height);
        }
        raise = std::max(raise, lineRaise);
        below = std::max(below, line - lineRaise);
    }
    m_rowRaise = raise;
    m_rowHeight = below + raise;
}

// With a common height the row number is not looked at; with individual heights a row outside the
// table has height 0.
int CReportTableWin::RowHeightOf(int row) const {
    if (!m_variableRows)
        return m_rowHeight;
    if (row < 0 || static_cast<std::size_t>(row + 1) >= m_rowTops.size())
        return 0;
    return m_rowTops[static_cast<std::size_t>(row) + 1] - m_rowTops[static_cast<std::size_t>(row)];
}

// A line is one table row when heights vary, and one row from each block otherwise. The row lookup
// serves both, since in the second case the heights are equal.
int CReportTableWin::LineHeight(int line) const {
    return RowHeightOf(line);
}

// Works out the item's height from the screen layout. The additions after the rows come to 2 * 4 +
// 4 = 12 pixels. It has to run after a change that can make title, header or rows taller or
// shorter.
void CReportTableWin::UpdateItemSize() {
    ComputeLayout(nullptr);
    if (!m_table)
        return;
    int height = 0;
    if (m_table->GetOptions() & TABLE_SHOW_TITLE)
        height += m_titleHeight;
    if (m_table->GetOptions() & TABLE_SHOW_HEADER)
        height += m_headerHeight;
    height += m_variableRows ? (m_rowTops.empty() ? 0 : m_rowTops.back()) : m_rowsPerBlock * m_rowHeight;
    height += 2 * kSizingFrame + 4;
    SetScreenHeight(height, true);
}

void CReportTableWin::SetVisibleArea(int hiddenTop, int visibleHeight, int hiddenLeft, int visibleWidth) {
    if (GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        // The height is cut to the client area, because WM_PAINT creates a bitmap of that height.
        visibleHeight = std::min(visibleHeight, static_cast<int>(client.Height()));
    }
    // Only vertical changes need a repaint, since PaintTable chooses its rows by them. The
    // horizontal values are kept for SelectCell, which scrolls a selected column into view.
    const bool changed = hiddenTop != m_scrollTop || visibleHeight != m_visibleHeight;
    m_scrollTop = hiddenTop;
    m_visibleHeight = visibleHeight;
    m_hiddenLeft = hiddenLeft;
    m_visibleWidth = visibleWidth;
    if (changed)
        Redraw();
}

// Splits the table into one segment per page and answers the page on which it ends. A segment
// covers the lines from first up to, but not including, second, and its rectangle grows with y.
// Title and header are repeated on each page. In an area from 0 to 100 with bands of 20 and rows
// of 30, two rows reach 80; the third would reach 110 and starts the next page at 20.
int CReportTableWin::Paginate(CDC* dc, const RECT& pageRect, const RECT& area) {
    m_segments.clear();
    if (!m_table)
        return 0;
    ComputeLayout(dc);
    const CRect r = GetDeviceRect(dc);
    int page = 0;
    int y = 0;
    StartPage(r, area, pageRect.bottom - pageRect.top, true, page, y);
    // The height that title and header take on each page; Draw adds the same two heights before
    // the rows.
    const int bands = ((m_table->GetOptions() & TABLE_SHOW_TITLE) ? m_titleHeight : 0) +
                      ((m_table->GetOptions() & TABLE_SHOW_HEADER) ? m_headerHeight : 0);
    const int lines = m_variableRows ? m_rowCount : m_rowsPerBlock;
    // The first rows stay with the title and header.
    const int kept =
        std::min(lines, static_cast<int>(std::min<DWORD>(static_cast<DWORD>(std::max(0, m_rowsPerBlock)),
                                                         m_table->GetMinimumRows())));
    int keptHeight = 0;
    for (int line = 0; line < kept; ++line)
        keptHeight += LineHeight(line);
    // An exact fit counts as not fitting. A table that already starts at the top of the area is
    // not moved, since that would only leave an empty page before it.
    if (y + bands + keptHeight >= area.bottom && y != area.top) {
        y = area.top;
        ++page;
    }
    SPageSegment segment;
    segment.page = static_cast<DWORD>(page);
    segment.first = 0;
    segment.rect = {r.left, y, r.right, y};
    // y is held at the bottom of the area, so that bands taller than the page cannot push the
    // rectangle past it.
    y = std::min(static_cast<int>(area.bottom), y + bands);
    for (int line = 0; line < lines; ++line) {
        const int height = LineHeight(line);
        // A row that does not fit starts a new page, unless it is the first of its page: then it
        // is cut at the page bottom, so that every page takes at least one row.
        if (y + height > area.bottom && line > segment.first) {
            segment.second = line;
            segment.rect.bottom = y;
            m_segments.push_back(segment);
            ++page;
            segment.page = static_cast<DWORD>(page);
            segment.first = line;
            segment.valid = 0;
            segment.rect = {r.left, area.top, r.right, area.top};
            y = std::min(static_cast<int>(area.bottom), static_cast<int>(area.top) + bands);
        }
        y = std::min(static_cast<int>(area.bottom), y + height);
    }
    segment.second = lines;
    segment.rect.bottom = y;
    m_segments.push_back(segment);
    // The first segment is the one marked valid; those opened after a page break carry 0.
    m_segments.front().valid = 1;
    return page;
}

// The text starts at the top of the band, so the quarter added by ComputeLayout stays free below
// it.
void CReportTableWin::DrawTitle(CDC* dc, const CRect& band) {
    CStyleSelection title(dc, m_table->GetTitleStyle());
    const int mode = dc->SetBkMode(TRANSPARENT);
    CRect r = band;
    const CStr& text = m_table->GetTitle();
    dc->DrawText(text.c_str(), static_cast<int>(text.GetLength()), &r,
                 DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    dc->SetBkMode(mode);
}

// Uses the segments and measurements left by Paginate, so it must follow it without a new layout
// for another device in between. A page that has no segment of this table gives an empty
// rectangle.
CRect CReportTableWin::Draw(CDC* dc, int page, const RECT& /*area*/) {
    const SPageSegment* segment = FindSegment(page);
    if (!segment || !m_table || !dc)
        return {};
    const CRect r(segment->rect);
    int y = r.top;
    if (m_table->GetOptions() & TABLE_SHOW_TITLE) {
        DrawTitle(dc, CRect(r.left, y, r.right, y + m_titleHeight));
        y += m_titleHeight;
    }
    const int lines = segment->second - segment->first;
    const int firstRow = m_variableRows ? segment->first : segment->first * m_blockCount;
    const int x = r.left + m_leftMargin;
    if (m_table->GetOptions() & TABLE_SHOW_HEADER) {
        DrawColumnHeader(dc, x, y, firstRow, lines, false);
        y += m_headerHeight;
    }
    DrawRows(dc, x, y, firstRow, lines, false);
    return r;
}

// Draws the captions over each block, with the rule below them. firstRow and rowCount must be
// those given to DrawRows, because they decide which blocks have data. With screen set, the
// captions also get a background and the selection's colours.
void CReportTableWin::DrawColumnHeader(CDC* dc, int x, int y, int firstRow, int rowCount, bool screen) {
    if (!m_table || !dc)
        return;
    CStyleSelection header(dc, m_table->GetHeaderStyle());
    const std::vector<int> visible = VisibleColumns();
    const int mode = dc->SetBkMode(TRANSPARENT);
    for (int block = 0; block < m_blockCount; ++block) {
        const int blockFirst = firstRow + block * rowCount;
        for (int i : visible) {
            STableColumnInfo* info = Column(i);
            const int width = Px(static_cast<int>(info->displayWidth));
            // A caption is left out where its column has no value at the top of the block, so a
            // column that ended in an earlier block gets no heading over blank space. A table
            // without rows still shows its captions once.
            if (ColumnRows(info) > blockFirst || (m_rowCount == 0 && block == 0)) {
                CRect caption(x, y, x + CellWidth(info), y + m_headerHeight);
                COLORREF text = header.Colour();
                if (screen) {
                    const bool selected = i == m_selectedColumn && block == m_selectedBlock;
                    const COLORREF back = selected ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
                    if (selected)
                        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
                    dc->FillSolidRect(&caption, back);
                }
                dc->SetTextColor(text);
                CRect textRect = caption;
                dc->DrawText(info->caption.c_str(), static_cast<int>(info->caption.GetLength()), &textRect,
                             DT_CENTER | DT_WORDBREAK);
                // The rule is a filled strip one pixel high, one pixel shorter than the caption on
                // either side.
                const int lineY = y + m_headerHeight - m_ppiY / 16 - 2;
                dc->FillSolidRect(caption.left + 1, lineY, std::max(0, caption.Width() - 2), 1,
                                  header.Colour());
            }
            // The position moves on even when the caption was left out, which keeps later columns
            // above their cells.
            x += width;
        }
        x += m_blockGap;
    }
    dc->SetBkMode(mode);
}

// Cuts a number at its e or E for drawing with a raised exponent. "1.50e+005" gives "1.50"
// followed by the multiplier string, and "5"; "2e-03" gives the exponent "-3" and "1e+00" gives
// "0". A plus sign and leading zeros are dropped. Without the letter the whole text becomes the
// mantissa and the answer is false.
bool CReportTableWin::SplitExponentText(const CStr& text, CStr& mantissa, CStr& exponent) {
    const std::u16string value(text.c_str(), static_cast<std::size_t>(text.GetLength()));
    const std::size_t letter = value.find_first_of(u"eE");
    if (letter == std::u16string::npos) {
        mantissa = text;
        exponent = CStr();
        return false;
    }
    mantissa = CStr(value.substr(0, letter));
    mantissa += CStr(kMultiplierString);
    std::u16string rest = value.substr(letter + 1);
    std::u16string sign;
    if (!rest.empty() && (rest[0] == u'+' || rest[0] == u'-')) {
        if (rest[0] == u'-')
            sign = u"-";
        rest.erase(0, 1);
    }
    const std::size_t digits = rest.find_first_not_of(u'0');
    rest = digits == std::u16string::npos ? std::u16string() : rest.substr(digits);
    exponent = CStr(rest.empty() ? std::u16string(u"0") : sign + rest);
    return true;
}

// Draws one cell in one of three ways: mantissa with raised exponent, number lined up at its
// decimal point, or wrapped text. The choice has to agree with MeasureCell, which reserved the
// height. Rows past the column's end and NaN values draw nothing.
void CReportTableWin::DrawCell(CDC* dc, STableColumnInfo* info, int row, const CRect& cell, int rowRaise,
                               int lineHeight) {
    if (row >= ColumnRows(info) || IsNanCell(info, row))
        return;
    const CStr text = info->GetCellText(row);
    const UINT align = AlignFlags(info->flags);
    if (IsExponentCell(info, row)) {
        CStr mantissa;
        CStr exponent;
        SplitExponentText(text, mantissa, exponent);
        const CSize m = dc->GetTextExtent(std::u16string_view(mantissa.c_str(), mantissa.GetLength()));
        const CSize e = dc->GetTextExtent(std::u16string_view(exponent.c_str(), exponent.GetLength()));
        // Both pieces are aligned as one text, so their widths are added before the left edge is
        // found.
        const int width = m.cx + e.cx;
        int x = cell.left;
        if (align == DT_CENTER)
            x = cell.left + (cell.Width() - width) / 2;
        else if (align == DT_RIGHT)
            x = cell.right - width;
        // The exponent stands at the top and the mantissa half an exponent's height lower. With
        // both 16 high the pair takes 24, just the height MeasureCell gives at a line height of
        // 16.
        const int height = m.cy + e.cy / 2;
        const int top = cell.top + (cell.Height() - height) / 2;
        dc->TextOut(x, top + e.cy / 2, std::u16string_view(mantissa.c_str(), mantissa.GetLength()));
        dc->TextOut(x + m.cx, top, std::u16string_view(exponent.c_str(), exponent.GetLength()));
        return;
    }
    // Plain text is lowered by the row's raise, so that it stands level with the mantissa of an
    // exponent cell in the same row.
    const int textTop = cell.top + rowRaise;
    // Centred numbers meet at the decimal point: for "12.5" the "12" ends at the middle of the
    // cell and ".5" begins there. A number without a point ends at the middle. DT_NOCLIP lets a
    // long half run over the cell's edge.
    if (IsNumberColumn(info) && align == DT_CENTER) {
        const std::u16string value(text.c_str(), static_cast<std::size_t>(text.GetLength()));
        const std::size_t point = value.find(u'.');
        const std::u16string before = point == std::u16string::npos ? value : value.substr(0, point);
        const std::u16string after = point == std::u16string::npos ? std::u16string() : value.substr(point);
        const int centre = (cell.left + cell.right) / 2;
        CRect left(cell.left, textTop, centre, textTop + lineHeight);
        dc->DrawText(before, &left, DT_RIGHT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        CRect right(centre, textTop, cell.right, textTop + lineHeight);
        dc->DrawText(after, &right, DT_LEFT | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
        return;
    }
    CRect r(cell.left, textTop, cell.right, cell.bottom);
    dc->DrawText(text.c_str(), static_cast<int>(text.GetLength()), &r,
                 DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP | align);
}

// Draws rowCount lines from firstRow on. In a table of several blocks each line carries one row
// per block, and the rows run down one block before going on in the next.
void CReportTableWin::DrawRows(CDC* dc, int x, int y, int firstRow, int rowCount, bool screen) {
    if (!m_table || !dc)
        return;
    CStyleSelection body(dc, m_table->GetBodyStyle());
    dc->SetTextColor(body.Colour());
    const int mode = dc->SetBkMode(TRANSPARENT);
    const std::vector<int> visible = VisibleColumns();
    const auto drawRow = [&](int row, int left, int top, int height, int raise) {
        int cx = left;
        for (int i : visible) {
            STableColumnInfo* info = Column(i);
            const CRect cell(cx, top, cx + CellWidth(info), top + height);
            if (screen)
                dc->FillSolidRect(&cell, GetSysColor(COLOR_WINDOW));
            DrawCell(dc, info, row, cell, raise, m_lineHeight);
            cx += Px(static_cast<int>(info->displayWidth));
        }
    };
    if (m_variableRows) {
        // The second bound stops at the end of the table, beyond which m_rowRaises has no entry.
        for (int row = firstRow; row < firstRow + rowCount && row < m_rowCount; ++row) {
            const int height = RowHeightOf(row);
            drawRow(row, x, y, height, m_rowRaises[static_cast<std::size_t>(row)]);
            y += height;
        }
    } else {
        const int blockWidth = VisibleWidthSum() + m_blockGap;
        for (int line = 0; line < rowCount; ++line) {
            for (int block = 0; block < m_blockCount; ++block)
                drawRow(firstRow + line + block * rowCount, x + block * blockWidth, y, m_rowHeight,
                        m_rowRaise);
            y += m_rowHeight;
        }
    }
    dc->SetBkMode(mode);
}

// Draws the part of the table that SetVisibleArea reported, in the coordinates of the whole table.
// The title scrolls away with the rows, while the header stays at the top of the visible part.
// Rows begin whole under the header, whatever the exact scroll position.
void CReportTableWin::PaintTable(CDC* dc) {
    if (!m_table || !dc)
        return;
    const bool title = (m_table->GetOptions() & TABLE_SHOW_TITLE) != 0;
    const bool header = (m_table->GetOptions() & TABLE_SHOW_HEADER) != 0;
    const int itemWidth = Px(m_table->GetRect().right - m_table->GetRect().left + 1);
    bool titleDrawn = false;
    if (title && m_scrollTop < m_titleHeight) {
        DrawTitle(dc, CRect(0, 0, itemWidth, m_titleHeight));
        titleDrawn = true;
    }
    int rowsBegin = titleDrawn ? m_titleHeight : m_scrollTop;
    // The header sits below the title until the title has scrolled out, and from then on at the
    // scroll position.
    const int headerTop = std::max(m_scrollTop, m_titleHeight);
    if (header)
        rowsBegin = headerTop + m_headerHeight;
    // The height of the rows that have scrolled out of view. With title 20, header 30 and a scroll
    // position of 100, rows begin at 130 and 130 - 30 - 20 = 80 pixels of them are hidden.
    const int skipped = rowsBegin - m_headerHeight - m_titleHeight;
    int first = 0;
    int count = 0;
    // While both values are still 0, no visible area is known and the whole table is drawn.
    if (m_scrollTop == 0 && m_visibleHeight == 0) {
        count = m_variableRows ? m_rowCount : m_rowsPerBlock;
    } else if (m_variableRows) {
        // Finds the first row that starts at or after the hidden height; a row hidden in part is
        // passed over.
        while (first < m_rowCount && m_rowTops[static_cast<std::size_t>(first)] < skipped)
            ++first;
        const int room = m_visibleHeight + m_scrollTop - rowsBegin;
        int used = 0;
        // At least one row is taken even without room for it, and the last may run over the
        // visible bottom.
        while (first + count < m_rowCount && (count == 0 || used < room)) {
            used += RowHeightOf(first + count);
            ++count;
        }
    } else if (m_rowHeight > 0) {
        // One line is added for a row that shows only in part at the bottom. With 170 pixels of
        // room and rows of 16 that is 10 + 1 = 11 lines.
        count = std::max(0, (m_visibleHeight + m_scrollTop - rowsBegin) / m_rowHeight + 1);
        // first counts rows, so the hidden lines are multiplied by the number of blocks: 80 hidden
        // pixels at a row height of 16 are 5 lines, or row 15 with 3 blocks. The next statement
        // divides back to lines, to keep count within what is left of a block.
        first = std::max(0, skipped * m_blockCount / m_rowHeight);
        count = std::min(count, std::max(0, m_rowsPerBlock - first / std::max(1, m_blockCount)));
    }
    m_paintedFirst = first;
    m_paintedCount = count;
    const int x = m_leftMargin;
    DrawRows(dc, x, rowsBegin, first, count, true);
    if (header)
        DrawColumnHeader(dc, x, headerTop, first, count, true);
}

// Adds up positions just as the drawing does, so the result matches what is on the screen. For a
// column that is not visible it answers the right end of the block.
int CReportTableWin::ColumnLeft(int column, int block) const {
    int x = m_leftMargin + block * (VisibleWidthSum() + m_blockGap);
    for (int i : VisibleColumns()) {
        if (i == column)
            return x;
        x += Px(static_cast<int>(Column(i)->displayWidth));
    }
    return x;
}

// The height of the point does not matter, so a click on a cell selects its column as a click on
// the caption does. Margins and the gaps between blocks give -1. The result is an index into all
// columns, hidden ones included.
int CReportTableWin::HitTestColumn(POINT point) const {
    int x = m_leftMargin;
    const std::vector<int> visible = VisibleColumns();
    for (int block = 0; block < m_blockCount; ++block) {
        for (int i : visible) {
            const int width = Px(static_cast<int>(Column(i)->displayWidth));
            if (point.x >= x && point.x < x + width)
                return i;
            x += width;
        }
        x += m_blockGap;
    }
    return -1;
}

// A point outside the blocks gives block 0. Together with the -1 of HitTestColumn this makes (-1,
// 0), the same pair that WM_KILLFOCUS uses for no selection.
int CReportTableWin::HitTestBlock(POINT point) const {
    int x = m_leftMargin;
    const int width = VisibleWidthSum();
    for (int block = 0; block < m_blockCount; ++block) {
        if (point.x >= x && point.x < x + width)
            return block;
        x += width + m_blockGap;
    }
    return 0;
}

// Selects a column in one block, or nothing when column is -1, and scrolls the parent sideways
// until the column shows. An unchanged selection returns at once and does not scroll.
void CReportTableWin::SelectCell(int column, int block) {
    if (column == m_selectedColumn && block == m_selectedBlock)
        return;
    m_selectedColumn = column;
    m_selectedBlock = block;
    if (m_table && (m_table->GetOptions() & TABLE_SHOW_HEADER) && GetSafeHwnd()) {
        // The selection shows only in the captions, so repainting the header band, at the place
        // where PaintTable puts it, is enough.
        const CRect band(m_leftMargin, std::max(m_scrollTop, m_titleHeight),
                         m_leftMargin + Px(m_table->GetRect().right - m_table->GetRect().left + 1),
                         std::max(m_scrollTop, m_titleHeight) + m_headerHeight);
        InvalidateRect(&band, FALSE);
    }
    if (column < 0 || !Column(column))
        return;
    const int left = ColumnLeft(column, block);
    const int right = left + Px(static_cast<int>(Column(column)->displayWidth));
    CReportTypeWin* parent = GetReportTypeWin();
    if (!parent || m_visibleWidth <= 0)
        return;
    // The distance is negative towards the left. With 100 pixels hidden and 300 visible, a column
    // from 380 to 450 scrolls by 450 - 400 = 50. The left edge is tested first, so a column cut
    // off on both sides shows its beginning.
    if (left < m_hiddenLeft)
        parent->ScrollHorizontallyBy(left - m_hiddenLeft);
    else if (right > m_hiddenLeft + m_visibleWidth)
        parent->ScrollHorizontallyBy(right - (m_hiddenLeft + m_visibleWidth));
}

void CReportTableWin::SelectNextColumn(bool forwards) {
    if (!m_table || m_table->GetColumnCount() == 0)
        return;
    const int columns = m_table->GetColumnCount();
    int column = std::max(0, m_selectedColumn);
    int block = m_selectedBlock;
    const int startColumn = column;
    const int startBlock = block;
    // The walk stops where it started when no other column is visible.
    do {
        if (forwards) {
            // Past the last column the walk goes on in the next block, and from the last block to
            // the first. With 3 columns and 2 blocks, column 2 of block 0 is followed by column 0
            // of block 1. Going backwards mirrors this.
            if (++column >= columns) {
                column = 0;
                block = block + 1 >= m_blockCount ? 0 : block + 1;
            }
        } else if (--column < 0) {
            column = columns - 1;
            block = block == 0 ? m_blockCount - 1 : block - 1;
        }
        // Hidden columns are passed over here, because the walk counts through all columns.
        if (Column(column)->IsVisible())
            break;
    } while (column != startColumn || block != startBlock);
    SelectCell(column, block);
}

// Ends the edits that can change the table's height, such as captions, widths, fonts and
// visibility: the size first, then the change, then the repaint.
void CReportTableWin::AfterEdit() {
    UpdateItemSize();
    OnItemChanged(REPORT_CHANGE_ITEMS);
    Redraw();
}

// Answers whether the id is one of the table's commands, not whether something changed: a move at
// the edge or an alignment without a selection still answers true. WindowProc takes the focus on
// true and passes the message on otherwise.
bool CReportTableWin::RunCommand(UINT id) {
    if (!m_table)
        return false;
    const int count = m_table->GetColumnCount();
    STableColumnInfo* selected = Column(m_selectedColumn);
    // The column index is coded in the id as its distance from the first id of the range. The
    // limit of 101 is the same as in ShowContextMenu, which hands out these ids.
    if (id >= kHideColumnFirst && id < kHideColumnFirst + static_cast<UINT>(std::min(count, 101))) {
        const int index = static_cast<int>(id - kHideColumnFirst);
        Column(index)->flags &= ~static_cast<DWORD>(TABLE_COLUMN_VISIBLE);
        AfterEdit();
        // A column that was just hidden cannot stay selected, so the selection goes on to the next
        // visible one.
        if (index == m_selectedColumn)
            SelectNextColumn(true);
        return true;
    }
    if (id >= kShowColumnFirst && id < kShowColumnFirst + static_cast<UINT>(std::min(count, 101))) {
        Column(static_cast<int>(id - kShowColumnFirst))->flags |= TABLE_COLUMN_VISIBLE;
        AfterEdit();
        return true;
    }
    switch (id) {
    case kMoveLeft:
        if (!selected || m_selectedColumn == 0)
            return true;
        m_table->MoveColumn(m_selectedColumn, m_selectedColumn - 1);
        // The selection follows the column that was moved, so that the command can be repeated on
        // it.
        --m_selectedColumn;
        break;
    case kMoveRight:
        if (!selected || m_selectedColumn + 1 >= count)
            return true;
        m_table->MoveColumn(m_selectedColumn, m_selectedColumn + 1);
        ++m_selectedColumn;
        break;
    case kAlignLeft:
        if (!selected)
            return true;
        // Left alignment has no flag of its own; it is the absence of the other two.
        selected->flags &= ~static_cast<DWORD>(TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT);
        break;
    case kAlignRight:
        if (!selected)
            return true;
        selected->flags = (selected->flags & ~static_cast<DWORD>(TABLE_COLUMN_CENTRED)) | TABLE_COLUMN_RIGHT;
        break;
    case kAlignCentre:
        if (!selected)
            return true;
        selected->flags = (selected->flags & ~static_cast<DWORD>(TABLE_COLUMN_RIGHT)) | TABLE_COLUMN_CENTRED;
        break;
    case kCopy:
        CopyToClipboard();
        return true;
    case kRenameColumn:
        RenameColumn();
        return true;
    case kResizeColumn:
        ResizeColumn();
        return true;
    case kEditTitle:
        EditTitle();
        return true;
    case kBodyFont:
    case kHeaderFont: {
        // The font dialog works on a copy, so a cancel leaves the table's style untouched.
        ReportFontStyle font = id == kBodyFont ? m_table->GetBodyStyle() : m_table->GetHeaderStyle();
        // Without the effects part: a table's fonts have no colour of their own to choose here.
        if (!EditReportFont(font, this, kTableFontFlags))
            return true;
        if (id == kBodyFont)
            m_table->SetBodyStyle(font);
        else
            m_table->SetHeaderStyle(font);
        AfterEdit();
        return true;
    }
    default:
        return false;
    }
    // Reached by the moves and alignments that broke out of the switch; the other commands have
    // returned after their own refresh.
    ComputeLayout(nullptr);
    Redraw();
    return true;
}

// Makes one short line of a caption for the menu: breaks become blanks, and the text ends before
// the first bracket. "Flow (l/min)" becomes "Flow". Blanks left at the end go last, since the cut
// can leave some behind.
CStr CReportTableWin::MenuCaption(const CStr& caption) {
    std::u16string text(caption.c_str(), static_cast<std::size_t>(caption.GetLength()));
    std::replace(text.begin(), text.end(), u'\b', u' ');
    std::replace(text.begin(), text.end(), u'\n', u' ');
    const std::size_t bracket = text.find(u'(');
    if (bracket != std::u16string::npos)
        text.erase(bracket);
    while (!text.empty() && text.back() == u' ')
        text.pop_back();
    return CStr(text);
}

// Opens the menu only for an item with the mouse flag. The states are set afresh from the options
// and the selection each time. The choice comes back to this window as WM_COMMAND and ends in
// RunCommand.
void CReportTableWin::ShowContextMenu(POINT screen) {
    const CReportDataItemBase* item = GetItem();
    if (!m_table || !item || (item->GetFlags() & CReportDataItemBase::kFlagMouse) == 0)
        return;
    const CLoadedPopupMenu menu(kContextMenu);
    CMenu* popup = menu.GetPopup();
    if (!popup)
        return;
    const int count = m_table->GetColumnCount();
    const bool selected = Column(m_selectedColumn) != nullptr;
    const bool header = (m_table->GetOptions() & TABLE_SHOW_HEADER) != 0;
    const bool title = (m_table->GetOptions() & TABLE_SHOW_TITLE) != 0;
    if (CMenu* move = popup->GetSubMenu(3)) {
        move->EnableMenuItem(kMoveLeft,
                             MF_BYCOMMAND | (selected && m_selectedColumn > 0 ? MF_ENABLED : MF_GRAYED));
        move->EnableMenuItem(
            kMoveRight, MF_BYCOMMAND | (selected && m_selectedColumn + 1 < count ? MF_ENABLED : MF_GRAYED));
    }
    if (CMenu* list = popup->GetSubMenu(6)) {
        // Visible columns are listed with a check mark and the id that hides them, hidden ones
        // with the id that shows them, so choosing an entry switches its column over.
        for (int i = 0; i < count && i < 101; ++i) {
            const STableColumnInfo* info = Column(i);
            const CStr text = MenuCaption(info->caption);
            if (info->IsVisible())
                list->AppendMenu(MF_STRING | MF_CHECKED, kHideColumnFirst + static_cast<UINT>(i),
                                 text.c_str());
            else
                list->AppendMenu(MF_STRING, kShowColumnFirst + static_cast<UINT>(i), text.c_str());
        }
        // The new entries were appended, so position 0 still holds the entry the menu was loaded
        // with. It goes last, when the list has its real contents.
        list->DeleteMenu(0, MF_BYPOSITION);
    }
    // These entries are addressed by position, and separators count too, so a change to the menu
    // resource has to be followed here and in the GetSubMenu calls.
    const auto enable = [popup](UINT position, bool on) {
        popup->EnableMenuItem(position, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    };
    for (UINT position : {0u, 1u, 3u, 4u})
        enable(position, header && selected);
    enable(6, header);
    enable(9, header);
    enable(11, title);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// The dialog edits its own copy of the caption. AfterEdit is needed because a longer caption can
// wrap and make the header higher.
void CReportTableWin::RenameColumn() {
    STableColumnInfo* selected = Column(m_selectedColumn);
    if (!selected)
        return;
    CRSColumnNameDlg dialog(this);
    dialog.caption = selected->caption;
    if (dialog.DoModal() != IDOK)
        return;
    selected->caption = dialog.caption;
    AfterEdit();
}

void CReportTableWin::ResizeColumn() {
    STableColumnInfo* selected = Column(m_selectedColumn);
    if (!selected)
        return;
    CRSColumnResizeDlg dialog(this);
    // The stored hundredths go to the dialog as inches and come back through StoredWidth: 150 is
    // shown as 1.5 and stored as 150 again.
    dialog.inches = selected->displayWidth / 100.0;
    if (dialog.DoModal() != IDOK)
        return;
    m_table->SetColumnWidth(m_selectedColumn, dialog.StoredWidth());
    AfterEdit();
}

// Expects a table to be attached: m_table is used without a test, which RunCommand has made before
// calling. Title and font are taken over together or not at all.
void CReportTableWin::EditTitle() {
    CRSTableTitleDlg dialog(this);
    dialog.title = m_table->GetTitle();
    dialog.titleFont = m_table->GetTitleStyle();
    if (dialog.DoModal() != IDOK)
        return;
    m_table->SetTitle(dialog.title);
    m_table->SetTitleStyle(dialog.titleFont);
    AfterEdit();
}

// Puts the table on the clipboard as the aligned text of WriteTableText, hidden columns left out.
void CReportTableWin::CopyToClipboard() {
    if (!m_table)
        return;
    std::wostringstream text;
    WriteTableText(text);
    std::u16string copy;
    for (wchar_t ch : text.str())
        copy.push_back(static_cast<char16_t>(ch));
    NPlatform::SetClipboardText(copy);
}

namespace {

// One column of the text export: the caption's lines, the alignment (0 left, 1 centred, 2 right)
// and the width in characters.
struct SExportColumn {
    std::vector<std::wstring> lines;
    int align = 0;
    int width = 0;
};

bool IsCaptionSeparator(wchar_t ch) {
    return ch == L' ' || ch == L'.' || ch == L',' || ch == L'\n';
}

// Splits a caption at blanks, points, commas and line breaks. The separators themselves are lost,
// so "Flow, max" gives "Flow" and "max".
std::vector<std::wstring> CaptionWords(const std::wstring& caption) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t ch : caption) {
        if (!IsCaptionSeparator(ch)) {
            word.push_back(ch);
            continue;
        }
        // Adjacent separators leave no empty word behind.
        if (!word.empty())
            words.push_back(word);
        word.clear();
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Breaks a caption into lines, allowing the column to grow a little beyond its widest cell. Each
// round takes at least one word, which ends the loop. For cells 10 wide and the words "Time",
// "to", "peak", the letters sum to 10, the mean is 3 and t is 3, so lines must stay below 13:
// "Time to peak" fits on one line and the width becomes 12.
void WrapCaption(SExportColumn& column, const std::vector<std::wstring>& words) {
    const int firstWidth = column.width;
    std::vector<std::wstring> lines;
    std::size_t i = 0;
    while (i < words.size()) {
        int sum = 0;
        int longest = 0;
        for (std::size_t k = i; k < words.size(); ++k) {
            sum += static_cast<int>(words[k].size());
            longest = std::max(longest, static_cast<int>(words[k].size()));
        }
        const int n = static_cast<int>(words.size() - i);
        const int mean = std::max(1, sum / n);
        const int t = static_cast<int>(static_cast<float>(sum) / static_cast<float>(mean));
        // A word is never split, so the column is at least as wide as the longest word left.
        column.width = std::max(column.width, longest);
        const int target = std::max(firstWidth + t, column.width);
        std::wstring line = words[i];
        int letters = static_cast<int>(words[i].size());
        std::size_t j = i + 1;
        while (j < words.size() && static_cast<int>(line.size() + 1 + words[j].size()) < target) {
            line += L' ';
            line += words[j];
            letters += static_cast<int>(words[j].size());
            ++j;
        }
        if (sum - letters == 1 && words.size() - j >= 2) {
            line += L' ';
            line += words[j];
            ++j;
        }
        column.width = std::max(column.width, static_cast<int>(line.size()));
        lines.push_back(line);
        i = j;
    }
    column.lines = lines;
}

// Negative counts give no blanks, so a text wider than its column runs over instead of asking for
// an impossible length.
std::wstring Pad(int count) {
    return std::wstring(static_cast<std::size_t>(std::max(0, count)), L' ');
}

} // namespace

// Writes the visible columns as text for a fixed-width font. A first pass settles the width of
// each column from its cells and caption; title, header and rows are then padded to these widths.
// Side-by-side blocks are not reproduced: each row gets one line.
void CReportTableWin::WriteTableText(std::wostream& os) {
    if (!m_table)
        return;
    const std::vector<int> visible = VisibleColumns();
    std::vector<SExportColumn> columns;
    for (int i : visible) {
        STableColumnInfo* info = Column(i);
        SExportColumn column;
        column.lines.push_back(Wide(info->caption));
        column.align = (info->flags & TABLE_COLUMN_CENTRED) ? 1 : (info->flags & TABLE_COLUMN_RIGHT) ? 2 : 0;
        for (int row = 0; row < ColumnRows(info); ++row)
            column.width = std::max(column.width, static_cast<int>(info->GetCellText(row).GetLength()));
        const std::wstring caption = column.lines.front();
        if (static_cast<int>(caption.size()) > column.width) {
            const std::vector<std::wstring> words = CaptionWords(caption);
            if (words.size() > 1)
                WrapCaption(column, words);
            else
                // One word wider than every cell widens the column, so the header stays centred.
                column.width = static_cast<int>(caption.size());
        }
        // Two blanks on either side of the column; the dashes under the header are therefore 4
        // shorter than the width.
        column.width += 4;
        columns.push_back(std::move(column));
    }
    const int rowCount = TableRowCount();
    if (m_table->GetOptions() & TABLE_SHOW_TITLE) {
        int total = 0;
        for (const SExportColumn& column : columns)
            total += column.width;
        const std::wstring title = Wide(m_table->GetTitle());
        const int length = static_cast<int>(title.size());
        // The title is centred over the full width, with at least one blank before it: a total of
        // 40 and a title of 10 give 15 blanks.
        const int pad = total > length ? (total - length) / 2 : 0;
        os << Pad(std::max(pad, 1)) << title << L"\r\n";
    }
    os << L"\r\n";
    if (m_table->GetOptions() & TABLE_SHOW_HEADER) {
        std::size_t lineCount = 0;
        for (const SExportColumn& column : columns)
            lineCount = std::max(lineCount, column.lines.size());
        for (std::size_t k = 0; k < lineCount; ++k) {
            for (const SExportColumn& column : columns) {
                // Shorter captions are moved down so that they end on the last header line. With 3
                // lines in all, a caption of one line has offset 2 and stands on the third.
                const std::size_t offset = lineCount - column.lines.size();
                if (k < offset) {
                    os << Pad(column.width);
                    continue;
                }
                const std::wstring& text = column.lines[k - offset];
                // Captions are centred whatever the column's alignment. An odd blank goes to the
                // right: a text of 4 in a width of 9 gets 2 before and 3 after.
                const int left = (column.width - static_cast<int>(text.size())) / 2;
                os << Pad(left) << text << Pad(column.width - left - static_cast<int>(text.size()));
            }
            os << L"\r\n";
        }
        for (const SExportColumn& column : columns)
            os << L"  " << std::wstring(static_cast<std::size_t>(std::max(0, column.width - 4)), L'-')
               << L"  ";
        os << L"\r\n";
    }
    for (int row = 0; row < rowCount; ++row) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            STableColumnInfo* info = Column(visible[c]);
            const SExportColumn& column = columns[c];
            // A column that has ended still writes its full width of blanks, or the columns after
            // it would slip to the left.
            if (row >= ColumnRows(info)) {
                os << Pad(column.width);
                continue;
            }
            const std::wstring text = Wide(info->GetCellText(row));
            const int length = static_cast<int>(text.size());
            if (column.align == 0)
                os << L"  " << text << Pad(column.width - 2 - length);
            else if (column.align == 2)
                os << Pad(column.width - 2 - length) << text << L"  ";
            else {
                // Centred numbers are centred as whole texts here, not lined up at the decimal
                // point as on the screen.
                const int left = (column.width - length) / 2;
                os << Pad(left) << text << Pad(column.width - left - length);
            }
        }
        os << L"\r\n";
    }
}

// Writes the bare values with tabs between them and neither title nor captions. Hidden columns are
// included, unlike in WriteTableText, and the first column alone sets the number of rows.
void CReportTableWin::WriteTableDataRows(std::wostream& os) {
    if (!m_table || m_table->GetColumnCount() == 0)
        return;
    const int rows = ColumnRows(Column(0));
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < m_table->GetColumnCount(); ++c) {
            if (c > 0)
                os << L'\t';
            os << Wide(Column(c)->GetCellText(row));
        }
        os << L'\n';
    }
}

// Cases that break go on to HandleMessage and the base class at the end; cases that return skip
// that. The focus messages return early too, but call both themselves, because the selection has
// to change between the two calls.
LRESULT CReportTableWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kEraseBackground:
        // A nonzero answer tells Windows that the background is done. WM_PAINT covers the area
        // from its bitmap, so erasing first would only flicker.
        return 1;
    case WM_PAINT: {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        // Only the visible part of a long table is drawn, through a bitmap of that size.
        const int top = (m_scrollTop == 0 && m_visibleHeight == 0) ? 0 : m_scrollTop;
        const int height = (m_scrollTop == 0 && m_visibleHeight == 0) ? client.Height() : m_visibleHeight;
        m_paintBuffer = CSize(client.Width(), std::max(0, height));
        if (client.Width() <= 0 || height <= 0)
            return 0;
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, client.Width(), height);
        CBitmap* old = memory.SelectObject(&bitmap);
        memory.FillSolidRect(0, 0, client.Width(), height, GetSysColor(COLOR_WINDOW));
        // Shifts the origin so that table coordinate top falls on the bitmap's first line;
        // PaintTable can then draw in table coordinates.
        memory.SetViewportOrg(0, -top);
        PaintTable(&memory);
        memory.SetViewportOrg(0, 0);
        // The origin is back at 0, so the client rectangle is moved up by top instead. The frame's
        // upper and lower edges then appear only when that part of the window is in view.
        PaintFrame(&memory, CRect(0, -top, client.Width(), client.Height() - top));
        dc.BitBlt(0, top, client.Width(), height, &memory, 0, 0, SRCCOPY);
        // The bitmap has to be out of the device before it is destroyed, since GDI does not delete
        // a selected one.
        memory.SelectObject(old);
        return 0;
    }
    case WM_SIZE:
        m_windowWidth = LOWORD(static_cast<std::uintptr_t>(lParam));
        m_windowHeight = HIWORD(static_cast<std::uintptr_t>(lParam));
        ComputeLayout(nullptr);
        break;
    case WM_LBUTTONUP: {
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SelectCell(HitTestColumn(p), HitTestBlock(p));
        return 0;
    }
    case WM_RBUTTONUP: {
        POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        SelectCell(HitTestColumn(p), HitTestBlock(p));
        // The conversion comes after the hit tests, which need client coordinates, while the menu
        // wants screen coordinates.
        ClientToScreen(&p);
        ShowContextMenu(p);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == kVkLeft || wParam == kVkRight) {
            SelectNextColumn(wParam == kVkRight);
            return 0;
        }
        if (IsContextMenuKey(wParam)) {
            ShowContextMenu(ClientOriginOnScreen(*this));
            return 0;
        }
        break;
    case WM_COMMAND:
        if (RunCommand(LOWORD(wParam))) {
            TakeFocus();
            return 0;
        }
        break;
    case WM_SETFOCUS:
        HandleMessage(this, msg, wParam, lParam);
        // Gaining the focus selects the first column, so the arrow keys and column commands have a
        // starting point; losing it clears the selection and with it the highlighted caption.
        SelectCell(0, 0);
        return CWnd::WindowProc(msg, wParam, lParam);
    case WM_KILLFOCUS:
        HandleMessage(this, msg, wParam, lParam);
        SelectCell(-1, 0);
        return CWnd::WindowProc(msg, wParam, lParam);
    default:
        break;
    }
    HandleMessage(this, msg, wParam, lParam);
    return CWnd::WindowProc(msg, wParam, lParam);
}
