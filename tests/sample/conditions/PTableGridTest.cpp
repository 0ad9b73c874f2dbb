// The pressure-table grid of the conditions page, edited cell by cell and through its buttons,
// generate dialog and context menu: the table's rules hold while the operator types.
#include "CondEditorFixture.h"
#include "ConditionsBytes.h"

#include "forms/fields/MMNumericEditField.h"
#include "platform/controls/GridCellCheck.h"
#include "platform/window/Menu.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace NCondEditorTest;
using Pressures = std::vector<double>;

// Columns are counted here without the row-number column, as the row arguments are without the
// header row. The grid field counts both, so its own cell for table row 1 in this column is
// CCellID(2, kPressure + 1).
constexpr int kPressure = 4;
constexpr int kGenerate = 114;
constexpr int kInsert = 2162;
constexpr int kDelete = 2164;
constexpr int kAdd = 2163;
constexpr int kClear = 2160;

// The tests reach the table in two ways, through the visible grid and through the conditions
// object behind it. Most actions are checked on both sides, so that a cell which only looks right
// does not pass.
class PTableGridTest : public CCondEditorFixture {
protected:
    // Each call rewrites the same t.anc, so a test that opens several tables destroys the
    // container before the next call. The EXPECT does not stop the test; callers check the
    // returned container with ASSERT.
    CContainer* Open(const Pressures& pressures, WORD lastLowPressureRow = 0, WORD highPressureMode = 0) {
        WriteTable("t.anc", pressures, lastLowPressureRow, highPressureMode);
        CContainer* container = OpenConditions("t.anc");
        EXPECT_NE(editor, nullptr);
        return container;
    }

    // The fill pressure typed into its field, which then loses the focus.
    void TypeFillPressure(std::u16string_view text) {
        TypeInto(*editor, 105, text);
        FocusControl(*editor, 1252);
    }

    bool CheckMark(int row) {
        // The field's numbering applies here: row 0 is the header and column 1 holds the check
        // boxes. A cell without a check box fails the cast, so a row that cannot be ticked counts
        // as not ticked.
        auto* cell = dynamic_cast<CGridCellCheck*>(GridField().GetCell(row + 1, 1));
        return cell && cell->GetCheck();
    }

    // The generate button; a dialog that opens is answered by the action (none: Cancel). Answers
    // whether it opened.
    bool Generate(std::function<INT_PTR(CDialog&)> action = {}) {
        // Opening is told from the number of dialogs the runner has seen, so it is detected
        // whatever the dialog returned, Cancel included.
        const std::size_t before = runner.Dialogs().size();
        if (action)
            runner.OnNextDialog(std::move(action));
        Click(kGenerate);
        return runner.Dialogs().size() > before;
    }

    // The row ticked as the last low-pressure row (-1: none, -2: more than one).
    int TickedRow() {
        int ticked = -1;
        // The field's row count includes the header, hence row + 1. A table without rows has only
        // the header, the loop does not run and the answer stays -1.
        for (int row = 0; row + 1 < GridField().GetRowCount(); ++row) {
            // The first tick stores its row. A second finds ticked no longer -1 and stores -2, and
            // a third keeps -2, so a doubled mark cannot pass for a valid row.
            if (CheckMark(row))
                ticked = ticked == -1 ? row : -2;
        }
        return ticked;
    }

    // A conditions file holding the record's bytes as they stand.
    void WriteRawConditions(const std::string& name, const std::string& record) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 2);
        // A failed ASSERT leaves only this helper, not the test that called it. The caller
        // therefore wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CRawSubsetItem item(kAnalysisCondFileType, record);
        ASSERT_TRUE(file.WriteSubset(item));
        ASSERT_TRUE(file.Commit());
    }

    // The conditions as a run reads them from the file: the last low-pressure row and the end of
    // the low-pressure list.
    std::pair<int, double> AsRead(const std::string& name) {
        // A second conditions object is built from the file, independent of the open editor, so
        // this shows what was saved and not what the grid holds in memory.
        CT2AnalysisCond read(&catalogue, Spec(name), HUB_READ);
        std::vector<SLPPoint> lp;
        read.GetLPPointList(lp);
        // An empty list gives -1.0, which cannot be mistaken for a pressure the tests expect.
        return {read.m_pressureTable.GetLastLPRow(), lp.empty() ? -1.0 : lp.back().pressure};
    }
};

// Types into a control of a live dialog.
void TypeInDialog(CDialog& dialog, int id, std::u16string_view text) {
    // The typing below names no control and goes to whatever has the focus, so the focus is set
    // first and its events are processed before the first character.
    if (CWnd* control = dialog.GetDlgItem(id))
        control->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateTyping(text);
    NPlatform::ProcessUiEvents();
}

// The grid shows the table as the file holds it, also a table with no row at or below 50 psia or
// with no row at all: nothing slips in that would be shown but neither stored nor sent, and the
// file is not marked changed by being looked at.
TEST_F(PTableGridTest, ATableIsShownAsTheFileHoldsIt) {
    struct SCase {
        const char* name;
        Pressures table;
    };
    // A first row of 100 could not be typed, since row 0 must stay at or below 50, but a file may
    // hold it and it has to be shown unchanged. The empty table covers the other way of having no
    // low-pressure row.
    const SCase cases[] = {
        {"a first row above fifty", {100.0, 200.0, 1000.0, 61000.0}},
        {"no row", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CContainer* container = Open(c.table);
        ASSERT_NE(container, nullptr);
        EXPECT_EQ(TablePressures(), c.table);
        // The extra row is the header.
        ASSERT_EQ(GridField().GetRowCount(), static_cast<int>(c.table.size()) + 1);
        EXPECT_FALSE(container->IsModified());
        if (!c.table.empty()) {
            EXPECT_EQ(CellText(0, kPressure), u"100.00");
            EXPECT_EQ(CellText(0, 1), u"0.50") << "row 0 starts from the fill pressure";
            EXPECT_EQ(CellText(1, 1), u"100.00") << "a row starts from the pressure before it";
            EXPECT_EQ(TickedRow(), 0) << "the low-pressure run the file holds ends at row 0";
        }
        container->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
    // A row added to the empty table is the operator's change.
    CContainer* container = Open({});
    ASSERT_NE(container, nullptr);
    Click(kAdd);
    // With no neighbour to derive a pressure from, the added row gets 20.
    EXPECT_EQ(TablePressures(), (Pressures{20.0}));
    EXPECT_TRUE(container->IsModified());
}

TEST_F(PTableGridTest, TypedPressuresKeepTheTablesRules) {
    struct SCase {
        const char* name;
        int row;
        const char16_t* typed;
        bool accepted;
    };
    const SCase cases[] = {
        {"row 0 above fifty", 0, u"60", false},
        {"below the fill pressure", 1, u"0.2", false},
        {"row 0 at fifty", 0, u"50", true},
        {"a later row above fifty", 1, u"300", true},
    };
    // The table is opened once and the cases build on each other: the two rejected entries leave
    // 20 and 100 in place, then 50 and 300 replace them. The check after the loop relies on the
    // 300 of the last case.
    ASSERT_NE(Open({20.0, 100.0, 1000.0}), nullptr);
    for (const SCase& c : cases) {
        const Pressures before = TablePressures();
        TypeIntoCell(c.row, kPressure, c.typed);
        if (c.accepted) {
            EXPECT_NE(TablePressures(), before) << c.name;
            EXPECT_FALSE(CellInError(c.row, kPressure)) << c.name;
        } else {
            // A rejected entry stays out of the table but leaves its cell marked, and the mark
            // reaches the container as an error.
            EXPECT_EQ(TablePressures(), before) << c.name;
            EXPECT_TRUE(CellInError(c.row, kPressure)) << c.name;
            EXPECT_TRUE(editor->GetContainer()->HasErrors()) << c.name;
            // Typing the stored value again clears the mark, so that the next case starts without
            // an error from this one.
            TypeIntoCell(c.row, kPressure, c.row == 0 ? u"20" : u"100");
            EXPECT_FALSE(CellInError(c.row, kPressure)) << c.name;
        }
    }
    EXPECT_EQ(CellText(2, 1), u"300.00") << "the next row starts from the typed pressure";
}

TEST_F(PTableGridTest, FillPressureAboveSomeRowsMarksThemAndBlocksSaving) {
    CContainer* container = Open({10.0, 40.0, 100.0});
    ASSERT_NE(container, nullptr);
    // Only row 0 is affected: 10 lies below 15, while 40 and 100 do not.
    TypeFillPressure(u"15");
    EXPECT_EQ(CellText(0, 1), u"15.00");
    EXPECT_TRUE(CellInError(0, kPressure));
    EXPECT_FALSE(CellInError(1, kPressure));
    EXPECT_FALSE(CellInError(2, kPressure));
    EXPECT_TRUE(container->HasErrors());
    EXPECT_FALSE(container->GetSaveButton()->IsWindowEnabled());
    EXPECT_EQ(container->Save(false), 0)
        << "nothing is written while a pressure lies below the fill pressure";
    // Lowering the fill pressure to 5 puts 10 back in range, so the mark must go without the cell
    // itself being edited.
    TypeFillPressure(u"5");
    EXPECT_FALSE(CellInError(0, kPressure));
    EXPECT_FALSE(container->HasErrors());
}

// A pressure is compared with the fill pressure as the pressure column shows both: a row that
// shows as the fill pressure is not below it (the fill pressure's own field shows one more digit).
TEST_F(PTableGridTest, ARowThatShowsAsTheFillPressureIsNotBelowIt) {
    CContainer* container = Open({20.0, 100.0, 15.0});
    ASSERT_NE(container, nullptr);
    TypeFillPressure(u"0.504");
    EXPECT_EQ(CellText(0, 1), u"0.50");
    // As numbers 0.5 is below 0.504, but with two decimals both show as 0.50, so the entry is
    // accepted.
    TypeIntoCell(2, kPressure, u"0.5");
    EXPECT_EQ(TablePressures(), (Pressures{20.0, 100.0, 0.5}));
    EXPECT_FALSE(CellInError(2, kPressure));
    EXPECT_FALSE(container->HasErrors());
    TypeIntoCell(2, kPressure, u"0.49");
    EXPECT_EQ(TablePressures(), (Pressures{20.0, 100.0, 0.5})) << "0.49 shows below 0.50";
}

TEST_F(PTableGridTest, NewRowsProposeAPressureBetweenTheirNeighbours) {
    struct SCase {
        const char* name;
        Pressures table;
        int focusRow;
        int button;
        Pressures expected;
    };
    // Adding carries on the last step: 200 + (200 - 100) = 300. Inserting takes the middle, (100 +
    // 200) / 2 = 150, and before a single row half its pressure, 20 / 2 = 10. Between 20 and
    // 20.004 the middle is 20.002, which shows as 20.00 like its neighbours, so no row is added.
    const SCase cases[] = {
        {"add after 100 and 200", {20.0, 100.0, 200.0}, 2, kAdd, {20.0, 100.0, 200.0, 300.0}},
        {"insert between 100 and 200", {20.0, 100.0, 200.0}, 2, kInsert, {20.0, 100.0, 150.0, 200.0}},
        {"insert before a single row of 20", {20.0}, 0, kInsert, {10.0, 20.0}},
        {"a proposal that shows as a neighbour", {20.0, 20.004}, 1, kInsert, {20.0, 20.004}},
    };
    for (const SCase& c : cases) {
        ASSERT_NE(Open(c.table), nullptr) << c.name;
        // The focused cell decides the place: an insert goes directly before its row.
        ClickCell(c.focusRow, kPressure);
        Click(c.button);
        const Pressures now = TablePressures();
        // The sizes must agree before the loop, which indexes the expected list by the rows of the
        // actual one.
        ASSERT_EQ(now.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR(now[i], c.expected[i], 1e-9) << c.name << " row " << i;
        editor->GetContainer()->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST_F(PTableGridTest, GenerateDialogOffersOnlyWhatFitsAndOpensWhileTwoRowsFit) {
    struct SCase {
        int rows;
        bool opens;
        int maxPoints;
    };
    // At 2400 rows the field allows 99 points, which would make 2499 rows. Counted the same way,
    // 2498 rows leave room for one more, and 2500 for none, so the dialog stays closed in both.
    for (const SCase& c : {SCase{2400, true, 99}, SCase{2498, false, 0}, SCase{2500, false, 0}}) {
        // The pressures rise without repeats, from 20 to 70, 80 and so on, so row 0 is the only
        // one within the low-pressure limit.
        Pressures table{20.0};
        for (int i = 1; i < c.rows; ++i)
            table.push_back(60.0 + 10.0 * i);
        ASSERT_NE(Open(table), nullptr) << c.rows;
        ASSERT_EQ(GridField().GetRowCount(), c.rows + 1);
        // The value tells failures apart: -1 means the action never ran, -2 that field 107 was not
        // found or has another type.
        int maximum = -1;
        const auto measure = [&maximum](CDialog& dialog) -> INT_PTR {
            auto* form = dynamic_cast<CMMBaseView*>(&dialog);
            auto* points =
                form ? dynamic_cast<CMMNumericEditField<unsigned short>*>(form->FindField(107)) : nullptr;
            maximum = points ? points->GetMaximum() : -2;
            return IDCANCEL;
        };
        // An action is registered only where a dialog is expected, so that none is left over when
        // the button opens nothing.
        const bool opened = c.opens ? Generate(measure) : Generate();
        EXPECT_EQ(opened, c.opens) << c.rows;
        if (c.opens) {
            EXPECT_EQ(maximum, c.maxPoints) << c.rows;
        }
        // The measured dialog was cancelled and the others never opened, so the row count must be
        // unchanged in every case.
        EXPECT_EQ(static_cast<int>(TablePressures().size()), c.rows);
        editor->GetContainer()->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

TEST_F(PTableGridTest, GeneratingBetweenTwoRowsSkipsTheEndsThatAreThere) {
    ASSERT_NE(Open({10.0, 1000.0}), nullptr);
    ClickCell(0, kPressure);
    const bool opened = Generate([](CDialog& dialog) -> INT_PTR {
        TypeInDialog(dialog, 107, u"3");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    ASSERT_TRUE(opened);
    const Pressures now = TablePressures();
    ASSERT_EQ(now.size(), 3u);
    // The points are spaced evenly on a logarithmic scale: three from 10 to 1000 are 10, 100 and
    // 1000. Both ends are already rows, so only 100 is added.
    EXPECT_NEAR(now[1], 100.0, 1e-6);
    // The focus moves to the generated row, table row 1.
    EXPECT_EQ(GridField().GetFocusCell(), CCellID(2, kPressure + 1));
    // A wider range: 6 points from 10 to 1000 add 4 between them.
    ClickCell(0, kPressure);
    Generate([](CDialog& dialog) -> INT_PTR {
        TypeInDialog(dialog, 105, u"100");
        TypeInDialog(dialog, 107, u"5");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    EXPECT_EQ(TablePressures().size(), 6u);
    Snapshot(*editor->GetContainer(), "pressure_table_generated.png");
}

TEST_F(PTableGridTest, RowZeroStaysWhileItIsTheOnlyLowPressureCandidate) {
    ASSERT_NE(Open({20.0, 100.0}), nullptr);
    ClickCell(0, kPressure);
    EXPECT_FALSE(Enabled(kDelete));
    // The refusal sits in the grid as well as in the disabled button: a direct call fails too.
    // Without row 0 the table would begin at 100, with no row that could end the low-pressure run.
    EXPECT_FALSE(Grid().DeleteRow(0));
    EXPECT_EQ(TablePressures(), (Pressures{20.0, 100.0}));
    ClickCell(1, kPressure);
    EXPECT_TRUE(Enabled(kDelete));
    Click(kDelete);
    EXPECT_EQ(TablePressures(), (Pressures{20.0}));
}

TEST_F(PTableGridTest, ClearLeavesOneRowOfTwenty) {
    // The low-pressure run starts out ending at row 1, so the check for row 0 below shows that
    // clearing resets it together with the rows.
    ASSERT_NE(Open({30.0, 40.0, 100.0, 1000.0}, 1), nullptr);
    answers.answers.push_back(0);
    runner.AnswerMessageBox(IDYES);
    Click(kClear);
    EXPECT_EQ(TablePressures(), (Pressures{20.0}));
    EXPECT_EQ(conditions->m_pressureTable.GetLastLPRow(), 0);
    EXPECT_EQ(GridField().GetRowCount(), 2);
    EXPECT_TRUE(CheckMark(0));
}

TEST_F(PTableGridTest, IncrementAndPointsPerDecadeExcludeEachOther) {
    ASSERT_NE(Open({20.0, 100.0}), nullptr);
    // Column 3 holds the points per decade and column 2 the increment. Typing one sets the other
    // to zero, and a zero shows as an empty cell.
    TypeIntoCell(1, 3, u"10");
    EXPECT_EQ(conditions->m_pressureTable.GetRow(1).m_pointsPerDecade.GetValue(), 10);
    TypeIntoCell(1, 2, u"5");
    EXPECT_DOUBLE_EQ(conditions->m_pressureTable.GetRow(1).m_increment.GetValue(), 5.0);
    EXPECT_EQ(conditions->m_pressureTable.GetRow(1).m_pointsPerDecade.GetValue(), 0);
    EXPECT_EQ(CellText(1, 3), u"");
    TypeIntoCell(1, 3, u"8");
    EXPECT_DOUBLE_EQ(conditions->m_pressureTable.GetRow(1).m_increment.GetValue(), 0.0);
    EXPECT_EQ(CellText(1, 2), u"");
}

TEST_F(PTableGridTest, MovingTheLastLowPressureCheckMovesTheRateCells) {
    ASSERT_NE(Open({20.0, 30.0, 40.0, 100.0}, 0, 1), nullptr);
    // Candidates are the leading rows at or below 50, here 20, 30 and 40, so the last is row 2.
    EXPECT_EQ(Grid().GetLastCandidateRow(), 2);
    EXPECT_FALSE(GridField().IsCellEditable(4, 1)) << "row 3 is above fifty: no check box";
    // Column 7 can be edited only in rows after the last low-pressure row. With the run ending at
    // row 0, that is rows 1 to 3.
    for (int row : {1, 2, 3})
        EXPECT_TRUE(GridField().IsCellEditable(row + 1, 7)) << row;
    // Ticking row 2 also removes the tick from row 0 and locks the rate cells of rows 0 to 2,
    // which leaves row 3 alone editable.
    ClickCell(2, 0);
    EXPECT_EQ(conditions->m_pressureTable.GetLastLPRow(), 2);
    EXPECT_TRUE(CheckMark(2));
    EXPECT_FALSE(CheckMark(0));
    for (int row : {0, 1, 2})
        EXPECT_FALSE(GridField().IsCellEditable(row + 1, 7)) << row;
    EXPECT_TRUE(GridField().IsCellEditable(4, 7));
    // Moving the tick back up to row 1 must unlock row 2 again.
    ClickCell(1, 0);
    EXPECT_EQ(conditions->m_pressureTable.GetLastLPRow(), 1);
    EXPECT_TRUE(GridField().IsCellEditable(3, 7));
    EXPECT_TRUE(editor->GetContainer()->IsModified());
}

TEST_F(PTableGridTest, ContextMenuSetsAndClearsSelectedCellsOrTheWholeColumn) {
    ASSERT_NE(Open({20.0, 100.0, 200.0, 400.0}), nullptr);
    // The chooser captures this by reference, so each assignment below decides the command of the
    // next menu that opens.
    UINT pick = 0;
    std::vector<UINT> shownMenus;
    const auto previous = NPlatform::SetPopupMenuChooser([&](CMenu& menu, int, int) {
        // One entry is recorded for each menu shown; the last check uses their number to see that
        // no menu appeared.
        shownMenus.push_back(menu.GetMenuItemID(0));
        return pick;
    });
    const auto setVolume = [&](std::u16string_view text) {
        // The dialog's answer has to be registered before the right click, because the click opens
        // the menu and the chosen command then opens the dialog.
        runner.OnNextDialog([text](CDialog& dialog) -> INT_PTR {
            TypeInDialog(dialog, 2601, text);
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            NPlatform::ProcessUiEvents();
            return IDOK;
        });
    };
    const auto volumes = [&] {
        std::vector<double> v;
        for (WORD i = 0; i < 4; ++i)
            v.push_back(conditions->m_pressureTable.GetRow(i).m_specificIntVol.GetValue());
        return v;
    };
    // Rows 1 and 3 selected with Ctrl.
    ClickCell(1, 5);
    ClickCell(3, 5, true);
    pick = CPTableGrid::CMD_SET_SELECTED;
    setVolume(u"0.2");
    RightClickCell(1, 5);
    EXPECT_EQ(volumes(), (std::vector<double>{0.0, 0.2, 0.0, 0.2}));
    pick = CPTableGrid::CMD_SET_COLUMN;
    setVolume(u"0.1");
    // The column command ignores the selection: rows 1 and 3 were selected, yet all four rows get
    // 0.1.
    RightClickCell(2, 5);
    EXPECT_EQ(volumes(), (std::vector<double>{0.1, 0.1, 0.1, 0.1}));
    // A plain click replaces the earlier selection, so the clear command reaches row 2 only.
    ClickCell(2, 5);
    pick = CPTableGrid::CMD_CLEAR_SELECTED;
    RightClickCell(2, 5);
    EXPECT_EQ(volumes(), (std::vector<double>{0.1, 0.1, 0.0, 0.1}));
    pick = CPTableGrid::CMD_CLEAR_COLUMN;
    RightClickCell(0, 5);
    EXPECT_EQ(volumes(), (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
    // The row-number column: every command stores nothing.
    const Pressures before = TablePressures();
    for (UINT command : {CPTableGrid::CMD_SET_SELECTED, CPTableGrid::CMD_SET_COLUMN,
                         CPTableGrid::CMD_CLEAR_SELECTED, CPTableGrid::CMD_CLEAR_COLUMN}) {
        pick = command;
        RightClickCell(1, -1);
        EXPECT_EQ(TablePressures(), before) << command;
        EXPECT_EQ(volumes(), (std::vector<double>{0.0, 0.0, 0.0, 0.0})) << command;
    }
    // Column 4 offers no menu; the rate column has its own.
    const std::size_t menus = shownMenus.size();
    RightClickCell(1, kPressure);
    EXPECT_EQ(shownMenus.size(), menus);
    // The chooser refers to local variables of this test, so the previous one is restored before
    // they go out of scope. The checks made while it is installed are EXPECTs, which cannot leave
    // the test early.
    NPlatform::SetPopupMenuChooser(previous);
}

// A hand-edited file whose stored last low-pressure row lies past the table or above the
// low-pressure limit: the grid ticks the row where the run ends, and the run reads the same.
TEST_F(PTableGridTest, AStoredLastRowOutsideTheLowPressureRunIsTickedWhereTheRunEnds) {
    // Row 200 lies past the table, while row 19 exists but holds a pressure above 50. Both must
    // end at row 14, the last of the leading rows at or below 50.
    for (const WORD stored : {WORD(200), WORD(19)}) {
        SCOPED_TRACE(stored);
        const std::string name = "edited" + std::to_string(stored) + ".anc";
        CT2AnalysisCond defaults(static_cast<Hub*>(nullptr));
        ASSERT_NO_FATAL_FAILURE(
            WriteRawConditions(name, NConditionsBytes::WithStoredLastRow(defaults, stored)));
        ASSERT_NE(OpenConditions(name), nullptr);
        EXPECT_EQ(TickedRow(), 14);
        EXPECT_EQ(conditions->m_pressureTable.GetLastLPRow(), 14);
        // The file still holds the stored number, so a separate read shows that a run applies the
        // same rule as the grid.
        EXPECT_EQ(AsRead(name), (std::pair<int, double>{14, 50.0}));
        editor->GetContainer()->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

// Generate over high-pressure rows adds high-pressure rows: the low-pressure run keeps its end.
// Over low-pressure rows the end moves down with its row.
TEST_F(PTableGridTest, GeneratedPointsMoveTheLastLowPressureRowOnlyWhenTheyGoBeforeIt) {
    struct SCase {
        const char* name;
        int row;
        int ticked;
        double lowPressureEnd;
    };
    // The run ends at row 13, at 40. A point generated from row 19 or from row 13 itself goes in
    // after that row, so the tick stays. From row 11 the new point becomes row 12 and pushes 40
    // from row 13 to row 14; the tick follows, and the end pressure is still 40.
    const SCase cases[] = {
        {"140 to 175, after the low-pressure run", 19, 13, 40.0},
        {"40 to 50, right after the last low-pressure row", 13, 13, 40.0},
        {"25 to 30, inside the low-pressure run", 11, 14, 40.0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = "generated" + std::to_string(c.row) + ".anc";
        WriteConditions(name);
        CContainer* container = OpenConditions(name);
        ASSERT_NE(container, nullptr);
        ASSERT_EQ(TickedRow(), 13);
        // Down the pressure column with the arrow key, as the operator moves on from row 0.
        ClickCell(0, kPressure);
        for (int row = 0; row < c.row; ++row) {
            NPlatform::SimulateKey(VK_DOWN);
            NPlatform::ProcessUiEvents();
        }
        // Generating works from the focused row, so the case means nothing unless the arrow keys
        // really ended there.
        ASSERT_EQ(GridField().GetFocusCell(), CCellID(c.row + 1, kPressure + 1));
        // The dialog's own proposal: from the row to the next, three points, the ends already there.
        ASSERT_TRUE(Generate([](CDialog& dialog) -> INT_PTR {
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            NPlatform::ProcessUiEvents();
            return IDOK;
        }));
        ASSERT_EQ(TablePressures().size(), 81u) << "one point between the two rows";
        EXPECT_EQ(TickedRow(), c.ticked);
        EXPECT_EQ(conditions->m_pressureTable.GetLastLPRow(), c.ticked);
        EXPECT_TRUE(container->IsModified());
        // Save answers 0 when nothing is written. The file must be saved before AsRead, which sees
        // only what is stored there.
        ASSERT_NE(container->Save(false), 0);
        EXPECT_EQ(AsRead(name), (std::pair<int, double>{c.ticked, c.lowPressureEnd}));
        container->DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
}

} // namespace
