/*
 * Drives the graph editor through scripted dialogs and checks what reaches the item. Each script
 * is handed to the runner before Edit, which runs it while the dialog is open. One test holds both
 * passes on the same item, so the OK pass starts from what the cancelled pass left.
 */
#include "ItemEditorTestSupport.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptGraphEditor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class GraphEditorTest : public NServiceTest::TItemEditorTest<CScrRptGraph, CScrRptGraphEditor> {
protected:
    GraphEditorTest() {
        RegisterStepPrototypesT300();
        MakeItem();
    }
};

TEST_F(GraphEditorTest, CancelLeavesTheGraphAndOkStoresTheAxes) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Field<CMMNumericEditField<unsigned short>>(dialog, CScrRptGraphEditor::kPointStep)->SetNumber(9);
        Choose(dialog, CScrRptGraphEditor::kSlotFirst + 3, 1);
        return Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(item->Edit(nullptr, recording, 0));
    EXPECT_EQ(item->GetLimits().pointStep, 1);
    EXPECT_FALSE(item->GetSlot(3).on);

    // These are filled while the dialog is open and checked after Edit returns. Their start values
    // would fail the checks below, so a script that never ran can't pass.
    int xEntries = 0;
    bool minimumEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        xEntries = Field<CMMComboBoxTypedField<int>>(dialog, CScrRptGraphEditor::kSlotFirst)->GetCount();
        minimumEnabled = dialog.GetDlgItem(CScrRptGraphEditor::kMinimumFirst + 1)->IsWindowEnabled();
        // X: the record time; slot 1: temperature; slot 2: vacuum.
        Choose(dialog, CScrRptGraphEditor::kSlotFirst, 0);
        // Index 2 yields variable 7 in slot 1 but variable 3 in slot 2: the slots' lists differ,
        // so an index can't be carried from one to another.
        Choose(dialog, CScrRptGraphEditor::kSlotFirst + 1, 2);
        Choose(dialog, CScrRptGraphEditor::kSlotFirst + 2, 2);
        return SaveAndConfirm(dialog, "service_graph_editor.png");
    });
    EXPECT_TRUE(item->Edit(nullptr, recording, 0));
    EXPECT_EQ(xEntries, 5) << "two times, then the recording's three variables";
    EXPECT_FALSE(minimumEnabled) << "an automatic range has no fixed bounds";
    EXPECT_EQ(item->GetXMode(), CScrRptGraph::X_RECORD_TIME);
    EXPECT_EQ(item->GetSlot(1).variable, 7);
    EXPECT_TRUE(item->GetSlot(2).on);
    EXPECT_EQ(item->GetSlot(2).variable, 3);
    EXPECT_FALSE(item->GetSlot(3).on);
    EXPECT_FALSE(item->HasSnapshot());
}

} // namespace
