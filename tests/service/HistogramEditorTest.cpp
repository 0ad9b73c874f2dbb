/*
 * Drives the histogram item's editor through its controls and checks what reaches the item. A
 * handler given to the runner plays the operator: Edit opens the dialog, the handler sets fields
 * by id and presses a button, and the checks read the item once Edit has returned. The handler has
 * to be in place before Edit is called, and one item serves both rounds, so the second starts from
 * what Cancel left behind.
 */
#include "ItemEditorTestSupport.h"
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

class HistogramEditorTest : public NServiceTest::TItemEditorTest<CScrRptHistogram, CScrRptHistogramEditor> {
protected:
    HistogramEditorTest() {
        RegisterStepPrototypesT300();
        MakeItem();
    }
};

TEST_F(HistogramEditorTest, CancelKeepsTheRangeAndOkStoresRangeAndSlots) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Both edits differ from the defaults, 128 bins and slot 2 off, so a Cancel that stored
        // either one would show below.
        Field<CMMNumericEditField<unsigned short>>(dialog, CScrRptHistogramEditor::kBins)->SetNumber(40);
        Choose(dialog, CScrRptHistogramEditor::kSlotFirst + 2, 2);
        return Press(dialog, IDCANCEL);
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
        return SaveAndConfirm(dialog, "service_histogram_editor.png");
    });
    EXPECT_TRUE(item->Edit(nullptr, recording, 0));
    EXPECT_EQ(slotZeroEntries, 3) << "slot 0 offers the variables only";
    EXPECT_EQ(item->GetBins(), 20);
    EXPECT_DOUBLE_EQ(item->GetLow(), 19.5);
    EXPECT_DOUBLE_EQ(item->GetHigh(), 21.5);
    // Index 2 counts within each slot's own list: 1, 3, 7 gives 7 in slot 0, while none, 1, 3, 7
    // gives 3 in slot 2.
    EXPECT_EQ(item->GetVariable(0), 7);
    EXPECT_TRUE(item->IsSlotOn(2));
    EXPECT_EQ(item->GetVariable(2), 3);
    EXPECT_FALSE(item->IsSlotOn(1)) << "its none entry";
    EXPECT_FALSE(item->HasSnapshot());
}

} // namespace
