// The settings page of a porosimetry graph, opened on the report options' main graph the way the
// report-options page's edit button does: the overlay choices by data type and x quantity, the
// enable rules, a stored display out of range, the axis following the x quantity, and the data-type
// names following the cumulative unit.
#include "ReportOptionsWindow.h"

#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "hgreports/editors/PoreGraphEditor.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/lists/HgReportListBase.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace NCondEditorTest;

// Drives the settings page of a porosimetry graph and checks the graph object and the page's
// controls against each other. The fixture opens the report-options window before each test; a
// graph is then taken from the list by position, its own Edit call opens the page, and the small
// helpers read combos and enable states by control id. Stored settings under test are put into the
// graph before the page opens, while later changes go through simulated keys and clicks. The
// cumulative unit is held by a singleton that outlives a test, so the test that changes it puts it
// back.
class PoreGraphEditorTest : public CReportOptionsWindowFixture {
protected:
    void SetUp() override { OpenWindow(); }

    CPorosimetryGraph* Graph(WORD position) {
        return dynamic_cast<CPorosimetryGraph*>(GetHgReportList(*options)->GetReport(position));
    }
    // Events run before the search so that the page has been set up. The search compares GetGraph
    // as well as the template, because two graphs can each have a page of the same template open
    // at once.
    CPoreGraphEditor* Open(CPorosimetryGraph* graph) {
        if (!graph->Edit(container))
            return nullptr;
        NPlatform::ProcessUiEvents();
        for (int i = 0; i < container->GetChildCount(); ++i) {
            auto* page = dynamic_cast<CPoreGraphEditor*>(
                container->GetChildContainer(i)->FindPageByTemplate(CPoreGraphEditor::kTemplate));
            if (page && page->GetGraph() == graph)
                return page;
        }
        return nullptr;
    }
    // The id must belong to a WORD combo of this page, because the result of the cast is
    // dereferenced at once.
    static CMMComboBoxTypedField<WORD>& Combo(CPoreGraphEditor& editor, int id) {
        return *dynamic_cast<CMMComboBoxTypedField<WORD>*>(editor.FindField(id));
    }
    // Keeps the order of the entries, so comparing the result checks the order of the choices as
    // well as their presence.
    static std::vector<DWORD> Codes(CMMComboBoxTypedField<WORD>& combo) {
        std::vector<DWORD> codes;
        for (int i = 0; i < combo.GetCount(); ++i)
            codes.push_back(combo.GetItemData(i));
        return codes;
    }
    static bool Enabled(CWnd& form, int id) { return form.GetDlgItem(id)->IsWindowEnabled(); }
};

TEST_F(PoreGraphEditorTest, OverlayChoicesLeaveOutTheDataTypeAndImportedDistributionsWhereTheyDoNotFit) {
    struct SCase {
        WORD dataType;
        WORD xQuantity;
        std::vector<DWORD> offered;
    };
    // Each row leaves out its own data type: 4 in the first, 2 in the others. Choice 10 appears
    // only in the last row, so neither pore size with data type 4 nor data type 2 over pressure is
    // enough for it.
    const SCase cases[] = {
        {4, CALC_PORE_SIZE, {0, 1, 2, 3, 5, 6, 7, 8, 9}},
        {2, CALC_PRESSURE, {0, 1, 3, 4, 5, 6, 7, 8, 9}},
        {2, CALC_PORE_SIZE, {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    CPorosimetryGraph* graph = Graph(2);
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "data type " << c.dataType << ", x " << c.xQuantity);
        graph->SetAxes(c.xQuantity, 0, c.dataType);
        CPoreGraphEditor* editor = Open(graph);
        ASSERT_NE(editor, nullptr);
        // From the second case on, Open gives back the page already showing this graph, so the
        // combo is refilled here for the axes just set on the graph directly.
        editor->FillOverlayCombo();
        EXPECT_EQ(Codes(Combo(*editor, 115)), c.offered);
    }
}

TEST_F(PoreGraphEditorTest, ChoosingTheOverlayTypeAsDataTypeMovesTheOverlayToNone) {
    CPorosimetryGraph* graph = Graph(2);
    graph->SetAxes(CALC_PORE_SIZE, 0, 0);
    graph->SetOverlayType(3);
    CPoreGraphEditor* editor = Open(graph);
    ASSERT_NE(editor, nullptr);
    CMMComboBoxTypedField<WORD>& dataType = Combo(*editor, 114);
    ASSERT_EQ(dataType.GetCurSel(), 0);
    FocusControl(*editor, 114);
    // The combo starts at entry 0, so three Down keys reach entry 3, the type that the overlay
    // holds.
    for (int i = 0; i < 3; ++i)
        NPlatform::SimulateKey(VK_DOWN);
    NPlatform::ProcessUiEvents();
    FocusControl(*editor, 115);
    EXPECT_EQ(graph->GetDataType(), 3);
    // Code 9 stands for no overlay. The old overlay type 3 must also be gone from the offered
    // choices, as the count below checks.
    EXPECT_EQ(graph->GetOverlayType(), 9);
    const std::vector<DWORD> offered = Codes(Combo(*editor, 115));
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 3u), 0);
    EXPECT_EQ(editor->GetWindowText(), editor->MakeCaption().Value());
}

TEST_F(PoreGraphEditorTest, EnableRulesAndAStoredDisplayOutOfRange) {
    CPorosimetryGraph* graph = Graph(2);
    graph->SetCurveSwitches(1, 1, 0);
    graph->GetXAxisOptions().autoScale = 1;
    // The 5 is the display out of range, stored before the page opens and read back afterwards.
    graph->SetDisplays(5, SHOW_EVERY_CYCLE);
    CPoreGraphEditor* editor = Open(graph);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(graph->GetIntrusionDisplay(), 0) << "a display out of range reads as none";
    EXPECT_TRUE(Enabled(*editor, 101));
    EXPECT_FALSE(Enabled(*editor, 111));
    Press(*editor, 103);
    EXPECT_FALSE(Enabled(*editor, 101));
    EXPECT_FALSE(Enabled(*editor, 102));
    // This press turns automatic scaling off, and with it off the two limit controls 111 and 112
    // become usable.
    Press(*editor, 109);
    EXPECT_EQ(graph->GetXAxisOptions().autoScale, 0);
    EXPECT_TRUE(Enabled(*editor, 111));
    EXPECT_TRUE(Enabled(*editor, 112));
    Snapshot(*editor, "pore_graph_editor.png");
}

TEST_F(PoreGraphEditorTest, XQuantityGivesTheAxisItsUnitsAndEachGraphHasOnePage) {
    CPorosimetryGraph* graph = Graph(2);
    graph->SetAxes(CALC_PRESSURE, 0, 0);
    CPoreGraphEditor* editor = Open(graph);
    ASSERT_NE(editor, nullptr);
    // Read while x is still pressure, so that the comparison after button 105 shows a real change
    // of units.
    const std::u16string pressureUnits = editor->GetDlgItem(113)->GetWindowText();
    Press(*editor, 105);
    EXPECT_EQ(graph->GetXQuantity(), CALC_PORE_SIZE);
    EXPECT_NE(editor->GetDlgItem(113)->GetWindowText(), pressureUnits);
    EXPECT_EQ(editor->GetDlgItem(113)->GetWindowText(),
              graph->GetXAxisOptions().maximum.GetUnitsLabel().Value());

    const int pages = container->GetChildCount();
    // The same pointer and an unchanged child count show that a second Edit makes no second page;
    // another graph must add exactly one.
    EXPECT_EQ(Open(graph), editor);
    EXPECT_EQ(container->GetChildCount(), pages) << "the open page comes forward";
    CPorosimetryGraph* other = Graph(3);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(Open(other), nullptr);
    EXPECT_EQ(container->GetChildCount(), pages + 1);
}

TEST_F(PoreGraphEditorTest, DataTypeNamesFollowTheCumulativeUnit) {
    CPoreGraphEditor* editor = Open(Graph(2));
    ASSERT_NE(editor, nullptr);
    CMMComboBoxTypedField<WORD>& dataType = Combo(*editor, 114);
    const short unit = CBaseUnits::Instance().GetActiveUnit(Cumulative_T::Instance());
    // Picks a unit that differs from the active one: 6 becomes 7, and anything else becomes 6.
    const short other = static_cast<short>(unit == 6 ? 7 : 6);
    const std::u16string before = dataType.GetLBText(14);
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), other);
    NPlatform::ProcessUiEvents();
    const std::u16string after = dataType.GetLBText(14);
    // Must be taken before the unit is put back, since the name depends on the active unit.
    const std::u16string expected = GetDataTypeName(14).Value();
    CBaseUnits::Instance().SetActiveUnit(Cumulative_T::Instance(), unit);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expected);
}

} // namespace
