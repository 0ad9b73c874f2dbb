// The user-defined report's page on the report options' own item, driven through its controls and
// the scripted system file dialog: Add into the room left, Remove and Replace of an entry slots use,
// the script editor, the row rules, the restricted operator and a view-only file, a template
// without one check box, the pressure button and one page per item.
#include "tests/forms/AnsweringFileDialog.h"
#include "tests/hgreports/editors/ReportOptionsWindow.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/editors/ChildPage.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/ProgramSettings.h"
#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/GdiObjects.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/hgporo/ScriptFiles.h"
#include "udr/hgporo/UDREditor.h"
#include "udr/hgporo/UDRScriptEditor.h"
#include "udr/hgporo/UDRScriptsSubEditor.h"
#include "udr/hgporo/UDRType.h"
#include "udr/hgporo/UDRTypeIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NCondEditorTest;
using NHgPoro::CUDRType;

constexpr UINT kTemplateWithoutThirdCheck = 60780;

// Removes leading spaces and keeps trailing ones. Text made of spaces alone has no first character
// to start from and becomes empty.
std::u16string Trimmed(const std::u16string& text) {
    const auto first = text.find_first_not_of(u' ');
    return first == std::u16string::npos ? std::u16string() : text.substr(first);
}

CStr W(const std::string& utf8) {
    return CStr(NPlatform::Utf8ToUtf16(utf8));
}

class UDREditorTest : public CReportOptionsWindowFixture {
protected:
    // The current maker for this kind of item is replaced by an empty one and remembered, and only
    // then is the type registered. The destructor puts the old maker back, so that tests running
    // later in the same process find what they had before.
    UDREditorTest() : m_previousMaker(SetReportItemMaker(EHgReportItem::UserDefined, {})) {
        NHgPoro::RegisterUDRType();
    }
    ~UDREditorTest() override { SetReportItemMaker(EHgReportItem::UserDefined, m_previousMaker); }

    // The options file written with the item on, entries scripts in its list and the slots given.
    void OpenWith(int entries, const std::vector<std::pair<int, int>>& slotScripts = {}) {
        // The options are filled while the file is being written, before the window reads it. An
        // assertion in this function leaves just the function, not the test.
        OpenWindow([&](CT2ReportOptions& written) {
            auto* writtenItem = ItemOf(written);
            ASSERT_NE(writtenItem, nullptr);
            writtenItem->SetEnabled(1);
            for (int i = 0; i < entries; ++i)
                writtenItem->GetScripts().Add(W("script" + std::to_string(i + 1)),
                                              W("x = " + std::to_string(i + 1) + "\r\n"));
            for (auto [slot, id] : slotScripts) {
                writtenItem->GetConfig(slot).hasScript = 1;
                writtenItem->GetConfig(slot).scriptId = id;
            }
        });
        // The window works on its own options object, so the item is fetched again from there; the
        // one used while writing is not the one the page edits.
        item = ItemOf(*options);
        ASSERT_NE(item, nullptr);
    }
    static CUDRType* ItemOf(CT2ReportOptions& written) {
        return dynamic_cast<CUDRType*>(GetHgReportList(written)->GetReport(POSITION_USER_DEFINED));
    }
    CUDREditor* Open() {
        // The item itself decides whether to open a page. The pending events have to run before
        // the page is looked up and its controls are read.
        if (!item->Edit(container))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return ChildPage<CUDREditor>(IDD_UDR_EDITOR);
    }
    // The list box keeps its window enabled for scrolling; its field says whether it takes choices.
    static bool Enabled(CUDREditor& page, int id) {
        if (id == CUDRScriptsSubEditor::kList)
            return page.GetScriptsEditor()->GetList()->IsEnabledCopy();
        CWnd* control = page.GetDlgItem(id);
        // A control that is not on the page counts as disabled, so a test that expects an enabled
        // control also proves that it exists.
        return control && control->IsWindowEnabled();
    }
    // Clicks entry index of the scripts list.
    void SelectScript(CWnd& page, int index) {
        auto* list = dynamic_cast<CListBox*>(page.GetDlgItem(CUDRScriptsSubEditor::kList));
        ASSERT_NE(list, nullptr);
        // The click goes to the middle of the entry's rectangle, so it passes through the same
        // handling as a user's click. The index counts from 0, so index 2 is "script3". The last
        // check makes sure that the selection really moved before a button is pressed.
        RECT rect{};
        ASSERT_NE(list->GetItemRect(index, &rect), LB_ERR);
        NPlatform::SimulateClickAt(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        NPlatform::ProcessUiEvents();
        ASSERT_EQ(list->GetCurSel(), index);
    }
    static std::u16string ComboText(CWnd& page, int slot) {
        auto* combo = dynamic_cast<CComboBox*>(page.GetDlgItem(CUDREditor::kComboBase + slot));
        // A missing combo gives a text that no script is named in these tests, so the comparison
        // fails with a readable reason instead of a null pointer.
        return combo ? combo->GetWindowText() : std::u16string(u"<no combo>");
    }
    // The script files the test writes into the data folder.
    CStr WriteScript(const std::string& name, const std::string& text) {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << text;
        return W(path);
    }
    // The identifiers in the order of the list, which shows at once what was removed and where a
    // new entry was put.
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const SUDRScriptEntry& entry : item->GetScripts().entries)
            ids.push_back(entry.id);
        return ids;
    }
    // Every row control and the scripts list with its buttons.
    static std::vector<int> AllControls() {
        // Five rows of four controls each, found by adding the row to a base identifier, and the
        // five controls of the scripts list: 25 identifiers in all.
        std::vector<int> ids;
        for (int i = 0; i < 5; ++i) {
            for (int base : {CUDREditor::kNameBase, CUDREditor::kComboBase, CUDREditor::kPressureBase,
                             CUDREditor::kCheckBase})
                ids.push_back(base + i);
        }
        for (int id :
             {CUDRScriptsSubEditor::kList, CUDRScriptsSubEditor::kAdd, CUDRScriptsSubEditor::kReplace,
              CUDRScriptsSubEditor::kEdit, CUDRScriptsSubEditor::kRemove})
            ids.push_back(id);
        return ids;
    }

    void ExpectEveryFieldDisabled() {
        CUDREditor* page = Open();
        ASSERT_NE(page, nullptr);
        for (int id : AllControls())
            EXPECT_FALSE(Enabled(*page, id)) << id;
        // Both calls set the controls anew, and the rows normally follow their slots. A page that
        // may not be edited has to stay disabled through them, so everything is checked a second
        // time.
        page->RefreshAll();
        page->OnScriptsChanged(0);
        for (int id : AllControls())
            EXPECT_FALSE(Enabled(*page, id)) << "after a refresh " << id;
    }

    // Stands in for the system's file dialog: it answers with these paths and counts how often it
    // was asked. An empty list works as a cancelled dialog.
    CAnsweringFileDialog files;
    // Null until OpenWith has run. Each test calls that first.
    CUDRType* item = nullptr;

private:
    ReportItemMaker m_previousMaker;
};

TEST_F(UDREditorTest, AddWithNineOfTenAcceptsOneFileAndThenGreysAdd) {
    OpenWith(9);
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(Enabled(*page, CUDRScriptsSubEditor::kAdd));
    // Two files are chosen although there is room for one. The first in the order of the choice is
    // taken and the second is left out.
    files.paths = {WriteScript("first.py", "a = 1\n"), WriteScript("second.py", "b = 2\n")};
    Press(*page, CUDRScriptsSubEditor::kAdd);
    EXPECT_EQ(files.asked, 1);
    ASSERT_EQ(item->GetScripts().entries.size(), 10u);
    // The nine entries hold the identifiers 1 to 9, so the new one is 10. Its name is the file
    // name without the ending, and its line feed is stored as a return and a line feed.
    EXPECT_EQ(item->GetScripts().GetName(10), W("first"));
    EXPECT_EQ(item->GetScripts().GetScriptText(10), W("a = 1\r\n"));
    EXPECT_FALSE(Enabled(*page, CUDRScriptsSubEditor::kAdd));
    EXPECT_TRUE(page->IsModified());
    // Chosen on the page: approved to run here.
    EXPECT_TRUE(CScriptApprovals::Instance().IsApproved(W("a = 1\r\n")));
    auto* list = dynamic_cast<CListBox*>(page->GetDlgItem(CUDRScriptsSubEditor::kList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCount(), 10);
    // The new entry is offered in every slot's combo.
    auto* combo = dynamic_cast<CComboBox*>(page->GetDlgItem(CUDREditor::kComboBase));
    ASSERT_NE(combo, nullptr);
    // Ten scripts and the row for "none", which stands first, make 11. Each script's row carries
    // the script's identifier as its data, so row 10 has to hold 10.
    EXPECT_EQ(combo->GetCount(), 11);
    EXPECT_EQ(combo->GetItemData(10), 10u);
}

TEST_F(UDREditorTest, ARefusedFileAddsNothingAndIsNamed) {
    OpenWith(0);
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    // The length is given because the third byte is zero and would otherwise end the string.
    const CStr bigEndian = WriteScript("be.py", std::string("\xFE\xFF\x00\x61", 4));
    files.paths = {WriteScript("fine.py", "a = 1\n"), bigEndian};
    Press(*page, CUDRScriptsSubEditor::kAdd);
    // The good file was chosen first and is not added either: one refused file stops the whole
    // choice. The page also stays unmodified, so closing it does not ask to save anything.
    EXPECT_TRUE(item->GetScripts().entries.empty());
    EXPECT_TRUE(answers.Saw(IDS_UDR_FILE_BIG_ENDIAN));
    ASSERT_FALSE(answers.shown.empty());
    // The message shown last has to contain the path of the refused file, since the user chose
    // several and needs to know which one to leave out.
    EXPECT_NE(answers.shown.back().second.Value().find(bigEndian.Value()), std::u16string::npos);
    EXPECT_FALSE(page->IsModified());
    // Cancel of the file dialog changes nothing either.
    files.paths.clear();
    Press(*page, CUDRScriptsSubEditor::kAdd);
    EXPECT_TRUE(item->GetScripts().entries.empty());
}

TEST_F(UDREditorTest, RemovingAnEntryTwoSlotsUseLeavesBothOnNone) {
    // Slots 0 and 3 share script 3, while slot 1 uses script 2 and serves as the control: removing
    // script 3 must not touch it.
    OpenWith(4, {{0, 3}, {3, 3}, {1, 2}});
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ComboText(*page, 0), u"script3");
    EXPECT_TRUE(Enabled(*page, CUDREditor::kPressureBase + 0));
    EXPECT_TRUE(Enabled(*page, CUDREditor::kNameBase + 3));
    SelectScript(*page, 2);
    Press(*page, CUDRScriptsSubEditor::kRemove);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 4}));
    // Each slot that used the script loses both its flag and its identifier. The pressure button,
    // check box and name have no meaning without a script and turn grey, but the combo stays
    // enabled, since it is the way to choose another script.
    for (int slot : {0, 3}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(item->GetConfig(slot).hasScript, 0);
        EXPECT_EQ(item->GetConfig(slot).scriptId, 0);
        EXPECT_EQ(ComboText(*page, slot), CStr(IDS_UDR_NO_SCRIPT).Value());
        for (int base : {CUDREditor::kPressureBase, CUDREditor::kCheckBase, CUDREditor::kNameBase})
            EXPECT_FALSE(Enabled(*page, base + slot)) << base;
        EXPECT_TRUE(Enabled(*page, CUDREditor::kComboBase + slot));
    }
    EXPECT_EQ(item->GetConfig(1).scriptId, 2);
    EXPECT_EQ(ComboText(*page, 1), u"script2");
    EXPECT_TRUE(page->IsModified());
    // The identifier is not given out again.
    EXPECT_EQ(item->GetScripts().nextId, 5);
}

TEST_F(UDREditorTest, ReplaceGivesTheNextIdentifierUnderTheOldNameAndTheSlotsFollow) {
    OpenWith(4, {{0, 3}, {3, 3}});
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    SelectScript(*page, 2);
    // A replacement takes one file. The second is there to show that it is ignored.
    files.paths = {WriteScript("newer.py", "y = 9\n"), WriteScript("ignored.py", "z = 0\n")};
    Press(*page, CUDRScriptsSubEditor::kReplace);
    // The old entry is not rewritten in place: 3 disappears and the new text is added at the end
    // as 5. It keeps the name "script3" and not that of the file, and the slots that pointed to 3
    // are moved to 5, so for the user nothing but the text has changed.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(item->GetScripts().GetName(5), W("script3"));
    EXPECT_EQ(item->GetScripts().GetScriptText(5), W("y = 9\r\n"));
    for (int slot : {0, 3}) {
        EXPECT_EQ(item->GetConfig(slot).hasScript, 1);
        EXPECT_EQ(item->GetConfig(slot).scriptId, 5);
        EXPECT_EQ(ComboText(*page, slot), u"script3");
    }
    // The user picked this file, so its text is approved in the form it is stored, with the
    // converted line ends. An approval of the raw file text would not match.
    EXPECT_TRUE(CScriptApprovals::Instance().IsApproved(W("y = 9\r\n")));
}

TEST_F(UDREditorTest, ChoosingAScriptInACombo) {
    OpenWith(2);
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Enabled(*page, CUDREditor::kNameBase + 1));
    page->GetDlgItem(CUDREditor::kComboBase + 1)->SetFocus();
    NPlatform::ProcessUiEvents();
    // The combo starts on "none", so the first key reaches "script1" and the second "script2".
    NPlatform::SimulateKey(VK_DOWN);
    NPlatform::SimulateKey(VK_DOWN);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(item->GetConfig(1).hasScript, 1);
    EXPECT_EQ(item->GetConfig(1).scriptId, 2);
    EXPECT_TRUE(Enabled(*page, CUDREditor::kNameBase + 1));
    EXPECT_TRUE(Enabled(*page, CUDREditor::kPressureBase + 1));
    EXPECT_TRUE(page->IsModified());
    // The name and the check box go into the slot.
    TypeInto(*page, CUDREditor::kNameBase + 1, u"Pores");
    // The name is checked after the focus has left the field, as the field passes its text on to
    // the slot then.
    FocusControl(*page, CUDREditor::kComboBase + 1);
    EXPECT_EQ(item->GetConfig(1).name, W("Pores"));
    Press(*page, CUDREditor::kCheckBase + 1);
    EXPECT_EQ(item->GetConfig(1).optionFlag, 1);
    // Back to "none".
    page->GetDlgItem(CUDREditor::kComboBase + 1)->SetFocus();
    // Home jumps to the first row, which is "none". The slot is cleared and the row turns grey
    // again, just as when its script is removed.
    NPlatform::SimulateKey(VK_HOME);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(item->GetConfig(1).hasScript, 0);
    EXPECT_EQ(item->GetConfig(1).scriptId, 0);
    EXPECT_FALSE(Enabled(*page, CUDREditor::kNameBase + 1));
}

TEST_F(UDREditorTest, EditOpensTheScriptEditorInAFixedPitchFace) {
    OpenWith(3);
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    SelectScript(*page, 1);
    // The dialog is gone once the button press returns, so the function below stores what it saw
    // in these variables and the checks follow later. okWithoutName starts as true, so the test
    // fails if the dialog never opens.
    std::u16string face;
    BYTE pitch = 0;
    bool okWithName = false;
    bool okWithoutName = true;
    std::u16string shownText;
    // The function has to be handed over before the button is pressed, because the press does not
    // return until the dialog is closed.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        CWnd* text = dialog.GetDlgItem(CUDRScriptEditor::kText);
        if (text && text->GetFont()) {
            LOGFONT font;
            text->GetFont()->GetLogFont(&font);
            face = font.lfFaceName;
            // The two low bits hold the pitch and the higher ones the font family. A value of 1
            // means a fixed pitch.
            pitch = font.lfPitchAndFamily & 3;
            shownText = text->GetWindowText();
        }
        okWithName = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
        dialog.GetDlgItem(CUDRScriptEditor::kName)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        // Ten deletions are more than the seven letters of "script2", so the name is certainly
        // empty. OK must then turn grey, since an entry needs a name.
        for (int i = 0; i < 10; ++i)
            NPlatform::SimulateKey(VK_BACK);
        NPlatform::ProcessUiEvents();
        okWithoutName = dialog.GetDlgItem(IDOK)->IsWindowEnabled();
        NPlatform::SimulateTyping(u"half");
        NPlatform::ProcessUiEvents();
        if (dialog.GetDlgItem(IDOK)->IsWindowEnabled())
            Snapshot(dialog, "udr_script_editor.png");
        // The changed name "half" is thrown away here, which is what the checks after the dialog
        // rely on.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return IDCANCEL;
    });
    Press(*page, CUDRScriptsSubEditor::kEdit);
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], IDD_UDR_SCRIPT_EDITOR);
    EXPECT_EQ(face, u"Courier New");
    EXPECT_EQ(pitch, 1);
    // The text is brought to script line ends before it is compared, so the result does not depend
    // on the line ends the text control uses.
    EXPECT_EQ(WithScriptLineEnds(CStr(shownText)), W("x = 2\r\n"));
    EXPECT_TRUE(okWithName);
    EXPECT_FALSE(okWithoutName);
    // Cancel leaves the entry.
    EXPECT_EQ(item->GetScripts().GetName(2), W("script2"));
    EXPECT_FALSE(page->IsModified());

    // OK stores the new name and text; they may run here.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        dialog.GetDlgItem(CUDRScriptEditor::kText)->SetFocus();
        NPlatform::ProcessUiEvents();
        // The caret goes to the end of the whole text, behind the closing line end of "x = 2", so
        // what is typed becomes a second line. It has no line end of its own, and none is added
        // when it is stored.
        NPlatform::SimulateKey(VK_END, false, true);
        NPlatform::SimulateTyping(u"y = 3");
        dialog.GetDlgItem(CUDRScriptEditor::kName)->SetFocus();
        NPlatform::ProcessUiEvents();
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDOK;
    });
    Press(*page, CUDRScriptsSubEditor::kEdit);
    EXPECT_EQ(item->GetScripts().GetScriptText(2), W("x = 2\r\ny = 3"));
    EXPECT_TRUE(CScriptApprovals::Instance().IsApproved(W("x = 2\r\ny = 3")));
    EXPECT_TRUE(page->IsModified());
}

TEST_F(UDREditorTest, ADoubleClickInTheListEditsThatEntry) {
    OpenWith(3);
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    std::u16string shownName;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        shownName = dialog.GetDlgItem(CUDRScriptEditor::kName)->GetWindowText();
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return IDCANCEL;
    });
    auto* list = dynamic_cast<CListBox*>(page->GetDlgItem(CUDRScriptsSubEditor::kList));
    ASSERT_NE(list, nullptr);
    RECT rect{};
    ASSERT_NE(list->GetItemRect(2, &rect), LB_ERR);
    // No entry has been selected before, so the double click itself has to pick the entry: index 2
    // must open "script3".
    NPlatform::SimulateDoubleClickAt(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    NPlatform::ProcessUiEvents();
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], IDD_UDR_SCRIPT_EDITOR);
    EXPECT_EQ(shownName, u"script3");
}

TEST_F(UDREditorTest, RestrictedOperatorFindsEveryFieldDisabled) {
    // The settings are written before the subsystem is made and before the window opens, as the
    // restriction is read from this file.
    std::ofstream(ProgramSettingsPath(), std::ios::binary) << "[private]\nRestrictUser=1\n";
    std::optional<CFileSubsystem> subsystem;
    // A subsystem that already exists is used as it is. Otherwise one is made here and lives until
    // the end of the test; the assertion below then checks that the restriction is in force,
    // without which the test would prove nothing.
    if (!GetFileSubsystem())
        subsystem.emplace(CStr(u"hgporo"), CFileSpec(W(ProgramSettingsPath())));
    ASSERT_TRUE(GetFileSubsystem() && GetFileSubsystem()->IsRestricted());
    OpenWith(2, {{0, 1}});
    ExpectEveryFieldDisabled();
}

TEST_F(UDREditorTest, AViewOnlyAnswerOfTheHubDisablesEveryField) {
    OpenWith(2, {{0, 1}});
    // While this holder reports 2 for the file, the file is view-only. Reporting 0 later gives it
    // back for editing.
    CStatusHolder run(&catalogue, Spec("a.rpo"), 2);
    ExpectEveryFieldDisabled();
    // The run ends: the page takes edits again, the rows by their slots.
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    // The page is already open and must react to the notice without being opened again. Slot 0 has
    // a script, so its name can be edited; slot 2 has none, so just its combo is enabled. The
    // second notice of 2 has to grey everything again.
    run.Notice(0);
    EXPECT_TRUE(Enabled(*page, CUDREditor::kComboBase + 2));
    EXPECT_TRUE(Enabled(*page, CUDREditor::kNameBase + 0));
    EXPECT_FALSE(Enabled(*page, CUDREditor::kNameBase + 2));
    EXPECT_TRUE(Enabled(*page, CUDRScriptsSubEditor::kList));
    EXPECT_TRUE(Enabled(*page, CUDRScriptsSubEditor::kAdd));
    run.Notice(2);
    for (int id : AllControls())
        EXPECT_FALSE(Enabled(*page, id)) << "a new run " << id;
}

TEST_F(UDREditorTest, ATemplateWithoutOneCheckBoxMakesNoFieldForIt) {
    OpenWith(1, {{2, 1}, {1, 1}});
    // The item's own Edit would use the normal template, so the page is opened here by hand on the
    // reduced one, with the same state and item.
    const bool opened = OpenChildPage(
        container, kTemplateWithoutThirdCheck, [](const Editor&) { return false; },
        [&](CContainer* child) {
            auto state = std::static_pointer_cast<SUDRHgPoroState>(item->GetState());
            new CUDREditor(kTemplateWithoutThirdCheck, child, state, nullptr, item, nullptr,
                           CFileSpec::NullSpec());
        });
    ASSERT_TRUE(opened);
    NPlatform::ProcessUiEvents();
    auto* page = ChildPage<CUDREditor>(kTemplateWithoutThirdCheck);
    ASSERT_NE(page, nullptr);
    // The field is missing for the one check box that the template lacks. The name field of the
    // same row and the check boxes of the other rows are made as usual, so a gap must not stop the
    // creation of the fields after it.
    EXPECT_EQ(page->FindField(CUDREditor::kCheckBase + 2), nullptr);
    EXPECT_NE(page->FindField(CUDREditor::kNameBase + 2), nullptr);
    for (int slot : {0, 1, 3, 4})
        EXPECT_NE(page->FindField(CUDREditor::kCheckBase + slot), nullptr) << slot;
    EXPECT_TRUE(Enabled(*page, CUDREditor::kNameBase + 2));
    EXPECT_TRUE(Enabled(*page, CUDREditor::kCheckBase + 1));
    // A check box in front of the gap still writes into its own slot, which shows that the rows
    // have not shifted.
    Press(*page, CUDREditor::kCheckBase + 1);
    EXPECT_EQ(item->GetConfig(1).optionFlag, 1);
}

TEST_F(UDREditorTest, ThePressureButtonOpensTheRangeDialogOnTheSlotsRange) {
    OpenWith(1, {{1, 1}});
    // Both limits differ from the defaults, so the dialog can show them only if it was opened on
    // this slot's range.
    item->GetConfig(1).minPressure.SetValue(2.0);
    item->GetConfig(1).maxPressure.SetValue(4000.0);
    CUDREditor* page = Open();
    ASSERT_NE(page, nullptr);
    std::u16string shownMin;
    std::u16string shownMax;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        shownMin = dialog.GetDlgItem(IDC_RANGE_PRESSURE_MIN)->GetWindowText();
        shownMax = dialog.GetDlgItem(IDC_RANGE_PRESSURE_MAX)->GetWindowText();
        for (auto [id, text] :
             {std::pair{IDC_RANGE_PRESSURE_MIN, u"3"}, std::pair{IDC_RANGE_PRESSURE_MAX, u"300"}}) {
            dialog.GetDlgItem(id)->SetFocus();
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateKey(VK_END);
            // Twelve deletions clear whatever number the field shows, so the typed one stands
            // alone.
            for (int i = 0; i < 12; ++i)
                NPlatform::SimulateKey(VK_BACK);
            NPlatform::SimulateTyping(text);
            NPlatform::ProcessUiEvents();
        }
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return IDCANCEL;
    });
    Press(*page, CUDREditor::kPressureBase + 1);
    ASSERT_EQ(runner.Dialogs().size(), 1u);
    EXPECT_EQ(runner.Dialogs()[0], IDD_PRESSURE_RANGE);
    const auto& fmt = item->GetConfig(1).minPressure.GetFormatter();
    // The limits were set as stored values, but the dialog shows them in the display unit. The
    // shown text is therefore compared with what the formatter makes of 2 and 4000, and the typed
    // 3 and 300 are compared after the stored values have been converted back.
    EXPECT_EQ(Trimmed(shownMin), fmt.FormatEdit(2.0).Value());
    EXPECT_EQ(Trimmed(shownMax), fmt.FormatEdit(4000.0).Value());
    EXPECT_DOUBLE_EQ(fmt.ToDisplay(item->GetConfig(1).minPressure.GetValue()), 3);
    EXPECT_DOUBLE_EQ(fmt.ToDisplay(item->GetConfig(1).maxPressure.GetValue()), 300);
    // The other slots and the item's own range keep theirs.
    EXPECT_DOUBLE_EQ(item->GetConfig(0).maxPressure.GetValue(), 61000.0);
    EXPECT_TRUE(page->IsModified());
}

TEST_F(UDREditorTest, OpeningTwiceShowsOnePageAndThePicture) {
    OpenWith(3, {{0, 1}, {1, 3}});
    item->GetConfig(1).name = W("Throats");
    CUDREditor* first = Open();
    ASSERT_NE(first, nullptr);
    // Counted after the first opening, so a second page would raise the number. Edit has to bring
    // back the page that is already there.
    const int pages = container->GetChildCount();
    EXPECT_EQ(Open(), first);
    EXPECT_EQ(container->GetChildCount(), pages);
    EXPECT_TRUE(item->HasEditor());
    Snapshot(*first->GetContainer(), "udr_report_editor.png");
}

} // namespace
