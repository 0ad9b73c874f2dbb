/*
 * Drives a combo box that lists the files of a folder and ends with an entry for browsing, on a
 * real form with simulated keys and scripted answers in place of the file dialog. The first
 * fixture writes three described files, two with the same description, and the tests follow a pick
 * from the list into the bound name and path, through refills, reopening, and cancelled or
 * accepted browsing. The second fixture opens editors inside a main frame and checks which
 * attribute groups follow from the active document's type and the file mask.
 */
#include "EditorTestSupport.h"
#include "FileDialogTestSupport.h"
#include "FormTestSupport.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/runtime/TextCodec.h"
#include "res/listfields.h"

using namespace NFileDialogTest;

namespace {

class CComboForm : public CMessageFormDlg {
public:
    CComboForm() : CMessageFormDlg(nullptr, IDD_TEST_LIST_FORM) {}
    // Hands back the field in its own type for further calls, or null when the form did not take
    // it.
    template <class T> T* Add(T* field) { return AddField(field) ? field : nullptr; }
    void Open() {
        CreateModeless(nullptr);
        NPlatform::ActivateForTest(this);
    }
    CComboBox* Combo() { return dynamic_cast<CComboBox*>(GetDlgItem(IDC_TEST_COMBO_TYPED)); }
};

// The fixture prepares the folder, the files and the dialog before a test opens the form, so the
// first fill of the list already finds three files.
class BrowseComboTest : public CFileDialogTest {
protected:
    BrowseComboTest() : fileType(Text("Samples"), Text("data"), Text("*.SMP"), 0, 0) {
        fileType.SetFolder(Text(Folder()));
        MakeDescribed("one.SMP", "Sample one");
        MakeDescribed("two.SMP", "Same name");
        MakeDescribed("three.SMP", "Same name");
        previousShell = CFileSelector::SetSystemFileDialog(&shell);
    }
    // The form's window goes while the members its combo points to still exist, and then the
    // earlier file dialog is put back for later tests.
    ~BrowseComboTest() override {
        form.DestroyWindow();
        CFileSelector::SetSystemFileDialog(previousShell);
    }

    // Writes a real file with a body and attributes. The text in attribute 4 is the description
    // the combo shows in brackets, as in "far.SMP (Far sample)".
    void MakeDescribed(const std::string& name, const std::string& description) {
        CSubsetFile file(nullptr, Spec(name), CHubKey{}, 2);
        NCatalogueTest::CPayloadItem item(625, "body");
        file.WriteSubset(item);
        file.SetAttribute(0, Text("TestApp"));
        file.SetAttribute(4, Text(description));
        file.Commit();
    }
    // The field is added and bound before the form opens, and the list is then filled by Refresh.
    // After a pick, name holds the display text and file the path.
    CFileSelectComboField* Open(bool showCurrentName) {
        combo = form.Add(new CFileSelectComboField(IDC_TEST_COMBO_TYPED, &fileType, &name, Text("*.SMP"),
                                                   showCurrentName, CStr()));
        // These documents keep the display name and the path apart.
        combo->BindDisplayName();
        combo->SetBoundFile(&file);
        form.Open();
        combo->Refresh();
        return combo;
    }
    std::vector<CStr> Texts() {
        std::vector<CStr> texts;
        for (int i = 0; i < form.Combo()->GetCount(); ++i)
            texts.emplace_back(form.Combo()->GetLBText(i));
        return texts;
    }
    // Picks the item as the user does, through the keyboard.
    void Pick(int index) {
        FocusControl(form, IDC_TEST_COMBO_TYPED);
        // Stops when a key did not move the selection the way it went (a cancelled browse puts
        // the earlier item back).
        while (form.Combo()->GetCurSel() != index) {
            // Comparing before and after keeps the loop from running on: if a cancelled browse
            // puts the selection back from 3 to 2, a step down from 2 ends at 2 and the loop
            // stops.
            const int before = form.Combo()->GetCurSel();
            const bool down = before < index;
            NPlatform::SimulateKey(down ? VK_DOWN : VK_UP);
            NPlatform::ProcessUiEvents();
            const int after = form.Combo()->GetCurSel();
            if (down ? after <= before : after >= before)
                break;
        }
    }

    // Jumps straight to the browse entry (End), as a user picking it from the open list does.
    void PickLast() {
        FocusControl(form, IDC_TEST_COMBO_TYPED);
        NPlatform::SimulateKey(VK_END);
        NPlatform::ProcessUiEvents();
    }

    CFileSelectorInfo fileType;
    CShellFileDialog shell;
    ISystemFileDialog* previousShell = nullptr;
    NPlatform::CScriptedFileDialogRunner runner;
    // Declared after the runner it refers to, so it is destroyed first.
    NPlatform::CScopedFileDialogRunner scope{runner};
    // The combo gets pointers to these two strings and to fileType. They stand before the form
    // because members are destroyed in reverse order, so the form goes first.
    CStr name;
    CStr file;
    CComboForm form;
    CFileSelectComboField* combo = nullptr;
};

// The browse entry as the list shows it, with its marker. The combo's GetItemText gives the same
// string without the marker.
CStr BrowseEntry() {
    return BrowseEntryText(CStr(static_cast<UINT>(2840)));
}

// An entry of one of the two files described "Same name": each names its file, the description beside.
bool IsSameNameEntry(const CStr& text) {
    return text == CStr(u"two.SMP (Same name)") || text == CStr(u"three.SMP (Same name)");
}

// The selection events the combo raised to its form.
class CSelectionLog {
public:
    // Counting starts when the log is built, so picks made earlier in a test are not included.
    explicit CSelectionLog(CEventServer& server) {
        server.Subscribe(this, &CSelectionLog::OnEvent, LIST_EVENT_SELECTION, 0, 0);
    }
    INT OnEvent(zEvent* /*event*/) {
        ++count;
        return 0;
    }
    int count = 0;
};

} // namespace

TEST_F(BrowseComboTest, EmptyBoundNameSelectsTheFirstFileAndEndsWithTheBrowseEntry) {
    Open(false);
    const std::vector<CStr> texts = Texts();
    // Three files and the browse entry make four, which puts the browse entry at index 3.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.back(), BrowseEntry());
    EXPECT_EQ(form.Combo()->GetCurSel(), 0);
    EXPECT_EQ(combo->GetItemText(3), CStr(static_cast<UINT>(2840)));
}

TEST_F(BrowseComboTest, CurrentNameComesFirstWithoutAFile) {
    name = u"Current";
    Open(true);
    EXPECT_EQ(Texts().front(), CStr(u"Current"));
    EXPECT_EQ(form.Combo()->GetCurSel(), 0);
    CFileSpec chosen;
    // The first entry is just the document's name with no file behind it, so asking for a file
    // fails with either value of the flag.
    EXPECT_FALSE(combo->GetSelectedFile(chosen, false));
    EXPECT_FALSE(combo->GetSelectedFile(chosen, true));
}

TEST_F(BrowseComboTest, FilesWithTheSameDescriptionStayApart) {
    Open(false);
    // The two indexes are searched for, so the test does not depend on how the list is sorted. The
    // ASSERT on the size protects the indexing that follows.
    std::vector<int> same;
    for (int i = 0; i < form.Combo()->GetCount(); ++i) {
        if (IsSameNameEntry(combo->GetItemText(i)))
            same.push_back(i);
    }
    ASSERT_EQ(same.size(), 2u);
    EXPECT_NE(combo->GetItemText(same[0]), combo->GetItemText(same[1])) << "each names its file";
    CFileSpec first;
    CFileSpec second;
    Pick(same[0]);
    ASSERT_TRUE(combo->GetSelectedFile(first, false));
    EXPECT_EQ(CFileSpec(file), first);
    Pick(same[1]);
    ASSERT_TRUE(combo->GetSelectedFile(second, false));
    EXPECT_EQ(CFileSpec(file), second);
    EXPECT_NE(first, second);
    EXPECT_EQ(name, combo->GetItemText(same[1]));
    // Refilled, the document's file is selected again, not the other one of the same name.
    combo->Refresh();
    CFileSpec again;
    ASSERT_TRUE(combo->GetSelectedFile(again, false));
    EXPECT_EQ(again, second);
}

// By default the document keeps the chosen file's path: a form opened again on it selects that
// file, not another one with the same description.
TEST_F(BrowseComboTest, ByDefaultThePathIsBoundAndSurvivesReopening) {
    for (const bool showCurrentName : {false, true}) {
        SCOPED_TRACE(showCurrentName);
        CStr bound;
        // Ends as the index of the later of the two matching entries, or stays -1 when none is
        // found.
        int second = -1;
        {
            // The first form ends with this block, so the bound string is what carries the choice
            // over to the second form.
            CComboForm first;
            auto* browse = first.Add(new CFileSelectComboField(IDC_TEST_COMBO_TYPED, &fileType, &bound,
                                                               Text("*.SMP"), showCurrentName, CStr()));
            first.Open();
            browse->Refresh();
            for (int i = 0; i < first.Combo()->GetCount(); ++i) {
                if (IsSameNameEntry(browse->GetItemText(i)))
                    second = i;
            }
            ASSERT_GE(second, 0);
            FocusControl(first, IDC_TEST_COMBO_TYPED);
            while (first.Combo()->GetCurSel() < second) {
                NPlatform::SimulateKey(VK_DOWN);
                NPlatform::ProcessUiEvents();
            }
            first.DestroyWindow();
        }
        CFileSpec chosen(bound);
        // Without BindDisplayName the bound string holds a path, which is checked by looking for
        // the file itself.
        EXPECT_TRUE(chosen.FileExists()) << bound.GetNarrow();

        CComboForm again;
        auto* reopened = again.Add(new CFileSelectComboField(IDC_TEST_COMBO_TYPED, &fileType, &bound,
                                                             Text("*.SMP"), showCurrentName, CStr()));
        again.Open();
        reopened->Refresh();
        CFileSpec selected;
        ASSERT_TRUE(reopened->GetSelectedFile(selected, false));
        EXPECT_EQ(selected, chosen);
        EXPECT_EQ(reopened->GetItemText(again.Combo()->GetCurSel()),
                  CStr(chosen.GetFileName(), u" (Same name)"));
        // Listed once, however it came into the list.
        int same = 0;
        for (int i = 0; i < again.Combo()->GetCount(); ++i)
            same += IsSameNameEntry(reopened->GetItemText(i)) ? 1 : 0;
        // One entry for each of the two files. A third would mean the bound file was added again
        // beside its own listing.
        EXPECT_EQ(same, 2);
        again.DestroyWindow();
    }
}

// Quietly: the form hears of no pick and is not changed, so a document applies nothing and asks
// nothing when it closes.
TEST_F(BrowseComboTest, CancelledBrowseReturnsToTheEarlierItemQuietly) {
    Open(false);
    Pick(1);
    const CStr before = name;
    const CStr beforeFile = file;
    // The pick of item 1 comes before this, so the flag is cleared and the log built here: what
    // they show afterwards can come from the cancelled browse alone.
    form.SetModified(false);
    CSelectionLog selections(*combo);
    runner.Cancel();
    PickLast();
    EXPECT_EQ(form.Combo()->GetCurSel(), 1);
    EXPECT_EQ(combo->GetPreviousSelection(), 1);
    EXPECT_EQ(name, before);
    EXPECT_EQ(file, beforeFile);
    EXPECT_EQ(runner.Runs().size(), 1u);
    EXPECT_EQ(selections.count, 0);
    EXPECT_FALSE(form.IsModified());
    EXPECT_TRUE(messages.Boxes().empty());
    // Nothing joined the list, and the browse entry still carries its marker.
    ASSERT_EQ(Texts().size(), 4u);
    EXPECT_EQ(Texts().back(), BrowseEntry());
}

TEST_F(BrowseComboTest, BrowsedFileJoinsTheListBeforeThePlainBrowseEntry) {
    // The file lies in a subfolder and is not among the listed ones, so it can get into the list
    // by browsing alone.
    std::filesystem::create_directories(PathOf("elsewhere"));
    MakeDescribed("elsewhere/far.SMP", "Far sample");
    Open(false);
    runner.Choose({PathText("elsewhere/far.SMP").Value()});
    // Stepping down reaches the browse entry at index 3, which opens the dialog. The chosen file
    // then takes index 3, and the browse entry moves to 4.
    Pick(form.Combo()->GetCount() - 1);
    const std::vector<CStr> texts = Texts();
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_EQ(texts[3], CStr(u"far.SMP (Far sample)"));
    EXPECT_EQ(texts[4], CStr(static_cast<UINT>(2840)));
    EXPECT_EQ(form.Combo()->GetCurSel(), 3);
    EXPECT_EQ(name, CStr(u"far.SMP (Far sample)"));
    EXPECT_EQ(CFileSpec(file), Spec("elsewhere/far.SMP"));
    // After a file has joined, the browse entry stands without its marker; a forced refill
    // rebuilds the list and brings the marker back.
    combo->Refill(true);
    EXPECT_EQ(Texts().back(), BrowseEntry());
}

// The dialog's caption names the kind of file the combo lists.
TEST_F(BrowseComboTest, TheBrowseDialogsCaptionNamesTheKindOfFile) {
    const struct {
        const char16_t* mask;
        const char16_t* caption;
    } cases[] = {
        {u"*.SMP", u"Open Sample Information File"}, {u"*.MTH", u"Open Method File"},
        {u"*.RPO", u"Open Report Options File"},     {u"*.ANC", u"Open Analysis Conditions File"},
        {u"*.PEN", u"Open Penetrometer File"},       {u"*.MTP", u"Open Material Properties File"},
        {u"*.SVT", u"Open Service Test File"},       {u"*.SRO", u"Open Saved Summary Reports"},
    };
    // The captions are first checked on the function itself for each mask, then once through the
    // dialog the combo really opens.
    for (const auto& c : cases) {
        EXPECT_EQ(BrowseCaption(CStr(c.mask)), CStr(c.caption)) << NPlatform::Utf16ToUtf8(c.mask);
    }
    Open(false);
    runner.Cancel();
    PickLast();
    ASSERT_EQ(runner.Runs().size(), 1u);
    EXPECT_EQ(runner.Runs().back().title, u"Open Sample Information File");
}

TEST_F(BrowseComboTest, RefillWithoutForceLeavesAnUnchangedFolderAlone) {
    Open(false);
    // A refill that is still due happens here, before the marker goes in. The marker has no file
    // behind it, so a later rebuild of the list would drop it; finding it last shows that none
    // took place.
    combo->Refill(false);
    combo->AddItem(u"marker", CComboAddBrowseCtrl::kNoFile, false);
    combo->Refill(false);
    EXPECT_EQ(Texts().back(), CStr(u"marker"));
}

TEST_F(BrowseComboTest, RefillWithoutForceRefillsOnceTheWatchedFolderChanged) {
    Open(false);
    combo->Refill(false);
    combo->AddItem(u"marker", CComboAddBrowseCtrl::kNoFile, false);
    MakeDescribed("four.SMP", "Sample four");
    // File times may be coarse; the folder's write time has to move visibly.
    const auto folder = std::filesystem::path(Folder());
    // Moving the folder's time five seconds ahead makes the change visible even where file times
    // are coarse.
    std::filesystem::last_write_time(folder,
                                     std::filesystem::last_write_time(folder) + std::chrono::seconds(5));
    combo->Refill(false);
    const std::vector<CStr> texts = Texts();
    // The marker is gone from the end and the new file is listed, so the list was rebuilt without
    // being forced.
    EXPECT_EQ(texts.back(), BrowseEntry());
    EXPECT_NE(std::find(texts.begin(), texts.end(), CStr(u"four.SMP (Sample four)")), texts.end());
}

namespace {

// Makes nothing, but notes which file it was asked for.
class CNotingCreate : public CComboBrowseCreate {
public:
    bool CanCreate() override { return true; }
    // Notes the request and returns null, so the test sees which file was to be created without
    // one appearing on disk.
    std::unique_ptr<CCoordSubset> Create(const CFileSpec& file) override {
        created.push_back(file);
        return nullptr;
    }
    std::vector<CFileSpec> created;
};

} // namespace

TEST_F(BrowseComboTest, BrowsedNewFileIsCreatedOnlyThroughTheStrategy) {
    Open(false);
    runner.Choose({PathText("new.SMP").Value()});
    PickLast();
    ASSERT_EQ(runner.Runs().size(), 1u);
    // Without a strategy the dialog is told the file must exist. With one that can create files,
    // the second run below no longer demands it.
    EXPECT_TRUE(runner.Runs().back().mustExist);
    EXPECT_EQ(form.Combo()->GetCurSel(), 0); // a file that must exist was refused: nothing joined

    // Shared with the combo, so the test can still read the notes after handing it over.
    auto strategy = std::make_shared<CNotingCreate>();
    combo->SetCreationStrategy(strategy);
    combo->Refill(true);
    runner.Choose({PathText("new.SMP").Value()});
    PickLast();
    ASSERT_EQ(runner.Runs().size(), 2u);
    EXPECT_FALSE(runner.Runs().back().mustExist);
    ASSERT_EQ(strategy->created.size(), 1u);
    EXPECT_EQ(strategy->created.front(), Spec("new.SMP"));
    // The path is bound to the new file although the strategy returned nothing for it.
    EXPECT_EQ(CFileSpec(file), Spec("new.SMP"));
}

namespace {

// A main frame whose active editor holds a document of a chosen subset type.
class BrowseAttributeGroupsTest : public CFileDialogTest {
protected:
    BrowseAttributeGroupsTest() {
        // The frame has to exist and be set as main window before an editor opens, since the
        // function under test looks for the active editor without being given one.
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        SetMainWnd(&main);
    }
    ~BrowseAttributeGroupsTest() override {
        // Editors go first and pending messages are worked off while the main frame still exists;
        // the frame is unset before its own window is destroyed.
        for (CContainer* container : opened)
            container->DestroyWindow();
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        SetMainWnd(nullptr);
        main.DestroyWindow();
    }

    void OpenEditor(const std::string& fileName, WORD type) {
        auto* doc = new NEditorTest::CTextDoc(&catalogue, Spec(fileName), HUB_EDIT_WRITE, type);
        auto* container = new CContainer(doc, true);
        // ASSERT needs a function returning void and leaves just this one: after a failure the
        // calling test goes on, with the container not entered in the list.
        ASSERT_TRUE(container->Create(CRect(0, 0, 400, 300)));
        opened.push_back(container);
        container->ActivateFrame();
        NPlatform::ActivateForTest(container);
        NPlatform::ProcessUiEvents();
    }

    CMDIFrameWnd main;
    NEditorTest::CShellDouble shell;
    NPlatform::CScriptedDialogRunner dialogs;
    NPlatform::CScopedDialogRunner dialogScope{dialogs};
    std::vector<CContainer*> opened;
};

} // namespace

TEST_F(BrowseAttributeGroupsTest, NoActiveEditorListsNoGroups) {
    EXPECT_TRUE(BrowseAttributeGroups(Text("*.SMP")).empty());
}

TEST_F(BrowseAttributeGroupsTest, GroupsFollowTheActiveEditorsDocument) {
    struct SCase {
        WORD type;
        const char* mask;
        std::vector<int> groups;
    };
    // The mask *.SMP gives different groups for types 300 and 501 and none for 625, so the type
    // counts. Types 300 and 501 give none with the ADP mask, in capitals or small letters, so the
    // mask counts too.
    const SCase cases[] = {
        {300, "*.SMP", {1, 5}}, {501, "*.SMP", {2, 5}}, {901, "*.MTH", {2, 1}},
        {625, "*.SMP", {}},     {300, "*.ADP", {}},     {501, "*.adp", {}},
    };
    int n = 0;
    for (const SCase& c : cases) {
        // The running number gives each document a file name of its own. Earlier editors stay
        // open, so the result has to follow the one activated last.
        OpenEditor("doc" + std::to_string(n++) + ".SMP", c.type);
        EXPECT_EQ(BrowseAttributeGroups(Text(c.mask)), c.groups) << c.type << " " << c.mask;
    }
}
