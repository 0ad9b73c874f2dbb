// Combo, list, check-list and fancy-list fields on a real dialog, driven through their controls by
// identifier: items added before the form opens move into the controls with their data, a typed
// combo writes the chosen item's value into its variable, lists raise their events, and the fancy
// list asks its owner to move the caret item on Ctrl+Up / Ctrl+Down.
#include "FormTestSupport.h"
#include "lists/FancyFormSupport.h"

#include "forms/lists/MMCheckListBoxField.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/lists/MMFancyListCtrl.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/lists/MMListBoxField.h"
#include "platform/runtime/RegisteredMessage.h"
#include "res/listfields.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using NPlatform::ProcessUiEvents;
using NPlatform::SimulateKey;

// A modeless dialog made from the test template. Fields are added to it first or after opening,
// and the accessors return the real controls, so a test can compare what a field reports with what
// its control holds.
class CListForm : public CMessageFormDlg {
public:
    CListForm() : CMessageFormDlg(nullptr, IDD_TEST_LIST_FORM) {}

    // Hands back the typed pointer only if the form accepted the field, so a refused field shows
    // up as null in the test.
    template <class T> T* Add(T* field) { return AddField(field) ? field : nullptr; }

    bool Open() {
        if (!CreateModeless(nullptr))
            return false;
        NPlatform::ActivateForTest(this);
        return true;
    }

    // Null if the id is missing or belongs to a control of another class.
    CComboBox* Combo(int id) { return dynamic_cast<CComboBox*>(GetDlgItem(id)); }
    CListBox* List(int id) { return dynamic_cast<CListBox*>(GetDlgItem(id)); }
};

// The events of one kind with their arguments.
class CArgLog {
public:
    // Subscribes itself at once, so a log created before the form opens also catches whatever
    // opening raises. Several tests rely on this to show that opening raises no selection event.
    CArgLog(CEventServer& server, DWORD kind) { server.Subscribe(this, &CArgLog::OnEvent, kind, 0, 0); }
    INT OnEvent(zEvent* event) {
        // Keeps only the argument, which for the list events is the item's index, and returns 0 so
        // that the event stays unclaimed.
        args.push_back(event->arg);
        return 0;
    }
    std::vector<INT> args;
};

// Pending UI events are processed before returning, so the caller can check the result of the key
// straight away.
void PressKey(UINT key, bool control = false) {
    SimulateKey(key, false, control);
    ProcessUiEvents();
}

// The middle of the item's rectangle in the list's own coordinates: an item from (0, 16) to (100,
// 32) gives (50, 24). The item has to be in view for a click there to reach it.
POINT ItemCentre(CListBox& list, int index) {
    RECT rect{};
    list.GetItemRect(index, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

void ClickItem(CListBox& list, int index) {
    NPlatform::SimulateClickAt(&list, ItemCentre(list, index));
    ProcessUiEvents();
}

// --- typed combo ---

TEST(TypedComboTest, PendingItemsShowTheBoundValueAndThePickIsCommitted) {
    // No item is added as selected, so the selection can only come from the variable: 20 is the
    // data of the second item, hence index 1 after opening. The down key then moves to index 2 and
    // writes that item's 30.
    int bound = 20;
    CListForm form;
    auto* combo = form.Add(NewComboBoxTypedFieldInt(IDC_TEST_COMBO_TYPED, &bound));
    ASSERT_NE(combo, nullptr);
    combo->AddItem(u"Ten", 10, false);
    combo->AddItem(u"Twenty", 20, false);
    combo->AddItem(u"Thirty", 30, false);
    ASSERT_TRUE(form.Open());

    CComboBox* control = form.Combo(IDC_TEST_COMBO_TYPED);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(control->GetCount(), 3);
    EXPECT_EQ(control->GetCurSel(), 1);
    EXPECT_EQ(control->GetItemData(2), 30u);
    // Showing the bound value is not an edit; only the user's pick further down marks the form as
    // modified.
    EXPECT_FALSE(form.IsModified());

    FocusControl(form, IDC_TEST_COMBO_TYPED);
    PressKey(VK_DOWN);
    EXPECT_EQ(control->GetCurSel(), 2);
    EXPECT_EQ(bound, 30);
    EXPECT_TRUE(form.IsModified());
}

TEST(TypedComboTest, ItemsAddedToTheOpenFormCommitTheirData) {
    int bound = 0;
    CListForm form;
    auto* combo = form.Add(NewComboBoxTypedFieldInt(IDC_TEST_COMBO_TYPED, &bound));
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(combo->AddItem(u"Low", 7, false), 0);
    EXPECT_EQ(combo->AddItem(u"High", 9, false), 1);
    // Gives the keys a known start. The variable keeps 0, which matches neither item, until the
    // down key moves from 0 to 1 and writes 9; the up key then writes 7.
    combo->SelectIndex(0, true);
    EXPECT_EQ(bound, 0) << "a programmatic selection is no pick of the user's";

    FocusControl(form, IDC_TEST_COMBO_TYPED);
    PressKey(VK_DOWN);
    EXPECT_EQ(form.Combo(IDC_TEST_COMBO_TYPED)->GetCurSel(), 1);
    EXPECT_EQ(bound, 9);
    PressKey(VK_UP);
    EXPECT_EQ(bound, 7);
}

// Data has to follow the position and not the text. If items were looked up by text while moving
// into the control, both "Same" entries would resolve to index 0 and the value 2 could not select
// index 1.
TEST(TypedComboTest, ItemsWithTheSameTextKeepTheirOwnData) {
    int bound = 2;
    CListForm form;
    auto* combo = form.Add(NewComboBoxTypedFieldInt(IDC_TEST_COMBO_TYPED, &bound));
    combo->AddItem(u"Same", 1, false);
    combo->AddItem(u"Same", 2, false);
    combo->AddItem(u"Other", 3, false);
    ASSERT_TRUE(form.Open());

    CComboBox* control = form.Combo(IDC_TEST_COMBO_TYPED);
    EXPECT_EQ(control->GetItemData(0), 1u);
    EXPECT_EQ(control->GetItemData(1), 2u);
    EXPECT_EQ(control->GetCurSel(), 1);

    FocusControl(form, IDC_TEST_COMBO_TYPED);
    PressKey(VK_UP);
    EXPECT_EQ(control->GetCurSel(), 0);
    EXPECT_EQ(bound, 1);
}

// The control sorts on insertion, so an item's final index differs from the order of adding:
// "Charlie" goes in first and ends at index 2. Its value must be attached at the index where the
// control put it.
TEST(TypedComboTest, SortingComboKeepsEachValueWithItsText) {
    short bound = 2;
    CListForm form;
    auto* combo = form.Add(new CMMComboBoxTypedField<short>(IDC_TEST_COMBO_SORTED, &bound));
    combo->AddItem(u"Charlie", 3, false);
    combo->AddItem(u"Alpha", 1, false);
    combo->AddItem(u"Bravo", 2, false);
    ASSERT_TRUE(form.Open());

    CComboBox* control = form.Combo(IDC_TEST_COMBO_SORTED);
    ASSERT_EQ(control->GetCount(), 3);
    const std::u16string texts[] = {u"Alpha", u"Bravo", u"Charlie"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(control->GetLBText(i), texts[i]);
        // In sorted order the values are 1, 2 and 3, so each equals its index plus one.
        EXPECT_EQ(control->GetItemData(i), static_cast<DWORD_PTR>(i + 1));
    }
    // The bound 2 belongs to "Bravo", which was added last and sorted to index 1.
    EXPECT_EQ(control->GetCurSel(), 1);
}

TEST(TypedComboTest, AnItemWithoutValueIsNeverWrittenNorMatched) {
    short bound = 0;
    CListForm form;
    auto* combo = form.Add(new CMMComboBoxTypedField<short>(IDC_TEST_COMBO_SHORT, &bound));
    combo->AddString(u"One");
    combo->AddString(u"Two");
    ASSERT_TRUE(form.Open());

    CComboBox* control = form.Combo(IDC_TEST_COMBO_SHORT);
    // The marker cut to 16 bits would read as 0, the bound value.
    EXPECT_EQ(control->GetCurSel(), CB_ERR);
    FocusControl(form, IDC_TEST_COMBO_SHORT);
    PressKey(VK_DOWN);
    // An item really is selected here, so the unchanged variable below comes from the item having
    // no value and not from an empty selection.
    ASSERT_GE(control->GetCurSel(), 0);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(combo->CommitChange(), 0);
    EXPECT_EQ(bound, 0);
}

// The variable's 1 would choose "A", but "B" was added with the select flag, which takes
// precedence. The variable becomes 2 on opening, without any key, unlike a SelectIndex() call on
// an open form, which leaves the variable alone.
TEST(TypedComboTest, LaterExplicitSelectionWinsAndIsWrittenAtOnce) {
    int bound = 1;
    CListForm form;
    auto* combo = form.Add(NewComboBoxTypedFieldInt(IDC_TEST_COMBO_TYPED, &bound));
    combo->AddItem(u"A", 1, false);
    combo->AddItem(u"B", 2, true);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(form.Combo(IDC_TEST_COMBO_TYPED)->GetCurSel(), 1);
    EXPECT_EQ(bound, 2);
}

// No item has the value 99, so the combo shows none. A commit without a selection must not
// overwrite the variable, or merely opening and closing a form could lose a value that its list
// does not offer.
TEST(TypedComboTest, NoMatchingItemShowsNoSelectionAndCommitKeepsTheValue) {
    int bound = 99;
    CListForm form;
    auto* combo = form.Add(NewComboBoxTypedFieldInt(IDC_TEST_COMBO_TYPED, &bound));
    combo->AddItem(u"A", 1, false);
    combo->AddItem(u"B", 2, false);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(form.Combo(IDC_TEST_COMBO_TYPED)->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->CommitChange(), 0);
    EXPECT_EQ(bound, 99);
}

// A pointer item carries an address as its data, which is of no use in the int variable, so the
// index is written: picking "Second" gives 1. The pointer itself is still available through
// GetItemDataPointer().
TEST(TypedComboTest, PointerItemsCommitTheChosenIndex) {
    int bound = -1;
    int first = 0;
    int second = 0;
    CListForm form;
    auto* combo = form.Add(NewComboBoxTypedFieldInt(IDC_TEST_COMBO_TYPED, &bound));
    combo->AddItemPointer(u"First", &first, false);
    combo->AddItemPointer(u"Second", &second, false);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(combo->GetItemDataPointer(1), &second);
    combo->SelectIndex(0, true);
    FocusControl(form, IDC_TEST_COMBO_TYPED);
    PressKey(VK_DOWN);
    EXPECT_EQ(bound, 1);
}

// The values 4 and 9 differ from the item indices 0 and 1, so a commit that wrote the index would
// be noticed. The underlying short also makes the variable narrower than the item data.
enum class EShade : short { Light = 4, Dark = 9 };

TEST(TypedComboTest, EnumerationVariableTakesTheItemValue) {
    EShade bound = EShade::Light;
    CListForm form;
    auto* combo = form.Add(new CMMComboBoxTypedField<EShade>(IDC_TEST_COMBO_TYPED, &bound));
    combo->AddItem(u"Light", static_cast<DWORD>(EShade::Light), false);
    combo->AddItem(u"Dark", static_cast<DWORD>(EShade::Dark), false);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(form.Combo(IDC_TEST_COMBO_TYPED)->GetCurSel(), 0);
    FocusControl(form, IDC_TEST_COMBO_TYPED);
    PressKey(VK_DOWN);
    EXPECT_EQ(bound, EShade::Dark);
}

// Refuses every change of selection by returning false, and counts how often it was asked.
class CRefusingCombo : public CMMComboBoxTypedField<int> {
public:
    using CMMComboBoxTypedField<int>::CMMComboBoxTypedField;
    bool OnSelectionChanged() override {
        ++calls;
        return false;
    }
    int calls = 0;
};

TEST(TypedComboTest, RefusedSelectionSkipsTheCommitButStillRaisesTheEvent) {
    int bound = 1;
    CListForm form;
    auto* combo = form.Add(new CRefusingCombo(IDC_TEST_COMBO_TYPED, &bound));
    combo->AddItem(u"A", 1, false);
    combo->AddItem(u"B", 2, false);
    CArgLog selections(*combo, LIST_EVENT_SELECTION);
    ASSERT_TRUE(form.Open());
    FocusControl(form, IDC_TEST_COMBO_TYPED);
    PressKey(VK_DOWN);
    EXPECT_EQ(combo->calls, 1);
    EXPECT_EQ(bound, 1);
    // One event with index 1. Opening had already selected index 0 for the bound 1, and no event
    // was raised for that.
    EXPECT_EQ(selections.args, std::vector<INT>{1});
}

TEST(ComboFieldTest, SelectStringFindsTheFirstItemBeginningWithTheText) {
    CListForm form;
    auto* combo = form.Add(new CMMComboBoxField(IDC_TEST_COMBO_TYPED));
    ASSERT_TRUE(form.Open());
    combo->AddString(u"Apple");
    combo->AddString(u"Banana");
    combo->AddString(u"Blueberry");
    // The match is by prefix: "Bl" passes over "Banana" at index 1 and finds "Blueberry" at 2. A
    // failed search returns -1 and leaves the earlier selection in place, as the next lines check.
    EXPECT_EQ(combo->SelectString(u"Bl", true), 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->SelectString(u"Cherry", true), -1);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->GetSelectedIndices(), std::vector<int>{2});
    combo->ResetContent();
    EXPECT_EQ(form.Combo(IDC_TEST_COMBO_TYPED)->GetCount(), 0);
    EXPECT_TRUE(combo->GetSelectedIndices().empty());
    // The data mode stays for the life of the field.
    EXPECT_EQ(combo->GetDataMode(), LIST_DATA_VALUE);
}

// --- list, check list ---

TEST(ListFieldTest, PendingSelectionShowsAndClicksRaiseSelectionAndDoubleClick) {
    CListForm form;
    auto* list = form.Add(new CMMListBoxField(IDC_TEST_LIST));
    list->AddItem(u"First", 1, false);
    list->AddItem(u"Second", 2, true);
    list->AddItem(u"Third", 3, false);
    CArgLog selections(*list, LIST_EVENT_SELECTION);
    CArgLog doubleClicks(*list, LIST_EVENT_DOUBLE_CLICK);
    ASSERT_TRUE(form.Open());

    CListBox* control = form.List(IDC_TEST_LIST);
    ASSERT_EQ(control->GetCount(), 3);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(control->GetCurSel(), 1);
    EXPECT_EQ(list->GetItemText(2), CStr(u"Third"));
    EXPECT_TRUE(selections.args.empty()) << "opening the form is no choice of the user's";

    ClickItem(*control, 2);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetItemData(2), 3u);
    EXPECT_EQ(selections.args, std::vector<INT>{2});

    NPlatform::SimulateDoubleClickAt(control, ItemCentre(*control, 0));
    ProcessUiEvents();
    EXPECT_EQ(doubleClicks.args, std::vector<INT>{0});
}

TEST(ListFieldTest, DisabledFieldKeepsItsWindowButNeitherSelectsNorAnswers) {
    CListForm form;
    auto* list = form.Add(new CMMListBoxField(IDC_TEST_LIST));
    list->AddString(u"One");
    list->AddString(u"Two");
    CArgLog selections(*list, LIST_EVENT_SELECTION);
    ASSERT_TRUE(form.Open());
    list->Disable();

    CListBox* control = form.List(IDC_TEST_LIST);
    // The window itself stays enabled and still receives the click, so it is the field that has to
    // turn down both the click and the SetSel() call, which returns -1.
    EXPECT_TRUE(control->IsWindowEnabled());
    EXPECT_EQ(list->SetSel(1, true), -1);
    ClickItem(*control, 1);
    EXPECT_TRUE(selections.args.empty());
    EXPECT_EQ(list->GetCurSel(), -1);
}

// An empty search text is looked up among the pending items. Before opening, the pending "" is
// found at index 0; opening moves the items into the control and leaves the pending list empty, so
// the same search gives -1.
TEST(ListFieldTest, EmptyTextSearchesTheEmptyPendingListOnceAttached) {
    CListForm form;
    auto* list = form.Add(new CMMListBoxField(IDC_TEST_LIST));
    list->AddString(u"");
    EXPECT_EQ(list->FindStringExact(CStr()), 0);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(list->FindStringExact(CStr()), -1);
    EXPECT_EQ(list->FindStringExact(u"missing"), -1);
}

TEST(ListFieldTest, MultipleSelectionListReportsEverySelectedItem) {
    CListForm form;
    auto* list = form.Add(new CMMListBoxField(IDC_TEST_LIST_MULTI));
    for (const WCHAR* text : {u"A", u"B", u"C", u"D"})
        list->AddString(text);
    ASSERT_TRUE(form.Open());
    EXPECT_TRUE(list->GetSelectedIndices().empty()) << "showing no selection selects nothing";
    // In this list each selection adds to the others: choosing 0 and then 2 leaves both selected,
    // and deselecting 0 leaves 2 untouched.
    EXPECT_EQ(list->SelectIndex(0, true), 0);
    EXPECT_EQ(list->SelectIndex(2, true), 2);
    EXPECT_EQ(list->GetSelectedIndices(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(list->IsSelected(2));
    list->SelectIndex(0, false);
    EXPECT_EQ(list->GetSelectedIndices(), std::vector<int>{2});
}

TEST(ListFieldTest, ItemAddedToTheOpenListWidensItsScrollRange) {
    CListForm form;
    auto* list = form.Add(new CMMListBoxField(IDC_TEST_LIST));
    ASSERT_TRUE(form.Open());
    CListBox* control = form.List(IDC_TEST_LIST);
    // Taken before the item is added, as the extent must grow with an item that arrives after
    // opening, not only with those present at the start.
    const int before = control->GetHorizontalExtent();
    list->AddString(u"A rather long entry that does not fit the narrow list at all");
    EXPECT_GT(control->GetHorizontalExtent(), before);
    RECT client{};
    control->GetClientRect(&client);
    // The list can be scrolled sideways only if its extent is wider than its client area.
    EXPECT_GT(control->GetHorizontalExtent(), client.right - client.left);
}

// The list opens with its first item current, which is why the space key below ticks index 0
// without any selection being made first. That initial selection raises no event.
TEST(CheckListFieldTest, OpensOnTheFirstItemAndTicksRaiseEventSeven) {
    CListForm form;
    auto* checks = form.Add(new CMMCheckListBoxField(IDC_TEST_CHECKLIST));
    checks->AddString(u"Alpha");
    checks->AddString(u"Beta");
    checks->AddString(u"Gamma");
    CArgLog ticks(*checks, LIST_EVENT_CHECK_CHANGED);
    CArgLog selections(*checks, LIST_EVENT_SELECTION);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(checks->GetCurSel(), 0);
    EXPECT_TRUE(selections.args.empty());

    FocusControl(form, IDC_TEST_CHECKLIST);
    PressKey(VK_SPACE);
    EXPECT_TRUE(checks->IsChecked(0));
    EXPECT_EQ(ticks.args, std::vector<INT>{0});

    // Setting a check through this call raises the same event as the user's key, so the log grows
    // from {0} to {0, 2}.
    checks->SetCheckAndNotify(2, true);
    EXPECT_TRUE(checks->IsChecked(2));
    EXPECT_EQ(ticks.args, (std::vector<INT>{0, 2}));

    // In a check list, selecting an item means ticking it: SelectString() ticks "Beta" and
    // SetSel() with false clears the tick again.
    EXPECT_EQ(checks->SelectString(u"Beta", true), 1);
    EXPECT_TRUE(checks->IsChecked(1));
    checks->SetSel(1, false);
    EXPECT_FALSE(checks->IsChecked(1));
}

// --- fancy list ---

// Moves the entry one place up or down, with its value and colour, as the selected-files list does.
class CTestFancyCtrl : public CMMFancyListCtrl {
public:
    using CMMFancyListCtrl::CMMFancyListCtrl;
    // Called on the owner with the arrow key and the caret's index; the owner does the move by
    // deleting the item and inserting it again. Text, value and colour must be read first, since
    // after the deletion the same index refers to the next item or to none.
    void OnMoveEntry(UINT key, int index) override {
        moves.emplace_back(key, index);
        CMMFancyListField& list = *GetEmbeddedListField();
        const CStr text = list.GetItemText(index);
        const DWORD value = list.GetItemData(index);
        const COLORREF colour = list.GetItemColour(index);
        DeleteString(index);
        // The index applies to the list after the deletion. Moving "Red" down from 0 leaves Green,
        // Blue, and inserting at 1 gives Green, Red, Blue. There is no range check here, because
        // no move is requested past either end.
        const int to = key == VK_UP ? index - 1 : index + 1;
        InsertItem(to, text, value, false, colour);
        // The selection follows the moved entry, so pressing the key again would move the same
        // entry further.
        list.SelectIndex(to, true);
    }
    std::vector<std::pair<UINT, int>> moves;
};

// Fills the list before the form opens. Index -1 appends, so the order is Red, Green, Blue, with
// values 1 to 3 and a colour of its own for each, which lets a test tell whether an entry moved
// complete.
struct SFancyForm : TFancyForm<CListForm, CTestFancyCtrl> {
    SFancyForm() {
        fancy->InsertItem(-1, u"Red", 1, false, RGB(200, 0, 0));
        fancy->InsertItem(-1, u"Green", 2, false, RGB(0, 160, 0));
        fancy->InsertItem(-1, u"Blue", 3, false, RGB(0, 0, 200));
    }
};

TEST(FancyListTest, CtrlArrowsMoveTheCaretItemThroughItsOwner) {
    SFancyForm f;
    ASSERT_TRUE(f.form.Open());
    ASSERT_EQ(f.form.List(IDC_TEST_FANCY)->GetCount(), 3);

    f.Select(0);
    PressKey(VK_DOWN, true);
    ASSERT_EQ(f.fancy->moves.size(), 1u);
    EXPECT_EQ(f.fancy->moves[0], std::make_pair(VK_DOWN, 0));
    EXPECT_EQ(f.Texts(), (std::vector<std::u16string>{u"Green", u"Red", u"Blue"}));
    // Value and colour must have travelled with "Red" to index 1, and the selection with them.
    EXPECT_EQ(f.List().GetItemData(1), 1u);
    EXPECT_EQ(f.List().GetItemColour(1), RGB(200, 0, 0));
    EXPECT_EQ(f.List().GetCurSel(), 1);

    // Index 2 is "Blue" after the first move; going up, it changes places with "Red".
    f.Select(2);
    PressKey(VK_UP, true);
    ASSERT_EQ(f.fancy->moves.size(), 2u);
    EXPECT_EQ(f.fancy->moves[1], std::make_pair(VK_UP, 2));
    EXPECT_EQ(f.Texts(), (std::vector<std::u16string>{u"Green", u"Blue", u"Red"}));
}

// The first item cannot go up nor the last one down. The owner must not be asked at all, since its
// handler would compute index -1 or one past the end.
TEST(FancyListTest, CtrlArrowsAtTheEndsPostNothing) {
    SFancyForm f;
    ASSERT_TRUE(f.form.Open());
    f.Select(0);
    PressKey(VK_UP, true);
    f.Select(2);
    PressKey(VK_DOWN, true);
    EXPECT_TRUE(f.fancy->moves.empty());
    EXPECT_EQ(f.Texts(), (std::vector<std::u16string>{u"Red", u"Green", u"Blue"}));
}

TEST(FancyListTest, PlainArrowsMoveTheSelection) {
    SFancyForm f;
    CArgLog selections(f.List(), LIST_EVENT_SELECTION);
    ASSERT_TRUE(f.form.Open());
    f.Select(0);
    // Drops whatever the preparing selection may have logged, so that only the arrow key's event
    // is left to compare.
    selections.args.clear();
    PressKey(VK_DOWN);
    EXPECT_EQ(f.List().GetCurSel(), 1);
    EXPECT_EQ(f.form.List(IDC_TEST_FANCY)->GetCurSel(), 1);
    EXPECT_EQ(selections.args, std::vector<INT>{1});
    EXPECT_TRUE(f.fancy->moves.empty());
}

TEST(FancyListTest, ColoursGoWithTheirItems) {
    SFancyForm f;
    ASSERT_TRUE(f.form.Open());
    EXPECT_EQ(f.List().GetItemColour(1), RGB(0, 160, 0));
    // An index without an item gives black and does not fail.
    EXPECT_EQ(f.List().GetItemColour(7), RGB(0, 0, 0));
    f.fancy->DeleteString(0);
    EXPECT_EQ(f.form.List(IDC_TEST_FANCY)->GetCount(), 2);
    // Deleting "Red" moves "Green" to index 0, and its colour must move along; the insertion at 0
    // below pushes both back to index 1.
    EXPECT_EQ(f.List().GetItemColour(0), RGB(0, 160, 0));
    f.fancy->InsertItem(0, u"Grey", 4, false, RGB(90, 90, 90));
    EXPECT_EQ(f.List().GetItemText(0), CStr(u"Grey"));
    EXPECT_EQ(f.List().GetItemColour(0), RGB(90, 90, 90));
    EXPECT_EQ(f.List().GetItemColour(1), RGB(0, 160, 0));
    f.fancy->ResetContent();
    // After the reset no colour may linger at an index whose item is gone.
    EXPECT_EQ(f.List().GetItemColour(0), RGB(0, 0, 0));
}

TEST(FancyListTest, MoveRequestTravelsAsTheRegisteredMessage) {
    // Registered messages lie from 0xC000 upwards, while a failed registration gives 0.
    // Registering the same name again returns the same number, which is how sender and receiver
    // agree on it.
    EXPECT_GE(MoveListBoxEntryMessage(), 0xC000u);
    EXPECT_EQ(MoveListBoxEntryMessage(), RegisterWindowMessage(u"WM_MOVELISTBOXENTRY"));
}

} // namespace
