// The file selector's own form over real folders of subset files: the catalogue fills the list,
// the status filter and the status mask decide what is listed, every column sorts, a typed path
// with a wildcard moves folder and mask, and OK refuses what may not be chosen.
#include "FormTestSupport.h"
#include "core/CatalogueTestSupport.h"

#include "core/catalogue/FileSelectorInfo.h"
#include "core/storage/FAttrGroup.h"
#include "forms/fields/MMEditField.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "support/SelectorRead.h"
#include "tests/forms/AnsweringFileDialog.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace NCatalogueTest;

struct SFile {
    const char* name;
    const char* description;
    const char* status;
};

// Shared fixture: a test writes sample files, sets changeRecord and info if it needs them, then
// calls Open, and drives the form through the helpers below. The selector stays owned by the
// fixture after its window closes, so results can still be read after OK or Cancel.
class FileSelectorFormTest : public CCatalogueTest {
protected:
    // The program accepts its own application's files, as at start-up.
    FileSelectorFormTest() { catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("T410"), 4)}); }

    // The default application matches the include list set in the constructor. A test that passes
    // another application must replace that list first, or the catalogue will not accept the file.
    void MakeSample(const std::string& name, const std::string& description, const std::string& status,
                    const std::string& app = "T410") {
        MakeFile(name, {{kSample, "x"}},
                 {{FATTR_APPNAME, app}, {FATTR_DESCRIPTION, description}, {FATTR_STATUS, status}});
    }

    // Four files with four different status bits, so a filter on one of these bits leaves exactly
    // one row. The descriptions run in a different order from the names: b.smp holds alpha and
    // a.smp holds bravo.
    void MakeStandardFolder() {
        MakeSample("a.smp", "bravo", "1");
        MakeSample("b.smp", "alpha", "16");
        MakeSample("c.smp", "charlie", "8");
        MakeSample("d.smp", "delta", "2");
    }

    // A selector of the catalogue kind with the given record changes, opened on the data folder.
    CFileSelector& Open(int statusMask = 0, const std::string& initial = "*.smp") {
        // Works on a copy of the record, so changes made for one test do not reach the table the
        // record came from.
        record = *FindFileTypeRecord(11);
        // The catalogue kinds' callers show the name field (as the multi-file selector does).
        record.hasNameField = 1;
        // Runs after hasNameField is set, so a test's change has the last word. A change that
        // replaces the whole record also drops that flag.
        if (changeRecord)
            changeRecord(record);
        // The initial name is placed in the data folder, so the default "*.smp" gives the form
        // both its folder and its mask. info may be null here, which means no remembered group.
        selector =
            std::make_unique<CFileSelector>(record, Text(PathOf(initial)), info.get(), statusMask, CStr());
        // EXPECT is used because the fatal ASSERT macros return void and cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(selector->CreateModeless(nullptr));
        NPlatform::ActivateForTest(selector.get());
        // The rows come from reading the catalogue, so the wait lets tests look at the list as
        // soon as Open returns.
        WaitUntilRead();
        return *selector;
    }

    void WaitUntilRead() const { NSelectorRead::WaitUntilRead(*selector); }

    // Returns the names in row order, which the sort tests compare directly. It waits for the read
    // first, so a filter, mask or folder changed just before the call is already reflected.
    std::vector<std::string> Names() const {
        WaitUntilRead();
        std::vector<std::string> names;
        CMMListCtrlField* list = selector->GetListField();
        for (int row = 0; row < list->GetItemCount(); ++row)
            names.push_back(CStr(list->GetItemText(row, 0)).GetNarrow());
        return names;
    }

    // Takes its argument by value and sorts the copy. It is for tests where the set of rows
    // matters and their order does not.
    static std::vector<std::string> Sorted(std::vector<std::string> names) {
        std::sort(names.begin(), names.end());
        return names;
    }

    // Selects the row by name. With add set, the earlier selection stays, so SelectRow("a.smp")
    // followed by SelectRow("d.smp", true) leaves two rows selected. A name that is not listed
    // selects nothing and reports no failure.
    void SelectRow(const std::string& name, bool add = false) {
        WaitUntilRead();
        CMMListCtrlField* list = selector->GetListField();
        // Index -1 addresses the whole list, so this clears the old selection before the new row
        // is set.
        if (!add)
            list->SetItemState(-1, 0, LVIS_SELECTED);
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (CStr(list->GetItemText(row, 0)) == Text(name))
                list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
        // Runs the pending events, so that the form has answered the selection before the test
        // looks at the name field.
        NPlatform::ProcessUiEvents();
    }

    // Types the text into the name field and leaves the field for the list, which commits it.
    void TypeName(const std::string& text) { TypeIntoField(selector->GetNameField(), text); }

    // Types the text into the folder field and leaves it for the list, as the user would.
    void TypeFolder(const std::string& text) { TypeIntoField(selector->GetFolderField(), text); }

    // Replaces the field's text by typing and moves the focus to the list.
    void TypeIntoField(CMMField* field, const std::string& text) {
        // A fatal assertion leaves this helper but not the test that called it, so the test's
        // later checks still run after a failure here.
        ASSERT_NE(field, nullptr);
        field->GetControl()->SetFocus();
        NPlatform::ProcessUiEvents();
        // End, then Home with the flag set, marks the whole text so that the typing replaces it.
        // Without the marking, the new text would be added to the old.
        NPlatform::SimulateKey(VK_END);
        NPlatform::SimulateKey(VK_HOME, true);
        NPlatform::SimulateTyping(Text(text).Value());
        selector->GetListField()->GetControl()->SetFocus();
        NPlatform::ProcessUiEvents();
    }

    // Builds the full text from the resource and the argument, then looks for an equal one among
    // the messages shown so far. Both the wording and the file name must match, but other messages
    // and their order do not matter.
    bool SawMessage(UINT id, const CStr& argument) const {
        const CStr expected(FormatFromResource(id) % argument.ToWide());
        return std::any_of(messages.shown.begin(), messages.shown.end(),
                           [&](const auto& shown) { return shown.second == expected; });
    }

    // Calls the handler directly, then runs the pending events so that IsOpen reports the state
    // after any closing has finished.
    void PressOk() {
        selector->OnOK();
        NPlatform::ProcessUiEvents();
    }

    // Looks at the window handle and not at the object, because the selector object outlives its
    // window.
    bool IsOpen() const { return selector->GetSafeHwnd() != nullptr; }

    FileTypeRecord record;
    // Must be set before Open, which applies it once while preparing the record. Left empty, the
    // record is used with the name field switched on and no other change.
    std::function<void(FileTypeRecord&)> changeRecord;
    // Stays null unless a test wants a remembered folder and filter. It must be filled before
    // Open, which hands the raw pointer to the selector.
    std::unique_ptr<CFileSelectorInfo> info;
    // Declared after info because members are destroyed in reverse order: the selector goes first,
    // while the info object it was given still exists.
    std::unique_ptr<CFileSelector> selector;
};

TEST_F(FileSelectorFormTest, TheListShowsTheFolderFromTheCatalogue) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    // Also proves that b.smp is present. The loop below skips the other rows and would check
    // nothing if that row were absent.
    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"a.smp", "b.smp", "c.smp", "d.smp"}));
    CMMListCtrlField* list = s.GetListField();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        const CStr name(list->GetItemText(row, 0));
        if (name != Text("b.smp"))
            continue;
        EXPECT_EQ(CStr(list->GetItemText(row, 1)), Text("alpha"));
        EXPECT_FALSE(CStr(list->GetItemText(row, 2)).IsEmpty()) << "date and time";
        // b.smp was written with status 16, and the column must show the resource text for it, not
        // the number.
        EXPECT_EQ(CStr(list->GetItemText(row, 3)), CStr(static_cast<UINT>(1514))) << "the status text";
    }
    // Fatal, because the next line uses the pointer.
    ASSERT_NE(list->GetHeaderCtrl(), nullptr);
    EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 4) << "name, description, date, status";
}

// A sample's row through a low- then a high-pressure run, beside a sample entered by hand and
// files of the older format: the status column says what data each file holds.
TEST_F(FileSelectorFormTest, TheStatusColumnSaysWhatDataEachFileHolds) {
    // Each file's name doubles as its description. Several statuses share one text: 16 and 256
    // both read as low-pressure data, and 32 and 512 both as low and high pressure.
    const std::pair<const char*, const char*> files[] = {
        {"new.smp", "8"},        {"lp-running.smp", "2"}, {"lp-done.smp", "16"},
        {"hp-running.smp", "2"}, {"hp-done.smp", "32"},   {"by-hand.smp", "4"},
        {"old-lp.smp", "256"},   {"old-hp.smp", "512"},   {"service.smp", "1"},
    };
    for (const auto& [name, status] : files)
        MakeSample(name, name, status);
    CFileSelector& s = Open();
    // Keyed by file name, so the row order is irrelevant, while a row too many or too few still
    // fails the comparison.
    std::map<std::string, std::string> shown;
    CMMListCtrlField* list = s.GetListField();
    for (int row = 0; row < list->GetItemCount(); ++row)
        shown[CStr(list->GetItemText(row, 0)).GetNarrow()] = CStr(list->GetItemText(row, 3)).GetNarrow();
    EXPECT_EQ(shown, (std::map<std::string, std::string>{{"new.smp", "No data yet"},
                                                         {"lp-running.smp", "Being analysed"},
                                                         {"lp-done.smp", "Low-pressure data"},
                                                         {"hp-running.smp", "Being analysed"},
                                                         {"hp-done.smp", "Low + high pressure"},
                                                         {"by-hand.smp", "Entered by hand"},
                                                         {"old-lp.smp", "Low-pressure data"},
                                                         {"old-hp.smp", "Low + high pressure"},
                                                         {"service.smp", "Test ended"}}));
}

// The filter offers the same names, each with the status it lists.
TEST_F(FileSelectorFormTest, TheStatusFilterNamesEachStatusByItsData) {
    // No files are written: the entries of the filter follow from the status mask, not from what
    // the folder holds.
    CFileSelector& s = Open(0);
    auto* combo = s.GetStatusField();
    ASSERT_NE(combo, nullptr);
    // Keyed by the item data, which is the status the entry filters on, with 0 for no filter. The
    // older statuses 256 and 512 have a column text but no entry of their own.
    std::map<DWORD, std::string> offered;
    for (int i = 0; i < combo->GetCount(); ++i)
        offered[combo->GetItemData(i)] = combo->GetItemText(i).GetNarrow();
    EXPECT_EQ(offered, (std::map<DWORD, std::string>{{0, "All"},
                                                     {1, "Test ended"},
                                                     {2, "Being analysed"},
                                                     {4, "Entered by hand"},
                                                     {8, "No data yet"},
                                                     {16, "Low-pressure data"},
                                                     {32, "Low + high pressure"},
                                                     {64, "Automatic"}}));
}

// A new sample typed for a high-pressure run (which takes samples with low-pressure data) is
// refused with what it lacks.
TEST_F(FileSelectorFormTest, ANewSampleForAHighPressureRunIsRefusedAsHoldingNoData) {
    MakeSample("new.smp", "n", "8");
    // 48 is 16 + 32, so status 8 shares no bit with the mask and must be refused.
    CFileSelector& s = Open(48);
    TypeName("new.smp");
    PressOk();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(s.GetChosenPaths().empty());
    // Compares the complete list of messages, which proves that one message appeared and no second
    // one followed. The literal text also pins the wording, which SawMessage would take from the
    // resource.
    std::vector<std::string> shown;
    for (const auto& message : messages.shown)
        shown.push_back(message.second.GetNarrow());
    EXPECT_EQ(shown,
              std::vector<std::string>{"The file new.smp holds no data yet and cannot be chosen here."});
}

TEST_F(FileSelectorFormTest, StatusOf128IsNeverListed) {
    MakeStandardFolder();
    // Accepted by application and matching "*.smp", so the status alone can keep this file out,
    // even with a mask of 0.
    MakeSample("never.smp", "not filled", "128");
    Open();
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "never.smp"), 0);
    // The four standard files must remain. The check on the name alone would also pass if the list
    // were empty.
    EXPECT_EQ(names.size(), 4u);
}

TEST_F(FileSelectorFormTest, StatusMask16OffersAllAndPreparedAndExcludesTheRest) {
    MakeStandardFolder();
    // A mask with one bit leaves two filter entries, 0 for everything allowed and 16 itself. The
    // other statuses become exclusions in the catalogue, so of the standard files only b.smp is
    // listed.
    CFileSelector& s = Open(16);
    auto* combo = s.GetStatusField();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetItemData(0), 0u);
    EXPECT_EQ(combo->GetItemData(1), 16u);
    std::vector<std::string> excluded;
    for (const CAppNameEntry& e : s.GetExcludeList()) {
        EXPECT_EQ(e.id, FATTR_STATUS);
        excluded.push_back(e.text.GetNarrow());
    }
    // Compared as a sequence, so the order is fixed as well: 8 comes last, not in numeric order.
    EXPECT_EQ(excluded, (std::vector<std::string>{"1", "2", "4", "32", "64", "8"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.smp"}));
}

TEST_F(FileSelectorFormTest, MaskZeroOffersEveryStatusAndTheFilterNarrowsTheList) {
    MakeStandardFolder();
    // The fourth argument is the remembered status filter, here 0, so the list starts unfiltered.
    info = std::make_unique<CFileSelectorInfo>(Text("Samples"), Text("data"), Text("*.SMP"), 0, 0);
    CFileSelector& s = Open(0);
    auto* combo = s.GetStatusField();
    ASSERT_EQ(combo->GetCount(), 8);
    EXPECT_TRUE(s.GetExcludeList().empty());
    // Finds the entry by its resource text, not by position. It is the entry for status 1, which
    // a.smp carries.
    const int complete = combo->FindStringExact(CStr(static_cast<UINT>(1506)));
    ASSERT_GE(complete, 0);
    // Selecting an entry from code does not count as a user's choice, so the test commits the
    // field's value and calls the filter's handler itself. The handler reads the committed value,
    // hence the order.
    combo->SetCurSel(complete);
    combo->CommitChange();
    s.OnStatusFilterChanged();
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.smp"}));
    EXPECT_EQ(info->GetStatusFilter(), 1) << "the group remembers the filter";
}

TEST_F(FileSelectorFormTest, TheRememberedStatusFilterIsSelectedAtStart) {
    MakeStandardFolder();
    // The remembered filter is 8 this time. Without any action in the combo, the form must start
    // with that status selected and list c.smp alone.
    info = std::make_unique<CFileSelectorInfo>(Text("Samples"), Text("data"), Text("*.SMP"), 8, 0);
    CFileSelector& s = Open(0);
    EXPECT_EQ(s.GetStatusValue(), 8);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c.smp"}));
}

// One column and the names expected after the first click on it. The descending order is derived
// by reversal, so the three files must have different values in that column.
struct SSortCase {
    int column;
    std::vector<std::string> ascending;
};

class FileSelectorSortTest : public FileSelectorFormTest, public ::testing::WithParamInterface<SSortCase> {};

TEST_P(FileSelectorSortTest, EveryColumnSortsBothWays) {
    // Replaces the fixture's single accepted application, because the files below belong to three
    // others and would not be listed otherwise.
    catalogue.SetIncludeList({CAppNameEntry(FATTR_APPNAME, Text("Zeta"), 4),
                              CAppNameEntry(FATTR_APPNAME, Text("Alpha"), 4),
                              CAppNameEntry(FATTR_APPNAME, Text("Mid"), 4)});
    MakeSample("a.smp", "bravo", "1", "Zeta");
    MakeSample("b.smp", "alpha", "16", "Alpha");
    MakeSample("c.smp", "charlie", "8", "Mid");
    // Distinct modification times, c oldest, a newest.
    const auto now = std::filesystem::file_time_type::clock::now();
    // Files written one after another could end up with equal times, which would leave the date
    // order undefined. Gaps of an hour make the order c, b, a certain.
    std::filesystem::last_write_time(PathOf("c.smp"), now - std::chrono::hours(3));
    std::filesystem::last_write_time(PathOf("b.smp"), now - std::chrono::hours(2));
    std::filesystem::last_write_time(PathOf("a.smp"), now - std::chrono::hours(1));
    // Switches on the fifth column, which the last sort case clicks. It has to be set before Open,
    // since the form is built from the changed record.
    changeRecord = [](FileTypeRecord& r) { r.showsApplicationColumn = 1; };
    CFileSelector& s = Open();
    CMMListCtrlField* list = s.GetListField();
    // The first click on a column sorts it ascending, and a second click on the same column
    // reverses it.
    list->OnColumnClick(GetParam().column);
    EXPECT_EQ(Names(), GetParam().ascending);
    list->OnColumnClick(GetParam().column);
    std::vector<std::string> descending = GetParam().ascending;
    std::reverse(descending.begin(), descending.end());
    EXPECT_EQ(Names(), descending);
}

// The status column sorts by number: a has 1, c has 8 and b has 16, giving a, c, b. Sorted as
// digits in text, 16 would come before 8. The descriptions give alpha, bravo, charlie, so b, a, c,
// and the applications Alpha, Mid, Zeta give b, c, a.
INSTANTIATE_TEST_SUITE_P(Columns, FileSelectorSortTest,
                         ::testing::Values(SSortCase{0, {"a.smp", "b.smp", "c.smp"}},
                                           SSortCase{1, {"b.smp", "a.smp", "c.smp"}},
                                           SSortCase{2, {"c.smp", "b.smp", "a.smp"}},
                                           SSortCase{3, {"a.smp", "c.smp", "b.smp"}},
                                           SSortCase{4, {"b.smp", "c.smp", "a.smp"}}));

TEST(FileSelectorCompareTest, TheExtraColumnAndUnknownColumnsCompare) {
    CatalogRecord a;
    CatalogRecord b;
    a.identification = u"id-1";
    b.identification = u"id-2";
    // The comparison has the form of a list control's sort callback, which receives its two items
    // as LPARAM values. Here they are pointers to the records.
    const auto pa = reinterpret_cast<LPARAM>(&a);
    const auto pb = reinterpret_cast<LPARAM>(&b);
    // The sign of the third argument is the direction: 6 compares the identification ascending,
    // and -6 turns the result round.
    EXPECT_LT(CFileSelector::CompareRecords(pa, pb, 6), 0);
    EXPECT_GT(CFileSelector::CompareRecords(pa, pb, -6), 0);
    // An unknown column compares as equal, and so does a record with itself, so neither case
    // imposes an order.
    EXPECT_EQ(CFileSelector::CompareRecords(pa, pb, 7), 0);
    EXPECT_EQ(CFileSelector::CompareRecords(pa, pa, 1), 0);
}

TEST_F(FileSelectorFormTest, ATypedFolderAndWildcardMovesFolderAndMask) {
    MakeStandardFolder();
    // The folder has to exist before files can be written into it.
    std::filesystem::create_directories(Folder() + "/other");
    MakeSample("other/x1.smp", "one", "1");
    MakeSample("other/x2.smp", "two", "1");
    // Lies in the target folder but does not match x*.smp, so it shows that the mask is applied
    // there and not just the folder.
    MakeSample("other/y.smp", "why", "1");
    CFileSelector& s = Open();
    // The typed path is split at its last part: the folder moves to other, and x*.smp becomes both
    // the mask and the content of the name field.
    TypeName(Folder() + "/other/x*.smp");
    // The expected folder is taken from a file specification, so both sides are written in the
    // same form, separators included.
    EXPECT_EQ(s.GetFolder(), Spec("other/x1.smp").GetFolder());
    EXPECT_EQ(s.GetMask(), Text("x*.smp"));
    EXPECT_EQ(s.GetFileName(), Text("x*.smp"));
    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"x1.smp", "x2.smp"}));
}

TEST_F(FileSelectorFormTest, ATypedFolderThatDoesNotExistLeavesTheListAlone) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    // Kept as a copy, so it still holds the starting folder after the form has handled the typed
    // text.
    const CStr folder = s.GetFolder();
    // The folder part does not exist, so the form keeps its folder and the four files stay listed.
    TypeName(Folder() + "/missing/x*.smp");
    EXPECT_EQ(s.GetFolder(), folder);
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(FileSelectorFormTest, ATypedFolderIsListed) {
    MakeStandardFolder();
    std::filesystem::create_directories(Folder() + "/other");
    MakeSample("other/x1.smp", "one", "1");
    CFileSelector& s = Open();
    TypeFolder(Folder() + "/other");
    // Error code 0 means the field accepted the text. A folder that does not exist gives 8, as the
    // next test shows.
    EXPECT_EQ(s.GetFolderField()->GetErrorCode(), 0);
    EXPECT_EQ(s.GetFolder(), Spec("other/x1.smp").GetFolder());
    EXPECT_EQ(Names(), std::vector<std::string>{"x1.smp"});
}

TEST_F(FileSelectorFormTest, AMissingFolderIsError8AndOkIsRefused) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    const CStr folder = s.GetFolder();
    // With a row selected, OK would normally choose b.smp and close. The refusal below is
    // therefore due to the folder field's error and not to an empty selection.
    SelectRow("b.smp");
    TypeFolder(Folder() + "/missing");
    EXPECT_EQ(s.GetFolderField()->GetErrorCode(), 8);
    EXPECT_EQ(s.GetFolder(), folder) << "the list keeps its folder";
    EXPECT_EQ(Names().size(), 4u);
    PressOk();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(s.GetChosenPaths().empty());
}

TEST_F(FileSelectorFormTest, AWildcardNameFiltersTheList) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    // Gives the form one typed mask before the second arrives. The mask must then be the latest
    // text, with nothing left of the earlier one.
    TypeName("[ab]*.smp");
    TypeName("a*.smp");
    EXPECT_EQ(s.GetMask(), Text("a*.smp"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.smp"}));
}

// Enter in the name field applies what was typed as leaving the field does; OK alone would drop
// the typed wildcard or folder.
TEST_F(FileSelectorFormTest, EnterInTheNameFieldAppliesTheTypedText) {
    struct SCase {
        const char* typed; // relative to the data folder when it starts with '/'
        // Names a file whose folder is the one expected after Enter, so a.smp stands for the data
        // folder itself.
        const char* folderOf;
        const char* mask;
        std::vector<std::string> listed;
    };
    const SCase cases[] = {
        {"a*.smp", "a.smp", "a*.smp", {"a.smp"}},
        {"/other/x*.smp", "other/x1.smp", "x*.smp", {"x1.smp", "x2.smp"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typed);
        MakeStandardFolder();
        std::filesystem::create_directories(Folder() + "/other");
        MakeSample("other/x1.smp", "one", "1");
        MakeSample("other/x2.smp", "two", "1");
        CFileSelector& s = Open();
        // Types by hand instead of using TypeName, because that helper moves the focus away and
        // would commit the text before Enter is pressed.
        selector->GetNameField()->GetControl()->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        NPlatform::SimulateKey(VK_HOME, true);
        // A leading slash marks a path below the data folder, whose location is not known until
        // the test runs. "/other/x*.smp" thus becomes the full path of that wildcard, while
        // "a*.smp" is typed as it stands.
        const std::string typed = c.typed[0] == '/' ? Folder() + c.typed : c.typed;
        NPlatform::SimulateTyping(Text(typed).Value());
        NPlatform::SimulateKey(VK_RETURN);
        NPlatform::ProcessUiEvents();
        EXPECT_TRUE(IsOpen()) << "a wildcard filters instead of closing";
        EXPECT_EQ(s.GetFolder(), Spec(c.folderOf).GetFolder());
        EXPECT_EQ(s.GetMask(), Text(c.mask));
        EXPECT_EQ(Sorted(Names()), c.listed);
        // Destroys this round's form before the next Open. Open builds the new selector before it
        // releases the old one, so without this line two forms would exist at once.
        selector.reset();
    }
}

TEST_F(FileSelectorFormTest, EnterOnATypedPathChoosesThatFileInItsFolder) {
    MakeStandardFolder();
    std::filesystem::create_directories(Folder() + "/other");
    MakeSample("other/x1.smp", "one", "1");
    CFileSelector& s = Open();
    selector->GetNameField()->GetControl()->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    NPlatform::SimulateKey(VK_HOME, true);
    NPlatform::SimulateTyping(Text(Folder() + "/other/x1.smp").Value());
    // The path holds no wildcard, so a single Enter does both steps: it applies the folder and
    // chooses the file, which closes the form.
    NPlatform::SimulateKey(VK_RETURN);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(IsOpen());
    // s still refers to a living object here, because closing the window does not destroy the
    // selector.
    EXPECT_EQ(s.GetSelectedPath(), Spec("other/x1.smp").GetPath());
}

TEST_F(FileSelectorFormTest, ANameTypedAsAListedFileLeavesTheSelectionAlone) {
    MakeStandardFolder();
    Open();
    SelectRow("b.smp");
    // c.smp is in the list, yet committing its name selects no further row: the count stays at
    // one. The list also stays unfiltered, because the name has no wildcard.
    TypeName("c.smp");
    EXPECT_EQ(selector->GetListField()->GetSelectedCount(), 1u);
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(FileSelectorFormTest, OneSelectedRowIsChosenOnOk) {
    MakeStandardFolder();
    info = std::make_unique<CFileSelectorInfo>(Text("Samples"), Text("data"), Text("*.SMP"), 0, 0);
    CFileSelector& s = Open();
    SelectRow("b.smp");
    // A single selected row puts its name into the name field.
    EXPECT_EQ(s.GetFileName(), Text("b.smp"));
    PressOk();
    EXPECT_FALSE(IsOpen());
    EXPECT_FALSE(s.IsCancelled());
    EXPECT_EQ(s.GetSelectedPath(), Spec("b.smp").GetPath());
    // OK also stores the folder in the group's info, ready for the next selector that uses it.
    EXPECT_EQ(info->GetFolder(), Spec("b.smp").GetFolder());
}

TEST_F(FileSelectorFormTest, TwoSelectedRowsShowTheMaskAndAreBothChosen) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    SelectRow("a.smp");
    SelectRow("d.smp", true);
    // One field cannot show two names, so with several rows selected it falls back to the mask.
    EXPECT_EQ(s.GetFileName(), s.GetMask());
    PressOk();
    ASSERT_EQ(s.GetChosenPaths().size(), 2u);
    // Sorted in a copy, because the test does not depend on the order in which the chosen paths
    // are returned.
    std::vector<CStr> chosen = s.GetChosenPaths();
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen[0], Spec("a.smp").GetPath());
    EXPECT_EQ(chosen[1], Spec("d.smp").GetPath());
}

TEST_F(FileSelectorFormTest, ADoubleClickWithoutSelectionDoesNotClose) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    // Clears a selection the list may have started with, so the double click finds no row to act
    // on.
    s.GetListField()->SetItemState(-1, 0, LVIS_SELECTED);
    s.OnListDoubleClicked();
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(s.GetChosenPaths().empty());
}

// The status written to the file, the mask the form opens with and the resource id of the expected
// refusal.
struct SRefusalCase {
    const char* status;
    int statusMask;
    UINT message;
};

class FileSelectorStatusRefusalTest : public FileSelectorFormTest,
                                      public ::testing::WithParamInterface<SRefusalCase> {};

TEST_P(FileSelectorStatusRefusalTest, AStatusOutsideTheMaskIsRefused) {
    MakeSample("typed.smp", "t", GetParam().status);
    CFileSelector& s = Open(GetParam().statusMask);
    // Not listed (the mask excludes it), so the typed name goes through the status check.
    TypeName("typed.smp");
    PressOk();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(s.GetChosenPaths().empty());
    EXPECT_TRUE(SawMessage(GetParam().message, Text("typed.smp")));
}

// None of the statuses shares a bit with its mask: 8 and 2 against 1, and 4 against 17, which is
// 16 + 1. Status 8 has a message of its own, 1519, and the other two share 1518.
INSTANTIATE_TEST_SUITE_P(Statuses, FileSelectorStatusRefusalTest,
                         ::testing::Values(SRefusalCase{"8", 1, 1519}, SRefusalCase{"2", 1, 1518},
                                           SRefusalCase{"4", 17, 1518}));

TEST_F(FileSelectorFormTest, AStatusInsideTheMaskIsAccepted) {
    MakeSample("typed.smp", "t", "16");
    // 17 is 16 + 1, so status 16 lies inside the mask and the typed name passes the check that
    // refuses the cases above.
    CFileSelector& s = Open(17);
    TypeName("typed.smp");
    PressOk();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(s.GetSelectedPath(), Spec("typed.smp").GetPath());
}

TEST_F(FileSelectorFormTest, AMissingFileThatMustExistIsRefused) {
    // Without this flag a name that does not exist yet may be chosen, as when a new file is to be
    // created.
    changeRecord = [](FileTypeRecord& r) { r.mustExist = 1; };
    CFileSelector& s = Open();
    TypeName("gone.smp");
    PressOk();
    EXPECT_TRUE(IsOpen());
    // This message carries the full path, unlike the status refusals, which carry the bare file
    // name.
    EXPECT_TRUE(SawMessage(1504, Spec("gone.smp").GetPath()));
    EXPECT_TRUE(s.GetChosenPaths().empty());
}

TEST_F(FileSelectorFormTest, AFileTheCatalogueCannotOpenIsRefused) {
    {
        // The inner block closes the stream, which writes its content to disk before the selector
        // looks at the file.
        std::ofstream junk(PathOf("junk.smp"));
        junk << "not a subset file";
    }
    Open(1);
    TypeName("junk.smp");
    PressOk();
    EXPECT_TRUE(IsOpen());
    // The file exists but has no readable status, so the refusal is the message about opening it,
    // not one of the two status messages.
    EXPECT_TRUE(SawMessage(1404, Text("junk.smp")));
}

TEST_F(FileSelectorFormTest, CancelDropsTheCatalogue) {
    MakeStandardFolder();
    CFileSelector& s = Open();
    // Shows that records had been loaded. Otherwise the check after Cancel would pass without
    // proving that they were dropped.
    EXPECT_FALSE(s.GetCatalogRecords().empty());
    s.OnCancel();
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(s.IsCancelled());
    EXPECT_TRUE(s.GetCatalogRecords().empty());
    EXPECT_TRUE(s.GetSelectedPath().IsEmpty());
}

// --- the selector outside its own form -------------------------------------------------------------

// Answers the system file dialog with prepared paths.
class CAnsweringDialog : public CInstalledFileDialog {
public:
    // The paths are handed over whatever the answer is, so a cancelling test can show that the
    // selector ignores them. The dialog is not passed to a selector: it only has to exist when the
    // question is asked.
    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override {
        asked = &selector;
        // A copy, so the filters can still be examined after the selector that offered them is
        // gone.
        offered = selector.GetFilters().entries;
        chosen = paths;
        return answer;
    }

    // 1 accepts the prepared paths. The tests use both 0 and 2 as cancelling answers.
    int answer = 1;
    std::vector<CStr> paths;
    // Used for its address alone, to tell whether a question was asked and by which selector. Null
    // means no question came.
    CFileSelector* asked = nullptr;
    std::vector<FileFilterEntry> offered;
};

// Installs itself as the selectors' destination editor for its own lifetime and puts the previous
// editor back afterwards, so the replacement does not leak into other tests.
class CCancellingDestination : public IDestinationEditor {
public:
    CCancellingDestination() : m_previous(CFileSelector::SetDestinationEditor(this)) {}
    ~CCancellingDestination() override { CFileSelector::SetDestinationEditor(m_previous); }
    // Not copyable, because a copy's destructor would put the previous editor back while this
    // object is still meant to be in place.
    CCancellingDestination(const CCancellingDestination&) = delete;
    CCancellingDestination& operator=(const CCancellingDestination&) = delete;

    // Changes the destination first and then reports a cancel, so a selector that merely returned
    // without undoing the edit would be caught.
    bool Edit(CWnd* /*parent*/, CReportDest& destination, bool /*exportKind*/,
              bool /*severalFiles*/) override {
        destination.SetFileName(CStr(u"changed.rep"));
        destination.SetCopies(7);
        return false;
    }
    void AddSubEditor(CMMBaseView& /*form*/, CReportDest& /*destination*/, bool /*exportKind*/) override {}

private:
    IDestinationEditor* m_previous;
};

TEST_F(FileSelectorFormTest, TheFolderBrowseButtonMovesTheListAndCancelLeavesIt) {
    MakeStandardFolder();
    std::filesystem::create_directories(Folder() + "/other");
    MakeSample("other/x1.smp", "one", "1");
    CFileSelector& s = Open();
    const CStr folder = s.GetFolder();
    CWnd* browse = s.GetDlgItem(IDC_FSEL_FOLDER_BROWSE);
    ASSERT_NE(browse, nullptr);
    CAnsweringDialog dialog;
    // The path is already set while the answer is still a cancel, so the unchanged folder below
    // proves that the answer decides and not the path.
    dialog.paths = {Text(Folder() + "/other")};
    dialog.answer = 2;
    NPlatform::SimulateClick(browse);
    NPlatform::ProcessUiEvents();
    // Without this check, a button that did nothing would look the same as a cancelled question.
    EXPECT_NE(dialog.asked, nullptr) << "the folder question was asked";
    EXPECT_EQ(s.GetFolder(), folder);
    EXPECT_EQ(Names().size(), 4u);

    // Same dialog and same path, now accepted: the list moves to the folder, and its field shows
    // no error.
    dialog.answer = 1;
    NPlatform::SimulateClick(browse);
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(s.GetFolder(), Spec("other/x1.smp").GetFolder());
    EXPECT_EQ(Names(), std::vector<std::string>{"x1.smp"});
    EXPECT_EQ(s.GetFolderField()->GetErrorCode(), 0);
}

// Which question a selector asks by its record's document kind: the system's file dialog or the
// selector's own form. Both are cancelled here.
TEST_F(FileSelectorFormTest, EachKindAsksThroughTheSystemDialogOrItsOwnForm) {
    const std::vector<int> systemKinds{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 15, 16};
    // Runs past both ends of the listed kinds, so -1, 0 and 17 to 20 are covered too. Together
    // with 11, 12 and 14, these must use the selector's own form.
    for (int kind = -1; kind <= 20; ++kind) {
        const bool systemDialog = std::count(systemKinds.begin(), systemKinds.end(), kind) == 1;
        // The record is the same in each round apart from its kind, so a different outcome can
        // come from nothing else.
        FileTypeRecord kindRecord = *FindFileTypeRecord(1);
        kindRecord.kind = kind;
        CFileSelector asking(kindRecord, Text(PathOf("a.SMP")), nullptr, 0, CStr());
        CAnsweringDialog dialog;
        dialog.answer = 0;
        // The own form, should it run modally, is cancelled at once.
        NPlatform::CScriptedDialogRunner runner;
        NPlatform::CScopedDialogRunner scope(runner);
        // The runner is created anew in each round, so a scripted cancel that a system-dialog kind
        // leaves unused does not carry over to the next kind.
        runner.AnswerDialog(IDCANCEL);
        EXPECT_FALSE(asking.Run()) << kind;
        EXPECT_TRUE(asking.IsCancelled()) << kind;
        // For the kinds with their own form, the pointer stays null, so the comparison is false as
        // expected.
        EXPECT_EQ(dialog.asked == &asking, systemDialog) << kind;
    }
}

TEST_F(FileSelectorFormTest, FileTypesReplaceTheDefaultEntryAndCombine) {
    CFileSelector selector(*FindFileTypeRecord(1), Text(PathOf("a.SMP")), nullptr, 0, CStr());
    ASSERT_EQ(selector.GetFilters().entries.size(), 1u);
    EXPECT_EQ(selector.GetFilters().entries[0].mask, Text("*.SMP")) << "the default type follows the file";
    selector.AddFileType(1);
    selector.AddFileType(2);
    selector.AddFileType(19);
    selector.AddFileType(57);
    selector.AddFileType(1);
    // A reference to the selector's own list, so the checks further down see the entries added
    // later without fetching it again.
    const auto& entries = selector.GetFilters().entries;
    ASSERT_EQ(entries.size(), 2u) << "the default entry went; unknown ids and repeats add nothing";
    EXPECT_EQ(entries[0].mask, Text("*.SMP"));
    EXPECT_EQ(entries[1].mask, Text("*.MTH"));
    // The combined entry goes to the front and joins the masks present so far, giving "*.SMP;
    // *.MTH". Repeating the call adds nothing.
    selector.AddCombinedFileType(Text("Both"));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].title, Text("Both"));
    EXPECT_EQ(entries[0].mask, Text("*.SMP; *.MTH"));
    selector.AddCombinedFileType(Text("Both"));
    EXPECT_EQ(entries.size(), 3u);
    // The entry for all files goes to the end and, like the combined one, is added once however
    // often it is asked for.
    selector.AddAllFilesFilter();
    selector.AddAllFilesFilter();
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries.back().mask, Text("*.*"));
}

TEST_F(FileSelectorFormTest, ACombinedEntryNeedsTwoTypes) {
    CFileSelector selector(*FindFileTypeRecord(1), Text(PathOf("a.txt")), nullptr, 0, CStr());
    // The group title is given, but one type leaves nothing to combine, so the list holds just the
    // entry of that type.
    selector.AddFileTypes({25}, Text("Texts"));
    ASSERT_EQ(selector.GetFilters().entries.size(), 1u);
    EXPECT_EQ(selector.GetFilters().entries[0].mask, Text("*.TXT"));
}

TEST_F(FileSelectorFormTest, KindsOneAndTwoBuildNoFieldsAndStillAsk) {
    CAnsweringDialog dialog;
    // No such file is written here: the path is taken as the dialog returns it.
    dialog.paths = {Spec("a.smp").GetPath()};
    CFileSelector selector(*FindFileTypeRecord(2), Text(PathOf("a.smp")), nullptr, 0, CStr());
    EXPECT_EQ(selector.GetFieldCount(), 0);
    EXPECT_TRUE(selector.Run());
    EXPECT_EQ(dialog.asked, &selector);
    EXPECT_EQ(selector.GetSelectedPath(), Spec("a.smp").GetPath());
}

TEST_F(FileSelectorFormTest, ACancelledOrMissingDialogChoosesNothing) {
    CFileSelector selector(*FindFileTypeRecord(1), Text(PathOf("a.smp")), nullptr, 0, CStr());
    // Runs before a dialog object exists. The same selector is then run again, so the first cancel
    // must not prevent the second question.
    EXPECT_FALSE(selector.Run()) << "no dialog counts as cancelled";
    EXPECT_TRUE(selector.IsCancelled());
    CAnsweringDialog dialog;
    dialog.answer = 2;
    // A path is offered together with a cancelling answer, and it must not show up as the selected
    // path.
    dialog.paths = {Spec("a.smp").GetPath()};
    EXPECT_FALSE(selector.Run());
    EXPECT_TRUE(selector.IsCancelled());
    EXPECT_TRUE(selector.GetSelectedPath().IsEmpty());
}

TEST_F(FileSelectorFormTest, TwoReportFilesNameTheDestinationSeveral) {
    MakeStandardFolder();
    CAnsweringDialog dialog;
    // Two paths from one question: both are kept as chosen, while the report destination shows a
    // general text, resource 1642, in place of a single file name. The folder of the chosen files
    // is remembered in info.
    dialog.paths = {Spec("a.smp").GetPath(), Spec("b.smp").GetPath()};
    info = std::make_unique<CFileSelectorInfo>(Text("Samples"), Text("data"), Text("*.SMP"), 0, 0);
    CFileSelector selector(*FindFileTypeRecord(7), CStr(), info.get(), 0, CStr());
    EXPECT_TRUE(selector.Run());
    EXPECT_EQ(selector.GetChosenPaths().size(), 2u);
    EXPECT_EQ(selector.GetDestination().GetFileSpec().GetName(), CStr(static_cast<UINT>(1642)));
    EXPECT_EQ(info->GetFolder(), Spec("a.smp").GetFolder());
}

TEST_F(FileSelectorFormTest, CancellingTheDestinationRestoresItAndCancels) {
    MakeStandardFolder();
    CAnsweringDialog dialog;
    CCancellingDestination destination;
    dialog.paths = {Spec("a.smp").GetPath()};
    CFileSelector selector(*FindFileTypeRecord(5), Text(PathOf("a.smp")), nullptr, 0, CStr());
    // A copy taken before the run, to compare with after the editor has changed the destination.
    const CReportDest before = selector.GetDestination();
    // The file dialog accepts with its default answer, so the cancel can only come from the
    // destination editor. Its new file name and its 7 copies must both be undone.
    EXPECT_FALSE(selector.Run());
    EXPECT_TRUE(selector.IsCancelled());
    EXPECT_EQ(selector.GetDestination().GetFileSpec(), before.GetFileSpec());
    EXPECT_EQ(selector.GetDestination().GetCopies(), before.GetCopies());
}

TEST_F(FileSelectorFormTest, StatusMaskOfZeroWithoutRecordStartsInTheProgramFolder) {
    // The name has no folder and there is no remembered one, so the program folder is used. The
    // mask is formed from the extension: bare.smp gives *.smp.
    CFileSelector selector(*FindFileTypeRecord(11), Text("bare.smp"), nullptr, 0, CStr());
    EXPECT_EQ(selector.GetFolder(), ProgramFolderText());
    EXPECT_EQ(selector.GetMask(), Text("*.smp"));
    EXPECT_EQ(selector.GetFileName(), Text("bare.smp"));
    EXPECT_TRUE(messages.shown.empty()) << "a bare name names no missing folder";
}

TEST_F(FileSelectorFormTest, AMissingRememberedFolderFallsBackAfterOneMessage) {
    info = std::make_unique<CFileSelectorInfo>(Text("Samples"), Text("data"), Text("*.SMP"), 0, 0);
    // This folder is not created, so the selector finds a remembered folder that does not exist.
    // The message comes from the constructor, since no form is opened here.
    info->SetFolder(Text(home.Path() + "/gone/"));
    CFileSelector selector(*FindFileTypeRecord(11), CStr(), info.get(), 0, CStr());
    EXPECT_EQ(messages.shown.size(), 1u);
    // The folder is tested through a file specification, so an arbitrary file name is joined to
    // it. x.smp itself need not exist.
    EXPECT_TRUE(CFileSpec(CStr(selector.GetFolder(), u"x.smp")).FolderExists());
    EXPECT_EQ(selector.GetMask(), Text("*.SMP")) << "the record's own mask";
}

TEST_F(FileSelectorFormTest, APictureIsBrowsedForAmongMetafilesBitmapsAndPngPictures) {
    CAnsweringDialog dialog;
    dialog.paths = {Text(home.Path() + "/logo.bmp")};
    const CFileSpec picture = BrowseForPictureFile(CFileSpec());
    EXPECT_EQ(picture.GetFileName(), Text("logo.bmp"));
    // The combined entry comes first, followed by one entry for each of the three picture types,
    // which puts PNG at index 3.
    ASSERT_EQ(dialog.offered.size(), 4u);
    EXPECT_EQ(dialog.offered[0].mask, Text("*.EMF; *.BMP; *.PNG"));
    EXPECT_EQ(dialog.offered[3].mask, Text("*.PNG"));
    EXPECT_EQ(dialog.offered[0].title, CStr(static_cast<UINT>(1353)));
    dialog.answer = 2;
    // The path from the first question is still set in the dialog, but a cancel must give a null
    // specification.
    EXPECT_TRUE(BrowseForPictureFile(CFileSpec()).IsNull());
}

// The form of the sample-information kinds (3 asks to open, 15 to save), template 1195: the
// folder, the name, the status filter, the list with its status column and the description.
struct SSampleFormCase {
    int kind;
    UINT title;
    UINT okLabel;
    // The file name differs between the kinds, so the picture of one does not overwrite that of
    // the other.
    const char* screenshot;
};

class SampleInformationFormTest : public FileSelectorFormTest,
                                  public ::testing::WithParamInterface<SSampleFormCase> {
protected:
    CFileSelector& OpenKind() {
        const int kind = GetParam().kind;
        // Replaces the whole record, including the name field flag that Open has just set, so the
        // form shows what the kind's own record asks for. The kind is captured by value because
        // the function is stored in the fixture and outlives this call.
        changeRecord = [kind](FileTypeRecord& r) { r = *FindFileTypeRecord(kind); };
        return Open();
    }
    // Moves the status combo to the entry as the arrow keys do.
    void PickStatus(int index) {
        FocusControl(*selector, IDC_FSEL_STATUS);
        // Home gives a known starting point, so the number of Down presses equals the index of the
        // entry wanted.
        NPlatform::SimulateKey(VK_HOME);
        for (int i = 0; i < index; ++i)
            NPlatform::SimulateKey(VK_DOWN);
        NPlatform::ProcessUiEvents();
    }
    // A control that does not exist and one that is hidden both count as not shown.
    bool Shown(int id) const {
        CWnd* control = selector->GetDlgItem(id);
        return control && control->IsWindowVisible();
    }
};

TEST_P(SampleInformationFormTest, TheFormShowsTheKindsFieldsOverTheCatalogue) {
    MakeStandardFolder();
    CFileSelector& s = OpenKind();
    EXPECT_EQ(s.GetTemplateId(), 1195u);
    for (const int id : std::initializer_list<int>{IDC_FSEL_FOLDER, IDC_FSEL_FOLDER_BROWSE, IDC_FSEL_NAME,
                                                   IDC_FSEL_STATUS, IDC_FSEL_LIST, IDC_FSEL_DESCRIPTION,
                                                   IDC_FSEL_DESCRIPTION_LABEL, IDC_FSEL_OK, IDCANCEL})
        EXPECT_TRUE(Shown(id)) << id;
    EXPECT_FALSE(Shown(IDC_FSEL_CHOICE)) << "these kinds have no choice";
    EXPECT_EQ(CStr(s.GetWindowText()), CStr(GetParam().title));
    EXPECT_EQ(CStr(s.GetDlgItem(IDC_FSEL_OK)->GetWindowText()), CStr(GetParam().okLabel));
    EXPECT_EQ(ControlText(s, IDC_FSEL_FOLDER), NPlatform::Utf8ToUtf16(Folder() + "/"))
        << "as this system writes it";
    EXPECT_EQ(Sorted(Names()), (std::vector<std::string>{"a.smp", "b.smp", "c.smp", "d.smp"}));
    ASSERT_NE(s.GetListField()->GetHeaderCtrl(), nullptr);
    EXPECT_EQ(s.GetListField()->GetHeaderCtrl()->GetItemCount(), 4) << "name, description, date, status";

    // The status filter, chosen in its combo as a user does, narrows the list.
    auto* combo = s.GetStatusField();
    ASSERT_NE(combo, nullptr);
    // Looks up the index by the status text, so the key presses reach the right entry even if the
    // order of the entries changes.
    const int prepared = combo->FindStringExact(CStr(static_cast<UINT>(1514)));
    ASSERT_GE(prepared, 0);
    PickStatus(prepared);
    EXPECT_EQ(s.GetStatusValue(), 16);
    EXPECT_EQ(Names(), (std::vector<std::string>{"b.smp"}));
    // Index 0 is the entry without a filter, so the four files return.
    PickStatus(0);
    EXPECT_EQ(Names().size(), 4u);

    // The description of a new file, typed and left for the list.
    FocusControl(s, IDC_FSEL_DESCRIPTION);
    NPlatform::SimulateTyping(u"Quartz, second batch");
    FocusControl(s, IDC_FSEL_LIST);
    EXPECT_EQ(s.GetDescription(), Text("Quartz, second batch"));
    SelectRow("c.smp");
    EXPECT_EQ(ControlText(s, IDC_FSEL_NAME), u"c.smp");
    const std::filesystem::path picture = std::filesystem::current_path() / GetParam().screenshot;
    // Removes the picture of an earlier run, so a file found afterwards was written by this one.
    std::filesystem::remove(picture);
    EXPECT_TRUE(s.SaveImage(picture.string()));

    PressOk();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(s.GetSelectedPath(), Spec("c.smp").GetPath());
}

TEST_P(SampleInformationFormTest, ANewNameTypedIsChosenInTheShownFolder) {
    MakeStandardFolder();
    CFileSelector& s = OpenKind();
    TypeName("new.smp");
    // No row is selected, so OK has only the typed name to go by. It is accepted although no such
    // file exists, and is placed in the folder shown.
    EXPECT_EQ(s.GetListField()->GetSelectedCount(), 0u);
    EXPECT_TRUE(s.GetDlgItem(IDC_FSEL_OK)->IsWindowEnabled());
    PressOk();
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(s.GetSelectedPath(), Spec("new.smp").GetPath());
}

TEST_P(SampleInformationFormTest, CancelChoosesNothing) {
    MakeStandardFolder();
    CFileSelector& s = OpenKind();
    // A row is selected first, so the empty result comes from cancelling and not from having
    // nothing to choose.
    SelectRow("a.smp");
    s.OnCancel();
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(s.GetChosenPaths().empty());
    EXPECT_EQ(s.GetSelectedPath(), CStr());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SampleInformationFormTest,
                         ::testing::Values(SSampleFormCase{3, 1613, 2421, "file_selector_1195_open.png"},
                                           SSampleFormCase{15, 2664, 2661, "file_selector_1195_save.png"}));

} // namespace
