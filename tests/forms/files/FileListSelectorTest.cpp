// The multi-file selector over real folders of subset files: files move between the folder's list
// and the chosen list in list order, a maximum stops the adding with one message, chosen files
// never show in the folder's list, Ctrl+Up / Ctrl+Down reorder, the check box switches the choice
// off, and the caller's list changes only when the user confirms.
#include "core/CatalogueTestSupport.h"

#include "core/storage/FAttrGroup.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMCheckField.h"
#include "forms/files/FileListSelector.h"
#include "forms/files/SelectedFilesCtrl.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/lists/MMListCtrlField.h"
#include "forms/views/DialogFont.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NCatalogueTest;

// Drives a CFileListSelector over sample files on disk and checks both lists, the buttons and the
// caller's values. A test first writes its files and fills callerPaths, check or record, then
// builds the selector, because those values are handed over in its constructor. After that the
// helpers select rows, click buttons and press keys through the shared selector pointer, pumping
// UI events after each step so that the following checks see the settled state. Results are read
// back from the two list controls, from the selector's edited copies, and, after OK or Cancel,
// from callerPaths and check.
class FileListSelectorTest : public CCatalogueTest {
protected:
    FileListSelectorTest() {
        // The application name here has to match the one MakeSample writes into its files. The
        // record is a copy, so a test can change a field, such as multiSelect, without touching
        // the table it came from.
        catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)});
        record = *FindFileTypeRecord(11);
        record.hasNameField = 1;
    }

    // The name may contain a subfolder, as in "other/a.smp"; the test that does this creates the
    // directory first.
    void MakeSample(const std::string& name, const std::string& status = "1") {
        MakeFile(name, {{kSample, "x"}},
                 {{FATTR_APPNAME, "T410"}, {FATTR_DESCRIPTION, name}, {FATTR_STATUS, status}});
    }

    void MakeFolder(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            MakeSample(name);
    }

    // A null box stands for the fixture's own check, so this helper cannot build a selector
    // without a caller's value. A maximum of -1 sets no limit and leaves the check box visible.
    std::unique_ptr<CFileListSelector> Make(int maximum = -1, bool* box = nullptr) {
        return std::make_unique<CFileListSelector>(record, callerPaths, box ? box : &check, 0,
                                                   Text(PathOf("*.smp")), nullptr, maximum);
    }

    // A selector on the data folder, open modeless.
    CFileListSelector& Open(int maximum = -1, bool* box = nullptr) {
        // Assigning destroys a selector from an earlier call, so the raw pointer is set again
        // right after it.
        owned = Make(maximum, box);
        selector = owned.get();
        // EXPECT is used because the ASSERT macros return without a value, which does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(selector->CreateModeless(nullptr));
        NPlatform::ActivateForTest(selector);
        return *selector;
    }

    // Both accessors dereference selector unchecked, so they need a selector from Open or one set
    // inside a dialog handler.
    CMMListCtrlField& FileList() const { return *selector->GetListField(); }
    CMMFancyListField& Chosen() const { return *selector->GetChosenCtrl()->GetEmbeddedListField(); }

    // Names come in row order. Tests that care about the content but not the order pass the result
    // through Sorted.
    std::vector<std::string> Listed() const {
        std::vector<std::string> names;
        for (int row = 0; row < FileList().GetItemCount(); ++row)
            names.push_back(CStr(FileList().GetItemText(row, 0)).GetNarrow());
        return names;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    // What the chosen list shows, as names.
    std::vector<std::string> ChosenNames() const {
        std::vector<std::string> names;
        // The shown text may have lost its middle, but its file name survives, so it is good
        // enough for names. Whole paths have to come from GetEditedPaths.
        for (int i = 0; i < Chosen().GetCount(); ++i)
            names.push_back(CFileSpec(Chosen().GetItemText(i)).GetFileName().GetNarrow());
        return names;
    }

    static std::vector<std::string> Names(const std::vector<CStr>& paths) {
        std::vector<std::string> names;
        for (const CStr& path : paths)
            names.push_back(CFileSpec(path).GetFileName().GetNarrow());
        return names;
    }

    std::vector<int> ChosenSelection() const { return Chosen().GetSelectedIndices(); }

    // Selects exactly these rows of the folder's list.
    void SelectRows(const std::vector<std::string>& names) {
        // Index -1 addresses every row, which clears the old selection first. An empty list of
        // names therefore just deselects, and a name that is not listed is passed over silently.
        FileList().SetItemState(-1, 0, LVIS_SELECTED);
        for (int row = 0; row < FileList().GetItemCount(); ++row) {
            const std::string name = CStr(FileList().GetItemText(row, 0)).GetNarrow();
            if (std::find(names.begin(), names.end(), name) != names.end())
                FileList().SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
        NPlatform::ProcessUiEvents();
    }

    void SelectChosen(const std::vector<int>& indices) {
        // Clearing first makes the result exactly the given indices, as rows added by an earlier
        // step may still be selected.
        Chosen().SetSel(-1, false);
        for (int index : indices)
            Chosen().SetSel(index, true);
        // The caret goes to the first index given, so keyboard input starts from there. The guard
        // is needed because front() on an empty vector is undefined.
        if (!indices.empty())
            Chosen().SetCaretIndex(indices.front(), FALSE);
        NPlatform::ProcessUiEvents();
    }

    // A failed ASSERT leaves this helper but not the test that called it, so later checks in the
    // test still run.
    void Click(int controlId) {
        CWnd* control = selector->GetDlgItem(controlId);
        ASSERT_NE(control, nullptr);
        NPlatform::SimulateClick(control);
        NPlatform::ProcessUiEvents();
    }

    // The key goes to the window with the focus, so the list is focused, and the events of that
    // change handled, before the key is simulated.
    void CtrlArrowOnChosen(int index, UINT key) {
        SelectChosen({index});
        Chosen().SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(key, false, true);
        NPlatform::ProcessUiEvents();
    }

    // The expected text is built from the same resource and number, so rewording the message does
    // not break the tests. Returning a count rather than a yes or no lets a test notice a message
    // shown twice.
    std::size_t CountOfMessage(UINT id, int argument) const {
        const CStr expected(FormatFromResource(id) % argument);
        return static_cast<std::size_t>(
            std::count_if(messages.shown.begin(), messages.shown.end(),
                          [&](const auto& shown) { return shown.second == expected; }));
    }

    // A control the dialog does not have counts as disabled.
    bool Enabled(int controlId) const {
        CWnd* control = selector->GetDlgItem(controlId);
        return control && control->IsWindowEnabled();
    }

    // Gives the form the caller stores, with backslashes, while PathOf gives the path as the
    // system writes it.
    CStr Path(const std::string& name) const { return Spec(name).GetPath(); }

    FileTypeRecord record;
    std::vector<CStr> callerPaths;
    bool check = false;
    // Declared after record, callerPaths and check, so it is destroyed before them and the
    // selector does not outlive the values it was given.
    std::unique_ptr<CFileListSelector> owned;
    // The selector the helpers work on: the one Open made, or the one running modal.
    CFileListSelector* selector = nullptr;
};

TEST_F(FileListSelectorTest, TheCallersListIsShownInItsOrderAndLeftOutOfTheFolder) {
    MakeFolder({"a.smp", "b.smp", "c.smp", "d.smp"});
    callerPaths = {Path("d.smp"), Path("b.smp")};
    Open();
    // The caller's d, b order must survive; sorting the entries would give b, d.
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"d.smp", "b.smp"}));
    EXPECT_EQ(Sorted(Listed()), (std::vector<std::string>{"a.smp", "c.smp"}));
    EXPECT_EQ(ChosenSelection(), std::vector<int>{0}) << "the first entry starts selected";
    EXPECT_TRUE(Enabled(IDC_FSEL_REMOVE));
    EXPECT_TRUE(Enabled(IDC_FSEL_ADD));
    EXPECT_TRUE(Enabled(IDC_FSEL_OK));
}

// The chosen list shows each path as this system writes it ("/.../data/b.smp"), whichever form
// the caller stores, for the caller's files and for the added ones; a path too long for the list
// loses its middle, never its file name and folder. The caller gets its own form back.
TEST_F(FileListSelectorTest, TheChosenListShowsThePathsAsTheSystemWritesThem) {
    MakeFolder({"a.smp", "b.smp", "c.smp"});
    callerPaths = {Path("b.smp")};
    // Without a backslash the stored and the shown form would look alike, and the last check could
    // not tell them apart.
    ASSERT_GE(Path("b.smp").Find(u'\\'), 0) << "the case needs the stored form";
    Open();
    SelectRows({"c.smp"});
    Click(IDC_FSEL_ADD);
    CWnd* list = Chosen().GetControl();
    ASSERT_NE(list, nullptr);
    CClientDC dc(list);
    // Widths depend on the font, so the text is measured in the dialog font rather than in the
    // device context's default one.
    dc.SelectObject(GetDialogFont());
    CRect client;
    list->GetClientRect(&client);
    ASSERT_EQ(Chosen().GetCount(), 2);
    // c.smp comes first although it was added last: b.smp was selected from the start, and files
    // are inserted before the selected entry.
    for (const auto& [index, name] :
         {std::pair{0, std::string("c.smp")}, std::pair{1, std::string("b.smp")}}) {
        const CStr shown = Chosen().GetItemText(index);
        const std::string text = shown.GetNarrow();
        const std::string whole = PathOf(name);
        // A path that fits would be shown whole, leaving no "..." to look for below.
        ASSERT_GT(dc.GetTextExtent(Text(whole).Value()).cx, client.Width()) << "the case needs a long path";
        EXPECT_LE(dc.GetTextExtent(shown.Value()).cx, client.Width()) << text;
        // Shortened: the start of the path, then the data folder and the name.
        const std::size_t dots = text.find("...");
        ASSERT_NE(dots, std::string::npos) << text;
        EXPECT_GT(dots, 0u) << text;
        EXPECT_EQ(text.substr(0, dots), whole.substr(0, dots)) << text;
        // With "/tm.../data/b.smp" the dots start at 3, so the first three characters must match
        // the real path, and the text from 6 on must be exactly "/data/b.smp".
        EXPECT_EQ(text.substr(dots + 3), "/data/" + name) << text;
    }
    // The variable can name a folder to keep the picture in. A slash is added for that case alone,
    // as TempDir already ends with one.
    const char* shots = std::getenv("HGPORO_SCREENSHOTS");
    EXPECT_TRUE(selector->SaveImage((shots ? std::string(shots) + "/" : ::testing::TempDir()) +
                                    "file_list_selector_chosen.png"));
    // Shortening touches the display and not the data: the edited paths are still whole and in the
    // stored form.
    EXPECT_EQ(selector->GetEditedPaths(), (std::vector<CStr>{Path("c.smp"), Path("b.smp")}));
}

TEST_F(FileListSelectorTest, AddingKeepsTheFolderListsOrder) {
    MakeFolder({"a.smp", "b.smp", "c.smp", "d.smp"});
    Open();
    EXPECT_FALSE(Enabled(IDC_FSEL_REMOVE)) << "nothing chosen yet";
    // The names are given as d, a, c on purpose. The result a, c, d shows that the order comes
    // from the rows and not from the order of selecting.
    SelectRows({"d.smp", "a.smp", "c.smp"});
    Click(IDC_FSEL_ADD);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"a.smp", "c.smp", "d.smp"}));
    EXPECT_EQ(Names(selector->GetEditedPaths()), (std::vector<std::string>{"a.smp", "c.smp", "d.smp"}));
    EXPECT_EQ(Listed(), std::vector<std::string>{"b.smp"}) << "the added files left the folder's list";
    EXPECT_EQ(ChosenSelection(), (std::vector<int>{0, 1, 2})) << "exactly the inserted entries";
    EXPECT_TRUE(Enabled(IDC_FSEL_REMOVE));
    EXPECT_TRUE(selector->IsModified());
    EXPECT_TRUE(callerPaths.empty()) << "the caller's list waits for OK";
}

TEST_F(FileListSelectorTest, AddingWithoutASelectedRowDoesNothing) {
    MakeFolder({"a.smp"});
    Open();
    // Drops whatever selection the list opened with, so that Add is called with no row selected at
    // all.
    SelectRows({});
    EXPECT_FALSE(selector->Add());
    EXPECT_TRUE(selector->GetEditedPaths().empty());
    EXPECT_FALSE(selector->Remove()) << "nothing chosen to remove";
}

TEST_F(FileListSelectorTest, AMaximumOfTwoTakesTheFirstTwoAndTellsOnce) {
    MakeFolder({"a.smp", "b.smp", "c.smp"});
    Open(2);
    EXPECT_FALSE(selector->GetCheckField()->IsVisible()) << "a maximum hides the check box";
    SelectRows({"a.smp", "b.smp", "c.smp"});
    Click(IDC_FSEL_ADD);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"a.smp", "b.smp"}));
    EXPECT_EQ(Listed(), std::vector<std::string>{"c.smp"}) << "the file that did not fit stays";
    EXPECT_EQ(CountOfMessage(2722, 2), 1u);
    // The total is checked as well, which rules out a second message of any other kind for the
    // file that did not fit.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(Enabled(IDC_FSEL_ADD)) << "no room left";
}

// One file of one is already chosen. A full list disables the Add button, so the double click is
// the way by which a user can still ask for more.
TEST_F(FileListSelectorTest, AFullListRefusesADoubleClickedFileWithTheMessage) {
    MakeFolder({"a.smp", "b.smp"});
    callerPaths = {Path("a.smp")};
    Open(1);
    SelectRows({"b.smp"});
    selector->OnListDoubleClicked();
    // Events are handled before the window is checked, so a close that was merely posted would
    // have taken effect by then.
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(ChosenNames(), std::vector<std::string>{"a.smp"});
    EXPECT_EQ(CountOfMessage(2722, 1), 1u);
    EXPECT_TRUE(selector->GetSafeHwnd()) << "a double click adds, it never closes the form";
}

TEST_F(FileListSelectorTest, ADoubleClickOnARowAddsIt) {
    MakeFolder({"a.smp", "b.smp"});
    Open();
    SelectRows({"b.smp"});
    int row = -1;
    // The row is looked up by name, which keeps the test independent of the order in which the
    // folder is listed.
    for (int i = 0; i < FileList().GetItemCount(); ++i) {
        if (CStr(FileList().GetItemText(i, 0)) == Text("b.smp"))
            row = i;
    }
    ASSERT_GE(row, 0);
    RECT rect{};
    ASSERT_TRUE(FileList().GetItemRect(row, &rect, LVIR_LABEL));
    NPlatform::SimulateDoubleClickAt(&FileList(),
                                     POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(ChosenNames(), std::vector<std::string>{"b.smp"});
    EXPECT_EQ(Listed(), std::vector<std::string>{"a.smp"});
    EXPECT_TRUE(selector->GetSafeHwnd());
}

TEST_F(FileListSelectorTest, ChosenFilesStayOutOfTheListAfterChangingFolders) {
    MakeFolder({"a.smp", "b.smp"});
    // The directory must exist before the samples are written into it.
    std::filesystem::create_directories(Folder() + "/other");
    MakeSample("other/a.smp");
    MakeSample("other/x.smp");
    Open();
    SelectRows({"a.smp"});
    Click(IDC_FSEL_ADD);
    ASSERT_EQ(Listed(), std::vector<std::string>{"b.smp"});

    CFileSpec other;
    other.SetFolder(Text(Folder() + "/other"));
    ASSERT_TRUE(selector->ChangeFolder(other));
    EXPECT_EQ(Sorted(Listed()), (std::vector<std::string>{"a.smp", "x.smp"}))
        << "a file of the same name in another folder is another file";
    SelectRows({"x.smp"});
    Click(IDC_FSEL_ADD);
    EXPECT_EQ(Listed(), std::vector<std::string>{"a.smp"});

    CFileSpec back;
    back.SetFolder(Text(Folder()));
    ASSERT_TRUE(selector->ChangeFolder(back));
    // Back in the first folder a.smp is still left out, so the choice outlives a change of folder.
    // The two chosen paths now come from two folders.
    EXPECT_EQ(Listed(), std::vector<std::string>{"b.smp"});
    ASSERT_EQ(selector->GetEditedPaths().size(), 2u);
    EXPECT_TRUE(selector->IsChosen(Path("other/x.smp")));
}

TEST_F(FileListSelectorTest, AddingWhileAChosenEntryIsSelectedInsertsBeforeIt) {
    MakeFolder({"a.smp", "b.smp", "c.smp", "d.smp"});
    callerPaths = {Path("a.smp"), Path("b.smp")};
    Open();
    // With a, b chosen and index 1 selected, c and d go in at 1 and 2 and push b to 3. The
    // selection then moves from b to the two new entries.
    SelectChosen({1});
    SelectRows({"d.smp", "c.smp"});
    Click(IDC_FSEL_ADD);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"a.smp", "c.smp", "d.smp", "b.smp"}));
    EXPECT_EQ(ChosenSelection(), (std::vector<int>{1, 2}));
}

TEST_F(FileListSelectorTest, RemovingReturnsTheFilesToTheFolderList) {
    MakeFolder({"a.smp", "b.smp", "c.smp"});
    callerPaths = {Path("a.smp"), Path("b.smp"), Path("c.smp")};
    Open();
    EXPECT_TRUE(Listed().empty());
    // Both indices refer to the list before the removal: taking out 0 and 2 together leaves b.smp,
    // which is then index 0 for the second round.
    SelectChosen({0, 2});
    Click(IDC_FSEL_REMOVE);
    EXPECT_EQ(ChosenNames(), std::vector<std::string>{"b.smp"});
    EXPECT_EQ(Sorted(Listed()), (std::vector<std::string>{"a.smp", "c.smp"}));
    SelectChosen({0});
    Click(IDC_FSEL_REMOVE);
    EXPECT_TRUE(ChosenNames().empty());
    EXPECT_FALSE(Enabled(IDC_FSEL_REMOVE)) << "nothing left to remove";
    EXPECT_EQ(Listed().size(), 3u);
}

TEST_F(FileListSelectorTest, CtrlArrowsMoveTheEntryAndKeepItSelected) {
    MakeFolder({"a.smp", "b.smp", "c.smp"});
    callerPaths = {Path("a.smp"), Path("b.smp"), Path("c.smp")};
    Open();
    // Clears the flag so that the later check proves the key press itself set it.
    selector->SetModified(false);

    CtrlArrowOnChosen(0, VK_DOWN);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"b.smp", "a.smp", "c.smp"}));
    EXPECT_EQ(ChosenSelection(), std::vector<int>{1});
    EXPECT_TRUE(selector->IsModified());

    // After the first move the order is b, a, c, so index 2 is c.smp. Moving it up swaps it with
    // a.smp and leaves it selected at 1.
    CtrlArrowOnChosen(2, VK_UP);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"b.smp", "c.smp", "a.smp"}));
    EXPECT_EQ(ChosenSelection(), std::vector<int>{1});
    EXPECT_EQ(Names(selector->GetEditedPaths()), (std::vector<std::string>{"b.smp", "c.smp", "a.smp"}));
    EXPECT_TRUE(callerPaths.front() == Path("a.smp")) << "the caller's list waits for OK";
}

// A move needs a neighbour to swap with: in a list of two, index 0 has none above and index 1 none
// below. A refused move must also leave the modified flag clear.
TEST_F(FileListSelectorTest, TheEndsDoNotMove) {
    MakeFolder({"a.smp", "b.smp"});
    callerPaths = {Path("a.smp"), Path("b.smp")};
    Open();
    selector->SetModified(false);
    CtrlArrowOnChosen(0, VK_UP);
    CtrlArrowOnChosen(1, VK_DOWN);
    CSelectedFilesCtrl& chosen = *selector->GetChosenCtrl();
    // Asked directly too, as a request posted for an entry at the end would be.
    EXPECT_FALSE(chosen.MoveEntry(VK_UP, 0));
    EXPECT_FALSE(chosen.MoveEntry(VK_DOWN, 1));
    EXPECT_FALSE(chosen.MoveEntry(VK_DOWN, 2)) << "an index past the end";
    EXPECT_FALSE(chosen.MoveEntry(VK_DOWN, -1));
    EXPECT_FALSE(chosen.MoveEntry(VK_LEFT, 0)) << "only up and down move";
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"a.smp", "b.smp"}));
    EXPECT_FALSE(selector->IsModified());
}

// No files are created for these 40 names; the selector shows the caller's paths all the same.
TEST_F(FileListSelectorTest, AMovedEntryDeepInALongListStaysInView) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        names.push_back((boost::format("f%02d.smp") % i).str());
        callerPaths.push_back(Text(PathOf(names.back())));
    }
    Open();
    // MoveEntry is called directly because the key helper also sets the caret, which can scroll
    // the list by itself and hide a missing scroll.
    ASSERT_TRUE(selector->GetChosenCtrl()->MoveEntry(VK_DOWN, 37));
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(ChosenSelection(), std::vector<int>{38});
    RECT client{};
    Chosen().GetClientRect(&client);
    RECT item{};
    ASSERT_NE(Chosen().GetItemRect(38, &item), LB_ERR);
    // Item and client rectangles are both in client coordinates, so an item scrolled out above the
    // view has a top smaller than the client's.
    EXPECT_GE(item.top, client.top);
    EXPECT_LE(item.bottom, client.bottom) << "the moved entry is scrolled into view";

    // The view is still near the end of the list here, so moving an entry to index 0 has to scroll
    // all the way back.
    ASSERT_TRUE(selector->GetChosenCtrl()->MoveEntry(VK_UP, 1));
    NPlatform::ProcessUiEvents();
    ASSERT_NE(Chosen().GetItemRect(0, &item), LB_ERR);
    EXPECT_GE(item.top, client.top) << "back at the top, the list scrolls up again";
}

TEST_F(FileListSelectorTest, CancelLeavesTheCallersListAndOkWritesTheEditedOne) {
    MakeFolder({"a.smp", "b.smp", "c.smp"});
    callerPaths = {Path("a.smp")};
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope(runner);
    auto addThenAnswer = [&](INT_PTR answer, bool pressOk) {
        // The handler runs later, inside Run, when the parameters of the outer lambda are gone, so
        // answer and pressOk are captured by value.
        return [this, answer, pressOk](CDialog& dialog) -> INT_PTR {
            // Helpers work through selector, so it is pointed at the running dialog first. The
            // cast holds because the dialogs run in this test are both file list selectors.
            selector = &static_cast<CFileListSelector&>(dialog);
            NPlatform::ActivateForTest(selector);
            SelectRows({"c.smp", "b.smp"});
            Click(IDC_FSEL_ADD);
            // b and c were inserted before the selected a, giving b, c, a. Index 2 is therefore
            // a.smp, and Ctrl+Up makes the order b, a, c.
            SelectChosen({2});
            Chosen().SetFocus();
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateKey(VK_UP, false, true);
            NPlatform::ProcessUiEvents();
            if (pressOk)
                Click(IDC_FSEL_OK);
            else
                Click(IDCANCEL);
            // The dialog belongs to a local pointer in the block below, so the fixture must not
            // keep its address.
            selector = nullptr;
            return answer;
        };
    };

    {
        auto cancelled = Make();
        // The handler is registered before Run, because Run does not return until the dialog has
        // been answered.
        runner.OnNextDialog(addThenAnswer(IDCANCEL, false));
        EXPECT_FALSE(cancelled->Run());
        EXPECT_TRUE(cancelled->IsCancelled());
        EXPECT_EQ(Names(callerPaths), std::vector<std::string>{"a.smp"});
        EXPECT_EQ(Names(cancelled->GetEditedPaths()), (std::vector<std::string>{"b.smp", "a.smp", "c.smp"}))
            << "the edits really happened before the cancel";
    }
    {
        auto confirmed = Make();
        runner.OnNextDialog(addThenAnswer(IDOK, true));
        EXPECT_TRUE(confirmed->Run());
        EXPECT_FALSE(confirmed->IsCancelled());
        EXPECT_EQ(Names(callerPaths), (std::vector<std::string>{"b.smp", "a.smp", "c.smp"}));
        EXPECT_EQ(confirmed->GetChosenPaths(), callerPaths);
        // The selected path is the first confirmed one, although a.smp at index 1 was the entry
        // last selected.
        EXPECT_EQ(confirmed->GetSelectedPath(), Path("b.smp"));
    }
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{IDD_FILE_LIST_SELECTOR, IDD_FILE_LIST_SELECTOR}));
}

TEST_F(FileListSelectorTest, TheCheckBoxSwitchesTheChoiceOff) {
    MakeFolder({"a.smp", "b.smp"});
    callerPaths = {Path("a.smp")};
    Open();
    ASSERT_TRUE(selector->GetCheckField()->IsVisible());
    EXPECT_FALSE(selector->GetEditedCheck());

    Click(IDC_FSEL_NO_FILES);
    EXPECT_TRUE(selector->GetEditedCheck());
    EXPECT_FALSE(Enabled(IDC_FSEL_ADD));
    EXPECT_FALSE(Enabled(IDC_FSEL_REMOVE));
    EXPECT_FALSE(Chosen().IsEnabledCopy());
    EXPECT_FALSE(FileList().IsEnabledCopy());
    EXPECT_TRUE(Enabled(IDC_FSEL_OK));
    // The selection is changed from code while the list is disabled, which checks that neither the
    // change nor the double click turns the Add button back on.
    SelectRows({"b.smp"});
    selector->OnListDoubleClicked();
    EXPECT_EQ(ChosenNames(), std::vector<std::string>{"a.smp"}) << "nothing is added while ticked";
    EXPECT_FALSE(Enabled(IDC_FSEL_ADD)) << "nothing turns the buttons back on while ticked";
    EXPECT_FALSE(check) << "the caller's value waits for OK";

    Click(IDC_FSEL_NO_FILES);
    EXPECT_FALSE(selector->GetEditedCheck());
    EXPECT_TRUE(Enabled(IDC_FSEL_ADD));
    EXPECT_TRUE(Enabled(IDC_FSEL_REMOVE));
    EXPECT_TRUE(Chosen().IsEnabledCopy());
    EXPECT_TRUE(FileList().IsEnabledCopy());

    Click(IDC_FSEL_NO_FILES);
    // OK destroys the window but not the object, which owned still holds, so GetSafeHwnd can be
    // asked afterwards. A ticked box is written back and the chosen list stays as it was.
    selector->OnOK();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(selector->GetSafeHwnd());
    EXPECT_TRUE(check);
    EXPECT_EQ(Names(callerPaths), std::vector<std::string>{"a.smp"});
}

TEST_F(FileListSelectorTest, ATickedValueFromTheCallerStartsSwitchedOff) {
    MakeFolder({"a.smp"});
    check = true;
    Open();
    EXPECT_TRUE(selector->GetCheckField()->IsChecked());
    EXPECT_FALSE(Enabled(IDC_FSEL_ADD));
    EXPECT_FALSE(Enabled(IDC_FSEL_REMOVE));
    EXPECT_FALSE(FileList().IsEnabledCopy());
}

TEST_F(FileListSelectorTest, WithoutACallersValueThereIsNoCheckBox) {
    MakeFolder({"a.smp"});
    // Built directly, since Make would replace the null pointer with the fixture's check.
    owned = std::make_unique<CFileListSelector>(record, callerPaths, nullptr, 0, Text(PathOf("*.smp")));
    selector = owned.get();
    ASSERT_TRUE(selector->CreateModeless(nullptr));
    NPlatform::ActivateForTest(selector);
    EXPECT_FALSE(selector->GetCheckField()->IsVisible());
    SelectRows({"a.smp"});
    Click(IDC_FSEL_ADD);
    selector->OnOK();
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(Names(callerPaths), std::vector<std::string>{"a.smp"});
}

TEST_F(FileListSelectorTest, ASingleFileRecordAddsNothing) {
    MakeFolder({"a.smp", "b.smp"});
    // Set before Open, as the record is passed when the selector is built.
    record.multiSelect = 0;
    Open();
    SelectRows({"a.smp"});
    // Add returns true here although nothing was added, while it returns false when no row is
    // selected. The result therefore does not say that files were taken over.
    EXPECT_TRUE(selector->Add());
    EXPECT_TRUE(ChosenNames().empty());
    EXPECT_EQ(Listed().size(), 2u);
}

TEST_F(FileListSelectorTest, AnyKindAsksThroughTheOwnForm) {
    MakeFolder({"a.smp"});
    record = *FindFileTypeRecord(1);
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope(runner);
    // The answer is queued before Run, so the form is cancelled without any input.
    runner.AnswerDialog(IDCANCEL);
    auto s = Make();
    EXPECT_NE(s->GetListField(), nullptr) << "the form's fields exist even for a system-dialog kind";
    EXPECT_FALSE(s->Run());
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{IDD_FILE_LIST_SELECTOR});
}

TEST_F(FileListSelectorTest, ASwitchedOffChoiceIsNotReordered) {
    MakeFolder({"a.smp", "b.smp"});
    callerPaths = {Path("a.smp"), Path("b.smp")};
    Open();
    selector->SetModified(false);
    Click(IDC_FSEL_NO_FILES);
    ASSERT_FALSE(Chosen().IsEnabledCopy());
    // The flag is cleared again after the tick, so that the last check concerns the key press and
    // not the click on the box.
    selector->SetModified(false);
    CtrlArrowOnChosen(0, VK_DOWN);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"a.smp", "b.smp"}));
    EXPECT_EQ(Names(selector->GetEditedPaths()), (std::vector<std::string>{"a.smp", "b.smp"}));
    EXPECT_FALSE(selector->IsModified());

    Click(IDC_FSEL_NO_FILES);
    CtrlArrowOnChosen(0, VK_DOWN);
    EXPECT_EQ(ChosenNames(), (std::vector<std::string>{"b.smp", "a.smp"})) << "unticked, it moves again";
}

TEST_F(FileListSelectorTest, AHiddenCheckBoxLeavesTheCallersValueAlone) {
    MakeFolder({"a.smp", "b.smp"});
    // The same ticked value switches the form off when the box is visible. Here the maximum of 2
    // hides the box, so the value must neither block adding nor be overwritten on OK.
    check = true;
    Open(2);
    ASSERT_FALSE(selector->GetCheckField()->IsVisible());
    EXPECT_TRUE(Enabled(IDC_FSEL_ADD)) << "a box nobody can see switches nothing off";
    SelectRows({"a.smp"});
    Click(IDC_FSEL_ADD);
    selector->OnOK();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(selector->GetSafeHwnd());
    EXPECT_EQ(Names(callerPaths), std::vector<std::string>{"a.smp"});
    EXPECT_TRUE(check) << "the user never saw the box, so the caller's value stands";
}

TEST_F(FileListSelectorTest, CancelLeavesTheCallersCheckValue) {
    MakeFolder({"a.smp"});
    Open();
    Click(IDC_FSEL_NO_FILES);
    ASSERT_TRUE(selector->GetEditedCheck());
    // The tick has reached the edited value by now, so a check that is still false afterwards
    // shows that Cancel dropped it.
    selector->OnCancel();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(selector->GetSafeHwnd());
    EXPECT_FALSE(check);
}

} // namespace
