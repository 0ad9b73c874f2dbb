/*
 * Drives the table item's option editor through scripted dialogs and checks what reaches the item.
 * Each test first hands the runner a handler and then calls Edit; the handler works the controls
 * while Edit is still running, and the code it returns closes the dialog. OK has to store the
 * choices and make Edit return true, while Cancel returns false and leaves the item alone.
 */
#include "ItemEditorTestSupport.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrReportOptionsTableEditor.h"
#include "service/report/ScrRptTable.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class TableEditorTest : public NServiceTest::TItemEditorTest<CScrRptTable, CScrReportOptionsTableEditor> {
protected:
    TableEditorTest() {
        RegisterStepPrototypesT300();
        MakeItem();
    }
};

// Goes from the variable's id to its name id and on to the text, so the expected choices follow
// the family's table. The id must be one the family has, as the result is used without a check.
std::string VariableName(WORD id) {
    return std::string(
        CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(id)->nameId)).GetNarrow());
}

TEST_F(TableEditorTest, CancelLeavesThePointStepAsItWas) {
    // Starts as true so that a handler that did not run also fails the check below.
    bool startEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto* step =
            Field<CMMNumericEditField<unsigned short>>(dialog, CScrReportOptionsTableEditor::kPointStep);
        // ASSERT_NE would not compile in a lambda that returns a value, so the check is an EXPECT
        // and the pointer is tested again before use.
        EXPECT_NE(step, nullptr);
        if (step)
            step->SetNumber(25);
        startEnabled = dialog.GetDlgItem(CScrReportOptionsTableEditor::kStartTime)->IsWindowEnabled();
        return Press(dialog, IDCANCEL);
    });
    EXPECT_FALSE(item->Edit(nullptr, recording, 0));
    // The 25 typed in the dialog is gone and the default of 1 still stands.
    EXPECT_EQ(item->GetLimits().pointStep, 1);
    EXPECT_FALSE(startEnabled) << "the start time waits for its box";
    EXPECT_FALSE(item->HasSnapshot());
}

TEST_F(TableEditorTest, TheColumnsOfferTheRecordingsVariablesAndOkStoresTheChoices) {
    std::vector<std::string> offered;
    std::vector<std::string> all;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        offered = Choices(dialog, CScrReportOptionsTableEditor::kColumnFirst + 1);
        Field<CMMNumericEditField<unsigned short>>(dialog, CScrReportOptionsTableEditor::kPointStep)
            ->SetNumber(5);
        // Column 2: the record time; column 3: vacuum (the recording's second variable).
        auto* second =
            Field<CMMComboBoxTypedField<int>>(dialog, CScrReportOptionsTableEditor::kColumnFirst + 1);
        // Index 1 of the offered list is the record time. The item counts columns from 0, so this
        // control, kColumnFirst + 1, comes back as GetColumnKind(1).
        second->SelectIndex(1, true);
        second->CommitChange();
        auto* third =
            Field<CMMComboBoxTypedField<int>>(dialog, CScrReportOptionsTableEditor::kColumnFirst + 2);
        // Index 4 is past the three fixed choices and variable 1, which makes it variable 3.
        third->SelectIndex(4, true);
        third->CommitChange();
        return SaveAndConfirm(dialog, "service_table_editor.png");
    });
    EXPECT_TRUE(item->Edit(nullptr, recording, 0));
    EXPECT_EQ(offered, (std::vector<std::string>{"None", "Record time", "Time since first record",
                                                 VariableName(1), VariableName(3), VariableName(7)}));
    EXPECT_EQ(item->GetLimits().pointStep, 5);
    EXPECT_EQ(item->GetColumnKind(1), CScrRptTable::COLUMN_TIME);
    EXPECT_EQ(item->GetColumnKind(2), CScrRptTable::COLUMN_VARIABLE);
    EXPECT_EQ(item->GetColumnVariable(2), 3);
    EXPECT_EQ(item->GetColumnKind(0), CScrRptTable::COLUMN_ELAPSED) << "unchanged";

    // Without a recording every variable of the family is offered.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        all = Choices(dialog, CScrReportOptionsTableEditor::kColumnFirst);
        return IDCANCEL;
    });
    EXPECT_FALSE(item->Edit(nullptr, nullptr, 0));
    // The 3 stands for None, the record time and the time since the first record, which come
    // before the variables.
    EXPECT_EQ(all.size(), 3u + static_cast<std::size_t>(GetScriptVariableTable(0).GetVariableCount()));
}

} // namespace
