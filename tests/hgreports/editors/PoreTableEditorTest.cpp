// The settings page of a porosimetry table and its interval definition, on the report options'
// own table item: the column choices and their captions, the interval button following the row
// choice, the interval page switching its grid with the list, new rows continuing their
// neighbours, and a summary table's page with the current list's grid.
#include "ReportOptionsWindow.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMGridField.h"
#include "hgreports/editors/PoreTableEditor.h"
#include "hgreports/editors/TabularDataEditor.h"
#include "hgreports/editors/TabularListGrid.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/table/PorosimetryTable.h"
#include "hgreports/table/TabularDataSet.h"
#include "hgreports/table/TabularList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace NCondEditorTest;

// Checks the settings page of a porosimetry table and the interval page nested inside it,
// comparing the table's stored choices and value lists with what the combos and grids show. A test
// finds the table in the report list, sets its row choice or interval values, opens the table page
// and, where needed, goes on to the interval page through the page's own buttons. Values written
// straight into a list do not pass through the grid, so an open grid is refilled after such a
// change. The last test uses a summary table of its own, whose page holds a grid directly.
class PoreTableEditorTest : public CReportOptionsWindowFixture {
protected:
    void SetUp() override { OpenWindow(); }

    // Searches positions 0 to 63 and takes the first table found, so no test depends on its
    // position. Tests call it again after opening a page to reach the same table's intervals.
    CPorosimetryTable* Table() {
        CHgReportListBase* list = GetHgReportList(*options);
        for (WORD position = 0; position < 64; ++position)
            if (auto* table = dynamic_cast<CPorosimetryTable*>(list->GetReport(position)))
                return table;
        return nullptr;
    }
    CPoreTableEditor* OpenTable(CPorosimetryTable& table) {
        if (!table.Edit(container))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return ChildPage<CPoreTableEditor>(19035);
    }
    CTabularDataEditor* OpenIntervals(CPoreTableEditor& editor) {
        // Listed intervals have to be chosen first: button 103, which opens the interval page, is
        // disabled for the other row choice tested here.
        Press(editor, 102);
        Press(editor, 103);
        // The interval page sits in a child of the table page's container, not of the window's, so
        // two lookups are needed. A lookup that finds nothing gives a negative index, which ends
        // in a null result.
        const int index = container->FindChildContainer(19035);
        CContainer* tablePage = index >= 0 ? container->GetChildContainer(index) : nullptr;
        const int inner = tablePage ? tablePage->FindChildContainer(CTabularDataEditor::kTemplate) : -1;
        CContainer* child = inner >= 0 ? tablePage->GetChildContainer(inner) : nullptr;
        return child ? dynamic_cast<CTabularDataEditor*>(
                           child->FindPageByTemplate(CTabularDataEditor::kTemplate))
                     : nullptr;
    }
    static std::vector<double> Values(const CTabularList& list) {
        std::vector<double> values;
        for (WORD i = 0; i < list.GetCount(); ++i)
            values.push_back(list[i]);
        return values;
    }
    // The interval page of the table showing its pressure list, which holds values; null, with the
    // step that failed reported, when the table or a page is missing.
    CTabularDataEditor* OpenPressureIntervals(const std::vector<double>& values) {
        CPorosimetryTable* table = Table();
        if (!table) {
            ADD_FAILURE() << "no porosimetry table in the report list";
            return nullptr;
        }
        CTabularDataSet& intervals = table->GetIntervals();
        // The kind and the values are set before the page opens, so the page comes up on the
        // pressure list with these rows.
        intervals.SetKind(TABULAR_PRESSURE);
        SetValues(*intervals.GetList(TABULAR_PRESSURE), values);
        CPoreTableEditor* editor = OpenTable(*table);
        if (!editor) {
            ADD_FAILURE() << "the table page did not open";
            return nullptr;
        }
        return OpenIntervals(*editor);
    }
    // Replaces the whole list without going through a grid. A grid that is already open needs a
    // Refill afterwards.
    static void SetValues(CTabularList& list, const std::vector<double>& values) {
        list.RemoveAll();
        for (double v : values)
            list.Add(v);
    }
};

TEST_F(PoreTableEditorTest, ColumnChoicesAndTheIntervalButton) {
    CPorosimetryTable* table = Table();
    ASSERT_NE(table, nullptr);
    // Starts from the row choice that needs no intervals, so the interval button must begin
    // disabled and the press on 102 has something to change.
    table->SetDataDefinition(TABLE_EVERY_POINT);
    CPoreTableEditor* editor = OpenTable(*table);
    ASSERT_NE(editor, nullptr);
    for (int i = 0; i < CPorosimetryTable::kColumns; ++i) {
        // The column combos have consecutive ids: column 0 is 104, column 1 is 105, and so on.
        auto* combo = dynamic_cast<CMMComboBoxTypedField<WORD>*>(editor->FindField(104 + i));
        ASSERT_NE(combo, nullptr) << i;
        EXPECT_EQ(combo->GetCount(), kColumnChoiceCount) << i;
        // Compares the data stored with the selected entry, not its index, with the column's
        // choice.
        EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), table->GetColumnChoice(i)) << i;
    }
    EXPECT_FALSE(editor->GetDlgItem(103)->IsWindowEnabled());
    Press(*editor, 102);
    EXPECT_EQ(table->GetDataDefinition(), TABLE_LISTED_INTERVALS);
    EXPECT_TRUE(editor->GetDlgItem(103)->IsWindowEnabled());
    EXPECT_EQ(editor->GetGrid(), nullptr) << "the report options' table page has no grid";
    Snapshot(*editor, "pore_table_editor.png");
}

TEST_F(PoreTableEditorTest, ChoiceTwelveCaptionFollowsTheCumulativeUnit) {
    CPorosimetryTable* table = Table();
    ASSERT_NE(table, nullptr);
    CPoreTableEditor* editor = OpenTable(*table);
    ASSERT_NE(editor, nullptr);
    auto* combo = dynamic_cast<CMMComboBoxTypedField<WORD>*>(editor->FindField(104));
    const short unit = CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance());
    const std::u16string before = combo->GetLBText(12);
    // Unit 6 changes to 7 and every other unit to 6, so the active unit really changes.
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), static_cast<short>(unit == 6 ? 7 : 6));
    NPlatform::ProcessUiEvents();
    const std::u16string after = combo->GetLBText(12);
    // Made while the other unit is still active; after the next line it would give the old
    // caption.
    const std::u16string expected = GetColumnChoiceCaption(12).Value();
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), unit);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expected);
    // The change of unit rewrites the captions, and the selected entry must come through it.
    EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), table->GetColumnChoice(0)) << "the choice stays";
}

TEST_F(PoreTableEditorTest, IntervalPageShowsTheCurrentListsGridAndNewRowsContinueTheirNeighbours) {
    CTabularDataEditor* page = OpenPressureIntervals({10, 20});
    ASSERT_NE(page, nullptr);
    CTabularDataSet& intervals = Table()->GetIntervals();
    CTabularList& pressures = *intervals.GetList(TABULAR_PRESSURE);
    EXPECT_TRUE(page->GetGrid(TABULAR_PRESSURE)->GetGrid()->IsWindowVisible());
    EXPECT_FALSE(page->GetGrid(TABULAR_PORE_SIZE)->GetGrid()->IsWindowVisible());

    Press(*page, 2160); // append
    // The appended row repeats the last step: 20 + (20 - 10) = 30.
    EXPECT_EQ(Values(pressures), (std::vector<double>{10, 20, 30}));
    CTabularListGrid* grid = page->GetGrid(TABULAR_PRESSURE);
    EXPECT_TRUE(grid->InsertRow(0));
    // A row inserted at the front carries the first step backwards, which gives 0 here, and 0.1 is
    // stored in its place.
    EXPECT_EQ(Values(pressures), (std::vector<double>{0.1, 10, 20, 30}))
        << "2 x 10 - 20 lies below the limit";
    EXPECT_TRUE(grid->InsertRow(2));
    // Between two rows the new value is their mean: (10 + 20) / 2 = 15. The list is now 0.1, 10,
    // 15, 20, 30.
    EXPECT_DOUBLE_EQ(pressures[2], 15);
    // Row 1 holds 10 and row 2 holds 15, so entering 15 in row 1 would show the same text twice.
    // The value 12 lies between the neighbours 0.1 and 15 and is accepted.
    EXPECT_FALSE(grid->ValidateCell(1, 0, CStr(u"15"))) << "prints like its neighbour";
    EXPECT_TRUE(grid->ValidateCell(1, 0, CStr(u"12")));

    // Another list: its grid alone shows and the buttons act on it.
    Press(*page, 102);
    EXPECT_EQ(intervals.GetKind(), TABULAR_PORE_SIZE);
    EXPECT_FALSE(page->GetGrid(TABULAR_PRESSURE)->GetGrid()->IsWindowVisible());
    EXPECT_TRUE(page->GetGrid(TABULAR_PORE_SIZE)->GetGrid()->IsWindowVisible());
    CTabularList& sizes = *intervals.GetList(TABULAR_PORE_SIZE);
    SetValues(sizes, {1000});
    // The list was changed behind the grid's back, so the grid has to be filled again before the
    // append button works on it.
    page->GetGrid(TABULAR_PORE_SIZE)->Refill(0);
    const std::size_t pressureCount = pressures.GetCount();
    Press(*page, 2160);
    // With a single value there is no step to continue; after 1000 the new row gets 2000.
    EXPECT_EQ(Values(sizes), (std::vector<double>{1000, 2000}));
    // The pressure list is hidden now and must not grow, since the buttons act on the list that is
    // showing.
    EXPECT_EQ(pressures.GetCount(), pressureCount);
    EXPECT_EQ(page->GetGrid(TABULAR_PORE_SIZE)->GetCellText(1, 0).Trim(),
              sizes.GetFormatter().FormatDisplay(2000).Trim());
    Snapshot(*page, "tabular_data_editor.png");

    // Clear, after the question, leaves the default value alone.
    answers.answers.push_back(0); // yes
    // The answer was queued beforehand because the question comes up while this click is being
    // handled.
    Press(*page, 2163);
    ASSERT_EQ(sizes.GetCount(), 1);
    EXPECT_DOUBLE_EQ(sizes[0], sizes.GetDefaultValue().GetValue());
    // Clearing has left one row, and the grid refuses to delete it, so the list keeps at least
    // that value.
    EXPECT_FALSE(page->GetGrid(TABULAR_PORE_SIZE)->DeleteRow(0)) << "the last row stays";
}

TEST_F(PoreTableEditorTest, IntervalGridAddsOnlyWithinItsListAndShowsAnEmptyListWithItsDefault) {
    CTabularDataEditor* page = OpenPressureIntervals({10, 20});
    ASSERT_NE(page, nullptr);
    CTabularDataSet& intervals = Table()->GetIntervals();
    CTabularList& pressures = *intervals.GetList(TABULAR_PRESSURE);
    CTabularListGrid* grid = page->GetGrid(TABULAR_PRESSURE);
    // With two values, -1 and 3 lie just outside the positions 0 to 2. A refused insert must leave
    // both the list and the grid's rows alone.
    for (int row : {-1, 3})
        EXPECT_FALSE(grid->InsertRow(row)) << row;
    EXPECT_EQ(Values(pressures), (std::vector<double>{10, 20}));
    EXPECT_EQ(grid->GetDataRowCount(), 2);

    EXPECT_TRUE(grid->DeleteRow(1));
    EXPECT_EQ(Values(pressures), (std::vector<double>{10}));
    // Focus rows count from 1 where data rows count from 0, so focus row 1 is data row 0, the only
    // one left.
    EXPECT_EQ(grid->GetGrid()->GetFocusCell().row, 1) << "on the row now last";

    pressures.RemoveAll();
    // Asks for row 5 of a list that was emptied directly. The refill puts the default value into
    // the list itself, not just on screen, and brings the focus back to the one row there is.
    grid->Refill(5);
    ASSERT_EQ(pressures.GetCount(), 1);
    EXPECT_DOUBLE_EQ(pressures[0], pressures.GetDefaultValue().GetValue());
    EXPECT_EQ(grid->GetDataRowCount(), 1);
    EXPECT_EQ(grid->GetCellText(0, 0).Trim(), pressures.GetFormatter().FormatDisplay(pressures[0]).Trim());
    EXPECT_EQ(grid->GetGrid()->GetFocusCell().row, 1) << "the focus held within the rows";
}

TEST_F(PoreTableEditorTest, SummaryTablePageHoldsTheCurrentListsGridAndItsTitle) {
    // Outlives the page, which the fixture closes after the test.
    static CHGSummaryPorosimetryTable summaryTable(TABULAR_PORE_SIZE);
    ASSERT_TRUE(summaryTable.EditIntervals(container, 1));
    NPlatform::ProcessUiEvents();
    auto* editor = ChildPage<CPoreTableEditor>(19055);
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->GetGrid(), nullptr);
    // The title comes from the list that is current, here the pore sizes, rather than from the
    // table.
    EXPECT_EQ(editor->GetWindowText(),
              summaryTable.GetIntervals().GetCurrentList()->GetEditorCaption().Value());
    const int pages = container->GetChildCount();
    // Asking again for the same table must show the page already open, so the number of child
    // frames stays the same.
    ASSERT_TRUE(summaryTable.EditIntervals(container, 1));
    EXPECT_EQ(container->GetChildCount(), pages);
}

} // namespace
