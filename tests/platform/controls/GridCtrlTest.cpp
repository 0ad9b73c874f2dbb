/*
 * Drives a grid control inside a test dialog through simulated mouse and keyboard input and checks
 * the texts, states, focus, selection and notifications that result. The fixture attaches its own
 * grid object to the dialog's control, gives it one heading row, one heading column, two data
 * columns and three data rows, and empties the log before a test begins. User input goes to the
 * grid, which asks the cell and the validation hook and then notifies the dialog; the fixture
 * keeps the cell of each notification in `cells` and answers the end of an edit with `endAnswer`.
 * The lifetime tests at the end of the editing part do without the fixture, because they destroy
 * the dialog in the middle of an edit.
 */
#include "ListTestSupport.h"

#include "platform/controls/GridCellCheck.h"
#include "platform/controls/GridCellCombo.h"
#include "platform/controls/GridCtrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The log entries name the control by number, as in "GVN_ENDLABELEDIT 701", so a change of kGrid
// needs the same change in those strings.
constexpr UINT kGridDialog = 60022;
constexpr int kGrid = 701;

// Refuses "bad" and notes what it was asked, with the cell's text at that moment.
class CCheckingGrid : public CGridCtrl {
public:
    // The question is recorded before it is answered, so refused texts are in `asked` too.
    // Anything but "bad" goes on to the base class, whose own rule still counts.
    BOOL ValidateEdit(int row, int column, const WCHAR* text) override {
        asked.push_back(std::u16string(text) + u"@" + GetItemText(row, column));
        return std::u16string_view(text) == u"bad" ? FALSE : CGridCtrl::ValidateEdit(row, column, text);
    }
    std::vector<std::u16string> asked;
};

// A cell that takes digits only and counts the ends of its edits.
class CDigitsCell : public CGridCell {
public:
    // Judges one character at a time. A refused character is left out and the edit goes on with
    // the next one.
    BOOL FilterEditChar(WCHAR ch) override { return ch >= u'0' && ch <= u'9'; }
    void OnEndEdit() override { ++ends; }
    int ends = 0;
};

// Gives each test a fresh dialog with a filled grid. Row 0 and column 0 hold headings, so data
// cells run from (1, 1) to (3, 2); (1, 1) holds "10", (2, 1) holds "20" and the others start
// empty.
class GridCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(kGridDialog));
        // The control comes from the dialog template, so the dialog has to exist before the test's
        // own grid object can take the control over.
        ASSERT_TRUE(grid.SubclassDlgItem(kGrid, &dialog));
        // Set up as the grid field does: one fixed row and column, then the data columns and rows.
        grid.SetColumnCount(1);
        // Column 0 is made the heading column before any other is added, which is why the first
        // inserted column gets index 1 below.
        grid.SetFixedColumnCount(1);
        grid.SetRowCount(1);
        grid.SetFixedRowCount(1);
        EXPECT_EQ(grid.InsertColumn(u"Pressure"), 1);
        EXPECT_EQ(grid.InsertColumn(u"Volume"), 2);
        for (const char16_t* heading : {u"1", u"2", u"3"})
            grid.InsertRow(heading);
        grid.SetItemText(1, 1, u"10");
        grid.SetItemText(2, 1, u"20");
        // Installed after the grid is filled, so `cells` holds nothing from the set-up calls
        // above. The cast relies on the notification header lying at the start of NM_GRIDVIEW and
        // on the grid being the sender.
        dialog.onNotify = [this](const NMHDR& hdr) -> LRESULT {
            const auto& info = reinterpret_cast<const NM_GRIDVIEW&>(hdr);
            cells.emplace_back(info.iRow, info.iColumn);
            // Only the end of an edit gets the answer chosen by the test; every other notification
            // is answered with 0.
            return hdr.code == GVN_ENDLABELEDIT ? endAnswer : 0;
        };
        NPlatform::ActivateForTest(&dialog);
        // Drops whatever the set-up and the activation logged, so that a test can count entries
        // from zero.
        dialog.log.clear();
    }
    // The grid object is a member of the fixture and outlives the window, so it lets go of the
    // control before the dialog is destroyed. The event run then handles what is still queued
    // while the fixture's objects exist.
    void TearDown() override {
        grid.UnsubclassWindow();
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    // The rectangle is asked for at each call, so the point is right even after rows were
    // inserted. If the grid refuses the cell, the test is marked as failed and the point comes
    // from an empty rectangle.
    POINT CellCentre(int row, int column) {
        RECT r{};
        EXPECT_TRUE(grid.GetCellRect(row, column, &r));
        return Centre(r);
    }
    void DoubleClick(int row, int column) {
        NPlatform::SimulateDoubleClickAt(&grid, CellCentre(row, column));
    }
    void Click(int row, int column) { NPlatform::SimulateClickAt(&grid, CellCentre(row, column)); }
    // Runs a whole edit: open by double click, type, commit with Return. The typed text replaces
    // the old one, so typing "12" over "10" gives "12". A failed assertion here leaves only this
    // helper; the calling test goes on.
    void Edit(int row, int column, std::u16string_view typed) {
        DoubleClick(row, column);
        ASSERT_TRUE(grid.IsEditing());
        NPlatform::SimulateTyping(typed);
        NPlatform::SimulateKey(VK_RETURN);
    }

    // Declared before the grid, so it is destroyed after it.
    CListLogDialog dialog{kGridDialog};
    CCheckingGrid grid;
    // Row and column of each notification, in order of arrival; back() is the latest one.
    std::vector<std::pair<int, int>> cells;
    // Stays 0, which accepts an edit, unless a test sets a negative value to refuse it.
    LRESULT endAnswer = 0;
};

TEST_F(GridCtrlTest, TemplateGridIsTheKitsControl) {
    CListLogDialog other{kGridDialog};
    ASSERT_TRUE(other.Create(kGridDialog));
    // This dialog's control is not taken over by a test object, so the cast shows which class the
    // template itself creates.
    EXPECT_NE(dynamic_cast<CGridCtrl*>(other.GetDlgItem(kGrid)), nullptr);
    other.DestroyWindow();
}

TEST_F(GridCtrlTest, FixedRowAndColumnAreHeadingsThatAreNeverEdited) {
    // One heading row plus three inserted rows make 4; one heading column plus two inserted ones
    // make 3.
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 1), u"Pressure");
    EXPECT_EQ(grid.GetItemText(2, 0), u"2");
    EXPECT_TRUE(grid.IsCellFixed(0, 2));
    EXPECT_TRUE(grid.IsCellFixed(3, 0));
    EXPECT_FALSE(grid.IsCellFixed(1, 1));
    // A heading cell carries the general fixed flag together with the one for its row or column,
    // so both bits are compared at once.
    EXPECT_EQ(grid.GetItemState(0, 1) & (GVIS_FIXED | GVIS_FIXEDROW), GVIS_FIXED | GVIS_FIXEDROW);
    EXPECT_EQ(grid.GetItemState(1, 0) & (GVIS_FIXED | GVIS_FIXEDCOL), GVIS_FIXED | GVIS_FIXEDCOL);
    EXPECT_FALSE(grid.IsCellEditable(0, 1));
    EXPECT_TRUE(grid.IsCellEditable(1, 1));
    const POINT heading = CellCentre(0, 1);
    const POINT rowHeading = CellCentre(1, 0);
    const POINT data = CellCentre(1, 1);
    EXPECT_LT(heading.y, data.y);
    // Heading and data cell share a column, so their centres may differ by a rounding pixel at
    // most. The same holds for the row heading and its row further down.
    EXPECT_NEAR(heading.x, data.x, 1);
    EXPECT_LT(rowHeading.x, data.x);
    EXPECT_NEAR(rowHeading.y, data.y, 1);
    DoubleClick(0, 1);
    EXPECT_FALSE(grid.IsEditing());
    DoubleClick(1, 0);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridCtrlTest, AcceptedEditIsModifiedAndNotified) {
    Edit(1, 1, u"12");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(1, 1), u"12");
    EXPECT_EQ(grid.GetItemState(1, 1) & GVIS_MODIFIED, GVIS_MODIFIED);
    EXPECT_TRUE(grid.GetModified());
    EXPECT_EQ(dialog.Count("GVN_ENDLABELEDIT 701"), 1);
    EXPECT_EQ(cells.back(), std::make_pair(1, 1));
    ASSERT_EQ(grid.asked.size(), 1u);
    EXPECT_EQ(grid.asked[0], u"12@12") << "the cell holds the new text while it is checked";
}

TEST_F(GridCtrlTest, RefusedEditGivesTheOldTextBack) {
    // The new text is put into the cell first, which is why the hook sees "bad@bad", and the old
    // "10" is written back after the refusal. The parent is not notified, since the check comes
    // before the notification.
    Edit(1, 1, u"bad");
    EXPECT_EQ(grid.GetItemText(1, 1), u"10");
    EXPECT_EQ(grid.GetItemState(1, 1) & GVIS_MODIFIED, 0u);
    EXPECT_EQ(dialog.Count("GVN_ENDLABELEDIT 701"), 0);
    EXPECT_EQ(grid.asked, std::vector<std::u16string>{u"bad@bad"});
}

TEST_F(GridCtrlTest, ParentRefusesWithANegativeAnswer) {
    // The grid's own check lets "25" pass, so the notification goes out once. The negative answer
    // then brings "20" back and leaves the cell unmodified.
    endAnswer = -1;
    Edit(2, 1, u"25");
    EXPECT_EQ(dialog.Count("GVN_ENDLABELEDIT 701"), 1);
    EXPECT_EQ(grid.GetItemText(2, 1), u"20");
    EXPECT_FALSE(grid.GetModified(2, 1));
}

TEST_F(GridCtrlTest, UnchangedTextIsNotCheckedAgain) {
    // Return closes the editor with "10" still in it. With no difference to the old text, neither
    // the check nor the notification takes place.
    DoubleClick(1, 1);
    NPlatform::SimulateKey(VK_RETURN);
    EXPECT_TRUE(grid.asked.empty());
    EXPECT_EQ(dialog.Count("GVN_ENDLABELEDIT 701"), 0);
}

TEST_F(GridCtrlTest, EscapeDropsTheEdit) {
    DoubleClick(1, 1);
    NPlatform::SimulateTyping(u"99");
    NPlatform::SimulateKey(VK_ESCAPE);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(1, 1), u"10");
    EXPECT_TRUE(grid.asked.empty());
}

TEST_F(GridCtrlTest, TypingOnTheFocusCellStartsAnEditWithThatCharacter) {
    // Cell (3, 2) starts empty and gets the focus without a double click. The "7" opens the editor
    // and is kept as its first character, and the "5" goes into the open editor, which gives "75".
    grid.SetFocusCell(3, 2);
    grid.SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateTyping(u"7");
    EXPECT_TRUE(grid.IsEditing());
    NPlatform::SimulateTyping(u"5");
    NPlatform::SimulateKey(VK_RETURN);
    EXPECT_EQ(grid.GetItemText(3, 2), u"75");
}

TEST_F(GridCtrlTest, CellFilterAndLimitApplyToTypedCharacters) {
    auto digits = std::make_unique<CDigitsCell>();
    // The settings are copied while the old cell is still in the grid; after SetCell below, the
    // new cell stands in its place.
    digits->CopySettings(*grid.GetCell(1, 1));
    digits->SetEditLimit(3);
    // SetCell takes the cell over, so a plain pointer is kept to read the `ends` counter
    // afterwards.
    CDigitsCell* cell = digits.get();
    ASSERT_TRUE(grid.SetCell(1, 1, std::move(digits)));
    EXPECT_EQ(grid.GetItemText(1, 1), u"10") << "the settings came along";
    // The filter drops "a" and "b", which leaves 1, 2, 3, 4. The limit of 3 then stops the last
    // one, so the cell ends up with "123".
    Edit(1, 1, u"1a2b34");
    EXPECT_EQ(grid.GetItemText(1, 1), u"123");
    EXPECT_EQ(cell->ends, 1);
}

TEST_F(GridCtrlTest, ComboCellTakesAPickedOption) {
    auto combo = std::make_unique<CGridCellCombo>();
    combo->SetOptions({u"low", u"medium", u"high"});
    // The text matches the first option, so the Down key moves from index 0 to index 1, "medium".
    combo->SetText(u"low");
    ASSERT_TRUE(grid.SetCell(1, 2, std::move(combo)));
    DoubleClick(1, 2);
    ASSERT_TRUE(grid.IsEditing());
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_FALSE(grid.IsEditing()) << "a pick ends the edit";
    EXPECT_EQ(grid.GetItemText(1, 2), u"medium");
    EXPECT_EQ(dynamic_cast<CGridCellCombo*>(grid.GetCell(1, 2))->GetCurSel(), 1);
    EXPECT_EQ(dialog.Count("GVN_ENDLABELEDIT 701"), 1);
}

TEST_F(GridCtrlTest, ReadOnlyCellsAndAReadOnlyGridAreNotEdited) {
    // The flag is added to the present state, because setting it alone would clear the cell's
    // other bits.
    grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_READONLY);
    EXPECT_FALSE(grid.IsCellEditable(1, 1));
    DoubleClick(1, 1);
    EXPECT_FALSE(grid.IsEditing());
    NPlatform::SimulateTyping(u"5");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(1, 1), u"10");
    grid.SetEditable(FALSE);
    // Cell (2, 1) has no read-only flag of its own, so the refusal comes from the grid's setting.
    EXPECT_FALSE(grid.IsCellEditable(2, 1));
    DoubleClick(2, 1);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridCtrlTest, UserMovesTheFocusCellAndTheParentHears) {
    Click(2, 2);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    ASSERT_EQ(dialog.Count("CHANGED 701"), 1);
    EXPECT_EQ(cells.back(), std::make_pair(2, 2));
    EXPECT_EQ(grid.GetItemState(2, 2) & (GVIS_SELECTED | GVIS_FOCUSED), GVIS_SELECTED | GVIS_FOCUSED);
    NPlatform::SimulateKey(VK_UP);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 2));
    EXPECT_EQ(cells.back(), std::make_pair(1, 2));
    EXPECT_EQ(grid.GetItemState(2, 2) & GVIS_SELECTED, 0u) << "the selection moved with the focus";
    dialog.log.clear();
    // The return value is the cell that had the focus before, here (1, 2), not the new one.
    EXPECT_EQ(grid.SetFocusCell(3, 1), CCellID(1, 2));
    EXPECT_TRUE(dialog.log.empty()) << "a move by the program is not reported";
    grid.SetFocusCell(0, 1);
    EXPECT_FALSE(grid.GetFocusCell().IsValid()) << "fixed cells take no focus";
}

TEST_F(GridCtrlTest, RowsComeAndGoOutsideTheFixedRow) {
    // The new row takes index 1 and pushes the old first data row to index 2, where its "10" is
    // then found.
    EXPECT_EQ(grid.InsertRow(u"new", 1), 1);
    EXPECT_EQ(grid.GetItemText(1, 0), u"new");
    EXPECT_EQ(grid.GetItemText(2, 1), u"10");
    EXPECT_EQ(grid.InsertRow(nullptr, 0), -1) << "never among the fixed rows";
    // There are 5 rows at this point, so index 9 lies beyond the end and nothing is inserted.
    EXPECT_EQ(grid.InsertRow(nullptr, 9), -1);
    EXPECT_FALSE(grid.DeleteRow(0));
    EXPECT_TRUE(grid.DeleteRow(1));
    EXPECT_EQ(grid.GetItemText(1, 1), u"10");
    EXPECT_TRUE(grid.DeleteNonFixedRows());
    EXPECT_EQ(grid.GetRowCount(), 1);
    EXPECT_EQ(grid.GetItemText(0, 1), u"Pressure");
    EXPECT_EQ(grid.InsertRow(nullptr), 1) << "appended after the fixed row";
    // The grid has two rows here, the heading and the one just appended, yet a second fixed row is
    // refused.
    EXPECT_FALSE(grid.SetFixedRowCount(2));
    EXPECT_FALSE(grid.DeleteColumn(0));
    // With "Pressure" gone, "Volume" moves from column 2 to column 1.
    EXPECT_TRUE(grid.DeleteColumn(1));
    EXPECT_EQ(grid.GetItemText(0, 1), u"Volume");
}

TEST_F(GridCtrlTest, CellColoursShow) {
    grid.SetItemBkColour(1, 1, RGB(255, 0, 0));
    // The pixel at the centre has to be background. The short "10" leaves it free; a longer text
    // could cover it and change the colour read.
    const POINT data = CellCentre(1, 1);
    EXPECT_EQ(grid.GetWindowPixel(data.x, data.y), RGB(255, 0, 0));
    const POINT plain = CellCentre(3, 2);
    EXPECT_EQ(grid.GetWindowPixel(plain.x, plain.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(GridCtrlTest, CornerShowsItsTextInItsColour) {
    grid.SetItemText(0, 0, u"X");
    grid.SetItemFgColour(0, 0, RGB(255, 0, 0));
    grid.RedrawCell(0, 0);
    NPlatform::ProcessUiEvents();
    RECT r{};
    ASSERT_TRUE(grid.GetCellRect(0, 0, &r));
    ASSERT_GT(r.right - r.left, 0);
    // Smoothed glyph edges blend with the background, so a pixel counts when it is clearly red
    // rather than pure red: (200, 60, 60) counts, (255, 128, 128) does not.
    int reddish = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = grid.GetWindowPixel(x, y);
            reddish += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
        }
    }
    EXPECT_GT(reddish, 3) << "the corner draws a red X";
    // The second count uses the same rectangle and the same colour setting without the text. Zero
    // shows that the red pixels came from the letter.
    grid.SetItemText(0, 0, u"");
    grid.RedrawCell(0, 0);
    NPlatform::ProcessUiEvents();
    reddish = 0;
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            const COLORREF c = grid.GetWindowPixel(x, y);
            reddish += GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100 ? 1 : 0;
        }
    }
    EXPECT_EQ(reddish, 0);
}

TEST_F(GridCtrlTest, EndEditingCommitsAnOpenEdit) {
    DoubleClick(2, 2);
    NPlatform::SimulateTyping(u"4");
    // Commits as Return does, though no key is pressed and the editor is still open.
    grid.EndEditing();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(2, 2), u"4");
}

TEST_F(GridCtrlTest, NewCellsTakeTheDefaultCellsSettings) {
    // The two FALSE arguments choose the default for cells in neither a fixed row nor a fixed
    // column. It is changed before the insertion, because the new row takes its settings from it.
    grid.GetDefaultCell(FALSE, FALSE)->SetFormat(DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    const int row = grid.InsertRow(nullptr);
    EXPECT_EQ(grid.GetItemFormat(row, 1), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    EXPECT_EQ(grid.GetItemBkColour(row, 1), CLR_DEFAULT);
}

} // namespace

namespace {

// The dialog's grid with two rows of two cells; null when the dialog or its grid is not made.
CGridCtrl* CreateTwoByTwoGrid(CListLogDialog& dialog) {
    if (!dialog.Create(kGridDialog))
        return nullptr;
    auto* grid = dynamic_cast<CGridCtrl*>(dialog.GetDlgItem(kGrid));
    if (!grid)
        return nullptr;
    // This grid is the one the dialog made, so its pointer must not be used once the dialog is
    // destroyed. Cell (1, 1), which both callers edit, is the last of the four.
    grid->SetColumnCount(2);
    grid->SetRowCount(2);
    return grid;
}

TEST(GridCtrlLifetime, DestroyingTheDialogWhileACellIsEditedIsHarmless) {
    CListLogDialog dialog{kGridDialog};
    CGridCtrl* grid = CreateTwoByTwoGrid(dialog);
    ASSERT_NE(grid, nullptr);
    NPlatform::ActivateForTest(&dialog);
    RECT r{};
    ASSERT_TRUE(grid->GetCellRect(1, 1, &r));
    NPlatform::SimulateDoubleClickAt(grid, Centre(r));
    ASSERT_TRUE(grid->IsEditing());
    NPlatform::SimulateTyping(u"5");
    // The typed "5" is still uncommitted here. Running the events afterwards gives work queued by
    // the editor its chance to run with the window gone.
    dialog.DestroyWindow();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(dialog.GetSafeHwnd());
}

} // namespace

namespace {

TEST(GridCtrlLifetime, DialogClosedFromTheEndOfAnEditGoesQuietly) {
    CListLogDialog dialog{kGridDialog};
    CGridCtrl* grid = CreateTwoByTwoGrid(dialog);
    ASSERT_NE(grid, nullptr);
    // The dialog is destroyed inside the grid's own notification, so the grid comes back from this
    // call, with answer 0, after its window has gone.
    dialog.onNotify = [&dialog](const NMHDR& hdr) -> LRESULT {
        if (hdr.code == GVN_ENDLABELEDIT)
            dialog.DestroyWindow();
        return 0;
    };
    NPlatform::ActivateForTest(&dialog);
    RECT r{};
    ASSERT_TRUE(grid->GetCellRect(1, 1, &r));
    NPlatform::SimulateDoubleClickAt(grid, Centre(r));
    NPlatform::SimulateTyping(u"5");
    NPlatform::SimulateKey(VK_RETURN);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(dialog.GetSafeHwnd());
}

} // namespace

// --- check-box cells, selecting several cells of a column, right clicks ----------------------

namespace {

using Rows = std::vector<int>;

// The grid takes the cell over; the returned pointer is good only as long as that cell stays in
// the grid.
CGridCellCheck* PutCheck(CGridCtrl& grid, int row, int column, bool checked) {
    auto cell = std::make_unique<CGridCellCheck>();
    cell->SetCheck(checked ? TRUE : FALSE);
    CGridCellCheck* raw = cell.get();
    grid.SetCell(row, column, std::move(cell));
    return raw;
}

} // namespace

TEST_F(GridCtrlTest, CheckCellTurnsOverOnAClickAndOnSpaceAndTellsTheParent) {
    CGridCellCheck* check = PutCheck(grid, 2, 2, false);
    Click(2, 2);
    EXPECT_TRUE(check->GetCheck());
    // The log shows this notification by its number, so the expected entry is put together from
    // the constant instead of a name.
    EXPECT_EQ(dialog.Count("notify" + std::to_string(static_cast<int>(GVN_CHECKCHANGED)) + " 701"), 1);
    EXPECT_EQ(cells.back(), std::make_pair(2, 2));
    EXPECT_FALSE(grid.IsEditing()) << "a check box opens no text editor";
    NPlatform::SimulateKey(VK_SPACE);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(check->GetCheck());
    DoubleClick(2, 2);
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridCtrlTest, ReadOnlyCheckCellsAndAReadOnlyGridKeepTheirMark) {
    struct SCase {
        const char* name;
        bool readOnlyCell;
        bool gridEditable;
    };
    // Each case has just one thing that forbids the change: the cell's flag with an editable grid,
    // or the grid's setting with a plain cell.
    for (const SCase& c : {SCase{"read-only cell", true, true}, SCase{"read-only grid", false, false}}) {
        CGridCellCheck* check = PutCheck(grid, 1, 2, true);
        if (c.readOnlyCell)
            check->SetState(GVIS_READONLY);
        grid.SetEditable(c.gridEditable ? TRUE : FALSE);
        dialog.log.clear();
        Click(1, 2);
        EXPECT_TRUE(check->GetCheck()) << c.name;
        EXPECT_EQ(dialog.Count("notify" + std::to_string(static_cast<int>(GVN_CHECKCHANGED)) + " 701"), 0)
            << c.name;
        // Makes the grid editable again, so that no case leaves its setting behind.
        grid.SetEditable(TRUE);
    }
}

TEST_F(GridCtrlTest, CtrlAndShiftClicksSelectCellsOfTheAnchorsColumn) {
    // Two more rows make five data rows, enough to leave gaps in the selection.
    grid.InsertRow(u"4");
    grid.InsertRow(u"5");
    Click(1, 1);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1}));
    // The last two arguments are Ctrl and Shift, in that order.
    NPlatform::SimulateClickAt(&grid, CellCentre(3, 1), true, false);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1, 3}));
    NPlatform::SimulateClickAt(&grid, CellCentre(5, 1), true, false);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1, 3, 5}));
    // Ctrl on a selected cell takes it out again, also when it is the focus cell.
    NPlatform::SimulateClickAt(&grid, CellCentre(5, 1), true, false);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1, 3}));
    // The anchor is still row 1 from the plain click; the Ctrl clicks on rows 3 and 5 did not move
    // it. The run is therefore 1 to 4, and row 2 joins although it was never clicked.
    NPlatform::SimulateClickAt(&grid, CellCentre(4, 1), false, true);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1, 2, 3, 4})) << "Shift selects the run from the anchor";
    // Another column starts a new selection there.
    NPlatform::SimulateClickAt(&grid, CellCentre(2, 2), true, false);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows());
    EXPECT_EQ(grid.GetSelectedRows(2), Rows({2}));
    Click(3, 1);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({3}));
    EXPECT_EQ(grid.GetSelectedRows(2), Rows());
}

TEST_F(GridCtrlTest, DraggingDownAColumnSelectsTheRun) {
    grid.InsertRow(u"4");
    NPlatform::SimulateDragAt(&grid, CellCentre(1, 2), CellCentre(4, 2));
    EXPECT_EQ(grid.GetSelectedRows(2), Rows({1, 2, 3, 4}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 2)) << "the drag keeps the focus where it started";
    // Dragging upwards works as well: the rows are reported in ascending order, and the earlier
    // run 1 to 4 is dropped.
    NPlatform::SimulateDragAt(&grid, CellCentre(3, 2), CellCentre(2, 2));
    EXPECT_EQ(grid.GetSelectedRows(2), Rows({2, 3}));
    // The arguments are first row, last row and column. The selection in column 2 goes, since only
    // one column has selected cells at a time.
    grid.SetSelectedRange(1, 3, 1);
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1, 2, 3}));
    EXPECT_EQ(grid.GetSelectedRows(2), Rows());
    grid.ClearSelection();
    EXPECT_EQ(grid.GetSelectedRows(1), Rows());
}

TEST_F(GridCtrlTest, RightClickTellsTheCellAndKeepsTheSelection) {
    Click(1, 1);
    NPlatform::SimulateClickAt(&grid, CellCentre(3, 1), false, true);
    ASSERT_EQ(grid.GetSelectedRows(1), Rows({1, 2, 3}));
    struct SCase {
        const char* name;
        int row;
        int column;
    };
    // The three places are a data cell outside the selected run, a row heading and a column
    // heading; each has to report its own row and column.
    for (const SCase& c : {SCase{"data cell", 2, 2}, SCase{"row number", 3, 0}, SCase{"heading", 0, 2}}) {
        // Emptied for each case, so that back() below can only be the cell of this click.
        cells.clear();
        dialog.log.clear();
        NPlatform::SimulateRightClickAt(&grid, CellCentre(c.row, c.column));
        EXPECT_EQ(dialog.Count("NM_RCLICK 701"), 1) << c.name;
        ASSERT_FALSE(cells.empty()) << c.name;
        EXPECT_EQ(cells.back(), std::make_pair(c.row, c.column)) << c.name;
    }
    EXPECT_EQ(grid.GetSelectedRows(1), Rows({1, 2, 3}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
}
