// The selection rows of the low- and high-pressure forms: enable rules of a row, what Commit
// writes into the samples and the wizard type, the penetrometer combo, Clear, the duplicate check
// and the report-destination button.
#include "SelectFixture.h"

#include "forms/files/FileSelectComboField.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "reportsys/output/ReportDest.h"
#include "runs/RunStrings.h"
#include "runs/select/HPSelectSamplesSubEditor.h"
#include "runs/select/LPPenPropSubEditor.h"
#include "runs/select/LPSelectSamplesSubEditor.h"

namespace {

using NSelectTest::CSelectTest;
using NSelectTest::Text;

class SelectRowsTest : public CSelectTest {
protected:
    // Null when the page shows the other kind of rows or when no page is open, so a test calls
    // this only after opening a low-pressure kind, 0 or 1.
    CLPSelectSamplesSubEditor* LP() const { return dynamic_cast<CLPSelectSamplesSubEditor*>(Rows()); }
    CHPSelectSamplesSubEditor* HP() const { return dynamic_cast<CHPSelectSamplesSubEditor*>(Rows()); }
};

// A control's id is its column's first id plus the row: 800 is the text of row 0 and 801 that of
// row 1. The same table is checked before and after the choice, so each control is seen in both
// states.
TEST_F(SelectRowsTest, LowPressureRowEnablesByItsSample) {
    MakeSample("a.smp");
    Open(0, 5);
    // The expected enabled state of one control of row 0, before and after a sample is chosen.
    // Control 750 is disabled in both.
    struct SExpect {
        int id;
        bool withoutSample;
        bool withSample;
    };
    // New and Browse stay usable on an empty row; what edits a sample needs one.
    const std::vector<SExpect> controls{{550, true, true},   {600, true, true},  {650, false, true},
                                        {700, false, true},  {800, false, true}, {1000, false, true},
                                        {1008, false, true}, {260, false, true}, {750, false, false}};
    for (const SExpect& c : controls)
        EXPECT_EQ(Enabled(c.id), c.withoutSample) << "empty row, control " << c.id;
    Choose(0, "a.smp");
    for (const SExpect& c : controls)
        EXPECT_EQ(Enabled(c.id), c.withSample) << "loaded row, control " << c.id;
    // The other rows stay empty.
    for (int id : {801, 1001, 1009, 261})
        EXPECT_FALSE(Enabled(id)) << "control " << id;
}

// Kind 2 opens the high-pressure form, where the assembly masses are 1040 and 1041. Only row 0
// gets a sample, so 1041 staying disabled shows that the rule works row by row.
TEST_F(SelectRowsTest, HighPressureRowEnablesItsAssemblyMassWithASample) {
    MakeSample("a.smp", 16);
    Open(2, 5);
    EXPECT_FALSE(Enabled(1040));
    EXPECT_FALSE(Enabled(800));
    EXPECT_TRUE(Enabled(600));
    Choose(0, "a.smp");
    EXPECT_TRUE(Enabled(1040));
    EXPECT_TRUE(Enabled(800));
    EXPECT_FALSE(Enabled(1041));
}

TEST_F(SelectRowsTest, RowsShowTheSampleFileAndItsText) {
    MakeSample("a.smp");
    {
        // The sample is opened exclusively, so this block lets go of it before the page loads the
        // same file into slot 1.
        auto sample = CreateT2Sample(Spec("a.smp"), HUB_EXCLUSIVE);
        sample->SetText(Text("Alumina 7"));
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(0.75);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    Open(0, 5);
    Choose(1, "a.smp");
    EXPECT_EQ(Rows()->GetRowName(1), Spec("a.smp").GetCompactPath(54));
    EXPECT_EQ(CStr(Control(801)->GetWindowText()), Text("Alumina 7"));
    EXPECT_DOUBLE_EQ(LP()->GetSampleMass(1).GetValue(), 0.75);
    EXPECT_TRUE(Rows()->GetRowName(0).IsEmpty());
}

// Rows 0 and 2 are filled and row 1 is left empty, so a commit that counted loaded samples instead
// of slots would write to the wrong place. The ids follow the slot: 262 is 260 + 2 and 1010 is
// 1008 + 2.
TEST_F(SelectRowsTest, LowPressureCommitWritesTheMassesIntoTheSamples) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    Open(0, 5);
    Choose(0, "a.smp");
    Choose(2, "b.smp");
    // Typing comes after both choices because the fields of an empty row are disabled. Each entry
    // moves the focus to 800, so the field is left before the commit.
    Type(260, "1.25", 800);
    Type(262, "0.5", 800);
    Type(1008, "61.5", 800);
    Type(1010, "70.25", 800);
    View()->Commit();
    EXPECT_DOUBLE_EQ(SampleIn(0)->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 1.25);
    EXPECT_DOUBLE_EQ(SampleIn(2)->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(PenOf(0)->m_assemblyMass.GetValue(), 61.5);
    EXPECT_DOUBLE_EQ(PenOf(2)->m_assemblyMass.GetValue(), 70.25);
}

// The masses go into each sample, while the run mode, the option and the atmospheric pressure go
// into the wizard type, which both ports share.
TEST_F(SelectRowsTest, HighPressureCommitWritesMassesAndRunOptions) {
    MakeSample("a.smp", 16);
    MakeSample("b.smp", 16);
    Open(2, 5);
    Choose(0, "a.smp");
    Choose(1, "b.smp");
    Type(1040, "80.5", 800);
    Type(1041, "81.5", 800);
    Type(1078, "14.5", 800);
    // Clicking 1077 selects run mode 2.
    NPlatform::SimulateClick(Control(1077));
    NPlatform::SimulateClick(Control(1081));
    Settle();
    View()->Commit();
    auto& type = wizard->GetType();
    EXPECT_DOUBLE_EQ(SampleIn(0)->GetT2SampleInfo()->GetAssemblyMass().GetValue(), 80.5);
    EXPECT_DOUBLE_EQ(SampleIn(1)->GetT2SampleInfo()->GetAssemblyMass().GetValue(), 81.5);
    EXPECT_EQ(type.GetRunMode(), 2);
    // The check started from the program setting (on) and was clicked off.
    EXPECT_EQ(type.GetOptionFlag(), 0);
    EXPECT_DOUBLE_EQ(type.GetAtmosphericPressure().GetValue(), 14.5);
}

// The type's run mode is shown only for kind 2 with two ports. Kind 3, and kind 2 on model 4 with
// its single port, show 0 even though the type holds 2, and the commit then writes that 0 back
// into the type.
TEST_F(SelectRowsTest, RunModeStartsFromTheTypeExceptForTheReferenceAndOnePort) {
    struct SCase {
        int kind;
        int modelCode;
        WORD typeRunMode;
        WORD shown;
    };
    for (const SCase& c : {SCase{2, 5, 1, 1}, SCase{2, 5, 2, 2}, SCase{3, 5, 2, 0}, SCase{2, 4, 2, 0}}) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " model " + std::to_string(c.modelCode));
        // Ends the wizard and frame of the previous case; in the first pass there is nothing to
        // close.
        Close();
        config->SetModelCode(c.modelCode);
        // Open is not used here because it makes the type and shows the page in one go, which
        // leaves no moment to set the run mode in between. The type is also kept in a local so
        // that it can be read after the commit.
        auto type = std::make_shared<CHPAnalysisWizardType>(c.kind - 2, unit);
        wizard = std::make_unique<CAnalysisWizard>(type, MakeSelectSampleStateFactory());
        frame = new NSelectTest::CSelectTestFrame();
        ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 1200, 820)));
        frameWindow = frame->GetSafeHwnd();
        // The type's choice as a restored record leaves it, before the window opens.
        type->GetRunMode() = c.typeRunMode;
        wizard->CreateButtonView(frame);
        wizard->GetOrCreateWizardView(frame);
        wizard->Enter();
        Settle();
        ASSERT_NE(HP(), nullptr);
        EXPECT_EQ(HP()->GetRunMode(), c.shown);
        View()->Commit();
        EXPECT_EQ(type->GetRunMode(), c.shown);
    }
}

// A failed read must leave both the sample and the editor as they were, so each is given values of
// its own first: constant 11.0, name "Own pen" and mass 55.0. The good file then replaces them
// with 21.5, "Pen 12" and 66.25.
TEST_F(SelectRowsTest, PenetrometerFileReplacesThePropertiesOnlyWhenItReads) {
    MakeSample("a.smp");
    MakePenetrometerFile("good.PEN", "Pen 12", 21.5, 66.25);
    // Not a penetrometer file: its read fails.
    std::ofstream(PathOf("bad.PEN")) << "not a subset file";
    Open(0, 5);
    Choose(0, "a.smp");
    CLPPenPropSubEditor* pen = LP()->GetPenEditor(0);
    ASSERT_NE(pen, nullptr);
    PenOf(0)->m_constant.SetValue(11.0);
    PenOf(0)->m_name = Text("Own pen");
    PenOf(0)->m_assemblyMass.SetValue(55.0);
    // The values were set behind the form's back, so the editor has to be refreshed before its
    // text and mass can be compared.
    View()->RefreshAll();

    // Drops earlier messages, so that one naming bad.PEN can only come from this read.
    messages.shown.clear();
    EXPECT_FALSE(pen->OnFileChosen(Spec("bad.PEN")));
    // The file's error is shown and the sample keeps its penetrometer, constant and all.
    bool named = false;
    for (const auto& [kind, text] : messages.shown)
        named = named || text.Find(Text("bad.PEN")) >= 0;
    EXPECT_TRUE(named);
    EXPECT_DOUBLE_EQ(PenOf(0)->m_constant.GetValue(), 11.0);
    EXPECT_EQ(PenOf(0)->m_name, Text("Own pen"));
    EXPECT_EQ(pen->GetPenText(), Text("Own pen"));
    EXPECT_DOUBLE_EQ(pen->GetAssemblyMass().GetValue(), 55.0);

    EXPECT_TRUE(pen->OnFileChosen(Spec("good.PEN")));
    // PenOf looks the properties up again through the slot on every call, so the test holds no
    // pointer across a choice that may replace them.
    EXPECT_DOUBLE_EQ(PenOf(0)->m_constant.GetValue(), 21.5);
    EXPECT_EQ(pen->GetPenText(), Text("Pen 12"));
    EXPECT_DOUBLE_EQ(pen->GetAssemblyMass().GetValue(), 66.25);
}

// The file is a good one, so the refusal comes from the missing sample alone: without it there are
// no properties to fill, and the row's text stays empty.
TEST_F(SelectRowsTest, PenetrometerChoiceOnAnEmptyRowReadsNothing) {
    MakePenetrometerFile("good.PEN", "Pen 12", 21.5, 66.25);
    Open(0, 5);
    EXPECT_FALSE(LP()->GetPenEditor(0)->OnFileChosen(Spec("good.PEN")));
    EXPECT_TRUE(LP()->GetPenEditor(0)->GetPenText().IsEmpty());
}

TEST_F(SelectRowsTest, ClearEmptiesTheRowAndKeepsTheFile) {
    MakeSample("a.smp");
    Open(0, 5);
    Choose(0, "a.smp");
    // Button 1 has to be enabled first, or finding it disabled after Clear would prove nothing.
    ASSERT_EQ(wizard->GetButtonEnabled(1), 1);
    NPlatform::SimulateClick(Control(700));
    Settle();
    EXPECT_EQ(Samples()->GetSample(0), nullptr);
    EXPECT_TRUE(Samples()->GetSlotFile(0).IsNull());
    EXPECT_TRUE(Rows()->GetRowName(0).IsEmpty());
    EXPECT_FALSE(Enabled(700));
    EXPECT_FALSE(Enabled(1000));
    EXPECT_EQ(wizard->GetButtonEnabled(1), 0);
    // The selection never deletes an operator's file.
    EXPECT_TRUE(std::filesystem::exists(PathOf("a.smp")));
}

TEST_F(SelectRowsTest, AFileChosenForAnotherPortIsRefused) {
    MakeSample("a.smp");
    Open(0, 5);
    Choose(0, "a.smp");
    messages.shown.clear();
    // The refusal comes from the samples data, not from the form: the call returns false and slot
    // 1 stays empty. The refresh that follows shows that the row did not take the name either.
    EXPECT_FALSE(Samples()->SetSlotFile(1, Spec("a.smp")));
    View()->RefreshAll();
    EXPECT_TRUE(Shown(NRunStrings::kAlreadyChosen, Spec("a.smp").GetFileName()));
    EXPECT_EQ(Samples()->GetSample(1), nullptr);
    EXPECT_TRUE(Rows()->GetRowName(1).IsEmpty());
}

// Cancel must leave the type at 1 and 0, and OK must bring it to 0 and 1. Both editors make the
// same changes and differ only in what they return, so the result hangs on that value alone.
TEST_F(SelectRowsTest, DestinationDialogWorksOnCopies) {
    Open(0, 5);
    auto& type = wizard->GetType();
    type.GetReportDest1().SetReportSwitch(1);
    type.GetReportDest2().SetReportSwitch(0);
    // Copies taken before the click, so the comparison does not read the objects under test twice.
    const CReportDest before1(type.GetReportDest1());
    const CReportDest before2(type.GetReportDest2());
    int calls = 0;
    // Cancel: whatever the dialog changed on its copies is dropped.
    auto former = CSelectSamplesSubEditor::SetReportDestEditor([&](CReportDest& first, CReportDest& second) {
        ++calls;
        EXPECT_NE(&first, &type.GetReportDest1());
        first.SetReportSwitch(0);
        second.SetReportSwitch(1);
        return false;
    });
    NPlatform::SimulateClick(Control(1460));
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(type.GetReportDest1().GetReportSwitch(), before1.GetReportSwitch());
    EXPECT_EQ(type.GetReportDest2().GetReportSwitch(), before2.GetReportSwitch());
    // OK: both copies are written back.
    CSelectSamplesSubEditor::SetReportDestEditor([&](CReportDest& first, CReportDest& second) {
        first.SetReportSwitch(0);
        second.SetReportSwitch(1);
        return true;
    });
    NPlatform::SimulateClick(Control(1460));
    Settle();
    EXPECT_EQ(type.GetReportDest1().GetReportSwitch(), 0);
    EXPECT_EQ(type.GetReportDest2().GetReportSwitch(), 1);
    // The editors capture locals of this test by reference, so the former one has to be back
    // before the test ends.
    CSelectSamplesSubEditor::SetReportDestEditor(std::move(former));
}

TEST_F(SelectRowsTest, DestinationButtonOpensTheTwoDestinationDialog) {
    Open(2, 5);
    auto& type = wizard->GetType();
    type.GetReportDest1().SetReportSwitch(1);
    type.GetReportDest2().SetExportSwitch(0);
    // Cancel has to come first. The clicks toggle, so both passes must start from report 1 and
    // export 0: Cancel leaves them so, and OK then stores 0 and 1. In the reverse order, the
    // second pass would start from switched values.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        NPlatform::CScriptedDialogRunner runner;
        NPlatform::CScopedDialogRunner scoped(runner);
        // The script is set before the click, because the dialog runs to its end inside that
        // click.
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            // The report switch off, the export switch on.
            NPlatform::SimulateClick(dialog.GetDlgItem(1460));
            // These ids are looked up in the dialog, where 1460 is the report switch; on the page
            // the same number is the button that opens the dialog.
            NPlatform::SimulateClick(dialog.GetDlgItem(1461));
            NPlatform::ProcessUiEvents();
            dialog.SendMessage(WM_COMMAND, confirm ? IDOK : IDCANCEL);
            return confirm ? IDOK : IDCANCEL;
        });
        NPlatform::SimulateClick(Control(1460));
        Settle();
        ASSERT_EQ(runner.Dialogs().size(), 1u);
        EXPECT_EQ(runner.Dialogs().front(), 1253u);
        EXPECT_EQ(type.GetReportDest1().GetReportSwitch(), confirm ? 0 : 1);
        EXPECT_EQ(type.GetReportDest2().GetExportSwitch(), confirm ? 1 : 0);
    }
}

// The export after the analysis names what it writes: its list is never empty.
TEST_F(SelectRowsTest, DestinationDialogListsWhatTheExportWrites) {
    Open(2, 5);
    wizard->GetType().GetReportDest2().SetExportSwitch(1);
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped(runner);
    // The value -1 marks a list that was not found, which a plain 0 could not tell from an empty
    // one.
    int entries = -1;
    int selected = -1;
    std::u16string shown;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::ProcessUiEvents();
        // If the control is missing or of another type, the three results keep their starting
        // values and the checks after the click fail, while the dialog is still cancelled below.
        if (auto* list = dynamic_cast<CComboBox*>(dialog.GetDlgItem(1449))) {
            entries = list->GetCount();
            selected = list->GetCurSel();
            shown = list->GetLBText(selected);
        }
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
        return IDCANCEL;
    });
    NPlatform::SimulateClick(Control(1460));
    Settle();
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(shown, CStr(1809u).Value());
}

// The pictures are not compared with anything: the test requires only that each filled page can be
// saved as an image. With the environment variable set, they are also copied to that folder for a
// person to look at.
TEST_F(SelectRowsTest, ScreenshotsOfTheFilledPages) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    MakeSample("c.smp", 16);
    MakeSample("d.smp", 16);
    Open(0, 5);
    Choose(0, "a.smp");
    Choose(1, "b.smp");
    Type(260, "1.25", 800);
    Type(261, "0.8", 800);
    Type(800, "Alumina pellets", 801);
    Settle();
    const std::string lp = home.Path() + "/select-lp.png";
    ASSERT_TRUE(View()->SaveImage(lp));
    if (const char* keep = std::getenv("HGPORO_SCREENSHOT_DIR"))
        std::filesystem::copy_file(lp, std::string(keep) + "/select-lp.png",
                                   std::filesystem::copy_options::overwrite_existing);

    // Open puts a new frame and wizard in the fixture's members, so the low-pressure ones are
    // closed while they can still be reached.
    Close();
    Open(2, 5);
    Choose(0, "c.smp");
    Choose(1, "d.smp");
    Type(1040, "80.5", 800);
    Settle();
    const std::string hp = home.Path() + "/select-hp.png";
    ASSERT_TRUE(View()->SaveImage(hp));
    if (const char* keep = std::getenv("HGPORO_SCREENSHOT_DIR"))
        std::filesystem::copy_file(hp, std::string(keep) + "/select-hp.png",
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace
