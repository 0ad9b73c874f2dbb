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

class TableEditorTest : public ::testing::Test {
protected:
    TableEditorTest() {
        RegisterStepPrototypesT300();
        made = std::make_unique<CScrRptTable>(0);
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {1, 3, 7};
    }

    template <class F> static F* Field(CDialog& dialog, int id) {
        return dynamic_cast<F*>(dynamic_cast<CScrReportOptionsTableEditor&>(dialog).FindField(id));
    }
    static std::vector<std::string> Choices(CDialog& dialog, int id) {
        std::vector<std::string> texts;
        auto* combo = Field<CMMComboBoxTypedField<int>>(dialog, id);
        for (int i = 0; combo && i < combo->GetCount(); ++i)
            texts.push_back(std::string(combo->GetItemText(i).GetNarrow()));
        return texts;
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    // Made once the family is registered: its show-if rule takes the family's conditions.
    std::unique_ptr<CScrRptTable> made;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

std::string VariableName(WORD id) {
    return std::string(
        CStr(static_cast<UINT>(GetScriptVariableTable(0).GetVariable(id)->nameId)).GetNarrow());
}

TEST_F(TableEditorTest, CancelLeavesThePointStepAsItWas) {
    bool startEnabled = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto* step =
            Field<CMMNumericEditField<unsigned short>>(dialog, CScrReportOptionsTableEditor::kPointStep);
        EXPECT_NE(step, nullptr);
        if (step)
            step->SetNumber(25);
        startEnabled = dialog.GetDlgItem(CScrReportOptionsTableEditor::kStartTime)->IsWindowEnabled();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    EXPECT_FALSE(made->Edit(nullptr, recording, 0));
    EXPECT_EQ(made->GetLimits().pointStep, 1);
    EXPECT_FALSE(startEnabled) << "the start time waits for its box";
    EXPECT_FALSE(made->HasSnapshot());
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
        second->SelectIndex(1, true);
        second->CommitChange();
        auto* third =
            Field<CMMComboBoxTypedField<int>>(dialog, CScrReportOptionsTableEditor::kColumnFirst + 2);
        third->SelectIndex(4, true);
        third->CommitChange();
        const std::filesystem::path picture = std::filesystem::current_path() / "service_table_editor.png";
        std::filesystem::remove(picture);
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    EXPECT_TRUE(made->Edit(nullptr, recording, 0));
    EXPECT_EQ(offered, (std::vector<std::string>{"None", "Record time", "Time since first record",
                                                 VariableName(1), VariableName(3), VariableName(7)}));
    EXPECT_EQ(made->GetLimits().pointStep, 5);
    EXPECT_EQ(made->GetColumnKind(1), CScrRptTable::COLUMN_TIME);
    EXPECT_EQ(made->GetColumnKind(2), CScrRptTable::COLUMN_VARIABLE);
    EXPECT_EQ(made->GetColumnVariable(2), 3);
    EXPECT_EQ(made->GetColumnKind(0), CScrRptTable::COLUMN_ELAPSED) << "unchanged";

    // Without a recording every variable of the family is offered.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        all = Choices(dialog, CScrReportOptionsTableEditor::kColumnFirst);
        return IDCANCEL;
    });
    EXPECT_FALSE(made->Edit(nullptr, nullptr, 0));
    EXPECT_EQ(all.size(), 3u + static_cast<std::size_t>(GetScriptVariableTable(0).GetVariableCount()));
}

} // namespace
