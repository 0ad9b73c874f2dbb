// The SPC variable list on its file, its combo box, the user-parameter texts from the default
// sample, and the options editor driven through its controls.
#include "spc/variables/SPCVarList.h"
#include "core/catalogue/BaseRequest.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/catalogue/Hub.h"
#include "core/storage/SubsetOptions.h"
#include "platform/controls/Button.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "spc/variables/SPCVarComboBox.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"
#include "support/TempHome.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/sample/DefaultSampleSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

using NCatalogueTest::SpecOf;
using NCatalogueTest::Text;
using NPlatform::CScriptedDialogRunner;

// One slot of a list cut down to its id and first parameter, so that a whole list compares in one
// EXPECT_EQ. The second parameter is left out, so these comparisons do not notice a difference in
// it.
struct SEntry {
    short id;
    double first;
    bool operator==(const SEntry&) const = default;
};

// A null slot becomes id -1, which keeps it apart from the empty variable, whose entry is {0,
// 0.0}.
std::vector<SEntry> Entries(const CBaseSPCVarList& list) {
    std::vector<SEntry> entries;
    for (WORD i = 0; i < list.GetCount(); ++i) {
        const CBaseSPCVariable* v = list.GetVariable(i);
        entries.push_back(v ? SEntry{v->GetId(), v->GetFirst()} : SEntry{-1, 0.0});
    }
    return entries;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program folder with the file subsystem and its default sample.
class SPCVarListTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared: home first, since m_files needs its path,
    // then m_context, which keeps the current subset options before the file subsystem exists. The
    // families and document factories are registered before the default objects are loaded, and
    // the default sample is looked up only after the load.
    SPCVarListTest()
        : m_context(GetCurrentSubsetOptions()), m_files(Text("T410"), SpecOf(home.Path() + "/hgporo.INI")) {
        RegisterFileFamilies(Text("T410"));
        RegisterT2DocumentFactories();
        CDefaultSampleSource source(home.Path() + "/T410.SMP");
        // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be
        // used in a constructor. A failed load therefore runs on, and defaults may stay null.
        EXPECT_TRUE(m_files.LoadDefaultObjects(source));
        defaults = dynamic_cast<CT2DefaultSample*>(m_files.GetDefaultObject(kSampleDocumentType));
    }
    // The destructor's body runs before the members are destroyed, so the options are put back
    // while m_files still exists.
    ~SPCVarListTest() override { RestoreCurrentSubsetOptions(m_context); }

    Hub* GetHub() { return &m_files.GetCatalogue(); }
    std::string Path() const { return home.Path() + "/SPC_DATA.dat"; }
    // Each call makes a separate list on the same path, so a later list sees what an earlier one
    // has written there.
    std::unique_ptr<CT3SPCVarList> Open() {
        return std::make_unique<CT3SPCVarList>(GetHub(), SpecOf(Path()));
    }
    // Gives a reference into the default sample itself, so an assignment changes the names the
    // variables show. It needs defaults to be set, which is why its callers assert that first.
    CUserParameter& Parameter(WORD i) { return defaults->GetT2SampleInfo()->GetUserParameters()[i]; }

    CTempHome home;
    CT2DefaultSample* defaults = nullptr;

private:
    std::shared_ptr<CSubsetOptions> m_context;
    CFileSubsystem m_files;
};

TEST_F(SPCVarListTest, AFreshListHoldsTheEmptyVariableAndItsComboOneEntry) {
    auto list = Open();
    ASSERT_TRUE(list->IsBound());
    EXPECT_EQ(Entries(*list), (std::vector<SEntry>{{0, 0.0}}));
    // The first entry has to be of the derived kind too, not a plain CBaseSPCVariable.
    EXPECT_NE(dynamic_cast<CT3SPCVariable*>(list->GetVariable(0)), nullptr);
    // Declared before the combo, which is given its address, so that it outlives the combo.
    int selection = 0;
    std::unique_ptr<CSPCVarComboBox> combo(list->CreateComboBox(1000, &selection));
    ASSERT_EQ(combo->GetPendingItems().size(), 1u);
    EXPECT_EQ(combo->GetPendingItems()[0].text, CStr(CBaseSPCVariable::kNoneStringId));
    EXPECT_EQ(combo->GetPendingItems()[0].value, 0u);
    EXPECT_EQ(list->GetTitleText(), CStr(19850u));
}

// The first list lives in its own block and is gone before the file is opened again, so the
// entries compared afterwards can only come from the file.
TEST_F(SPCVarListTest, AWrittenListReadsBackThroughASecondList) {
    {
        auto list = Open();
        list->AddVariable(CT3SPCVariable(100, 0, 0));
        list->AddVariable(CT3SPCVariable(118, 20.0, 0));
        // The empty variable keeps index 0, so 100 is at 1 and 118 at 2.
        EXPECT_EQ(list->IndexOfId(118), 2);
        EXPECT_EQ(list->IndexOfId(119), -1);
        // With the null spec the list goes to its own file: the list reopened on Path() finds the
        // entries there.
        ASSERT_TRUE(list->WriteToFile(CFileSpec::NullSpec()));
        // A report that asks to save its definition into the file is let in.
        CBaseRequest access(REQUEST_ACCESS, kSPCVarListMode, 0);
        EXPECT_EQ(list->OnQuery(list->GetFileKey(), access), HUB_ACCEPT);
        CBaseRequest reading(REQUEST_ACCESS, HUB_READ, 0);
        EXPECT_EQ(list->OnQuery(list->GetFileKey(), reading), HUB_ACCEPT);
    }
    auto reopened = Open();
    EXPECT_EQ(Entries(*reopened), (std::vector<SEntry>{{0, 0.0}, {100, 0.0}, {118, 20.0}}));
    EXPECT_NE(dynamic_cast<CT3SPCVariable*>(reopened->GetVariable(2)), nullptr);
    // One byte of the list's own, three for the table's version and count, then 20 for each of the
    // three entries (a two-byte null flag and an 18-byte record): 64 in all.
    EXPECT_EQ(reopened->GetSize(), 1 + 3 + 3 * 20u);

    // The clone shares the hub but is not bound to the file, and it holds variables of its own,
    // still of the derived kind.
    const auto clone = reopened->Clone();
    EXPECT_FALSE(clone->IsBound());
    EXPECT_EQ(clone->GetHub(), reopened->GetHub());
    EXPECT_EQ(Entries(*clone), Entries(*reopened));
    EXPECT_NE(clone->GetVariable(1), reopened->GetVariable(1));
    EXPECT_NE(dynamic_cast<CT3SPCVariable*>(clone->GetVariable(2)), nullptr);
    EXPECT_EQ(clone->GetTitleText(), reopened->GetTitleText());

    reopened->ResetToNone();
    EXPECT_EQ(Entries(*reopened), (std::vector<SEntry>{{0, 0.0}}));
}

TEST_F(SPCVarListTest, AListCutShortOrWithoutItsEmptyFirstEntryIsTheOneEntryList) {
    auto list = Open();
    list->AddVariable(CT3SPCVariable(113, 0, 0));
    list->AddVariable(CT3SPCVariable(118, 5.0, 0));
    std::ostringstream os;
    ASSERT_NE(list->Write(os), 0);
    const std::string bytes = os.str();
    EXPECT_EQ(bytes.size(), list->GetSize());
    // Tries each proper prefix, from no bytes up to one byte short. The full length is left out
    // because that one is a valid list.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        std::istringstream is(bytes.substr(0, cut));
        auto target = Open();
        // The extra variable shows that a failed read drops what the list held before as well as
        // what it had read so far.
        target->AddVariable(CT3SPCVariable(130, 0, 0));
        EXPECT_EQ(target->Read(is), 0);
        EXPECT_EQ(Entries(*target), (std::vector<SEntry>{{0, 0.0}}));
    }
    // A stored table whose first entry is a variable: the list would lose its "none" entry.
    std::string shifted = bytes;
    // Offset 6 lies past the list's byte, the table's version, the two-byte count and the first
    // entry's null flag. Ids are stored low byte first and the high byte is already 0, so 0x71
    // alone makes the id 113. The length is unchanged, so the read can only fail on the id.
    shifted[1 + 1 + 2 + 2] = 0x71; // the id of entry 0 becomes 113
    std::istringstream is(shifted);
    auto target = Open();
    EXPECT_EQ(target->Read(is), 0);
    EXPECT_EQ(Entries(*target), (std::vector<SEntry>{{0, 0.0}}));
}

TEST_F(SPCVarListTest, TheComboListsEveryVariableWithItsIndexAndStoresTheSelection) {
    auto list = Open();
    list->AddVariable(CT3SPCVariable(100, 0, 0));
    list->AddVariable(CT3SPCVariable(119, 0, 0));
    int selection = 2;
    std::unique_ptr<CSPCVarComboBox> combo(list->CreateComboBox(1000, &selection));
    const auto& items = combo->GetPendingItems();
    ASSERT_EQ(items.size(), 3u);
    for (WORD i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].value, i);
        EXPECT_EQ(items[i].text, list->GetVariable(i)->GetListText());
        // Only the entry at the index held in selection, here 2, is marked as selected.
        EXPECT_EQ(items[i].selected != 0, i == 2);
    }
    list->AddVariable(CT3SPCVariable(121, 0, 0));
    // Refilling replaces the pending entries. If it added to them there would be 3 + 4 = 7 and not
    // 4.
    combo->Refill();
    EXPECT_EQ(combo->GetPendingItems().size(), 4u);
}

TEST_F(SPCVarListTest, TheUserParametersAreNamedAsTheDefaultSampleNamesThem) {
    ASSERT_NE(defaults, nullptr);
    Parameter(0).m_name = Text("Batch");
    Parameter(1).m_name = Text("Operator");
    Parameter(2).m_name = Text("Kiln");
    const char* expected[] = {"Batch", "Operator", "Kiln"};
    // Ids 132 to 134 stand for user parameters 0 to 2, so id 133 takes the name of parameter 1.
    // All four texts are that bare name.
    for (short id = 132; id <= 134; ++id) {
        const CT3SPCVariable v(id, 0, 0);
        const CStr name = Text(expected[id - 132]);
        EXPECT_EQ(v.GetColumnText(), name);
        EXPECT_EQ(v.GetListText(), name);
        EXPECT_EQ(v.GetNameText(), name);
        EXPECT_EQ(v.GetAxisText(), name);
    }
}

// A plain TEST without the fixture, so no file subsystem is made. The assertion guards against one
// left by another test, which could supply names.
TEST(SPCVariableTexts, WithoutADefaultSampleTheUserParametersHaveNoName) {
    ASSERT_EQ(GetFileSubsystem(), nullptr);
    for (short id = 132; id <= 134; ++id)
        EXPECT_TRUE(CT3SPCVariable(id, 0, 0).GetListText().IsEmpty()) << id;
}

// The options editor, run by the list's Edit through the scripted runner.
class SPCOptionsEditorTest : public SPCVarListTest {
protected:
    CScriptedDialogRunner runner;
    // Holds a reference to runner, so it has to be declared after it and be destroyed before it.
    NPlatform::CScopedDialogRunner scope{runner};

    // Null when the dialog has no such control or it is not a button. Checked uses the result
    // directly, so its id must name a check box.
    static CButton* Box(CDialog& dialog, int id) { return dynamic_cast<CButton*>(dialog.GetDlgItem(id)); }
    static bool Checked(CDialog& dialog, int id) { return Box(dialog, id)->GetCheck() == BST_CHECKED; }
    // SimulateTyping is given no control, so the edit needs the focus first. The old text is
    // emptied so that the typed figure replaces it and does not join it.
    static void TypePressure(CDialog& dialog, const char16_t* text) {
        CWnd* edit = dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit);
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text);
    }
};

TEST_F(SPCOptionsEditorTest, OkRebuildsTheListInEditorOrderWhateverTheEarlierOrder) {
    auto list = Open();
    list->AddVariable(CT3SPCVariable(130, 0, 0));
    list->AddVariable(CT3SPCVariable(118, 5.0, 0));
    list->AddVariable(CT3SPCVariable(100, 0, 0));
    // Both flags start as the opposite of what is expected, so the test fails if the script never
    // runs.
    bool pressureEnabledWhileChecked = false;
    bool pressureEnabledWhileClear = true;
    std::u16string caption;
    // The script runs inside Edit, while the dialog is up. The locals it captures carry what it
    // saw out to the checks after Edit returns.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        caption = dialog.GetWindowText();
        EXPECT_TRUE(Checked(dialog, 101));
        EXPECT_TRUE(Checked(dialog, 117));
        EXPECT_TRUE(Checked(dialog, 126));
        EXPECT_FALSE(Checked(dialog, 102));
        NPlatform::SimulateClick(Box(dialog, 126)); // id 130 off
        pressureEnabledWhileChecked =
            dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit)->IsWindowEnabled();
        // Box 117 belongs to id 118, the density at a pressure. Clearing it disables the pressure
        // edit, so it is checked again before the pressure is typed.
        NPlatform::SimulateClick(Box(dialog, 117));
        pressureEnabledWhileClear = dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit)->IsWindowEnabled();
        NPlatform::SimulateClick(Box(dialog, 117));
        TypePressure(dialog, u"20");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        // The click on OK has already decided the dialog, so this value does not count: Edit
        // returns true below.
        return IDCANCEL;
    });
    EXPECT_TRUE(list->Edit(nullptr));
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CT3SPCOptionsEditor::kTemplateId}));
    EXPECT_TRUE(pressureEnabledWhileChecked);
    EXPECT_FALSE(pressureEnabledWhileClear);
    // The list held 130, 118, 100. Without 130 the rest come out in the editor's order, 100 before
    // 118, and the typed 20 takes the place of 5.0.
    EXPECT_EQ(Entries(*list), (std::vector<SEntry>{{0, 0.0}, {100, 0.0}, {118, 20.0}}));
    CStr expectedCaption(19850u);
    expectedCaption += CStr(u" Variables");
    EXPECT_EQ(CStr(caption), expectedCaption);
}

TEST_F(SPCOptionsEditorTest, CheckingTwoBoxesOfAnEmptyListGivesThemInEditorOrder) {
    auto list = Open();
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        EXPECT_FALSE(dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit)->IsWindowEnabled());
        // Box 117 comes first for two reasons: the pressure edit is disabled until it is checked,
        // and clicking it before box 101 shows that the order of clicks does not decide the order
        // of the list.
        NPlatform::SimulateClick(Box(dialog, 117));
        NPlatform::SimulateClick(Box(dialog, 101));
        TypePressure(dialog, u"20");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDCANCEL;
    });
    EXPECT_TRUE(list->Edit(nullptr));
    EXPECT_EQ(Entries(*list), (std::vector<SEntry>{{0, 0.0}, {100, 0.0}, {118, 20.0}}));
}

TEST_F(SPCOptionsEditorTest, CancelLeavesTheListAndItsFile) {
    auto list = Open();
    list->AddVariable(CT3SPCVariable(113, 0, 0));
    ASSERT_TRUE(list->WriteToFile(CFileSpec::NullSpec()));
    const std::string before = FileBytes(Path());
    // FileBytes gives an empty string for a file it cannot open, so without this check two missing
    // files would compare as equal.
    ASSERT_FALSE(before.empty());
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(Box(dialog, 101));
        NPlatform::SimulateClick(Box(dialog, 112));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    EXPECT_FALSE(list->Edit(nullptr));
    EXPECT_EQ(Entries(*list), (std::vector<SEntry>{{0, 0.0}, {113, 0.0}}));
    EXPECT_EQ(FileBytes(Path()), before);
}

TEST_F(SPCOptionsEditorTest, TheUserParameterBoxesCarryTheDefaultSampleNamesAndHiddenOnesAreDisabled) {
    ASSERT_NE(defaults, nullptr);
    Parameter(0).m_name = Text("Batch");
    // The hidden flag is set on all three parameters, so the result does not depend on what the
    // default sample holds.
    Parameter(0).m_hidden = 0;
    Parameter(1).m_name = Text("Operator");
    Parameter(1).m_hidden = 1;
    Parameter(2).m_name = Text("Kiln");
    Parameter(2).m_hidden = 0;
    auto list = Open();
    std::vector<std::u16string> names;
    std::vector<bool> enabled;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        for (int id = 133; id <= 135; ++id) {
            names.push_back(dialog.GetDlgItem(id)->GetWindowText());
            enabled.push_back(dialog.GetDlgItem(id)->IsWindowEnabled());
        }
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_options_editor_19042.png"));
        // Nothing is clicked, so here the returned value is what ends the dialog. The test only
        // looks at the boxes and ignores the result of Edit.
        return IDCANCEL;
    });
    list->Edit(nullptr);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Batch", u"Operator", u"Kiln"}));
    // Only the hidden parameter's box is disabled, and it still shows its name.
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

} // namespace
