// The grid field and its sub-editor on a real dialog, edited cell by cell through the grid control
// and its row buttons: cells check what is typed (a missing value, a number out of range, a value
// the grid refuses), stay red while wrong and keep the form from closing, the corner shows a red
// "X" meanwhile, the row buttons respect the minimum and maximum row counts, read-only greys the
// table, and a change of units shows headings and values in the new unit.
#include "FormTestSupport.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMColumnInfo.h"
#include "forms/lists/MMGridField.h"
#include "forms/lists/MMGridSubEditor.h"
#include "forms/lists/MMNumericGridCell.h"
#include "res/listfields.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using NPlatform::ProcessUiEvents;

// Unit codes of the pressure family. The fixture makes 12 active, which the headings show as
// "psia", and the unit test switches to 13, shown as "MPa".
constexpr short kPsia = 12;
constexpr short kMegapascal = 13;

// Pressures in psia from 0 to 1000, one decimal.
const TFormattedNumeric<double>& PressureValue() {
    // Both objects are static, so the returned reference stays valid for the columns and tests
    // that use it. The formatter comes first because the value is built from it.
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 0.0, 1000.0, 0.0,
                                              SNumberFormat{8, 1, NUMBER_FIXED},
                                              SNumberFormat{0, 1, NUMBER_FIXED});
    static const TFormattedNumeric<double> value(formatter);
    return value;
}

const TFormattedNumeric<unsigned short>& CountValue() {
    // The limits are 0 to 500 with no decimals, so 13 is a legal number here. When the grid turns
    // 13 down, the cause is ValidateCell and not the range.
    static const TFormatter<unsigned short> formatter(
        UnitExpression(), 0, 500, 0, SNumberFormat{5, 0, NUMBER_FIXED}, SNumberFormat{0, 0, NUMBER_FIXED});
    static const TFormattedNumeric<unsigned short> value(formatter);
    return value;
}

// The two vectors run in parallel: index i in both is data row i. FillGrid loops over the
// pressures and reads counts at the same index, so they must have equal length.
struct STable {
    std::vector<double> pressures;
    std::vector<unsigned short> counts;
};

// A pressure table: a required pressure and a count whose blank means zero. It refuses the count
// 13, and keeps the table's data up to date with every accepted edit.
class CTestGrid : public CMMGridSubEditor {
public:
    // The table is kept by reference and edited in place, so it has to outlive the sub-editor.
    CTestGrid(CMMBaseView* owner, STable& table) : CMMGridSubEditor(owner, IDC_TEST_GRID), m_table(table) {}

    // Column 0 holds doubles and column 1 unsigned shorts. OnCellChanged asks for cells of exactly
    // these types, so a change of type here has to be made there too.
    void FillGrid() override {
        AddColumn(u"Pressure", 10, CStr());
        SetColumnInfo(0, std::make_unique<CMMColumnInfo<double>>(PressureValue(), u"Pressure (%Unit)",
                                                                 u"Pressure from %min to %max %Unit"));
        AddColumn(u"Count", 6, CStr());
        SetColumnInfo(1,
                      std::make_unique<CMMColumnInfo<unsigned short>>(CountValue(), u"Count", u"Up to %max"));
        for (std::size_t i = 0; i < m_table.pressures.size(); ++i) {
            SetCellValue(static_cast<int>(i), 0, m_table.pressures[i]);
            // The last argument makes a blank stand for zero: the count 0 in the third row shows
            // as empty text and is no error. The pressure leaves it out, so a blank pressure is a
            // missing value.
            SetCellValue(static_cast<int>(i), 1, m_table.counts[i], true);
        }
    }

    // The grid goes first and the vectors follow once it has accepted the row, so a refusal leaves
    // the table as it was. Inserting at 1 into 10, 20, 30 gives 10, 0, 20, 30.
    bool InsertRow(int row) override {
        // A negative result is the refusal. Index 0 is a good answer, the one for a row put before
        // the first.
        if (InsertRowAt(row) < 0)
            return false;
        PutEmptyRow(row);
        m_table.pressures.insert(m_table.pressures.begin() + row, 0.0);
        m_table.counts.insert(m_table.counts.begin() + row, 0);
        return true;
    }

    bool AppendRow() override {
        // Taken before the append, the count is the index of the new row: with three rows the new
        // one is row 3. Read afterwards it would be 4, one past the end.
        const int row = GetDataRowCount();
        if (!CMMGridSubEditor::AppendRow())
            return false;
        PutEmptyRow(row);
        m_table.pressures.push_back(0.0);
        m_table.counts.push_back(0);
        return true;
    }

    bool DeleteRow(int row) override {
        // The base sub-editor decides whether the row may go. Erasing from the vectors before its
        // answer would put them out of step with the grid after a refusal.
        if (!CMMGridSubEditor::DeleteRow(row))
            return false;
        m_table.pressures.erase(m_table.pressures.begin() + row);
        m_table.counts.erase(m_table.counts.begin() + row);
        return true;
    }

    void Rebuild() override {
        RebuildGrid();
        // Assigning a fresh table empties the object the test itself holds, which is how the test
        // sees that a confirmed clear reached the data.
        m_table = STable{};
    }

    bool ValidateCell(int /*row*/, int column, const CStr& text) override {
        // Trimming works on a copy, since the text is const. Typing 13 with blanks around it is
        // therefore refused as well, while a pressure of 13 passes.
        CStr trimmed = text;
        return !(column == 1 && trimmed.Trim() == CStr(u"13"));
    }

    // The number is read back from the cell instead of being parsed from the text, so the table
    // gets the cell's own value. The row must already have its entries in both vectors, because
    // the index is not checked.
    void OnCellChanged(int row, int column, const CStr& /*text*/) override {
        if (column == 0)
            m_table.pressures[static_cast<std::size_t>(row)] = Cell<double>(row, 0)->GetValue();
        else
            m_table.counts[static_cast<std::size_t>(row)] = Cell<unsigned short>(row, 1)->GetValue();
    }

    // Data indexes start at 0, but grid row 0 holds the headings and grid column 0 the row
    // numbers, hence the added ones: data cell (1, 0) is grid cell (2, 1). The result is null when
    // the cell holds another type than T.
    template <class T> CMMNumericGridCell<T>* Cell(int row, int column) const {
        return dynamic_cast<CMMNumericGridCell<T>*>(GetGrid()->GetCell(row + 1, column + 1));
    }

private:
    // A row still to be filled in: the pressure is missing, the count blank (zero).
    void PutEmptyRow(int row) {
        // The order matters: setting the value writes text into the cell, so the text is wiped
        // afterwards. Done the other way round, the row would show 0.0 and not count as missing.
        SetCellValue(row, 0, 0.0);
        GetGrid()->SetItemText(row + 1, 1, u"");
        // With the blank-means-zero flag the new count is right from the start, so a fresh row has
        // one wrong cell and not two.
        SetCellValue(row, 1, static_cast<unsigned short>(0), true);
    }

    STable& m_table;
};

// A modeless dialog with the grid and its four row buttons. Its cell helpers take data indexes and
// add one for the heading row and the row-number column, whereas calls made through Grid() need
// the grid's own indexes.
class CGridForm : public CMessageFormDlg {
public:
    // A maximum of 0 sets no upper limit: forms built with the defaults can insert and append
    // beyond their three rows. A minimum of 0 lets a clear remove the last row too.
    explicit CGridForm(STable& table, int minRows = 0, int maxRows = 0)
        : CMessageFormDlg(nullptr, IDD_TEST_GRID_FORM) {
        grid = new CTestGrid(this, table);
        grid->SetMinRows(minRows);
        grid->SetMaxRows(maxRows);
        // The four buttons go in as insert, delete, clear, append. They share one type, so the
        // compiler would not notice two of them being swapped.
        grid->Bind(new CMMButtonField(IDC_TEST_GRID_INSERT), new CMMButtonField(IDC_TEST_GRID_DELETE),
                   new CMMButtonField(IDC_TEST_GRID_CLEAR), new CMMButtonField(IDC_TEST_GRID_APPEND));
    }

    // The tests assert on this result, because the clicks and keys that follow need a window that
    // exists and is active.
    bool Open() {
        if (!CreateModeless(nullptr))
            return false;
        NPlatform::ActivateForTest(this);
        return true;
    }

    CMMGridField& Grid() { return *grid->GetGrid(); }

    // A control that is not on the dialog counts as disabled, so the call gives an answer without
    // touching a null pointer.
    bool ButtonEnabled(int id) {
        CWnd* button = GetDlgItem(id);
        return button && button->IsWindowEnabled();
    }

    bool OkEnabled() { return ButtonEnabled(IDOK); }

    void ClickButton(int id) {
        NPlatform::SimulateClick(GetDlgItem(id));
        // The queued events are worked off before returning, so a test can check the outcome on
        // its next line.
        ProcessUiEvents();
    }

    // Clicks the data cell, as a person picks the cell to edit.
    void ClickCell(int row, int column) {
        // The click lands in the middle of the cell: with left 40 and right 100 it goes to x = 70,
        // away from the borders.
        RECT rect{};
        Grid().GetCellRect(row + 1, column + 1, &rect);
        NPlatform::SimulateClickAt(&Grid(),
                                   POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        ProcessUiEvents();
    }

    // Types over the cell's text and ends the edit with Enter.
    void TypeIntoCell(int row, int column, std::u16string_view text) {
        ClickCell(row, column);
        // With no character to type, nothing would start an edit. F2 opens the cell instead, and
        // Delete and Backspace then empty it before Enter ends the edit.
        if (text.empty()) {
            NPlatform::SimulateKey(VK_F1 + 1); // F2
            NPlatform::SimulateKey(VK_DELETE);
            NPlatform::SimulateKey(VK_BACK);
        } else {
            NPlatform::SimulateTyping(text);
        }
        NPlatform::SimulateKey(VK_RETURN);
        ProcessUiEvents();
    }

    std::u16string CellText(int row, int column) { return Grid().GetItemText(row + 1, column + 1); }
    bool CellInError(int row, int column) { return Grid().IsCellInError(row + 1, column + 1); }
    // Gives -1 when the grid has no cell object there, which keeps that case apart from 0, the
    // code of a cell without error.
    int CellCode(int row, int column) {
        CMMGridCellState* cell = Grid().GetProgramCell(row + 1, column + 1);
        return cell ? cell->GetErrorCode() : -1;
    }
    COLORREF CellColour(int row, int column) { return Grid().GetItemBkColour(row + 1, column + 1); }
    // Text and colour must both match, so an X in the normal text colour does not count as the
    // error sign.
    bool CornerShowsError() {
        return Grid().GetItemText(0, 0) == u"X" && Grid().GetItemFgColour(0, 0) == RGB(255, 0, 0);
    }

    CTestGrid* grid = nullptr;
};

// Answers every question as the test says and notes the texts.
class CAnsweringMessages : public IUserMessageService {
public:
    // Installing hands back the service that was active before, and the destructor puts it back,
    // so the scope of the object is the time its answer holds. The answer is declared first and
    // thus set before the object can be asked anything. Nested objects have to end in reverse
    // order.
    explicit CAnsweringMessages(int answer) : m_answer(answer), m_previous(InstallUserMessageService(this)) {}
    ~CAnsweringMessages() override { InstallUserMessageService(m_previous); }
    // A copy would put the earlier service back a second time when destroyed, perhaps while the
    // first object is still meant to answer.
    CAnsweringMessages(const CAnsweringMessages&) = delete;
    CAnsweringMessages& operator=(const CAnsweringMessages&) = delete;

    // The kind and the flags play no part in the answer. In the clear test 0 stands for yes and 1
    // for no.
    int Show(int /*kind*/, const CStr& text, HWND /*parent*/, DWORD /*flags*/) override {
        texts.push_back(text);
        return m_answer;
    }

    std::vector<CStr> texts;

private:
    int m_answer;
    IUserMessageService* m_previous;
};

// The active pressure unit is shared by the whole process. It is saved before each test and
// restored afterwards, so the test that switches units cannot change the texts another test
// expects.
class GridFieldTest : public testing::Test {
protected:
    void SetUp() override {
        m_before = CBaseUnits::Instance().GetActiveUnit(Pressure_T::Instance());
        CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), kPsia);
    }
    void TearDown() override { CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), m_before); }

    // The last count is zero to cover the blank display. As a member of the fixture the table
    // outlives the forms, which are locals of the test bodies and refer to it.
    STable table{{10.0, 20.0, 30.0}, {1, 2, 0}};

private:
    // Just a starting value: SetUp overwrites it with the unit that was really active.
    short m_before = kPsia;
};

TEST_F(GridFieldTest, OpensWithHeadingsRowNumbersAndValues) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    CMMGridField& grid = form.Grid();
    // Three data rows and the heading row make 4; two data columns and the row-number column make
    // 3.
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetItemText(0, 1), u"Pressure (psia)");
    EXPECT_EQ(grid.GetItemText(0, 2), u"Count");
    // Row numbers are padded on the left to five characters, so row 2 is four blanks and the
    // digit.
    EXPECT_EQ(grid.GetItemText(2, 0), u"    2");
    EXPECT_EQ(form.CellText(0, 0), u"10.0");
    EXPECT_EQ(form.CellText(1, 1), u"2");
    EXPECT_EQ(form.CellText(2, 1), u"") << "a blank means zero, and zero shows blank";
    EXPECT_EQ(grid.GetItemFormat(1, 1), 0x826u);
    EXPECT_FALSE(grid.HasError());
    EXPECT_EQ(grid.GetItemText(0, 0), u"");
    EXPECT_TRUE(form.OkEnabled());
    EXPECT_EQ(form.CellColour(0, 0), RGB(255, 255, 255));
}

TEST_F(GridFieldTest, TypedValueIsStoredAndShownInTheColumnsFormat) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // Typed without a decimal, 25 comes back as 25.0 in the column's format, and OnCellChanged
    // writes it through to the table.
    form.TypeIntoCell(1, 0, u"25");
    EXPECT_FALSE(form.CellInError(1, 0));
    EXPECT_EQ(form.CellText(1, 0), u"25.0");
    EXPECT_DOUBLE_EQ(table.pressures[1], 25.0);
    EXPECT_TRUE(form.IsModified());
}

TEST_F(GridFieldTest, EmptyCellIsMissingUnlessBlankMeansZero) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // The stored count starts at 1, so finding 0 afterwards shows that the blank was written as a
    // value and not skipped.
    form.TypeIntoCell(0, 1, u"");
    EXPECT_FALSE(form.CellInError(0, 1));
    EXPECT_EQ(table.counts[0], 0);
    EXPECT_EQ(form.CellText(0, 1), u"");

    // The same empty text in the pressure column is an error, and OnCellChanged does not store it:
    // the table keeps 10.0 while the cell is red.
    form.TypeIntoCell(0, 0, u"");
    EXPECT_TRUE(form.CellInError(0, 0));
    EXPECT_EQ(form.CellCode(0, 0), CELL_ERROR_REQUIRED);
    EXPECT_EQ(form.CellColour(0, 0), RGB(255, 0, 0));
    EXPECT_DOUBLE_EQ(table.pressures[0], 10.0) << "nothing is stored from a wrong cell";
    EXPECT_TRUE(form.Grid().HasError());
    EXPECT_FALSE(form.OkEnabled());
}

TEST_F(GridFieldTest, ValueOutsideTheLimitsIsCodeTwo) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.TypeIntoCell(2, 0, u"5000");
    EXPECT_EQ(form.CellCode(2, 0), CELL_ERROR_NUMBER);
    EXPECT_EQ(form.CellText(2, 0), u"5000") << "the wrong text stays for the user to correct";
    EXPECT_DOUBLE_EQ(table.pressures[2], 30.0);
    // The grid's message is the one used for a wrong number in ordinary fields, so both read the
    // same to the user.
    EXPECT_EQ(form.Grid().GetErrorText(), CStr(FieldErrorStringId(FIELD_ERROR_NUMBER)));

    // A good value in the same cell takes the error away, reaches the table and lets OK work
    // again, with no other step needed.
    form.TypeIntoCell(2, 0, u"500");
    EXPECT_FALSE(form.CellInError(2, 0));
    EXPECT_DOUBLE_EQ(table.pressures[2], 500.0);
    EXPECT_TRUE(form.OkEnabled());
}

TEST_F(GridFieldTest, WithoutRangeCheckAValueOutsideTheLimitsPasses) {
    CGridForm form(table);
    // With the check off, 5000 is stored although the column ends at 1000.
    form.Grid().SetRangeCheck(false);
    ASSERT_TRUE(form.Open());
    form.TypeIntoCell(2, 0, u"5000");
    EXPECT_FALSE(form.CellInError(2, 0));
    EXPECT_DOUBLE_EQ(table.pressures[2], 5000.0);
}

// A text and the code the check must give for it, where 0 means the cell is right.
struct SCellText {
    const char16_t* text;
    int code;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter in its output.
// Without it the struct would be printed as raw bytes.
void PrintTo(const SCellText& value, std::ostream* os) {
    *os << CStr(value.text).GetNarrow();
}

class GridCellTextTest : public GridFieldTest, public testing::WithParamInterface<SCellText> {};

// The end-of-edit check as the grid runs it, for texts the keyboard filter would not let through.
TEST_P(GridCellTextTest, EndOfEditCheckGivesTheCode) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // The text is put into the cell before the check runs on it, as after a real edit. Grid cell
    // (1, 1) is data cell (0, 0), the one read below.
    form.Grid().SetItemText(1, 1, GetParam().text);
    form.Grid().ValidateEdit(1, 1, GetParam().text);
    EXPECT_EQ(form.CellCode(0, 0), GetParam().code);
    EXPECT_EQ(form.CellInError(0, 0), GetParam().code != 0);
}

// Empty text and mere blanks give 1, a broken or out-of-range number 2, and text with characters
// that belong to no number 4. The two values near the limit differ at one decimal: 1000.04 rounds
// to 1000.0, which is still allowed, while 1000.2 is above it.
INSTANTIATE_TEST_SUITE_P(Texts, GridCellTextTest,
                         testing::Values(SCellText{u"12.5", 0}, SCellText{u"  7 ", 0}, SCellText{u"", 1},
                                         SCellText{u"   ", 1}, SCellText{u"1e5e", 2}, SCellText{u"-1", 2},
                                         SCellText{u"1000.04", 0}, SCellText{u"1000.2", 2},
                                         SCellText{u"abc", 4}, SCellText{u"1,2x", 4}));

TEST_F(GridFieldTest, TextTheGridRefusesIsCodeSix) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // 13 lies within 0 to 500 and passes as a number, so the refusal comes from ValidateCell. The
    // table keeps 2 until 14 is accepted.
    form.TypeIntoCell(1, 1, u"13");
    EXPECT_EQ(form.CellCode(1, 1), CELL_ERROR_REFUSED);
    EXPECT_TRUE(form.CellInError(1, 1));
    EXPECT_EQ(table.counts[1], 2);
    form.TypeIntoCell(1, 1, u"14");
    EXPECT_FALSE(form.CellInError(1, 1));
    EXPECT_EQ(table.counts[1], 14);
}

TEST_F(GridFieldTest, CornerShowsRedXWhileAnyCellIsWrong) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    EXPECT_FALSE(form.CornerShowsError());
    // Two cells are made wrong on purpose. Correcting the first must leave the X and the blocked
    // OK button in place, since 2000 is still beyond the limit in the second.
    form.TypeIntoCell(0, 0, u"");
    form.TypeIntoCell(1, 0, u"2000");
    EXPECT_TRUE(form.CornerShowsError());
    form.TypeIntoCell(0, 0, u"1");
    EXPECT_TRUE(form.CornerShowsError());
    EXPECT_FALSE(form.OkEnabled());
    form.TypeIntoCell(1, 0, u"2");
    EXPECT_FALSE(form.CornerShowsError());
    EXPECT_EQ(form.Grid().GetItemText(0, 0), u"");
    EXPECT_TRUE(form.OkEnabled());
}

TEST_F(GridFieldTest, MaximumRowsDisableInsertAndAppendAndTheirHandlersRefuse) {
    // The maximum equals the three rows already there, so the table is full as soon as it opens.
    CGridForm form(table, 0, 3);
    ASSERT_TRUE(form.Open());
    form.ClickCell(0, 0);
    EXPECT_FALSE(form.ButtonEnabled(IDC_TEST_GRID_INSERT));
    EXPECT_FALSE(form.ButtonEnabled(IDC_TEST_GRID_APPEND));
    EXPECT_TRUE(form.ButtonEnabled(IDC_TEST_GRID_DELETE));
    EXPECT_TRUE(form.ButtonEnabled(IDC_TEST_GRID_CLEAR));
    // A disabled button cannot be clicked, so the handlers are called directly: they have to
    // refuse on their own. The unchanged vector size shows that no row slipped into the data.
    EXPECT_FALSE(form.grid->OnInsertButton());
    EXPECT_FALSE(form.grid->OnAppendButton());
    EXPECT_EQ(form.grid->GetDataRowCount(), 3);
    EXPECT_EQ(table.pressures.size(), 3u);

    // One row fewer, 2 against a maximum of 3, makes room again and both buttons come back.
    form.ClickButton(IDC_TEST_GRID_DELETE);
    EXPECT_EQ(form.grid->GetDataRowCount(), 2);
    EXPECT_TRUE(form.ButtonEnabled(IDC_TEST_GRID_INSERT));
    EXPECT_TRUE(form.ButtonEnabled(IDC_TEST_GRID_APPEND));
}

TEST_F(GridFieldTest, AppendRowsNeverGoesPastTheMaximum) {
    CGridForm form(table, 0, 5);
    ASSERT_TRUE(form.Open());
    // Ten more would make 13 rows; the grid adds two and stops at 5.
    form.grid->AppendRows(10);
    EXPECT_EQ(form.grid->GetDataRowCount(), 5);
    EXPECT_EQ(form.Grid().GetItemText(5, 0), u"    5");
}

TEST_F(GridFieldTest, MinimumRowsDisableDeleteAndItsHandlerRefuses) {
    // The table is replaced before the form opens and fills itself from it. One row is then
    // exactly the minimum, and the maximum of 0 leaves Insert usable.
    table = STable{{10.0}, {1}};
    CGridForm form(table, 1, 0);
    ASSERT_TRUE(form.Open());
    form.ClickCell(0, 0);
    EXPECT_FALSE(form.ButtonEnabled(IDC_TEST_GRID_DELETE));
    EXPECT_TRUE(form.ButtonEnabled(IDC_TEST_GRID_INSERT));
    EXPECT_FALSE(form.grid->OnDeleteButton());
    EXPECT_EQ(form.grid->GetDataRowCount(), 1);
}

TEST_F(GridFieldTest, InsertAddsAnEmptyRowBeforeTheFocusRowThatMustBeFilledIn) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // The click sets the focus row, and the new row goes in before it at index 1, pushing 20.0
    // down to index 2.
    form.ClickCell(1, 0);
    form.ClickButton(IDC_TEST_GRID_INSERT);
    ASSERT_EQ(form.grid->GetDataRowCount(), 4);
    EXPECT_EQ(table.pressures, (std::vector<double>{10.0, 0.0, 20.0, 30.0}));
    EXPECT_EQ(form.CellText(1, 0), u"");
    // The new row is wrong at once, before anything is typed in it, and holds the form back until
    // the pressure is filled in.
    EXPECT_EQ(form.CellCode(1, 0), CELL_ERROR_REQUIRED);
    EXPECT_FALSE(form.CellInError(1, 1));
    EXPECT_EQ(form.CellText(2, 0), u"20.0");
    EXPECT_EQ(form.Grid().GetItemText(4, 0), u"    4");
    EXPECT_TRUE(form.CornerShowsError());
    EXPECT_FALSE(form.OkEnabled());

    form.TypeIntoCell(1, 0, u"15");
    EXPECT_DOUBLE_EQ(table.pressures[1], 15.0);
    EXPECT_FALSE(form.CornerShowsError());
    EXPECT_TRUE(form.OkEnabled());
}

TEST_F(GridFieldTest, InsertBeforeTheFirstRowReportsSuccess) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.ClickCell(0, 1);
    // Row 0 is the edge case here: an index of zero must not be read as false and reported as a
    // failure.
    EXPECT_TRUE(form.grid->OnInsertButton());
    EXPECT_EQ(form.grid->GetDataRowCount(), 4);
    EXPECT_EQ(table.pressures.front(), 0.0);
    // The plain kit row of the base sub-editor counts as added too.
    EXPECT_TRUE(form.grid->CMMGridSubEditor::InsertRow(0));
    // The base call goes past the override, so the grid now has five rows and the vectors four
    // entries. An edit in the last row would index past their end, so this has to stay the final
    // step.
    EXPECT_EQ(form.grid->GetDataRowCount(), 5);
}

TEST_F(GridFieldTest, DeletingTheWrongRowClearsTheError) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.TypeIntoCell(2, 0, u"");
    ASSERT_FALSE(form.OkEnabled());
    // The click makes the wrong row the focus row, which is the one the button deletes. Its error
    // has to go with it, or the form could not be closed over a cell that is gone.
    form.ClickCell(2, 0);
    form.ClickButton(IDC_TEST_GRID_DELETE);
    EXPECT_EQ(form.grid->GetDataRowCount(), 2);
    EXPECT_EQ(table.pressures, (std::vector<double>{10.0, 20.0}));
    EXPECT_FALSE(form.Grid().HasError());
    EXPECT_FALSE(form.CornerShowsError());
    EXPECT_TRUE(form.OkEnabled());
    // Grid coordinates again: with two data rows left, the last is grid row 2, and column 1 is the
    // pressure.
    EXPECT_EQ(form.Grid().GetRememberedFocusCell(), CCellID(2, 1)) << "the focus moves to the new last row";
}

TEST_F(GridFieldTest, AppendAddsARowAtTheEnd) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // The focus is on the first row, yet the new one must land at index 3: appending does not
    // depend on the focus.
    form.ClickCell(0, 0);
    form.ClickButton(IDC_TEST_GRID_APPEND);
    ASSERT_EQ(form.grid->GetDataRowCount(), 4);
    EXPECT_EQ(table.pressures.size(), 4u);
    EXPECT_EQ(form.CellCode(3, 0), CELL_ERROR_REQUIRED);
    EXPECT_EQ(form.Grid().GetItemText(4, 0), u"    4");
}

TEST_F(GridFieldTest, ClearAsksFirstAndNoKeepsTheRows) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.ClickCell(0, 0);
    {
        // Answer 1 declines. The inner scope ends before the second click, so the next object
        // takes over with the opposite answer.
        CAnsweringMessages no(1);
        form.ClickButton(IDC_TEST_GRID_CLEAR);
        ASSERT_EQ(no.texts.size(), 1u);
        EXPECT_EQ(no.texts[0], CStr(static_cast<UINT>(IDS_CLEAR_GRID_QUESTION)));
        // If the string resource were missing, both sides of the comparison above could be empty
        // and still match. This check rules that out.
        EXPECT_FALSE(no.texts[0].IsEmpty());
    }
    EXPECT_EQ(form.grid->GetDataRowCount(), 3);
    {
        CAnsweringMessages yes(0);
        form.ClickButton(IDC_TEST_GRID_CLEAR);
    }
    EXPECT_EQ(form.grid->GetDataRowCount(), 0);
    EXPECT_TRUE(table.pressures.empty());
    // With no rows left there is nothing to clear or delete, so both buttons go off.
    EXPECT_FALSE(form.ButtonEnabled(IDC_TEST_GRID_CLEAR));
    EXPECT_FALSE(form.ButtonEnabled(IDC_TEST_GRID_DELETE));
}

TEST_F(GridFieldTest, ReadOnlyGreysEveryCellAndDisablesTheButtons) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.ClickCell(0, 0);
    // A cell is made wrong first, to show that read-only sets its error aside and that grey takes
    // the place of its red.
    form.TypeIntoCell(1, 0, u"");
    ASSERT_TRUE(form.CornerShowsError());

    form.grid->SetReadOnly(true);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            EXPECT_NE(form.Grid().GetItemState(row + 1, column + 1) & GVIS_READONLY, 0u);
            EXPECT_EQ(form.CellColour(row, column), GetSysColor(COLOR_BTNFACE)) << row << "," << column;
            EXPECT_FALSE(form.Grid().IsCellEditable(row + 1, column + 1));
        }
    }
    for (int id : {IDC_TEST_GRID_INSERT, IDC_TEST_GRID_DELETE, IDC_TEST_GRID_APPEND, IDC_TEST_GRID_CLEAR})
        EXPECT_FALSE(form.ButtonEnabled(id)) << id;
    EXPECT_FALSE(form.grid->OnAppendButton());
    // Nothing in a read-only table can be corrected, so nothing in it holds the form back.
    EXPECT_FALSE(form.CornerShowsError());
    EXPECT_TRUE(form.OkEnabled());

    // Going back to editable brings back white cells, editing and also the error, because the
    // pressure is still missing.
    form.grid->SetReadOnly(false);
    EXPECT_EQ(form.CellColour(0, 0), RGB(255, 255, 255));
    EXPECT_TRUE(form.Grid().IsCellEditable(1, 1));
    EXPECT_TRUE(form.CellInError(1, 0)) << "the missing value is wrong again";
}

TEST_F(GridFieldTest, DisablingTheSubEditorStopsEditing) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.grid->DisableAll();
    EXPECT_FALSE(form.Grid().IsEditable());
    EXPECT_TRUE(form.grid->IsReadOnly());
    EXPECT_FALSE(form.ButtonEnabled(IDC_TEST_GRID_INSERT));
    // Click and typing are the usual way into an edit. No edit may start, and the old text has to
    // stay.
    form.ClickCell(0, 0);
    NPlatform::SimulateTyping(u"99");
    ProcessUiEvents();
    EXPECT_FALSE(form.Grid().IsEditing());
    EXPECT_EQ(form.CellText(0, 0), u"10.0");
    form.grid->EnableAll();
    EXPECT_TRUE(form.Grid().IsEditable());
    EXPECT_FALSE(form.grid->IsReadOnly());
}

TEST_F(GridFieldTest, UnitChangeRewritesHeadingsAndValues) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    // The form gets no refresh call from the test: the open grid has to follow the change of unit
    // by itself.
    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), kMegapascal);
    EXPECT_EQ(form.Grid().GetItemText(0, 1), u"Pressure (MPa)");
    // The expected text comes from the column's own formatter, so no converted number is fixed
    // here. Trimming drops padding that the cell text does not have.
    CStr expected = PressureValue().GetFormatter().FormatDisplay(10.0);
    EXPECT_EQ(form.CellText(0, 0), expected.Trim().Value());
    EXPECT_NE(form.CellText(0, 0), u"10.0");
    EXPECT_DOUBLE_EQ(table.pressures[0], 10.0) << "values stay in their base unit";

    CBaseUnits::Instance().SetActiveUnit(Pressure_T::Instance(), kPsia);
    EXPECT_EQ(form.Grid().GetItemText(0, 1), u"Pressure (psia)");
    EXPECT_EQ(form.CellText(0, 0), u"10.0");
}

TEST_F(GridFieldTest, PromptOfTheFocusColumnGoesToTheStatusBar) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.ClickCell(0, 0);
    // Grid column 1 is the pressure column, since column 0 holds the row numbers.
    const CMMBaseColumnInfo* info = form.Grid().GetColumnInfo(1);
    ASSERT_NE(info, nullptr);
    CStr upper = PressureValue().GetFormatter().FormatEdit(1000.0);
    EXPECT_EQ(info->GetPrompt(), CStr(u"Pressure from 0.0 to " + upper.Trim().Value() + u" psia"));
    EXPECT_EQ(form.GetStatusBar().GetText(), info->GetPrompt().Value());
}

TEST_F(GridFieldTest, RevalidatingKeepsTheStoredPrecision) {
    // The value has more decimals than the cell shows. If the check parsed the displayed 12.3 and
    // stored it, the digits 456 would be lost.
    table = STable{{12.3456}, {3}};
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(form.CellText(0, 0), u"12.3");
    EXPECT_TRUE(form.grid->AreAllRowsValid());
    EXPECT_DOUBLE_EQ(form.grid->Cell<double>(0, 0)->GetValue(), 12.3456);
}

TEST_F(GridFieldTest, ValueOutsideTheLimitsSetByProgramShowsAsWrong) {
    // 1500 exceeds the limit of 1000 and is wrong on opening, without an edit: values from the
    // program are judged like typed ones.
    table = STable{{10.0, 1500.0}, {1, 2}};
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(form.CellCode(1, 0), CELL_ERROR_NUMBER);
    EXPECT_TRUE(form.CornerShowsError());
    EXPECT_FALSE(form.OkEnabled());
}

TEST_F(GridFieldTest, CellValueJustPastTheLastRowGrowsTheGrid) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    form.grid->SetCellValue(3, 0, 40.0);
    EXPECT_EQ(form.grid->GetDataRowCount(), 4);
    EXPECT_EQ(form.CellText(3, 0), u"40.0");
    // With four rows, index 4 would be the next one to grow into. Index 9 would leave a gap, so
    // the call changes nothing.
    form.grid->SetCellValue(9, 0, 90.0);
    EXPECT_EQ(form.grid->GetDataRowCount(), 4) << "only the row just past the last is added";
    // Row -1 becomes grid row 0, the heading row, and column 1 becomes grid column 2. The value
    // thus replaces the heading "Count".
    form.grid->SetCellValue(-1, 1, static_cast<unsigned short>(5));
    EXPECT_EQ(form.Grid().GetItemText(0, 2), u"5");
}

TEST_F(GridFieldTest, ComboCellKeepsItsOptionsAndChangesItsChoice) {
    CGridForm form(table);
    ASSERT_TRUE(form.Open());
    const std::vector<CStr> options{u"Low", u"High"};
    // The last argument is the index of the chosen option: 1 shows High, 0 shows Low. The second
    // call hits a cell that is already a combo.
    form.grid->SetComboCell(0, 1, options, 1);
    EXPECT_EQ(form.CellText(0, 1), u"High");
    form.grid->SetComboCell(0, 1, options, 0);
    EXPECT_EQ(form.CellText(0, 1), u"Low");
}

TEST(ColumnInfoTest, TokensAreFilledFromTheActiveUnits) {
    CBaseUnits& units = CBaseUnits::Instance();
    // This test has no fixture, so it saves and restores both units itself. It uses EXPECT
    // throughout, because a failed ASSERT would leave before the restore at the end.
    const short pressureBefore = units.GetActiveUnit(Pressure_T::Instance());
    const short dimensionBefore = units.GetActiveUnit(BJHPoreDim_T::Instance());
    units.SetActiveUnit(Pressure_T::Instance(), kPsia);
    units.SetActiveUnit(BJHPoreDim_T::Instance(), 29);

    CMMColumnInfo<double> info(PressureValue(), u"%BJHDim at %Unit", u"%min..%max %Unit", true);
    CStr dimension;
    // The label is taken from the unit family with the same code 29 set above, so the expected
    // heading does not repeat its text.
    BJHPoreDim_T::Instance().GetUnitLabel(dimension, 29, 0);
    EXPECT_EQ(info.GetTitle(), CStr(dimension.Value() + u" at psia"));
    CStr upper = PressureValue().GetFormatter().FormatEdit(1000.0);
    EXPECT_EQ(info.GetPrompt(), CStr(u"0.0.." + upper.Trim().Value() + u" psia"));

    CMMColumnInfo<double> plain(PressureValue(), u"%BJHDim", u"", false);
    EXPECT_EQ(plain.GetTitle(), CStr(u"%BJHDim")) << "the token stays unless the column asks for it";

    // A plain text column has no number behind it, so its tokens become empty text and the blanks
    // around them stay: "Between %min and %max" keeps two blanks before "and".
    CMMBaseColumnInfo text(u"Name %Unit", u"Between %min and %max");
    EXPECT_EQ(text.GetTitle(), CStr(u"Name "));
    EXPECT_EQ(text.GetPrompt(), CStr(u"Between  and "));

    units.SetActiveUnit(Pressure_T::Instance(), pressureBefore);
    units.SetActiveUnit(BJHPoreDim_T::Instance(), dimensionBefore);
}

} // namespace
