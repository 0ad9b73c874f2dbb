// The conditions page on a stand-alone conditions file in its own frame, driven through its
// controls: the mode masks of a run holding the file, the enable rules, scanning and Reverberi,
// the pages of the parts, loading from another file, and what is saved.
#include "CondEditorFixture.h"

#include "forms/editors/Container.h"
#include "platform/controls/GridCellCheck.h"
#include "sample/conditions/editors/LPEvacEditor.h"
#include "sample/conditions/editors/MercuryEditor.h"
#include "sample/conditions/editors/ReverberiEditor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace NCondEditorTest;

class AnlCondEditorTest : public CCondEditorFixture {
protected:
    void SetUp() override { WriteConditions("a.anc"); }

    // Takes the conditions in memory, not the file on disk, so a test can tell whether an action
    // changed anything that would be saved.
    std::string Stream() const {
        std::ostringstream os(std::ios::binary);
        conditions->Write(os);
        return os.str();
    }
};

// Fields with mask 54 that no enable rule holds back, and those with mask 6.
constexpr int kRunFields[] = {101, 1250, 1251, 1252, 105};
// A run's mode disables a field when the two share a bit. 54 is 2+4+16+32, so each mode tested
// here hits it; 6 is 2+4, so modes 2 and 4 hit it, while 16 and 32 leave these fields usable.
constexpr int kHighPressureFields[] = {1262, 1263, 1260, 1261, 1264, 1300};

// The three flags are the state expected while the mode is in force. The grid goes off only in
// mode 4, so it needs a flag apart from the high-pressure fields.
struct SModeCase {
    const char* name;
    WORD mode;
    bool runFieldsOff;
    bool highPressureOff;
    bool gridOff;
};

class AnlCondModeTest : public AnlCondEditorTest, public testing::WithParamInterface<SModeCase> {};

TEST_P(AnlCondModeTest, ModeDisablesItsFieldsAtOpeningAndOnEveryNotice) {
    const SModeCase& c = GetParam();
    // Created before the page opens, so the first check shows that the page asks for the mode
    // already in force instead of waiting for a notice.
    CStatusHolder run(&catalogue, Spec("a.anc"), c.mode);
    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    ASSERT_NE(editor, nullptr);
    const auto expect = [&](bool runOff, bool highOff, bool gridOff, const char* when) {
        for (int id : kRunFields)
            EXPECT_EQ(Enabled(id), !runOff) << c.name << " " << when << " field " << id;
        for (int id : kHighPressureFields)
            EXPECT_EQ(Enabled(id), !highOff) << c.name << " " << when << " field " << id;
        EXPECT_EQ(Enabled(1273), !gridOff) << c.name << " " << when;
        // The control and its cells are checked apart: a grid can be enabled and still refuse
        // editing.
        EXPECT_EQ(GridField().IsEditable() != FALSE, !gridOff) << c.name << " " << when;
        // The buttons of the parts stay usable.
        EXPECT_TRUE(Enabled(1274)) << c.name << " " << when;
        EXPECT_TRUE(Enabled(103)) << c.name << " " << when;
    };
    expect(c.runFieldsOff, c.highPressureOff, c.gridOff, "at opening");
    // Mode 0 shares no bit with any mask, so the fields must come back. The notice after it then
    // shows that a mode arriving while the page is open has the same effect as one found at
    // opening.
    run.Notice(0);
    expect(false, false, false, "after mode 0");
    run.Notice(c.mode);
    expect(c.runFieldsOff, c.highPressureOff, c.gridOff, "after the notice");
}

// The name becomes part of the test's name, so googletest needs it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnlCondModeTest,
    testing::Values(SModeCase{"mode2", 2, true, true, false}, SModeCase{"mode4", 4, true, true, true},
                    SModeCase{"mode16", 16, true, false, false}, SModeCase{"mode32", 32, true, false, false}),
    [](const testing::TestParamInfo<SModeCase>& info) { return std::string(info.param.name); });

// Each value field belongs to one button: 1252 to 1250, 1254 to 1251, 1264 to 1260 and 1266 to
// 1261. Field 1301 follows the check box 1300, and 1268 stays off throughout because it needs
// scanning, which is not chosen here.
TEST_F(AnlCondEditorTest, EnableRulesFollowTheRadioGroupsAndTheCheckBox) {
    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    EXPECT_TRUE(Enabled(1252));
    EXPECT_FALSE(Enabled(1254));
    Click(1251);
    EXPECT_FALSE(Enabled(1252));
    EXPECT_TRUE(Enabled(1254));
    EXPECT_FALSE(Enabled(1301));
    Click(1300);
    EXPECT_TRUE(Enabled(1301));
    EXPECT_TRUE(Enabled(1264));
    EXPECT_FALSE(Enabled(1266));
    Click(1261);
    EXPECT_FALSE(Enabled(1264));
    EXPECT_TRUE(Enabled(1266));
    EXPECT_FALSE(Enabled(1268));
}

TEST_F(AnlCondEditorTest, ScanningDisablesTheEquilibrationValuesAndGivesHighPressureRowsARate) {
    WriteConditions("a.anc", [](CT2AnalysisCond& c) {
        c.m_pressureTable.RemoveAll();
        for (double p : {20.0, 40.0, 100.0, 1000.0})
            c.m_pressureTable.AddRow(CPressureEntry(p));
        // Rows 0 and 1 (20 and 40) are low pressure, rows 2 and 3 (100 and 1000) high. Grid row 0
        // is the heading, so table row 2 is grid row 3 in the checks below.
        c.m_pressureTable.SetLastLPRow(1);
    });
    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    EXPECT_EQ(GridField().GetItemText(3, 7), u"") << "stepped: no rate cells";
    Click(1263);
    EXPECT_EQ(conditions->m_hpEquil.GetHighPressureMode(), 1);
    EXPECT_FALSE(Enabled(1264));
    EXPECT_FALSE(Enabled(1266));
    EXPECT_TRUE(Enabled(1268));
    EXPECT_FALSE(Enabled(1260));
    // Only the high-pressure rows get a rate, and the cell's text and its editability must agree:
    // rows 0 and 1 stay empty and locked, rows 2 and 3 show a value and accept input.
    for (int row = 0; row < 4; ++row) {
        const bool highPressure = row > 1;
        EXPECT_EQ(GridField().IsCellEditable(row + 1, 7) != FALSE, highPressure) << "row " << row;
        EXPECT_EQ(GridField().GetItemText(row + 1, 7).empty(), !highPressure) << "row " << row;
    }
    Snapshot(*editor->GetContainer(), "conditions_editor_scanning.png");
    Click(1269);
    EXPECT_EQ(Grid().GetScanMode(), 1);
    EXPECT_EQ(GridField().GetColumnCount(), 8);
    // Back to stepped mode, the rate cell must be empty again and not keep the value that scanning
    // put there.
    Click(1262);
    EXPECT_TRUE(Enabled(1264));
    EXPECT_EQ(GridField().GetItemText(3, 7), u"");
}

TEST_F(AnlCondEditorTest, ReverberiModeMakesTheGridReadOnlyAndEnablesItsButton) {
    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    Snapshot(*editor->GetContainer(), "conditions_editor_stepped.png");
    EXPECT_FALSE(Enabled(3142));
    EXPECT_FALSE(Grid().IsReadOnly());
    Click(3141);
    // The click must reach the conditions themselves and not only the look of the page, because
    // the saved record is written from them.
    EXPECT_EQ(conditions->m_reverberiMode, 1);
    EXPECT_TRUE(Enabled(3142));
    EXPECT_TRUE(Grid().IsReadOnly());
    EXPECT_FALSE(GridField().IsCellEditable(1, 5));
    EXPECT_FALSE(Enabled(114));
    Click(3140);
    EXPECT_FALSE(Grid().IsReadOnly());
    EXPECT_TRUE(GridField().IsCellEditable(1, 5));
    EXPECT_FALSE(Enabled(3142));
}

TEST_F(AnlCondEditorTest, StoredEquilibrationTypeOutsideTheGroupShowsAsTheFirst) {
    // The group has two buttons, for types 0 and 1, so 5 matches neither and would leave the group
    // without a choice.
    WriteConditions("a.anc", [](CT2AnalysisCond& c) { c.m_lpEquil.m_equilType = 5; });
    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    EXPECT_TRUE(Checked(1250));
    EXPECT_FALSE(Checked(1251));
    // Opening the page is enough to correct the stored type; no click is needed. What is saved
    // afterwards therefore agrees with the button shown.
    EXPECT_EQ(conditions->m_lpEquil.m_equilType, 0);
}

TEST_F(AnlCondEditorTest, EachPartButtonOpensItsPageOnceAndShowsItAgain) {
    CContainer* container = OpenConditions("a.anc");
    ASSERT_NE(container, nullptr);
    struct SPart {
        int button;
        UINT page;
    };
    int pages = 0;
    for (const SPart& part :
         {SPart{1274, CMercuryEditor::kTableTemplate}, SPart{103, CLPEvacEditor::kTemplate},
          SPart{3142, CReverberiEditor::kTemplate}}) {
        // The Reverberi button is disabled until its mode is on, so the mode has to be chosen
        // first.
        if (part.button == 3142)
            Click(3141);
        Click(part.button);
        ++pages;
        EXPECT_EQ(container->GetChildCount(), pages) << part.button;
        const int index = container->FindChildContainer(static_cast<int>(part.page));
        ASSERT_GE(index, 0) << part.button;
        CContainer* child = container->GetChildContainer(index);
        // Hidden on purpose: a page that was still visible would pass the last check even if the
        // second click did nothing.
        child->ShowWindow(SW_HIDE);
        Click(part.button);
        EXPECT_EQ(container->GetChildCount(), pages) << part.button << " opens no second page";
        EXPECT_TRUE(child->IsWindowVisible()) << part.button;
    }
}

TEST_F(AnlCondEditorTest, MercurySummaryFollowsTheMercuryPage) {
    CContainer* container = OpenConditions("a.anc");
    ASSERT_NE(container, nullptr);
    EXPECT_NE(ControlText(*editor, 1275).find(u"130"), std::u16string::npos);
    Click(1274);
    const int index = container->FindChildContainer(static_cast<int>(CMercuryEditor::kTableTemplate));
    ASSERT_GE(index, 0);
    Editor* mercury = container->GetChildContainer(index)->GetCurrentPage();
    ASSERT_NE(mercury, nullptr);
    // Text typed into a field is committed when the focus leaves it, so each TypeInto is followed
    // by a move to another control. Field 104 feeds the summary in 1276, and 101 the one in 1275.
    TypeInto(*mercury, 104, u"141");
    FocusControl(*mercury, 101);
    EXPECT_NE(ControlText(*editor, 1276).find(u"141"), std::u16string::npos)
        << "a committed angle shows at once";
    TypeInto(*mercury, 101, u"142");
    FocusControl(*mercury, 107);
    mercury->Apply();
    EXPECT_NE(ControlText(*editor, 1275).find(u"142"), std::u16string::npos);
}

TEST_F(AnlCondEditorTest, GoodFileChosenInTheComboRefreshesTheFormAndMarksItModified) {
    WriteConditions("other.anc", [](CT2AnalysisCond& c) {
        c.m_hpEquil.m_altMethod = 1;
        c.m_extraIntervalOn = 1;
        c.m_pressureTable.SetFillPressure(1.25);
    });
    CContainer* container = OpenConditions("a.anc");
    ASSERT_NE(container, nullptr);
    EXPECT_FALSE(container->IsModified());
    // Lines up the answer of the file dialog beforehand. END then moves the combo to its last
    // entry, which opens the dialog, and the check on Runs() makes sure it opened once and not
    // again while the form was refreshed.
    fileRunner.Choose({Text(PathOf("other.anc")).Value()});
    FocusControl(*editor, 101);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(fileRunner.Runs().size(), 1u);
    EXPECT_TRUE(Checked(1263));
    EXPECT_TRUE(Checked(1300));
    EXPECT_EQ(conditions->m_pressureTable.GetFillPressure().GetValue(), 1.25);
    EXPECT_FALSE(Enabled(1264)) << "the high-pressure update ran";
    EXPECT_TRUE(container->IsModified());
}

TEST_F(AnlCondEditorTest, DamagedFileLeavesTheConditionsAsTheyWereAndNamesTheFile) {
    // The first byte is the current version, so the file is refused for its contents and not as an
    // unknown version. The text after \x01 has to begin with a letter that is no hex digit, or it
    // would become part of the escape.
    MakeFile("bad.anc", {{kAnalysisCondFileType, std::string("\x05\x01garbage", 9)}});
    CContainer* container = OpenConditions("a.anc");
    ASSERT_NE(container, nullptr);
    // A record that fails to read sets its object to the defaults, so a value other than the
    // default is put in first. If the page read the file straight into its conditions, the 77
    // would be lost.
    TypeInto(*editor, 1252, u"77");
    FocusControl(*editor, 105);
    // Typing has marked the container modified. The mark is cleared so that the check after the
    // load sees only what the load did.
    container->SetModified(false);
    const std::string before = Stream();
    // Drops earlier messages, so the file name found below can only come from this load.
    answers.shown.clear();
    fileRunner.Choose({Text(PathOf("bad.anc")).Value()});
    FocusControl(*editor, 101);
    NPlatform::SimulateKey(VK_END);
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(Stream() == before) << "the conditions' stream is byte for byte as it was";
    EXPECT_EQ(Trimmed(ControlText(*editor, 1252)), u"77");
    EXPECT_FALSE(container->IsModified());
    bool named = false;
    for (const auto& shown : answers.shown)
        named = named || shown.second.Find(CStr(u"bad.anc")) >= 0;
    EXPECT_TRUE(named);
}

TEST_F(AnlCondEditorTest, TypedValuesAreSavedAndReadBack) {
    CContainer* container = OpenConditions("a.anc");
    ASSERT_NE(container, nullptr);
    TypeInto(*editor, 1252, u"120");
    FocusControl(*editor, 105);
    TypeInto(*editor, 105, u"1.5");
    FocusControl(*editor, 1252);
    Click(1263);
    EXPECT_EQ(container->Save(false), 1);
    // The window must be gone and its pending messages handled before the file is opened again, so
    // that the values checked below come from the saved file and not from the old page.
    container->DestroyWindow();
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();

    ASSERT_NE(OpenConditions("a.anc"), nullptr);
    EXPECT_EQ(Trimmed(ControlText(*editor, 1252)), u"120");
    EXPECT_EQ(conditions->m_pressureTable.GetFillPressure().GetValue(), 1.5);
    EXPECT_TRUE(Checked(1263));
}

} // namespace
