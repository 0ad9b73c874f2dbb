// The settings pages of the fractal-dimension, Mayer-Stowe and pore-throat ratio items, opened from
// the report options' window on the items of its report list: values typed and committed land in
// the item, out-of-range pressures are refused with the range message, the pressure-range button
// runs its dialog, a second opening shows the same page, and a picture of each page.
#include "../editors/ReportOptionsWindow.h"
#include "tests/hgreports/RangeDialogSteps.h"

#include "forms/fields/MMField.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/fractal/FractalDimensionEditor.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "hgreports/models/mayerstowe/MayerStoweIds.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/models/mayerstowe/MayerStoweReportEditor.h"
#include "hgreports/models/porethroat/PoreThroatIds.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "hgreports/models/porethroat/PoreThroatRatioEditor.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

namespace {

using namespace NCondEditorTest;

// Drives the settings pages as a user would, by pressing check boxes, typing into fields and
// moving the focus, and then compares the item's own members. Item finds the item in the options'
// report list and Open shows its page in the window's container, so page and test work on the same
// object. A typed value reaches the item only when the focus leaves its field. The pressure-range
// dialog is answered by a script that has to be set with AnswerRangeDialog before the button is
// pressed.
class ModelItemEditorTest : public CReportOptionsWindowFixture {
protected:
    void SetUp() override { OpenWindow(); }

    // Null when the position holds an item of another type, which the tests check before using it.
    template <class T> T* Item(WORD position) {
        return dynamic_cast<T*>(GetHgReportList(*options)->GetReport(position));
    }
    // The events are processed between Edit and the lookup, so that the page is complete when
    // ChildPage searches for its template. Null means that Edit refused or that no such page was
    // found.
    template <class TEditor> TEditor* Open(CT2Report& item, int templateId) {
        if (!item.Edit(container))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return ChildPage<TEditor>(templateId);
    }
    // A control that is missing or is no button counts as not checked.
    bool Checked(CWnd& form, int id) {
        auto* button = dynamic_cast<CButton*>(form.GetDlgItem(id));
        return button && button->GetCheck() == BST_CHECKED;
    }
    // Looks at the direct children of the container and counts each child that holds a page of
    // this template, once per child.
    int PagesOf(int templateId) {
        int count = 0;
        for (int i = 0; i < container->GetChildCount(); ++i) {
            CContainer* child = container->GetChildContainer(i);
            count += child && child->FindPageByTemplate(templateId) ? 1 : 0;
        }
        return count;
    }
    // Scripts the pressure-range dialog: OK with the two values, or Cancel.
    void AnswerRangeDialog(bool ok, std::u16string_view low = u"", std::u16string_view high = u"") {
        // The script runs later, inside the button press, and holds copies of the two views but
        // not of their characters. The texts must therefore outlive the dialog, as string literals
        // do.
        runner.OnNextDialog([=](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            if (!ok)
                return IDCANCEL;
            TypePressureRange(dialog, low, high);
            PressRangeOk(dialog);
            // The callers expect the typed values to be taken although this returns IDCANCEL, so
            // it is the press on OK that decides the outcome.
            return IDCANCEL;
        });
    }
};

TEST_F(ModelItemEditorTest, FractalPageWritesFlagsAndRanges) {
    auto* item = Item<CFractalDimension>(POSITION_FRACTAL_DIMENSION);
    ASSERT_NE(item, nullptr);
    CFractalDimensionEditor* editor = Open<CFractalDimensionEditor>(*item, IDD_FRACTAL_EDITOR);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetItem(), item);
    // The starting state matters, because a press toggles: the threshold graph starts off and the
    // first fit's graph starts on, so the presses below test both directions.
    EXPECT_FALSE(Checked(*editor, CFractalDimensionEditor::ID_THRESHOLD_GRAPH));
    EXPECT_TRUE(Checked(*editor, CFractalDimensionEditor::ID_FIT1_GRAPH));
    Press(*editor, CFractalDimensionEditor::ID_THRESHOLD_GRAPH);
    Press(*editor, CFractalDimensionEditor::ID_FIT2_TABLE);
    Press(*editor, CFractalDimensionEditor::ID_FIT1_GRAPH);
    EXPECT_EQ(item->showThresholdGraph, 1);
    EXPECT_EQ(item->showFit2Table, 1);
    EXPECT_EQ(item->showFit1Graph, 0);

    const std::pair<int, double> typed[] = {{CFractalDimensionEditor::ID_FIT1_MIN, 10},
                                            {CFractalDimensionEditor::ID_FIT1_MAX, 1000},
                                            {CFractalDimensionEditor::ID_FIT2_MIN, 1000},
                                            {CFractalDimensionEditor::ID_FIT2_MAX, 20000}};
    for (const auto& [id, value] : typed) {
        // The format %g writes these values as plain digits, 20000 as "20000". From a million up
        // it would switch to an exponent.
        TypeInto(*editor, id, CStr(boost::wformat(L"%g") % value).Value());
        // Taking the focus away commits the field. The check box is only focused, not pressed, so
        // its flag stays as it was.
        FocusControl(*editor, CFractalDimensionEditor::ID_THRESHOLD_GRAPH);
    }
    EXPECT_DOUBLE_EQ(item->range1Min.GetValue(), 10);
    EXPECT_DOUBLE_EQ(item->range1Max.GetValue(), 1000);
    EXPECT_DOUBLE_EQ(item->range2Min.GetValue(), 1000);
    EXPECT_DOUBLE_EQ(item->range2Max.GetValue(), 20000);
    EXPECT_TRUE(editor->IsModified());
    Snapshot(*editor, "fractal_dimension_editor.png");
}

TEST_F(ModelItemEditorTest, FractalPressureOutsideTheFormatterIsRefused) {
    auto* item = Item<CFractalDimension>(POSITION_FRACTAL_DIMENSION);
    ASSERT_NE(item, nullptr);
    CFractalDimensionEditor* editor = Open<CFractalDimensionEditor>(*item, IDD_FRACTAL_EDITOR);
    ASSERT_NE(editor, nullptr);
    // 70000 is above what the pressure formatter accepts. The text stays in the field with an
    // error, while the item keeps its initial 0.1.
    TypeInto(*editor, CFractalDimensionEditor::ID_FIT2_MAX, u"70000");
    FocusControl(*editor, CFractalDimensionEditor::ID_THRESHOLD_GRAPH);
    CMMField* field = editor->FindField(CFractalDimensionEditor::ID_FIT2_MAX);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->HasError()) << "the range message";
    EXPECT_FALSE(field->GetErrorText().IsEmpty());
    EXPECT_DOUBLE_EQ(item->range2Max.GetValue(), 0.1) << "the value stays";
    // A minimum above its maximum is allowed: that fit simply has no points.
    TypeInto(*editor, CFractalDimensionEditor::ID_FIT1_MIN, u"5000");
    // Moving to the maximum commits the minimum. At this moment the maximum is still its initial
    // value, and only the 100 typed next puts it below 5000. Both fields must stay free of errors,
    // since each is checked on its own and not against the other.
    FocusControl(*editor, CFractalDimensionEditor::ID_FIT1_MAX);
    TypeInto(*editor, CFractalDimensionEditor::ID_FIT1_MAX, u"100");
    FocusControl(*editor, CFractalDimensionEditor::ID_THRESHOLD_GRAPH);
    EXPECT_FALSE(editor->FindField(CFractalDimensionEditor::ID_FIT1_MIN)->HasError());
    EXPECT_FALSE(editor->FindField(CFractalDimensionEditor::ID_FIT1_MAX)->HasError());
    EXPECT_DOUBLE_EQ(item->range1Min.GetValue(), 5000);
    EXPECT_DOUBLE_EQ(item->range1Max.GetValue(), 100);
}

TEST_F(ModelItemEditorTest, PressureRangeButtonRunsTheDialog) {
    auto* item = Item<CFractalDimension>(POSITION_FRACTAL_DIMENSION);
    ASSERT_NE(item, nullptr);
    CFractalDimensionEditor* editor = Open<CFractalDimensionEditor>(*item, IDD_FRACTAL_EDITOR);
    ASSERT_NE(editor, nullptr);
    // Starts from an unmodified page, so that Cancel can be seen to leave the mark off and OK to
    // set it.
    editor->SetModified(false);
    AnswerRangeDialog(false);
    Press(*editor, IDC_MODEL_PRESSURE_RANGE);
    // Asserted before the element is read, and it also shows that the press ran exactly one
    // dialog.
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], IDD_PRESSURE_RANGE);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().first.GetValue(), 0.1) << "Cancel leaves the range";
    EXPECT_FALSE(editor->IsModified());
    // A script answers one dialog, so the second press needs a new one.
    AnswerRangeDialog(true, u"20", u"30000");
    Press(*editor, IDC_MODEL_PRESSURE_RANGE);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().first.GetValue(), 20);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().second.GetValue(), 30000);
    EXPECT_TRUE(editor->IsModified());
}

TEST_F(ModelItemEditorTest, MayerStowePageWritesItsFlags) {
    auto* item = Item<CMayerStoweReport>(POSITION_MAYER_STOWE);
    ASSERT_NE(item, nullptr);
    auto* editor = Open<CMayerStoweReportEditor>(*item, IDD_MAYER_STOWE_EDITOR);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(Checked(*editor, CMayerStoweReportEditor::ID_SHOW_GRAPH));
    EXPECT_FALSE(Checked(*editor, CMayerStoweReportEditor::ID_SHOW_TABLE));
    // The graph starts on and the table off, so the two presses swap them. A page that tied both
    // boxes to one flag would fail here.
    Press(*editor, CMayerStoweReportEditor::ID_SHOW_GRAPH);
    Press(*editor, CMayerStoweReportEditor::ID_SHOW_TABLE);
    EXPECT_EQ(item->showGraph, 0);
    EXPECT_EQ(item->showTable, 1);
    // Uses the same button id as the fractal page; the new upper limit of 40000 must arrive in
    // this item.
    AnswerRangeDialog(true, u"1", u"40000");
    Press(*editor, IDC_MODEL_PRESSURE_RANGE);
    EXPECT_DOUBLE_EQ(item->GetPressureRange().second.GetValue(), 40000);
    Snapshot(*editor, "mayer_stowe_editor.png");
}

TEST_F(ModelItemEditorTest, PoreThroatPageWritesItsFlags) {
    auto* item = Item<CPoreThroatRatio>(POSITION_PORE_THROAT_RATIO);
    ASSERT_NE(item, nullptr);
    auto* editor = Open<CPoreThroatRatioEditor>(*item, IDD_PORE_THROAT_EDITOR);
    ASSERT_NE(editor, nullptr);
    Press(*editor, CPoreThroatRatioEditor::ID_SHOW_TABLE);
    EXPECT_EQ(item->showTable, 1);
    // The untouched flag is checked as well: pressing the table's box must leave the graph on.
    EXPECT_EQ(item->showGraph, 1);
    Snapshot(*editor, "pore_throat_ratio_editor.png");
}

TEST_F(ModelItemEditorTest, OpeningTwiceShowsOnePage) {
    auto* fractal = Item<CFractalDimension>(POSITION_FRACTAL_DIMENSION);
    auto* mayerStowe = Item<CMayerStoweReport>(POSITION_MAYER_STOWE);
    auto* poreThroat = Item<CPoreThroatRatio>(POSITION_PORE_THROAT_RATIO);
    ASSERT_TRUE(fractal && mayerStowe && poreThroat);
    // The pages stay open between the rounds, so the second Edit meets a page that already exists.
    // It must still report success, and the count below shows that it added none.
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(fractal->Edit(container));
        EXPECT_TRUE(mayerStowe->Edit(container));
        EXPECT_TRUE(poreThroat->Edit(container));
        // Run within each round, so that the first round's pages are complete before the second
        // asks for them.
        NPlatform::ProcessUiEvents();
    }
    EXPECT_EQ(PagesOf(IDD_FRACTAL_EDITOR), 1);
    EXPECT_EQ(PagesOf(IDD_MAYER_STOWE_EDITOR), 1);
    EXPECT_EQ(PagesOf(IDD_PORE_THROAT_EDITOR), 1);
}

} // namespace
