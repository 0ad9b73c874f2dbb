#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrRptHistogram.h"
#include "service/report/ScrRptHistogramEditor.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class HistogramEditorTest : public ::testing::Test {
protected:
    HistogramEditorTest() {
        RegisterStepPrototypesT300();
        // Made once the family is registered: its show-if rule takes the family's conditions.
        item = std::make_unique<CScrRptHistogram>(0);
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {1, 3, 7};
    }

    template <class F> static F* Field(CDialog& dialog, int id) {
        return dynamic_cast<F*>(dynamic_cast<CScrRptHistogramEditor&>(dialog).FindField(id));
    }
    static void Choose(CDialog& dialog, int id, int index) {
        auto* combo = Field<CMMComboBoxTypedField<int>>(dialog, id);
        ASSERT_NE(combo, nullptr);
        combo->SelectIndex(index, true);
        combo->CommitChange();
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<CScrRptHistogram> item;
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(HistogramEditorTest, CancelKeepsTheRangeAndOkStoresRangeAndSlots) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Field<CMMNumericEditField<unsigned short>>(dialog, CScrRptHistogramEditor::kBins)->SetNumber(40);
        Choose(dialog, CScrRptHistogramEditor::kSlotFirst + 2, 2);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        NPlatform::ProcessUiEvents();
        return IDCANCEL;
    });
    EXPECT_FALSE(item->Edit(nullptr, recording, 0));
    EXPECT_EQ(item->GetBins(), 128);
    EXPECT_FALSE(item->IsSlotOn(2));

    int slotZeroEntries = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        slotZeroEntries =
            Field<CMMComboBoxTypedField<int>>(dialog, CScrRptHistogramEditor::kSlotFirst)->GetCount();
        Field<CMMNumericEditField<unsigned short>>(dialog, CScrRptHistogramEditor::kBins)->SetNumber(20);
        Field<CMMNumericEditField<double>>(dialog, CScrRptHistogramEditor::kLow)->SetNumber(19.5);
        Field<CMMNumericEditField<double>>(dialog, CScrRptHistogramEditor::kHigh)->SetNumber(21.5);
        // Slot 0: temperature (the recording's third); slot 2: vacuum (none first, then the three).
        Choose(dialog, CScrRptHistogramEditor::kSlotFirst, 2);
        Choose(dialog, CScrRptHistogramEditor::kSlotFirst + 2, 2);
        const std::filesystem::path picture =
            std::filesystem::current_path() / "service_histogram_editor.png";
        std::filesystem::remove(picture);
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        return IDOK;
    });
    EXPECT_TRUE(item->Edit(nullptr, recording, 0));
    EXPECT_EQ(slotZeroEntries, 3) << "slot 0 offers the variables only";
    EXPECT_EQ(item->GetBins(), 20);
    EXPECT_DOUBLE_EQ(item->GetLow(), 19.5);
    EXPECT_DOUBLE_EQ(item->GetHigh(), 21.5);
    EXPECT_EQ(item->GetVariable(0), 7);
    EXPECT_TRUE(item->IsSlotOn(2));
    EXPECT_EQ(item->GetVariable(2), 3);
    EXPECT_FALSE(item->IsSlotOn(1)) << "its none entry";
    EXPECT_FALSE(item->HasSnapshot());
}

} // namespace
