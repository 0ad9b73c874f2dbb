/*
 * Tests the table view of a report: layout, page breaks, text export, clipboard, column commands,
 * dialogs, context menu and painting. The fixture owns the data columns, the table item that
 * refers to them and a view without a window; a test adds columns, attaches the view and lays it
 * out on a page context of 100 dpi, where a hundredth of an inch is one pixel. Tests that need
 * real windows put the same table into a report type window and use the view found there. Dialogs
 * and menus are answered by scripts that have to be set up before the command runs.
 */
#include "reportsys/gui/ReportTableWin.h"
#include "platform/window/Clipboard.h"
#include "platform/window/PageDC.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/ReportTableDialogs.h"

#include "PopupMenuRecorder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "tests/reportsys/gui/ShownReportType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <vector>

namespace {

// The padded export as one string; Lines takes it apart.
std::wstring Text(CReportTableWin& view) {
    std::wostringstream os;
    view.WriteTableText(os);
    return os.str();
}

// Splits at CR LF and keeps empty lines. After the last line end, start must equal the length of
// the text: "a\r\n\r\n" gives "a" and "" with start at 5. Text after the last CR LF is not
// returned but fails the check.
std::vector<std::wstring> Lines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find(L"\r\n"); end != std::wstring::npos; end = text.find(L"\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return lines;
}

// A table item over data-set columns that the fixture owns, with its window attached (no
// window created: layouts go to a page context).
class ReportTableWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.SetRect(CRect(75, 0, 774, 100), false);
        table.SetTitle(CStr(u"Intrusion"));
    }

    // The raw pointer goes to the table and the ownership to data, so a test can change a column
    // later through data and the table sees it. With precision 2, the value 1 is exported as
    // "1.00".
    STableColumnInfo* AddNumbers(const char16_t* caption, std::vector<double> values, DWORD width = 100) {
        auto column = std::make_unique<CDataSetColumn>(static_cast<int>(data.size()));
        column->AppendNumbers(values.data(), static_cast<int>(values.size()));
        STableColumnInfo* info = table.AddColumn(table.GetColumnCount(), CStr(caption), column.get());
        info->displayWidth = width;
        info->textWidth = 4;
        info->precision = 2;
        data.push_back(std::move(column));
        return info;
    }

    STableColumnInfo* AddTexts(const char16_t* caption, std::vector<const char16_t*> texts,
                               DWORD width = 100) {
        auto column = std::make_unique<CDataSetColumn>(static_cast<int>(data.size()));
        for (const char16_t* text : texts)
            column->AppendString(CStr(text));
        STableColumnInfo* info = table.AddColumn(table.GetColumnCount(), CStr(caption), column.get());
        info->displayWidth = width;
        data.push_back(std::move(column));
        return info;
    }

    // Called after the columns have been added, so the view starts with the complete table.
    void AttachView() { view.InitWindow(&table, nullptr); }

    // Destruction runs from the bottom up: the view goes before its table, and the table before
    // the columns it points to. Keep data first.
    std::vector<std::unique_ptr<CDataSetColumn>> data;
    CReportTableData table;
    CReportTableWin view;
    CPageDC dc{850, 1100, 100, 100, DT_RASPRINTER};
};

TEST_F(ReportTableWinTest, NoVisibleColumn) {
    STableColumnInfo* info = AddNumbers(u"Hidden", {1, 2, 3});
    // Only the visible bit is cleared; the column and its three values stay in the table, yet the
    // layout must count no rows.
    info->flags &= ~static_cast<DWORD>(TABLE_COLUMN_VISIBLE);
    AttachView();
    view.ComputeLayout(&dc);
    EXPECT_EQ(view.GetHeaderHeight(), 0);
    EXPECT_EQ(view.GetRowCount(), 0);
    const std::vector<std::wstring> lines = Lines(Text(view));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], L" Intrusion");
    EXPECT_EQ(lines[1], L"");
    EXPECT_EQ(lines[2], L"");
}

TEST_F(ReportTableWinTest, ANanCellIsEmptyAndCountsNoHeight) {
    AddNumbers(u"Volume", {1.0, std::numeric_limits<double>::quiet_NaN(), 2.0});
    AttachView();
    view.ComputeLayout(&dc);
    ASSERT_TRUE(view.HasVariableRows());
    EXPECT_GT(view.RowHeightOf(0), 0);
    EXPECT_EQ(view.RowHeightOf(1), 0);
    const std::vector<std::wstring> lines = Lines(Text(view));
    // Seven lines: title, blank line, caption, rule and three rows. Index 5 is therefore the
    // second row, the one with the NaN.
    ASSERT_EQ(lines.size(), 7u);
    // The caption widens the column to 6 characters, and 4 blanks of margin come on top.
    EXPECT_EQ(lines[5], std::wstring(10, L' '));
}

TEST(ReportTableWinSplitTest, ExponentText) {
    struct SCase {
        const char16_t* text;
        bool split;
        const char16_t* exponent;
    };
    // The exponent loses its plus sign and its leading zeros but keeps a minus: "e+00" gives "0",
    // "E-05" gives "-5". Text without an exponent reports no split and an empty exponent.
    const SCase cases[] = {
        {u"1.5e+10", true, u"10"}, {u"2.00e+00", true, u"0"}, {u"3.1E-05", true, u"-5"},
        {u"12.5", false, u""},     {u"7e+100", true, u"100"},
    };
    for (const SCase& c : cases) {
        CStr mantissa;
        CStr exponent;
        EXPECT_EQ(CReportTableWin::SplitExponentText(CStr(c.text), mantissa, exponent), c.split);
        EXPECT_EQ(exponent, CStr(c.exponent));
    }
    CStr mantissa;
    CStr exponent;
    CReportTableWin::SplitExponentText(CStr(u"1.5e+10"), mantissa, exponent);
    CStr expected(u"1.5");
    // The mantissa carries extra text after its digits. Were that text empty, the comparison would
    // also hold for a bare "1.5", so the last check makes sure that it is not.
    expected += CStr(static_cast<UINT>(3138));
    EXPECT_EQ(mantissa, expected);
    EXPECT_FALSE(CStr(static_cast<UINT>(3138)).IsEmpty());
}

TEST_F(ReportTableWinTest, SideBySideBlocksSplitOverTwoPages) {
    table.SetSideBySide(true);
    std::vector<double> values;
    for (int i = 0; i < 10; ++i)
        values.push_back(i + 0.25);
    // Each block is 150 + 150 = 300 pixels wide, so two fit into the item's 700 and the ten rows
    // split into five per block.
    AddNumbers(u"A", values, 150);
    AddNumbers(u"B", values, 150);
    AttachView();
    view.ComputeLayout(&dc);
    ASSERT_EQ(view.GetBlockCount(), 2);
    EXPECT_EQ(view.GetRowsPerBlock(), 5);
    EXPECT_FALSE(view.HasVariableRows());
    // 700 px of item: two blocks of 300 px with the rest as the gap, centred.
    EXPECT_EQ(view.GetBlockGap(), 100);
    EXPECT_EQ(view.GetLeftMargin(), 0);
    const int rowHeight = view.GetRowHeight();
    ASSERT_GT(rowHeight, 0);
    const int bands = view.GetTitleHeight() + view.GetHeaderHeight();
    // Three lines fit under the title and header on the first page.
    const CRect area(0, 0, 850, bands + 3 * rowHeight + rowHeight / 2);
    const CRect page(0, 0, 850, 1099);
    // The view's Paginate returns the index of the last page, not the number of pages: 1 for two
    // pages.
    EXPECT_EQ(view.Paginate(&dc, page, area), 1);
    const std::vector<SPageSegment>& segments = view.GetSegments();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].page, 0u);
    EXPECT_EQ(segments[0].first, 0);
    // The second value is one past the last line, and both count lines within a block: [0, 3) on
    // the first page and [3, 5) on the second. Times the block count, they give the row that leads
    // the page, 3 * 2 = 6.
    EXPECT_EQ(segments[0].second, 3);
    EXPECT_EQ(segments[1].page, 1u);
    EXPECT_EQ(segments[1].first, 3);
    EXPECT_EQ(segments[1].second, 5);
    // Page 1 shows rows 0-2 in block 0 and 3-5 in block 1; page 2 rows 6-7 and 8-9.
    EXPECT_EQ(segments[0].first * view.GetBlockCount(), 0);
    EXPECT_EQ(segments[1].first * view.GetBlockCount(), 6);
    EXPECT_FALSE(view.Draw(&dc, 1, area).IsRectEmpty());
    // Page index 2 lies past the last page, so nothing may be drawn.
    EXPECT_TRUE(view.Draw(&dc, 2, area).IsRectEmpty());
}

TEST_F(ReportTableWinTest, AWrappedCellMakesOnlyItsOwnRowTaller) {
    AddTexts(u"Note",
             {u"short", u"a long remark that has to wrap over several lines of its narrow cell", u"short"},
             60);
    AddNumbers(u"Value", {1, 2, 3});
    AttachView();
    view.ComputeLayout(&dc);
    ASSERT_TRUE(view.HasVariableRows());
    // More than twice the height means at least three lines in the wrapped cell. The two short
    // rows must not grow along with it.
    EXPECT_GT(view.RowHeightOf(1), 2 * view.RowHeightOf(0));
    EXPECT_EQ(view.RowHeightOf(0), view.RowHeightOf(2));
}

// The heights a layout measured are not taken for a changed text or a changed body font.
TEST_F(ReportTableWinTest, ALayoutAfterATextOrFontChangeMeasuresTheNewCells) {
    AddTexts(u"Note", {u"short", u"a long remark that has to wrap over several lines of its narrow cell"},
             60);
    AttachView();
    view.ComputeLayout(&dc);
    const int shortRow = view.RowHeightOf(0);
    ASSERT_GT(view.RowHeightOf(1), 2 * shortRow);

    // The text is changed in the data column itself and the view is not told, so the next layout
    // has to notice it without help.
    data[0]->SetString(1, CStr(u"brief"));
    view.ComputeLayout(&dc);
    EXPECT_EQ(view.RowHeightOf(1), shortRow);

    ReportFontStyle big = table.GetBodyStyle();
    // With the default switched off, the style's own face and size count. Both rows hold one short
    // word by now, so they must grow alike.
    big.useDefault = 0;
    big.SetFace(CStr(u"DejaVu Sans"), 40, 0);
    table.SetBodyStyle(big);
    view.ComputeLayout(&dc);
    EXPECT_GT(view.RowHeightOf(0), shortRow);
    EXPECT_EQ(view.RowHeightOf(1), view.RowHeightOf(0));
}

TEST_F(ReportTableWinTest, ARowTallerThanThePageIsCut) {
    std::u16string longText;
    // 2000 characters in a column of 60 pixels need far more than the 300 pixels that the area
    // offers, as the check before Paginate confirms.
    for (int i = 0; i < 400; ++i)
        longText += u"word ";
    AddTexts(u"Note", {u"first", longText.c_str(), u"last"}, 60);
    AttachView();
    view.ComputeLayout(&dc);
    const CRect page(0, 0, 850, 1099);
    const CRect area(0, 100, 850, 400);
    ASSERT_GT(view.RowHeightOf(1), area.Height());
    const int last = view.Paginate(&dc, page, area);
    // The limit guards against a table that goes on page after page over a row that can never fit.
    EXPECT_LE(last, 3);
    for (const SPageSegment& segment : view.GetSegments()) {
        // Each segment has to take in at least one row, so pagination moves forward even at the
        // tall row, which is cut at the area's bottom. The end value 3 of the last segment shows
        // that the row behind it is still reached.
        EXPECT_GT(segment.second, segment.first) << "page " << segment.page;
        EXPECT_LE(segment.rect.bottom, area.bottom);
    }
    EXPECT_EQ(view.GetSegments().back().second, 3);
}

TEST_F(ReportTableWinTest, HidingTheSelectedColumnMovesTheSelection) {
    AddNumbers(u"A", {1});
    AddNumbers(u"B", {1});
    AddNumbers(u"C", {1});
    AttachView();
    view.ComputeLayout(&dc);
    view.SelectCell(1, 0);
    // The command number is the base plus the column index. The selection moves to the next
    // visible column on the right, from 1 to 2, and wraps round to 0 when column 2 is hidden as
    // well.
    ASSERT_TRUE(view.RunCommand(CReportTableWin::kHideColumnFirst + 1));
    EXPECT_FALSE(table.GetColumn(1)->IsVisible());
    EXPECT_EQ(view.GetSelectedColumn(), 2);
    view.RunCommand(CReportTableWin::kHideColumnFirst + 2);
    EXPECT_EQ(view.GetSelectedColumn(), 0);
    // The last visible column goes: the walk comes back to where it started.
    view.RunCommand(CReportTableWin::kHideColumnFirst + 0);
    EXPECT_EQ(view.GetSelectedColumn(), 0);
    view.RunCommand(CReportTableWin::kShowColumnFirst + 2);
    EXPECT_TRUE(table.GetColumn(2)->IsVisible());
}

TEST_F(ReportTableWinTest, MoveAndAlignCommands) {
    AddNumbers(u"A", {1});
    AddNumbers(u"B", {2});
    AttachView();
    view.SelectCell(0, 0);
    // Column 0 has nowhere to go on the left, so the order stays as it is. Moving right swaps A
    // and B, and the selection goes with A to index 1.
    view.RunCommand(CReportTableWin::kMoveLeft);
    EXPECT_EQ(table.GetColumn(0)->caption, CStr(u"A"));
    view.RunCommand(CReportTableWin::kMoveRight);
    EXPECT_EQ(table.GetColumn(1)->caption, CStr(u"A"));
    EXPECT_EQ(view.GetSelectedColumn(), 1);
    view.RunCommand(CReportTableWin::kAlignRight);
    // Alignment is held in two bits of which at most one may be set; left is stored as neither.
    // Masking with both shows that each command also clears the bit of the one before.
    EXPECT_EQ(table.GetColumn(1)->flags & (TABLE_COLUMN_RIGHT | TABLE_COLUMN_CENTRED), TABLE_COLUMN_RIGHT);
    view.RunCommand(CReportTableWin::kAlignCentre);
    EXPECT_EQ(table.GetColumn(1)->flags & (TABLE_COLUMN_RIGHT | TABLE_COLUMN_CENTRED), TABLE_COLUMN_CENTRED);
    view.RunCommand(CReportTableWin::kAlignLeft);
    EXPECT_EQ(table.GetColumn(1)->flags & (TABLE_COLUMN_RIGHT | TABLE_COLUMN_CENTRED), 0u);
}

TEST_F(ReportTableWinTest, ABackspaceInACaptionBreaksIt) {
    AddNumbers(u"Pressure\b(psia)", {1});
    AddNumbers(u"Volume", {1});
    AttachView();
    // The backspace has become a line feed by the time the view is attached, before any layout.
    EXPECT_EQ(table.GetColumn(0)->caption, CStr(u"Pressure\n(psia)"));
    view.ComputeLayout(&dc);
    const int twoLines = view.GetHeaderHeight();
    // The caption is cut to one line in the table directly, so the second layout measures the same
    // column with one line less.
    table.GetColumn(0)->caption = CStr(u"Pressure");
    view.ComputeLayout(&dc);
    EXPECT_GT(twoLines, view.GetHeaderHeight());
}

TEST_F(ReportTableWinTest, PoreDiameterExport) {
    table.SetShowTitle(false);
    STableColumnInfo* info = AddNumbers(u"Pore diameter", {1.25, 10.5});
    info->flags |= TABLE_COLUMN_RIGHT;
    AttachView();
    const std::vector<std::wstring> lines = Lines(Text(view));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], L"");
    // The longest caption word, "diameter", sets the column to 8 characters, and 2 blanks on each
    // side make 12. Captions are centred in the 8, numbers pushed to the right: "1.25" gets 4
    // blanks of fill after the 2 of margin.
    EXPECT_EQ(lines[1], L"    Pore    ");
    EXPECT_EQ(lines[2], L"  diameter  ");
    EXPECT_EQ(lines[3], L"  --------  ");
    EXPECT_EQ(lines[4], L"      1.25  ");
    EXPECT_EQ(lines[5], L"     10.50  ");
}

TEST_F(ReportTableWinTest, ExportCaptionsWithAdjacentSeparatorsAndLongSingleWords) {
    table.SetShowTitle(false);
    AddNumbers(u"Diam., um", {1.25});
    AddNumbers(u"Penetrometer", {2.5});
    AttachView();
    const std::vector<std::wstring> lines = Lines(Text(view));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], L"");
    // "Diam., um" wraps into two words without an empty one between the separators; the single
    // word widens its column to itself plus the margins and stays centred, on the bottom line.
    EXPECT_EQ(lines[1], L"  Diam  " + std::wstring(16, L' '));
    EXPECT_EQ(lines[2], L"   um     Penetrometer  ");
    EXPECT_EQ(lines[3], L"  ----    ------------  ");
    // The columns are 4 + 4 = 8 and 12 + 4 = 16 characters wide. Numbers without an alignment flag
    // stand on the left, so "2.50" is followed by 8 blanks of fill and 2 of margin.
    EXPECT_EQ(lines[4], L"  1.25    2.50          ");
}

TEST_F(ReportTableWinTest, DataRowsAreTabSeparatedWithHiddenColumns) {
    AddNumbers(u"A", {1, 2});
    STableColumnInfo* hidden = AddTexts(u"B", {u"x", u"y"});
    hidden->flags &= ~static_cast<DWORD>(TABLE_COLUMN_VISIBLE);
    AttachView();
    std::wostringstream os;
    view.WriteTableDataRows(os);
    // Unlike the padded export, the raw rows include hidden columns, carry no title, caption or
    // rule, and end with a plain line feed.
    EXPECT_EQ(os.str(), L"1.00\tx\n2.00\ty\n");
}

TEST_F(ReportTableWinTest, TheClipboardHoldsThePaddedText) {
    AddNumbers(u"A", {1, 2});
    AttachView();
    view.CopyToClipboard();
    const std::wstring expected = Text(view);
    const std::u16string copied = NPlatform::GetClipboardText();
    EXPECT_EQ(std::wstring(copied.begin(), copied.end()), expected);
}

TEST_F(ReportTableWinTest, ItemHeightFollowsTheContentInAReportTypeWindow) {
    AddNumbers(u"A", {1, 2, 3});
    // The item starts only 5 high, so any greater height must come from the layout of its rows.
    table.SetRect(CRect(75, 0, 774, 5), false);
    table.SetName(CStr(u"Table"));
    CReportTypeData reportType(CStr(u"Type"));
    // The fixture's own table goes in with false, the item made with new further down with true;
    // the flag has to match who deletes the item.
    reportType.InsertItem(&table, CStr(u"Table"), false);
    AddNumbers(u"B", {1});
    auto* other = new CReportTableData;
    other->SetName(CStr(u"Other"));
    reportType.InsertItem(other, CStr(u"Other"), true);
    CShownReportType shown(CReportTypeWin::kModeItems);
    ASSERT_TRUE(shown.Show(reportType, CRect(10, 10, 610, 410), CRect(0, 0, 500, 300)));
    CReportTypeWin& win = shown.win;
    auto* tableView = dynamic_cast<CReportTableWin*>(win.FindItemView(table.GetId(), table.GetName()));
    ASSERT_NE(tableView, nullptr);
    const int threeRows = table.GetRect().bottom - table.GetRect().top;
    EXPECT_GT(threeRows, 5);
    // The rows are appended behind the view's back, so OnTableChanged is called to make it measure
    // again. The temporary vector lives until the end of this statement.
    data[0]->AppendNumbers(std::vector<double>{4, 5, 6}.data(), 3);
    tableView->OnTableChanged();
    EXPECT_GT(table.GetRect().bottom - table.GetRect().top, threeRows);
    // The window follows its item.
    CRect window;
    tableView->GetWindowRect(&window);
    EXPECT_EQ(window.Height(), tableView->GetScreenRect().Height());
    // The window is destroyed while the report type and the table it shows still exist.
    win.DestroyWindow();
}

} // namespace

namespace {

using NPlatform::CScriptedDialogRunner;

// Types into the dialog's edit and presses OK.
CScriptedDialogRunner::TDialogAction TypeAndConfirm(int edit, const char16_t* text) {
    return [edit, text](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(edit, text);
        dialog.SendMessage(WM_COMMAND, IDOK);
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    };
}

TEST_F(ReportTableWinTest, ColumnDialogsChangeTheTableOnlyOnOk) {
    AddNumbers(u"Pressure", {1});
    AttachView();
    view.SelectCell(0, 0);
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);

    runner.OnNextDialog(TypeAndConfirm(CRSColumnNameDlg::kCaptionEdit, u"Pressure (psia)"));
    view.RunCommand(CReportTableWin::kRenameColumn);
    EXPECT_EQ(table.GetColumn(0)->caption, CStr(u"Pressure (psia)"));
    runner.AnswerDialog(IDCANCEL);
    view.RunCommand(CReportTableWin::kRenameColumn);
    EXPECT_EQ(table.GetColumn(0)->caption, CStr(u"Pressure (psia)"));

    struct SCase {
        const char16_t* typed;
        DWORD stored;
        std::size_t messages;
    };
    // 1.5 inches is 150 hundredths; nothing at or below 0, and no text that is no number.
    const SCase cases[] = {
        {u"1.5", 150, 0}, {u"0.333", 33, 0}, {u"0", 33, 1}, {u"-2", 33, 1}, {u"wide", 33, 1}};
    for (const SCase& c : cases) {
        // The runner keeps adding up message boxes, so each case counts only those that came after
        // this point.
        std::size_t before = runner.MessageBoxes().size();
        runner.OnNextDialog([&c](CDialog& dialog) -> INT_PTR {
            dialog.SetDlgItemText(CRSColumnResizeDlg::kWidthEdit, c.typed);
            dialog.SendMessage(WM_COMMAND, IDOK);
            // A refused width leaves the dialog open: cancel it then.
            if (!dialog.HasEnded())
                dialog.SendMessage(WM_COMMAND, IDCANCEL);
            return dialog.EndResult();
        });
        view.RunCommand(CReportTableWin::kResizeColumn);
        EXPECT_EQ(table.GetColumn(0)->displayWidth, c.stored) << std::string(c.typed, c.typed + 1);
        EXPECT_EQ(runner.MessageBoxes().size() - before, c.messages);
    }

    runner.OnNextDialog(TypeAndConfirm(CRSTableTitleDlg::kTitleEdit, u"Cumulative intrusion"));
    view.RunCommand(CReportTableWin::kEditTitle);
    EXPECT_EQ(table.GetTitle(), CStr(u"Cumulative intrusion"));
    // Every opened dialog is listed, cancelled ones too: two for the caption, five for the width
    // cases, one for the title.
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{1059, 1059, 1058, 1058, 1058, 1058, 1058, 1053}));
}

} // namespace

namespace {

TEST_F(ReportTableWinTest, ContextMenuListsTheColumnsAndRunsTheChoice) {
    AddNumbers(u"Pressure\b(psia)", {1});
    AddNumbers(u"Volume", {1});
    table.SetName(CStr(u"Table"));
    CReportTypeData reportType(CStr(u"Type"));
    reportType.InsertItem(&table, CStr(u"Table"), false);
    CShownReportType shown(CReportTypeWin::kModeItems);
    ASSERT_TRUE(shown.Show(reportType, CRect(10, 10, 610, 410), CRect(0, 0, 500, 300)));
    CReportTypeWin& win = shown.win;
    auto* tableView = dynamic_cast<CReportTableWin*>(win.FindItemView(table.GetId(), table.GetName()));
    ASSERT_NE(tableView, nullptr);
    CPopupMenuRecorder menus;

    tableView->SelectCell(0, 0);
    // The pick is set before the menu opens, because the recorder answers for the user; here it
    // chooses to hide column 1.
    menus.nextPick = CReportTableWin::kHideColumnFirst + 1;
    tableView->ShowContextMenu(POINT{100, 100});
    ASSERT_EQ(menus.shown.size(), 1u);
    const CPopupMenuRecorder::SItem* first = menus.Find(CReportTableWin::kHideColumnFirst);
    ASSERT_NE(first, nullptr);
    // The caption shows on one line, without its "(" part, checked as visible.
    EXPECT_EQ(first->text, u"Pressure");
    EXPECT_TRUE(first->checked);
    EXPECT_EQ(menus.Find(1243), nullptr) << "the placeholder is gone";
    EXPECT_TRUE(menus.Find(CReportTableWin::kMoveLeft)->greyed) << "column 0 cannot move left";
    EXPECT_FALSE(menus.Find(CReportTableWin::kMoveRight)->greyed);
    // The choice is not carried out inside ShowContextMenu but arrives as a command, so pending
    // events have to be processed before the column is looked at.
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(table.GetColumn(1)->IsVisible()) << "the choice came back as a command";

    // With nothing picked, the menu is only inspected: column 1, hidden by now, is listed under
    // the show commands and has no check mark.
    menus.nextPick = 0;
    tableView->ShowContextMenu(POINT{100, 100});
    EXPECT_NE(menus.Find(CReportTableWin::kShowColumnFirst + 1), nullptr);
    EXPECT_FALSE(menus.Find(CReportTableWin::kShowColumnFirst + 1)->checked);

    // A table that cannot be edited shows no menu.
    table.SetFlags(static_cast<BYTE>(table.GetFlags() & ~CReportDataItemBase::kFlagMouse));
    tableView->ShowContextMenu(POINT{100, 100});
    // Still two: the third call recorded no menu.
    EXPECT_EQ(menus.shown.size(), 2u);
    win.DestroyWindow();
}

} // namespace

namespace {

TEST_F(ReportTableWinTest, PaintsTheVisiblePartWithTheHeaderInView) {
    table.SetName(CStr(u"Table"));
    std::vector<double> pressures;
    std::vector<double> volumes;
    for (int i = 0; i < 200; ++i) {
        // The exponent runs from -3 to 8 and repeats every 12 rows, so the column shows values
        // from 1.5e-3 to 1.5e+8 in exponent format.
        pressures.push_back(1.5 * std::pow(10.0, i % 12 - 3));
        volumes.push_back(0.01 * i);
    }
    STableColumnInfo* pressure = AddNumbers(u"Pressure\n(psia)", pressures, 150);
    pressure->formatKind = TABLE_FORMAT_EXPONENT;
    pressure->textWidth = 8;
    STableColumnInfo* volume = AddNumbers(u"Volume (mL/g)", volumes, 150);
    volume->flags |= TABLE_COLUMN_CENTRED;
    CReportTypeData reportType(CStr(u"Type"));
    reportType.InsertItem(&table, CStr(u"Table"), false);
    auto* note = new CReportTableData;
    note->SetName(CStr(u"Other"));
    // The second item lies 9000 down, which makes the report far taller than the 480 pixels of the
    // window and leaves room to scroll.
    note->SetRect(CRect(75, 9000, 774, 9100), false);
    reportType.InsertItem(note, CStr(u"Other"), true);
    CShownReportType shown(CReportTypeWin::kModeItems);
    ASSERT_TRUE(shown.Show(reportType, CRect(10, 10, 810, 510), CRect(0, 0, 780, 480)));
    CReportTypeWin& win = shown.win;
    auto* tableView = dynamic_cast<CReportTableWin*>(win.FindItemView(table.GetId(), table.GetName()));
    ASSERT_NE(tableView, nullptr);
    NPlatform::ActivateForTest(&shown.frame);
    tableView->SelectCell(0, 0);
    // Scrolled into the rows: the window is far taller than what is shown.
    win.SendMessage(WM_VSCROLL, SB_PAGEDOWN);
    NPlatform::ProcessUiEvents();
    CRect client;
    tableView->GetClientRect(&client);
    // The check makes sure that the table's window really is much taller than the view; otherwise
    // the limits on painted rows and buffer size below would say little.
    ASSERT_GT(client.Height(), 2000);
    const std::string path = ::testing::TempDir() + "report_table_window.png";
    ASSERT_TRUE(win.SaveImage(path));
    // A first row above 0 shows that rows scrolled off the top are skipped, and the buffer stays
    // within the height of the view area instead of growing with the table.
    EXPECT_GT(tableView->GetPaintedFirstRow(), 0);
    EXPECT_GT(tableView->GetPaintedRowCount(), 5);
    EXPECT_LE(tableView->GetPaintBufferSize().cy, win.GetViewArea().Height());
    win.DestroyWindow();
}

} // namespace

#include "platform/controls/ComboBox.h"
#include "reportsys/gui/RptFontDialog.h"

namespace {

TEST_F(ReportTableWinTest, FontCommandsStoreTheChosenFontOnlyOnOk) {
    AddNumbers(u"A", {1});
    AttachView();
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        // The default is switched off so that the size chosen next applies to this table. The size
        // list is searched from its start, which is what -1 asks for.
        dialog.CheckDlgButton(CRptFontDialog::kUseDefault, BST_UNCHECKED);
        dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFontDialog::kSizeList))->SelectString(-1, u"24");
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDOK;
    });
    view.RunCommand(CReportTableWin::kBodyFont);
    EXPECT_EQ(table.GetBodyStyle().useDefault, 0);
    // The entry "24" of the list is stored as 34: the size in the style is not the number shown in
    // the dialog.
    EXPECT_EQ(table.GetBodyStyle().style.size, 34);
    // A copy taken before the second dialog, so that the cancelled header font can be compared
    // with its old size.
    const ReportFontStyle header = table.GetHeaderStyle();
    runner.AnswerDialog(IDCANCEL);
    view.RunCommand(CReportTableWin::kHeaderFont);
    EXPECT_EQ(table.GetHeaderStyle().style.size, header.style.size);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CRptFontDialog::kTemplate, CRptFontDialog::kTemplate}));
}

} // namespace
