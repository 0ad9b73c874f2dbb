// The editor of a regression report (form 1140), driven through its controls: the combo boxes
// preselected from the slots, a change in one setting all four slots, OK refused without x, without
// y and without a sample, the label box, and Cancel putting the destination back.
#include "spc/regression/SPCRegressionEdit.h"
#include "core/data/ByteStream.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "spc/regression/SPCRegression.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using E = CSPCRegressionEdit;
using NPlatform::CScriptedDialogRunner;

std::string RegressionEditBytes(CBaseDataContainer& item) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(item.Write(os), 0);
    return os.str();
}

class SPCRegressionEditTest : public ::testing::Test {
protected:
    SPCRegressionEditTest() {
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        // Entry 4 is the same variable as entry 1: the later one is preselected.
        for (short id : {100, 113, 121, 100})
            list->AddVariable(CT3SPCVariable(id, 0, 0));
        report = std::make_unique<CSPCRegression>(nullptr, CFileSpec::NullSpec(), std::move(list), nullptr);
    }
    static int Selected(CDialog& dialog, int id) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
        return combo ? combo->GetCurSel() : -1;
    }
    static void ChooseNext(CDialog& dialog, int id, int steps = 1) {
        dialog.GetDlgItem(id)->SetFocus();
        for (int i = 0; i < steps; ++i)
            NPlatform::SimulateKey(VK_DOWN);
        NPlatform::ProcessUiEvents();
    }
    std::vector<short> SlotIds() const {
        std::vector<short> ids;
        for (const SRegressionAxis& slot : report->slots)
            ids.push_back(slot.variable->GetId());
        return ids;
    }

    NCatalogueTest::CMessageRecorder messages;
    std::unique_ptr<CSPCRegression> report;
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope{runner};
};

// The combos show the slots' variables (the last matching entry); a change in the third combo
// gives every slot the variable its combo then shows.
TEST_F(SPCRegressionEditTest, AChangeInOneComboSetsAllFourSlots) {
    report->slots[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report->slots[1].SetVariable(CT3SPCVariable(121, 0, 0));
    report->slots[3].SetVariable(CT3SPCVariable(113, 0, 0));
    // Slot 3's variable as the combos know it, while no combo has changed yet.
    std::vector<int> shown;
    std::vector<short> afterChange;
    std::u16string caption;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        caption = dialog.GetWindowText();
        for (int id : E::kVariableCombos)
            shown.push_back(Selected(dialog, id));
        ChooseNext(dialog, E::kVariableCombos[2], 2);
        afterChange = SlotIds();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    EXPECT_FALSE(report->Edit(nullptr));
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{E::kTemplateId}));
    EXPECT_EQ(shown, (std::vector<int>{4, 3, 0, 2}));
    EXPECT_EQ(afterChange, (std::vector<short>{100, 121, 113, 113}));
    EXPECT_EQ(caption, u"SPC Regression") << NPlatform::Utf16ToUtf8(caption);
}

// OK is refused without x (2643), without any y (2643) and without a sample outside folder mode
// (2644); the dialog stays open each time and closes once all is there.
TEST_F(SPCRegressionEditTest, OkIsRefusedWithoutXWithoutYAndWithoutASample) {
    std::vector<std::size_t> messagesAfterOk;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        messagesAfterOk.push_back(messages.shown.size());
        // y alone.
        ChooseNext(dialog, E::kVariableCombos[1], 2);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        messagesAfterOk.push_back(messages.shown.size());
        // x, but y taken away again.
        ChooseNext(dialog, E::kVariableCombos[0], 1);
        dialog.GetDlgItem(E::kVariableCombos[1])->SetFocus();
        NPlatform::SimulateKey(VK_HOME);
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        messagesAfterOk.push_back(messages.shown.size());
        ChooseNext(dialog, E::kVariableCombos[3], 3);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        messagesAfterOk.push_back(messages.shown.size());
        report->GetSamples().SetFolderMode(1);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(report->Edit(nullptr));
    EXPECT_EQ(messagesAfterOk, (std::vector<std::size_t>{1, 2, 3, 4}));
    ASSERT_EQ(messages.shown.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(messages.shown[i].second, CStr(E::kIdsNoVariable)) << i;
    EXPECT_EQ(messages.shown[3].second, CStr(E::kIdsNoSample));
    EXPECT_EQ(SlotIds(), (std::vector<short>{100, 0, 0, 121}));
}

// The label box stores the flag; a slot's axis range typed into its fields is kept.
TEST_F(SPCRegressionEditTest, TheLabelBoxAndTheAxisFieldsStoreTheirSettings) {
    report->slots[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report->slots[2].SetVariable(CT3SPCVariable(113, 0, 0));
    report->GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/a.SMP"));
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(E::kLabelPoints));
        NPlatform::SimulateClick(dialog.GetDlgItem(E::kAxisBases[2]));
        for (auto [id, text] :
             {std::pair{E::kAxisBases[2] + 2, u"-2"}, std::pair{E::kAxisBases[2] + 3, u"9"}}) {
            CWnd* edit = dialog.GetDlgItem(id);
            edit->SetFocus();
            edit->SetWindowText(u"");
            NPlatform::SimulateTyping(text);
        }
        NPlatform::ProcessUiEvents();
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_regression_1140.png"));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(report->Edit(nullptr));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(report->labelPoints, 1);
    EXPECT_EQ(report->slots[2].axis.autoScale, 0);
    EXPECT_DOUBLE_EQ(report->slots[2].axis.minimum.GetValue(), -2.0);
    EXPECT_DOUBLE_EQ(report->slots[2].axis.maximum.GetValue(), 9.0);
    EXPECT_EQ(report->slots[1].axis.autoScale, 1);
    EXPECT_EQ(SlotIds(), (std::vector<short>{100, 0, 113, 0}));
}

// While the editor is open a file destination points into the first sample's folder; Cancel
// leaves the definition as it was, byte for byte.
TEST_F(SPCRegressionEditTest, CancelRestoresTheDestination) {
    report->slots[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report->destination.SetDestination(kDestFile);
    CFileSpec out = NCatalogueTest::SpecOf("/reports/out.pdf");
    report->destination.SetFileSpec(out);
    report->GetSamples().AddSampleFile(NCatalogueTest::SpecOf("/lab/series/a.SMP"));
    const std::string before = RegressionEditBytes(*report);
    CStr folderWhileOpen;
    CStr nameWhileOpen;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        folderWhileOpen = report->destination.GetFileSpec().GetFolder();
        nameWhileOpen = report->destination.GetFileSpec().GetFileName();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    EXPECT_FALSE(report->Edit(nullptr));
    EXPECT_EQ(folderWhileOpen, NCatalogueTest::SpecOf("/lab/series/a.SMP").GetFolder());
    EXPECT_EQ(nameWhileOpen, CStr(u"*.*"));
    EXPECT_EQ(RegressionEditBytes(*report), before);
}

} // namespace

namespace {

// A stored x the list no longer holds is read as no x: the editor refuses OK with 2643 until an x
// is chosen, while the stored y stays.
TEST_F(SPCRegressionEditTest, AStoredXTheListNoLongerHoldsIsRefusedUntilAnXIsChosen) {
    auto stored = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    for (short id : {118, 113})
        stored->AddVariable(CT3SPCVariable(id, 20, 0));
    CSPCRegression old(nullptr, CFileSpec::NullSpec(), std::move(stored), nullptr);
    old.slots[0].SetVariable(CT3SPCVariable(118, 20, 0));
    old.slots[1].SetVariable(CT3SPCVariable(113, 0, 0));
    old.GetSamples().SetFolderMode(1);
    std::istringstream is(RegressionEditBytes(old));
    ASSERT_NE(report->Read(is), 0);
    EXPECT_EQ(SlotIds(), (std::vector<short>{0, 113, 0, 0}));
    std::size_t afterFirstOk = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        afterFirstOk = messages.shown.size();
        ChooseNext(dialog, E::kVariableCombos[0], 1);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(report->Edit(nullptr));
    EXPECT_EQ(afterFirstOk, 1u);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].second, CStr(E::kIdsNoVariable));
    EXPECT_EQ(SlotIds(), (std::vector<short>{100, 113, 0, 0}));
}

} // namespace

// With no variable ticked the lists hold only "None", and the editor says where variables are
// chosen; once some are, the hint is gone.
TEST_F(SPCRegressionEditTest, AnEmptyVariableListSaysWhereVariablesAreChosen) {
    auto emptyReport = std::make_unique<CSPCRegression>(
        nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec()), nullptr);
    for (CSPCRegression* shown : {emptyReport.get(), report.get()}) {
        const bool empty = shown == emptyReport.get();
        bool visible = !empty;
        std::u16string text;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            CWnd* hint = dialog.GetDlgItem(E::kNoVariablesHint);
            visible = hint && hint->IsWindowVisible();
            text = hint ? hint->GetWindowText() : std::u16string();
            if (empty)
                EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_regression_no_variables.png"));
            NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
            return IDCANCEL;
        });
        EXPECT_FALSE(shown->Edit(nullptr));
        EXPECT_EQ(visible, empty);
        EXPECT_NE(text.find(u"SPC > Variables"), std::u16string::npos);
    }
}
