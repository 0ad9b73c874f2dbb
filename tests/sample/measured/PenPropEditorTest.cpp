// The penetrometer editors: the full editor on a stand-alone penetrometer file, the penetrometer
// combo's all-or-nothing load, the blank correction's radio group and blank sample, the novice
// sub-editor with the full editor opened beside it, and the blank-correction combo.
#include "PartEditorFixture.h"

#include "core/catalogue/SubsetFactory.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/MeasuredStrings.h"
#include "tests/core/ContainerCheck.h"

#include <gtest/gtest.h>

namespace {

using namespace NPartEditorTest;

constexpr WORD kStatusHighPressureData = 16;

// Base for all tests of this file. The inherited fixture writes part files and opens them in a
// window, or opens a host form with a penetrometer in it; this class adds typed access to the full
// editor and the blank samples that a correction can load.
class PenPropEditorTest : public CPartEditorFixture {
protected:
    // Gives null when the current page is not the full penetrometer editor, so tests check it
    // before they use it.
    CPenPropEditor* Editor() const { return dynamic_cast<CPenPropEditor*>(page); }

    // A sample whose run left intrusion points (or none), as the program writes it.
    void WriteBlankSample(const std::string& name, bool withPoints) {
        // The factory picks the class by document type and returns the base, so the cast below
        // also confirms that a sample was made.
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, Spec(name), HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        ASSERT_TRUE(sample && sample->IsBound());
        // Defaults go in before the text, points and status, so that they cannot replace what is
        // set afterwards.
        sample->SetDefaults();
        sample->SetText(Text("Blank of March"));
        if (withPoints) {
            CT2CollectedData* data = sample->GetT2CollectedData();
            // A run starts its set of points.
            data->GetIntrusionData().AddMarker(0);
            data->AddRunPoint(1.5, 10.0, 1000, false);
            data->AddRunPoint(20.0, 40.0, 2000, false);
            data->AddRunPoint(60.0, 80.0, 3000, false);
            // Comes after the last point, since the low-pressure count has to take in the points
            // just added.
            data->UpdateLowPressurePointCount();
        }
        sample->SetStatus(kStatusHighPressureData);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
};

TEST_F(PenPropEditorTest, PenetrometerFileOpensInItsOwnWindowAndKeepsTypedValues) {
    WritePen("p.pen", [](CT2PenetrometerProp& p) { p.SetText(Text("Pen 5 cc")); });
    // The edits run in the callback while the window is open; the helper then saves. An ASSERT in
    // the callback leaves only the callback, so the checks on the file below run in any case.
    EditInOwnWindowAndSave(
        std::make_unique<CT2PenetrometerProp>(&catalogue, Spec("p.pen"), HUB_EDIT_WRITE), [&](CContainer&) {
            ASSERT_NE(Editor(), nullptr) << "the window shows the full penetrometer editor";
            EXPECT_EQ(Editor()->GetTemplateId(), static_cast<int>(CPenPropEditor::kTemplate));
            TypeInto(*page, 103, u"12.5");
            // Leaving field 103 hands its text to the properties, and leaving 106 below does the
            // same for the mass. Without the last move the 61.25 could miss the save.
            FocusControl(*page, 106);
            TypeInto(*page, 106, u"61.25");
            FocusControl(*page, 103);
        });

    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("p.pen")), "");
    // Attribute 2 of the file holds the type name and attribute 4 the description.
    EXPECT_EQ(FileAttribute("p.pen", 2), Text("PenProp"));
    EXPECT_EQ(FileAttribute("p.pen", 4), Text("Pen 5 cc"));
    CT2PenetrometerProp read(&catalogue, Spec("p.pen"), HUB_READ);
    EXPECT_DOUBLE_EQ(read.m_constant.GetValue(), 12.5);
    EXPECT_DOUBLE_EQ(read.m_assemblyMass.GetValue(), 61.25);
}

TEST_F(PenPropEditorTest, ChosenFileFillsEveryFieldAndMarksTheWindowModified) {
    WritePen("good.pen", [](CT2PenetrometerProp& p) {
        p.SetText(Text("Pen 20"));
        p.m_constant.SetValue(20);
        p.m_stemVolume.SetValue(1.5);
    });
    WritePen("a.pen");
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(window->IsModified());
    // Loading replaces the values of the penetrometer being edited while the window stays on
    // a.pen. That is why the window counts as modified afterwards, although nobody typed into a
    // field.
    BrowseInCombo(*page, CPenPropEditor::kFileCombo, "good.pen");
    EXPECT_DOUBLE_EQ(pen->m_constant.GetValue(), 20);
    // The constant shows three decimals and the stem volume four; Trim removes the padding around
    // the number.
    EXPECT_EQ(Trim(ControlText(*page, 103)), u"20.000");
    EXPECT_EQ(Trim(ControlText(*page, 112)), u"1.5000");
    // The combo shows the description stored in the file, not the file's name.
    EXPECT_EQ(ControlText(*page, CPenPropEditor::kFileCombo), u"Pen 20");
    EXPECT_TRUE(window->IsModified());
}

TEST_F(PenPropEditorTest, UnreadableFileLeavesTheFieldsAsTheyWereAndShowsTheFileError) {
    WriteDamaged("bad.pen", kPenetrometerFileType);
    WritePen("a.pen", [](CT2PenetrometerProp& p) { p.SetText(Text("Pen A")); });
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    TypeInto(*page, 103, u"15");
    FocusControl(*page, 106);
    // The typed 15 has marked the window, so the mark is cleared here; a mark found later can then
    // come only from the failed load.
    window->SetModified(false);
    const std::string before = StreamOf(*pen);
    // Earlier messages are dropped, so that the name found at the end must come from this load.
    answers.shown.clear();
    BrowseInCombo(*page, CPenPropEditor::kFileCombo, "bad.pen");
    // Comparing the whole stream also catches a load that stops halfway and leaves some fields
    // replaced.
    EXPECT_TRUE(StreamOf(*pen) == before) << "the properties are byte for byte as they were";
    EXPECT_EQ(Trim(ControlText(*page, 103)), u"15.000");
    EXPECT_EQ(ControlText(*page, CPenPropEditor::kFileCombo), u"Pen A");
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(SawFileNamed("bad.pen"));
}

// One stored correction type, the radio button it must check, and whether the blank-sample
// controls are then enabled.
struct SCorrectionCase {
    const char* name;
    WORD stored;
    int checked;
    bool blankControls;
};

class BlankCorrectionRadioTest : public PenPropEditorTest,
                                 public testing::WithParamInterface<SCorrectionCase> {};

// The buttons 2322, 2323 and 2324 stand for the stored types 0, 1 and 2. A stored 7 is brought
// into that range on opening: it checks 2322 and enables the blank controls, just as 0 does.
TEST_P(BlankCorrectionRadioTest, TheStoredTypeChoosesTheButtonAndTheBlankControlsFollowIt) {
    const SCorrectionCase& c = GetParam();
    WritePen("a.pen", [&](CT2PenetrometerProp& p) { p.m_correctionType = c.stored; });
    ASSERT_NE(OpenPen("a.pen"), nullptr);
    for (int id : {2322, 2323, 2324})
        EXPECT_EQ(PageChecked(id), id == c.checked) << id;
    EXPECT_EQ(PageEnabled(CBlankSmpSubEditor::kChooseBlank), c.blankControls);
    EXPECT_EQ(PageEnabled(CBlankSmpSubEditor::kDescription), c.blankControls);
    EXPECT_LE(pen->m_correctionType, 2) << "a type outside the three is taken as the blank run";
}

INSTANTIATE_TEST_SUITE_P(
    Types, BlankCorrectionRadioTest,
    testing::Values(SCorrectionCase{"blank", 0, 2322, true}, SCorrectionCase{"calculated", 1, 2323, false},
                    SCorrectionCase{"none", 2, 2324, false}, SCorrectionCase{"outside", 7, 2322, true}),
    [](const testing::TestParamInfo<SCorrectionCase>& info) { return std::string(info.param.name); });

TEST_F(PenPropEditorTest, ChangingTheTypeMarksTheWindowAndMovesTheBlankControls) {
    WritePen("a.pen");
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    // Each click changes the property at once and the blank controls follow without a separate
    // refresh: enabled for the blank run, disabled again for the calculated correction.
    ClickOnPage(2322);
    EXPECT_EQ(pen->m_correctionType, CORRECTION_BLANK_RUN);
    EXPECT_TRUE(PageEnabled(CBlankSmpSubEditor::kChooseBlank));
    EXPECT_TRUE(window->IsModified());
    ClickOnPage(2323);
    EXPECT_EQ(pen->m_correctionType, CORRECTION_CALCULATED);
    EXPECT_FALSE(PageEnabled(CBlankSmpSubEditor::kChooseBlank));
}

TEST_F(PenPropEditorTest, BlankSampleChosenTakesItsCurveAndDescription) {
    WriteBlankSample("blank.smp", true);
    WritePen("a.pen", [](CT2PenetrometerProp& p) { p.m_correctionType = CORRECTION_BLANK_RUN; });
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    // The answer is queued first, because the click runs the file selector before it returns.
    fileRunner.Choose({Text(PathOf("blank.smp")).Value()});
    ClickOnPage(CBlankSmpSubEditor::kChooseBlank);
    EXPECT_EQ(fileRunner.Runs().size(), 1u);
    EXPECT_EQ(pen->m_blankFile, Spec("blank.smp"));
    // The curve is copied into the penetrometer's own properties, so it can be checked there
    // without opening the sample again.
    EXPECT_GT(pen->GetBlankCurve().GetPointCount(), 0);
    EXPECT_EQ(pen->m_correctionType, CORRECTION_BLANK_RUN);
    // The description field is compared with the stored text, and the next check rules out that
    // both are merely empty.
    EXPECT_EQ(ControlText(*page, CBlankSmpSubEditor::kDescription), pen->m_blankDescription.Value());
    EXPECT_FALSE(pen->m_blankDescription.IsEmpty());
    EXPECT_TRUE(window->IsModified());
}

TEST_F(PenPropEditorTest, BlankSampleWithoutPointsChangesNothingAndSaysSo) {
    // This sample gets neither a set start nor points, so it opens as a valid file but has no
    // curve to give.
    WriteBlankSample("empty.smp", false);
    WritePen("a.pen", [](CT2PenetrometerProp& p) { p.m_correctionType = CORRECTION_BLANK_RUN; });
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    const std::string before = StreamOf(*pen);
    answers.shown.clear();
    fileRunner.Choose({Text(PathOf("empty.smp")).Value()});
    ClickOnPage(CBlankSmpSubEditor::kChooseBlank);
    // The stream covers the properties as a whole, so this also shows that no part of the refused
    // sample was taken over before its points were found missing.
    EXPECT_TRUE(StreamOf(*pen) == before);
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(SawFileNamed("empty.smp"));
}

TEST_F(PenPropEditorTest, CancelledBlankSelectorChangesNothing) {
    WritePen("a.pen", [](CT2PenetrometerProp& p) { p.m_correctionType = CORRECTION_BLANK_RUN; });
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    const std::string before = StreamOf(*pen);
    // A cancelled selector must end the action before anything is stored; both the properties and
    // the modified mark are checked for that.
    fileRunner.Cancel();
    ClickOnPage(CBlankSmpSubEditor::kChooseBlank);
    EXPECT_TRUE(StreamOf(*pen) == before);
    EXPECT_FALSE(window->IsModified());
}

TEST_F(PenPropEditorTest, ReadOnlyWindowKeepsEveryControlDisabled) {
    // The blank run is stored because the blank-sample controls are enabled only for that type.
    // With another type they would be disabled anyway and the check would prove nothing about
    // read-only.
    WritePen("a.pen", [](CT2PenetrometerProp& p) { p.m_correctionType = CORRECTION_BLANK_RUN; });
    CContainer* window = OpenPen("a.pen", true);
    ASSERT_NE(window, nullptr);
    ExpectPageDisabledThroughRefresh(*window, {101, 103, 106, 109, 112, 115, 2322, 2323, 2324, 2325});
    Snapshot(*window, "penetrometer_editor_read_only.png");
}

TEST_F(PenPropEditorTest, PropertiesReadAgainByARunShowInTheEditor) {
    // The penetrometer of a sample's file, as the sample shows it in a page beside its form.
    ASSERT_NE(OpenHost(), nullptr);
    ClickOnPage(CNovicePenPropSubEditor::kEditButton);
    CPenPropEditor* full = host->pen->GetFullEditor();
    ASSERT_NE(full, nullptr);
    // A key that is not empty means the editor is registered with the catalogue; without it the
    // notification below could not reach it.
    ASSERT_FALSE(full->GetPropertiesKey().IsEmpty());
    // The value is changed behind the editor's back, so field 103 can show 33 only if the
    // notification makes the editor read the properties again.
    parts->pen->m_constant.SetValue(33);
    CScriptedClient run(&catalogue);
    // The run registers for the same file type, path and subset as the penetrometer in the form,
    // so its key addresses the clients of those properties.
    const CHubKey key =
        catalogue.Register(&run, kPenetrometerFileType, Spec("host.smp").GetPath(), HUB_SUBSET);
    CBaseRequest reloaded(kCollectedReloaded, 0, 0);
    catalogue.Notify(&run, key, reloaded);
    // The events are worked off before the field is read, so that a refresh which was only posted
    // has taken place.
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(Trim(ControlText(*full, 103)), u"33.000");
    // The run is a local object, so it has to leave the catalogue before it goes out of scope.
    catalogue.Unregister(&run, key);
}

TEST_F(PenPropEditorTest, FullEditorPicture) {
    WritePen("a.pen", [](CT2PenetrometerProp& p) {
        p.SetText(Text("Pen 14 - 5 cc Bulb, 0.366 cc MMV, Powder"));
        p.m_correctionType = CORRECTION_BLANK_RUN;
        p.m_blankDescription = Text("Blank run of 12 March");
    });
    // The long description and the blank text are there to fill the picture; beyond the window
    // opening, this test asserts nothing itself.
    CContainer* window = OpenPen("a.pen");
    ASSERT_NE(window, nullptr);
    Snapshot(*window, "penetrometer_editor.png");
}

// --- the novice sub-editor ----------------------------------------------------------------------

TEST_F(PenPropEditorTest, NoviceComboLoadsAGoodFileAndLeavesABadOneAlone) {
    WritePen("good.pen", [](CT2PenetrometerProp& p) {
        p.SetText(Text("Pen 20"));
        p.m_assemblyMass.SetValue(70);
        p.m_correctionType = CORRECTION_CALCULATED;
    });
    WriteDamaged("bad.pen", kPenetrometerFileType);
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(host->pen, nullptr);
    // CStr(19930) loads the resource text for no correction, which the host's penetrometer starts
    // with. After good.pen, with a calculated correction, text 19928 has to appear instead.
    EXPECT_NE(ControlText(*host, CNovicePenPropSubEditor::kCorrectionText).find(CStr(19930).Value()),
              std::u16string::npos);

    const std::string before = StreamOf(*parts->pen);
    answers.shown.clear();
    // The damaged file is tried first, while the window is still unmodified; after the good load
    // the modified mark could no longer show that the bad one changed nothing.
    BrowseInCombo(*host, kHostPenCombo, "bad.pen");
    EXPECT_TRUE(StreamOf(*parts->pen) == before);
    EXPECT_FALSE(window->IsModified());
    EXPECT_TRUE(SawFileNamed("bad.pen"));

    BrowseInCombo(*host, kHostPenCombo, "good.pen");
    EXPECT_EQ(parts->pen->GetText(), Text("Pen 20"));
    EXPECT_EQ(ControlText(*host, kHostPenCombo), u"Pen 20");
    EXPECT_EQ(Trim(ControlText(*host, kHostPenMass)), u"70.0000");
    EXPECT_NE(ControlText(*host, CNovicePenPropSubEditor::kCorrectionText).find(CStr(19928).Value()),
              std::u16string::npos);
    EXPECT_TRUE(window->IsModified());
}

// The form and the full editor work on the same properties. While the full editor is open the
// form's fields are disabled, so that the two cannot edit the same values at once; closing it
// enables them and shows the new values.
TEST_F(PenPropEditorTest, NoviceFieldsWaitWhileTheFullEditorIsOpen) {
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(PageEnabled(kHostPenCombo));
    EXPECT_TRUE(PageEnabled(kHostPenMass));
    ClickOnPage(CNovicePenPropSubEditor::kEditButton);
    CPenPropEditor* full = host->pen->GetFullEditor();
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(window->GetChildCount(), 1);
    CContainer* child = window->GetChildContainer(0);
    Snapshot(*child, "penetrometer_page_beside_form.png");
    // The full editor's container is also listed among the shell's documents, and it must leave
    // that list when it closes.
    EXPECT_NE(std::find(shell.documents.begin(), shell.documents.end(), child), shell.documents.end());
    EXPECT_FALSE(PageEnabled(kHostPenCombo));
    EXPECT_FALSE(PageEnabled(kHostPenMass));
    // A refresh sets the state of the fields again, so it has to take the open editor into account
    // and not just the window's own mode.
    host->RefreshAll();
    EXPECT_FALSE(PageEnabled(kHostPenCombo)) << "a refresh of the form keeps them waiting";
    ClickOnPage(CNovicePenPropSubEditor::kEditButton);
    EXPECT_EQ(window->GetChildCount(), 1) << "the open editor is brought forward, not opened twice";
    Snapshot(*window, "penetrometer_novice_with_full_editor.png");

    TypeInto(*full, 106, u"88");
    // Leaving field 106 hands the 88 to the shared properties before the child closes; the form
    // then shows it as 88.0000.
    FocusControl(*full, 103);
    ASSERT_TRUE(child->Close(true));
    // The form learns of the close through pending events, so they are worked off before its
    // fields are checked.
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    EXPECT_EQ(host->pen->GetFullEditor(), nullptr);
    EXPECT_TRUE(PageEnabled(kHostPenCombo));
    EXPECT_TRUE(PageEnabled(kHostPenMass));
    EXPECT_EQ(Trim(ControlText(*host, kHostPenMass)), u"88.0000") << "what the full editor changed shows";
    // The child may no longer exist here; its pointer is only compared and not followed.
    EXPECT_EQ(std::find(shell.documents.begin(), shell.documents.end(), child), shell.documents.end());
}

TEST_F(PenPropEditorTest, NoviceFieldsOfAReadOnlyWindowStayDisabledWhenTheFullEditorCloses) {
    CContainer* window = OpenHost(true);
    ASSERT_NE(window, nullptr);
    // Opened through the method, so the test does not depend on the edit button being enabled in a
    // read-only form.
    host->pen->OpenFullEditor();
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(window->GetChildCount(), 1);
    // The page beside a read-only form is read-only too.
    CPenPropEditor* full = host->pen->GetFullEditor();
    ASSERT_NE(full, nullptr);
    full->RefreshAll();
    for (int id : {101, 103, 106, 109, 112, 115, 2322, 2323, 2324, 2325})
        EXPECT_FALSE(full->GetDlgItem(id)->IsWindowEnabled()) << id;
    // Closing the full editor normally enables the form's fields again; here the window's
    // read-only state must win over that.
    window->GetChildContainer(0)->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    for (int id : {kHostPenCombo, kHostPenMass, kHostMaterialCombo})
        EXPECT_FALSE(PageEnabled(id)) << id;
}

// --- the blank-correction combo -----------------------------------------------------------------

class BlankCorrectionComboTest : public PenPropEditorTest {
protected:
    // Looks the control up anew on each call and gives null when the page has none.
    CComboBox* Combo() {
        return dynamic_cast<CComboBox*>(PageControl(CBlankCorrectionCombo::kDefaultControl));
    }
    // Lists the entries by their item data in display order. The data are 0 for no correction, 1
    // for calculated, 2 for the blank file already set and 3 for browsing; position and data
    // differ when entry 2 is absent.
    std::vector<DWORD> Entries() {
        std::vector<DWORD> data;
        for (int i = 0; Combo() && i < Combo()->GetCount(); ++i)
            data.push_back(static_cast<DWORD>(Combo()->GetItemData(i)));
        return data;
    }
    // Needs a selected entry, because GetCurSel gives -1 when there is none.
    DWORD Selected() { return static_cast<DWORD>(Combo()->GetItemData(Combo()->GetCurSel())); }
    // Picks an entry by its item data, as a user would pick it by its text. An unknown entry is
    // reported as a failure and nothing is chosen.
    void Choose(DWORD entry) {
        for (int i = 0; i < Combo()->GetCount(); ++i) {
            if (static_cast<DWORD>(Combo()->GetItemData(i)) != entry)
                continue;
            Combo()->SetCurSel(i);
            // SetCurSel does not send CBN_SELCHANGE itself, so the host is sent the notification
            // that a user's choice would cause.
            host->SendMessage(WM_COMMAND, MAKEWPARAM(CBlankCorrectionCombo::kDefaultControl, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(Combo()->GetSafeHwnd()));
            NPlatform::ProcessUiEvents();
            return;
        }
        ADD_FAILURE() << "no entry " << entry;
    }
};

TEST_F(BlankCorrectionComboTest, TheBlankFilesEntryIsListedOnlyWhileOneIsSet) {
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(Combo(), nullptr);
    EXPECT_EQ(Entries(), (std::vector<DWORD>{0, 1, 3}));
    EXPECT_EQ(Selected(), 0u) << "no correction is the default";
    // Without a blank file, position 2 holds the browse entry, marked by a bullet and a space.
    // Once a file is set, the same position holds the file's name.
    EXPECT_EQ(Combo()->GetLBText(2).substr(0, 2), u"\u2022 ");

    parts->pen->m_blankFile = Spec("missing.smp");
    parts->pen->m_correctionType = CORRECTION_CALCULATED;
    host->RefreshAll();
    EXPECT_EQ(Entries(), (std::vector<DWORD>{0, 1, 2, 3}));
    // The blank file stays listed while another correction is in force, so the user can go back to
    // it; the selection follows the stored type and not the presence of a file.
    EXPECT_EQ(Selected(), 1u);
    EXPECT_EQ(Combo()->GetLBText(2), u"missing.smp");
}

TEST_F(BlankCorrectionComboTest, ChoosingTheBlankFileSetsTheBlankRunWithoutReadingIt) {
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    // The file is gone: reading it would fail and say so.
    parts->pen->m_blankFile = Spec("missing.smp");
    parts->pen->m_correctionType = CORRECTION_NONE;
    host->RefreshAll();
    window->SetModified(false);
    answers.shown.clear();
    // The number of curve points is kept for comparison, since reading the blank file would be the
    // step that changes the curve.
    const WORD curvePoints = parts->pen->GetBlankCurve().GetPointCount();

    struct SStep {
        DWORD entry;
        WORD type;
    };
    // Entry numbers and stored types run in opposite order: entry 2 stores the blank run, which is
    // type 0, and entry 0 stores no correction, which is type 2. Leaving entry 2 and returning to
    // it shows that the file name is kept along the way.
    for (const SStep step : {SStep{2, CORRECTION_BLANK_RUN}, SStep{1, CORRECTION_CALCULATED},
                             SStep{0, CORRECTION_NONE}, SStep{2, CORRECTION_BLANK_RUN}}) {
        Choose(step.entry);
        EXPECT_EQ(parts->pen->m_correctionType, step.type) << step.entry;
        EXPECT_EQ(Selected(), step.entry);
        EXPECT_EQ(Entries().size(), 4u);
    }
    EXPECT_TRUE(answers.shown.empty()) << "the blank file was not read";
    EXPECT_EQ(parts->pen->GetBlankCurve().GetPointCount(), curvePoints);
    EXPECT_TRUE(window->IsModified());
}

TEST_F(BlankCorrectionComboTest, BrowsingForABlankSampleLoadsItAndListsIt) {
    WriteBlankSample("blank.smp", true);
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    fileRunner.Choose({Text(PathOf("blank.smp")).Value()});
    // Entry 3 is an action and not a state: it runs the selector, loads the sample and then leaves
    // entry 2, which has just been added, selected.
    Choose(3);
    EXPECT_EQ(parts->pen->m_correctionType, CORRECTION_BLANK_RUN);
    EXPECT_EQ(parts->pen->m_blankFile, Spec("blank.smp"));
    EXPECT_EQ(Entries(), (std::vector<DWORD>{0, 1, 2, 3}));
    EXPECT_EQ(Selected(), 2u);
    EXPECT_TRUE(window->IsModified());
}

// A run that writes a file: it refuses others the penetrometer's write access, and nothing else.
class CRunHolder : public CBaseMMI {
public:
    explicit CRunHolder(Hub* hub) : CBaseMMI(hub) {}
    void OnNotify(const CHubKey& /*key*/, CBaseRequest& /*event*/) override {}
    // A refusal from one registered client is enough to write-protect the penetrometer. Other
    // questions get no objection, so the form can still open and read the file.
    int OnQuery(const CHubKey& /*key*/, CBaseRequest& request) override {
        return request.GetKind() == kCollectedWriteAccess ? HUB_REFUSE : HUB_NO_OBJECTION;
    }
};

TEST_F(BlankCorrectionComboTest, ARunHoldingThePropertiesLeavesTheComboReadOnlyWithTheReasonUntilItLetsGo) {
    // A run writes the host's file: the penetrometer it holds cannot be chosen for.
    CRunHolder run(&catalogue);
    // The run registers before the form opens, so that the penetrometer is refused write access as
    // soon as it is loaded.
    const CHubKey key =
        catalogue.Register(&run, kPenetrometerFileType, Spec("host.smp").GetPath(), HUB_SUBSET);
    ASSERT_FALSE(key.IsEmpty());
    CContainer* window = OpenHost();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(parts->pen->IsWriteProtected());
    ASSERT_NE(Combo(), nullptr);
    // The second pass runs after a refresh, which builds the list again and must come to the same
    // single entry.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(Combo()->IsWindowEnabled()) << "pass " << pass;
        // The usual entries are replaced by one that gives the reason, so there is no correction
        // left to choose.
        EXPECT_EQ(Entries(), (std::vector<DWORD>{CBlankCorrectionCombo::kHeldByRun})) << "pass " << pass;
        EXPECT_EQ(Combo()->GetCurSel(), 0);
        EXPECT_EQ(Combo()->GetLBText(0), CStr(kIdsPenHeldByRun).Value());
        window->RefreshAll();
    }
    EXPECT_FALSE(window->IsModified());

    // The run lets go: the properties are read again and the window shows them, editable.
    catalogue.Unregister(&run, key);
    // After the run has left the catalogue, the test has the penetrometer follow the release and
    // then refreshes the window, so that the combo builds its usual entries again.
    parts->pen->FollowLetGo(parts->GetSubsetFile());
    window->RefreshAll();
    ASSERT_FALSE(parts->pen->IsWriteProtected());
    EXPECT_TRUE(Combo()->IsWindowEnabled());
    EXPECT_EQ(Entries(), (std::vector<DWORD>{0, 1, 3}));
    // Choosing an entry proves that the combo really works again and does not merely look enabled.
    Choose(CBlankCorrectionCombo::kCalculated);
    EXPECT_EQ(parts->pen->m_correctionType, CORRECTION_CALCULATED);
    EXPECT_TRUE(window->IsModified());
}

} // namespace
