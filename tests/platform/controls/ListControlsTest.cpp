/*
 * Tests the combo box, list box and check list classes through a dialog that logs their
 * notifications. The fixture creates the dialog, puts the focus on control 507 and empties the
 * log, so that a test can compare the log as a whole. Tests fill a control by its methods, act as
 * the program or as the user, and check two things: the control's answers, and that user actions
 * are reported while the program's own calls mostly stay silent. Classes with handlers of their
 * own are attached to a template control for the length of one test. The tab-stop layout is also
 * tested as plain arithmetic, without a window.
 */
#include "ListTestSupport.h"

#include "platform/controls/CheckListBox.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr UINT kLists = 60020;

// Makes the dialog anew for each test, so texts, selections and log entries do not carry over. The
// controls belong to the dialog, and pointers to them end with it.
class ListControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(kLists));
        NPlatform::ActivateForTest(&dialog);
        // The focus starts away from the controls under test, so that focusing one of them later
        // is a real change that gets reported.
        Focus(507);
        dialog.log.clear();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    // Gives null when the control is missing or is not a T, so it also serves to test the class.
    template <class T> T* Item(int id) { return dynamic_cast<T*>(dialog.GetDlgItem(id)); }
    // Runs the events before returning, so the focus notifications are already in the log when a
    // test clears or compares it.
    void Focus(int id) {
        dialog.GetDlgItem(id)->SetFocus();
        NPlatform::ProcessUiEvents();
    }
    static void Fill(CListBox& list, std::initializer_list<const char16_t*> texts) {
        for (const char16_t* text : texts)
            list.AddString(text);
    }
    // Asks for the item's rectangle at the time of the click, so it follows scrolling and
    // insertions. With `control` set, Ctrl is held during the click.
    void ClickItem(CListBox& list, int index, bool control = false) {
        RECT r{};
        ASSERT_NE(list.GetItemRect(index, &r), LB_ERR);
        NPlatform::SimulateClickAt(&list, Centre(r), control);
    }

    CListLogDialog dialog{kLists};
};

TEST_F(ListControlsTest, TemplateControlsAreTheLayersListClasses) {
    EXPECT_NE(Item<CComboBox>(501), nullptr);
    EXPECT_NE(Item<CComboBox>(502), nullptr);
    EXPECT_NE(Item<CListBox>(503), nullptr);
    EXPECT_NE(Item<CListBox>(505), nullptr);
}

TEST_F(ListControlsTest, ClosedComboKeepsItsOwnHeightNotTheTemplatesListHeight) {
    RECT r{};
    Item<CComboBox>(501)->GetWindowRect(&r);
    EXPECT_LT(r.bottom - r.top, 40) << "the template's 80 units are the dropped list";
}

// A caller sizing a box for its texts learns what the frame and the button take: the text field
// lies inside the box, left of the button, and follows the box's width.
TEST_F(ListControlsTest, ComboInfoGivesTheTextFieldAndTheButtonOfTheClosedBox) {
    auto* combo = Item<CComboBox>(501);
    EXPECT_FALSE(combo->GetComboBoxInfo(nullptr));
    COMBOBOXINFO info;
    ASSERT_TRUE(combo->GetComboBoxInfo(&info));
    RECT client{};
    combo->GetClientRect(&client);
    EXPECT_GE(info.rcItem.left, client.left);
    EXPECT_GT(info.rcItem.right, info.rcItem.left);
    EXPECT_LE(info.rcItem.right, info.rcButton.left);
    EXPECT_LE(info.rcButton.right, client.right);
    // What the frame and the button take from the width: a client width of 100 with a text field
    // of 80 gives 20.
    const int frame = (client.right - client.left) - (info.rcItem.right - info.rcItem.left);
    EXPECT_GT(frame, 0);
    RECT window{};
    combo->GetWindowRect(&window);
    // Widens the box by 40 pixels and keeps its height. The text field must grow by the same 40,
    // as frame and button keep their size.
    combo->SetWindowPos(nullptr, 0, 0, window.right - window.left + 40, window.bottom - window.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    COMBOBOXINFO wider;
    ASSERT_TRUE(combo->GetComboBoxInfo(&wider));
    EXPECT_EQ(wider.rcItem.right - wider.rcItem.left, info.rcItem.right - info.rcItem.left + 40);
    // This box never got a window, so there is nothing to measure and the call fails.
    CComboBox unmade;
    EXPECT_FALSE(unmade.GetComboBoxInfo(&info));
}

TEST_F(ListControlsTest, SortedComboPlacesAddedStringsWithoutCaseAndStartsUnselected) {
    auto* combo = Item<CComboBox>(501);
    for (const char16_t* text : {u"mercury", u"Alpha", u"beta", u"Zinc"})
        combo->AddString(text);
    EXPECT_EQ(combo->GetCount(), 4);
    // By plain character codes "Zinc" would come before "beta", since capitals have the lower
    // codes. The expected order shows that case is ignored.
    const std::vector<std::u16string> expected = {u"Alpha", u"beta", u"mercury", u"Zinc"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(combo->GetLBText(i), expected[static_cast<std::size_t>(i)]);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    EXPECT_EQ(combo->GetWindowText(), u"");
    EXPECT_EQ(combo->InsertString(0, u"zz first"), 0) << "inserted strings go where they are put";
    EXPECT_EQ(combo->GetLBText(0), u"zz first");
    EXPECT_TRUE(dialog.log.empty()) << "filling notifies nothing";
}

TEST_F(ListControlsTest, UserSelectionChangeNotifiesAndCarriesItemData) {
    auto* combo = Item<CComboBox>(501);
    combo->AddString(u"one");
    combo->AddString(u"two");
    // The texts are added in sorted order already, so index 0 is "one" and index 1 is "two" even
    // though the box sorts.
    combo->SetItemData(0, 11);
    combo->SetItemData(1, 22);
    EXPECT_EQ(combo->SetCurSel(0), 0);
    EXPECT_TRUE(dialog.log.empty()) << "a selection by the program is not reported";
    // Taking the focus writes an entry of its own. It is cleared so that the log after the key
    // holds the selection change alone.
    Focus(501);
    dialog.log.clear();
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(dialog.log, TListLog{"CBN_SELCHANGE 501"});
    ASSERT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), 22u);
    EXPECT_EQ(combo->GetWindowText(), u"two");
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(dialog.Count("CBN_SELCHANGE 501"), 1) << "no change at the last item";
}

TEST_F(ListControlsTest, ComboItemDataAndBadIndexes) {
    auto* combo = Item<CComboBox>(501);
    int target = 0;
    combo->AddString(u"a");
    EXPECT_EQ(combo->SetItemDataPtr(0, &target), CB_OKAY);
    EXPECT_EQ(combo->GetItemDataPtr(0), &target);
    // The return type is unsigned, so the error value has to be converted for the comparison. An
    // item that carried this very value could not be told from an error.
    EXPECT_EQ(combo->GetItemData(5), static_cast<DWORD_PTR>(CB_ERR));
    EXPECT_EQ(combo->SetItemData(-1, 1), CB_ERR);
    EXPECT_EQ(combo->GetLBTextLen(3), CB_ERR);
    EXPECT_EQ(combo->GetLBText(3), u"");
    EXPECT_EQ(combo->DeleteString(7), CB_ERR);
    // A null text adds nothing, so the box still has its single item for the checks below.
    EXPECT_EQ(combo->AddString(nullptr), CB_ERR);
    EXPECT_EQ(combo->SetCurSel(9), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
}

TEST_F(ListControlsTest, DeletingTheSelectedItemLeavesNothingSelected) {
    auto* combo = Item<CComboBox>(501);
    for (const char16_t* text : {u"a", u"b", u"c"})
        combo->AddString(text);
    combo->SetCurSel(2);
    // DeleteString returns how many items are left: 3 become 2. The selected "c" moves from index
    // 2 to index 1.
    EXPECT_EQ(combo->DeleteString(0), 2);
    EXPECT_EQ(combo->GetCurSel(), 1) << "the selection follows its item";
    // Index 1 is now the selected "c" itself. Its neighbour does not inherit the selection.
    combo->DeleteString(1);
    EXPECT_EQ(combo->GetCurSel(), CB_ERR);
    combo->ResetContent();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_TRUE(dialog.log.empty());
}

// One search with its expected results. The search begins with the item after `startAfter`, so -1
// begins at the front, and it goes on from the front after the last item.
struct SSearchCase {
    const char* name;
    int startAfter;
    const char16_t* text;
    int find;      // FindString
    int findExact; // FindStringExact
};

TEST_F(ListControlsTest, SearchesMatchPrefixOrWholeTextWithoutCaseAndWrap) {
    auto* combo = Item<CComboBox>(502); // not sorted: the order stays as added
    auto* list = Item<CListBox>(503);
    for (const char16_t* text : {u"Pressure", u"press", u"Volume", u"pressure"}) {
        combo->AddString(text);
        list->AddString(text);
    }
    // In the second case the search begins at item 1: "press" is too short to start with
    // "pressure", "Volume" does not match, and item 3 does. In the third it begins after the last
    // item, wraps round, and finds "Pressure" at 0 by prefix but "press" at 1 as a whole text. An
    // empty text is a prefix of the very next item, while no item equals it.
    const SSearchCase cases[] = {
        {"prefix from the start", -1, u"PRESS", 0, 1},
        {"exact after the first", 0, u"pressure", 3, 3},
        {"wraps to the front", 3, u"press", 0, 1},
        {"no match", -1, u"Density", CB_ERR, CB_ERR},
        {"empty text matches every item by prefix", 1, u"", 2, CB_ERR},
    };
    for (const SSearchCase& c : cases) {
        EXPECT_EQ(combo->FindString(c.startAfter, c.text), c.find) << c.name;
        EXPECT_EQ(combo->FindStringExact(c.startAfter, c.text), c.findExact) << c.name;
        EXPECT_EQ(list->FindString(c.startAfter, c.text), c.find) << c.name;
        EXPECT_EQ(list->FindStringExact(c.startAfter, c.text), c.findExact) << c.name;
    }
    // Matches by prefix without regard to case, as FindString does, and also selects what it
    // finds.
    EXPECT_EQ(combo->SelectString(-1, u"vol"), 2);
    EXPECT_EQ(combo->GetCurSel(), 2);
    EXPECT_EQ(combo->SelectString(-1, u"nothing"), CB_ERR);
    EXPECT_EQ(combo->GetCurSel(), 2) << "a failed search leaves the selection alone";
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ListControlsTest, DropDownComboReportsTypingAndClearsItsTextWithTheSelection) {
    auto* combo = Item<CComboBox>(502);
    combo->AddString(u"first");
    Focus(502);
    EXPECT_EQ(dialog.log, TListLog{"CBN_SETFOCUS 502"});
    dialog.log.clear();
    NPlatform::SimulateTyping(u"ab");
    EXPECT_EQ(combo->GetWindowText(), u"ab");
    // One report for each typed character.
    EXPECT_EQ(dialog.Count("CBN_EDITCHANGE 502"), 2);
    EXPECT_EQ(combo->GetCount(), 1) << "typed text does not become an item";
    // Selecting an item overwrites the typed "ab", and taking the selection away empties the
    // field; the typed text does not come back.
    combo->SetCurSel(0);
    EXPECT_EQ(combo->GetWindowText(), u"first");
    combo->SetCurSel(-1);
    EXPECT_EQ(combo->GetWindowText(), u"");
    Focus(507);
    EXPECT_EQ(dialog.Count("CBN_KILLFOCUS 502"), 1);
}

TEST_F(ListControlsTest, DroppingTheListTellsTheParentBeforeAndAfter) {
    auto* combo = Item<CComboBox>(501);
    combo->AddString(u"x");
    combo->ShowDropDown(TRUE);
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(combo->GetDroppedState());
    combo->ShowDropDown(FALSE);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(combo->GetDroppedState());
    // Exactly these two entries in this order: opening and closing the list with nothing picked
    // must report no selection change.
    EXPECT_EQ(dialog.log, (TListLog{"CBN_DROPDOWN 501", "CBN_CLOSEUP 501"}));
}

TEST_F(ListControlsTest, ClickingAnItemSelectsItAndNotifiesDoubleClickToo) {
    auto* list = Item<CListBox>(503);
    Fill(*list, {u"zero", u"one", u"two"});
    // The value has the top bit of 32 set. It has to come back as the same positive number,
    // without the sign being carried into a wider type.
    list->SetItemData(2, 0x80000000u);
    ClickItem(*list, 1);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(list->GetCaretIndex(), 1);
    EXPECT_EQ(dialog.Count("LBN_SELCHANGE 503"), 1);
    dialog.log.clear();
    RECT r{};
    list->GetItemRect(2, &r);
    NPlatform::SimulateDoubleClickAt(list, Centre(r));
    // A double click is two presses, but only the first one changes the selection, so one change
    // and one double click are reported.
    EXPECT_EQ(dialog.Count("LBN_SELCHANGE 503"), 1);
    EXPECT_EQ(dialog.Count("LBN_DBLCLK 503"), 1);
    EXPECT_EQ(list->GetCurSel(), 2);
    EXPECT_EQ(list->GetItemData(list->GetCurSel()), 0x80000000u);
}

TEST_F(ListControlsTest, ProgramSelectionIsQuietAndRulesOfSingleSelection) {
    auto* list = Item<CListBox>(503);
    Fill(*list, {u"a", u"b"});
    EXPECT_EQ(list->GetCurSel(), LB_ERR);
    EXPECT_EQ(list->SetCurSel(1), 1);
    EXPECT_EQ(list->GetSel(1), 1);
    EXPECT_EQ(list->GetSel(0), 0);
    EXPECT_EQ(list->GetSel(5), LB_ERR);
    EXPECT_EQ(list->SetSel(0, TRUE), LB_ERR) << "single selection has no LB_SETSEL";
    EXPECT_EQ(list->GetSelCount(), LB_ERR);
    EXPECT_EQ(list->SetCurSel(4), LB_ERR);
    EXPECT_EQ(list->GetCurSel(), 1) << "an index out of range changes nothing";
    // LB_ERR is also the answer when -1 clears the selection as asked. The next line is what tells
    // this from the failed call above, which left item 1 selected.
    EXPECT_EQ(list->SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list->GetCurSel(), LB_ERR);
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ListControlsTest, KeyboardMovesTheSelectionAndNotifies) {
    auto* list = Item<CListBox>(503);
    Fill(*list, {u"a", u"b", u"c"});
    list->SetCurSel(0);
    Focus(503);
    dialog.log.clear();
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(list->GetCurSel(), 1);
    EXPECT_EQ(dialog.log, TListLog{"LBN_SELCHANGE 503"});
}

TEST_F(ListControlsTest, TopIndexScrollsAndItemFromPointFindsItems) {
    auto* list = Item<CListBox>(503);
    // Forty items, more than the box can show, so there is something to scroll. The letters repeat
    // after 26 items, so the checks go by index and not by text.
    for (int i = 0; i < 40; ++i)
        list->AddString((u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))).c_str());
    EXPECT_EQ(list->GetTopIndex(), 0);
    EXPECT_EQ(list->SetTopIndex(20), LB_OKAY);
    // Lets the view carry out the scrolling before positions are read from it.
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(list->GetTopIndex(), 20);
    RECT r{};
    ASSERT_EQ(list->GetItemRect(21, &r), LB_OKAY);
    BOOL outside = TRUE;
    // The point lies two pixels inside item 21, clear of the border it shares with its neighbour.
    EXPECT_EQ(list->ItemFromPoint(CPoint(r.left + 2, r.top + 2), outside), 21u);
    EXPECT_FALSE(outside);
    EXPECT_EQ(list->SetTopIndex(99), LB_ERR);
}

TEST_F(ListControlsTest, DeleteAndInsertKeepTextsAndData) {
    auto* list = Item<CListBox>(503);
    Fill(*list, {u"a", u"b", u"c"});
    for (int i = 0; i < 3; ++i)
        list->SetItemData(i, static_cast<DWORD_PTR>(100 + i));
    // Returns the number of items left, 2. "c" moves from index 1 + 1 to index 1 and brings its
    // value 102 along.
    EXPECT_EQ(list->DeleteString(1), 2);
    // Index -1 appends, and the answer is the new item's index, 2. Index 5 in the next call lies
    // past the end of three items and is refused.
    EXPECT_EQ(list->InsertString(-1, u"end"), 2);
    EXPECT_EQ(list->InsertString(5, u"far"), LB_ERR);
    EXPECT_EQ(list->GetText(1), u"c");
    EXPECT_EQ(list->GetItemData(1), 102u);
    EXPECT_EQ(list->GetItemData(2), 0u) << "a new item carries 0";
    EXPECT_EQ(list->GetTextLen(2), 3);
    list->ResetContent();
    EXPECT_EQ(list->GetCount(), 0);
}

TEST_F(ListControlsTest, ExtendedSelectionSelectsSeveralItems) {
    auto* list = Item<CListBox>(504);
    Fill(*list, {u"a", u"b", u"c", u"d"});
    EXPECT_EQ(list->SetSel(1), LB_OKAY);
    EXPECT_EQ(list->SetSel(3), LB_OKAY);
    EXPECT_EQ(list->SetCurSel(0), LB_ERR) << "multiple selection has no LB_SETCURSEL";
    EXPECT_EQ(list->GetSelCount(), 2);
    int picked[4] = {};
    // The first argument is the room in the buffer; the answer is how many indexes were written,
    // in ascending order.
    ASSERT_EQ(list->GetSelItems(4, picked), 2);
    EXPECT_EQ(picked[0], 1);
    EXPECT_EQ(picked[1], 3);
    EXPECT_TRUE(dialog.log.empty());
    ClickItem(*list, 0, true);
    EXPECT_EQ(list->GetSelCount(), 3) << "Ctrl adds to the selection";
    EXPECT_EQ(dialog.Count("LBN_SELCHANGE 504"), 1);
    // Index -1 stands for every item.
    EXPECT_EQ(list->SetSel(-1, FALSE), LB_OKAY);
    EXPECT_EQ(list->GetSelCount(), 0);
}

// The program's selection changes reach the view together, later: until then the list answers
// from them, and they keep to their items when rows are inserted or deleted before them.
TEST_F(ListControlsTest, SelectionMadeRowByRowAnswersAtOnceAndFollowsItsRows) {
    auto* list = Item<CListBox>(504);
    Fill(*list, {u"a", u"b", u"c", u"d", u"e"});
    // Selecting every row and taking out row 2 leaves 0, 1, 3 and 4, the first expectation below.
    // Row 7 does not exist in a list of five, so that call changes nothing.
    EXPECT_EQ(list->SetSel(-1, TRUE), LB_OKAY);
    EXPECT_EQ(list->SetSel(2, FALSE), LB_OKAY);
    EXPECT_EQ(list->SetSel(7, TRUE), LB_ERR);
    struct SStep {
        const char* what;
        std::function<void()> change;
        std::vector<int> selected;
    };
    // Each step works on the list the step before left, so their order matters. After the first
    // insertion the rows are a, new, b, c, d, e with a, b, d, e selected: 0, 2, 4, 5. Selecting
    // row 3 adds "c", and the row put on top moves everything down by one: 1, 3, 4, 5, 6. The
    // later steps undo this until the list is a to e again.
    const std::vector<SStep> steps = {
        {"as asked", [] {}, {0, 1, 3, 4}},
        {"a row inserted before", [&] { list->InsertString(1, u"new"); }, {0, 2, 4, 5}},
        {"a row selected, then one inserted before it",
         [&] {
             list->SetSel(3, TRUE);
             list->InsertString(0, u"top");
         },
         {1, 3, 4, 5, 6}},
        {"a row deleted before", [&] { list->DeleteString(0); }, {0, 2, 3, 4, 5}},
        {"a row deselected, then one deleted before it",
         [&] {
             list->SetSel(3, FALSE);
             list->DeleteString(1);
         },
         {0, 1, 3, 4}},
        {"after the loop ran", [] { NPlatform::ProcessUiEvents(); }, {0, 1, 3, 4}},
    };
    for (const SStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // The selection is read in two ways, row by row and as a list of indexes, and both have to
        // agree with the expectation.
        std::vector<int> byRow;
        for (int i = 0; i < list->GetCount(); ++i) {
            if (list->GetSel(i) == 1)
                byRow.push_back(i);
        }
        EXPECT_EQ(byRow, step.selected);
        // The list has seven rows at its longest, so eight places are enough. The vector is then
        // cut to the number of indexes returned.
        std::vector<int> picked(8, -1);
        picked.resize(static_cast<std::size_t>(list->GetSelItems(8, picked.data())));
        EXPECT_EQ(picked, step.selected);
    }
    EXPECT_EQ(list->GetText(2), u"c");
    EXPECT_EQ(list->GetText(4), u"e");
    EXPECT_TRUE(dialog.log.empty()) << "the program's own selection does not notify";
}

TEST_F(ListControlsTest, TheChosenRowOfALongListIsScrolledIntoView) {
    auto* list = Item<CListBox>(503);
    // Two letters keep the sixty texts apart: the last one, 59, gives 59 / 26 = 2 and 59 % 26 = 7,
    // so "row CH".
    for (int i = 0; i < 60; ++i)
        list->AddString((u"row " + std::u16string(1, static_cast<char16_t>(u'A' + i / 26)) +
                         std::u16string(1, static_cast<char16_t>(u'A' + i % 26)))
                            .c_str());
    EXPECT_EQ(list->SetCurSel(59), 59);
    EXPECT_EQ(list->GetCurSel(), 59);
    // The selection can be read at once, but scrolling is left to the view, so the events run
    // before the rectangles are read.
    NPlatform::ProcessUiEvents();
    RECT row{};
    RECT client{};
    ASSERT_EQ(list->GetItemRect(59, &row), LB_OKAY);
    list->GetClientRect(&client);
    EXPECT_GT(list->GetTopIndex(), 0);
    // One pixel of tolerance is allowed at the lower edge.
    EXPECT_LE(row.bottom, client.bottom + 1);
    EXPECT_TRUE(dialog.log.empty());
}

TEST_F(ListControlsTest, CheckListTicksByClickOnTheBoxAndReportsTheItem) {
    CCheckListBox checks;
    // The check list is a local object that takes over a template control. It has to let go of the
    // control before it leaves scope, hence the call at the end of the test.
    ASSERT_TRUE(checks.SubclassDlgItem(505, &dialog));
    Fill(checks, {u"alpha", u"beta", u"gamma"});
    checks.SetCheck(0, BST_CHECKED);
    EXPECT_EQ(checks.GetCheck(0), BST_CHECKED);
    EXPECT_EQ(checks.GetCheck(1), BST_UNCHECKED);
    EXPECT_TRUE(dialog.log.empty()) << "SetCheck does not notify";
    RECT r{};
    ASSERT_EQ(checks.GetItemRect(2, &r), LB_OKAY);
    // The box sits at the start of the item.
    const int boxX = r.left + (r.bottom - r.top) / 2 + 1;
    // The point is half an item height from the left edge plus one: in an item 20 pixels high, 11
    // pixels in. A click further right would land on the text instead.
    NPlatform::SimulateClickAt(&checks, POINT{boxX, (r.top + r.bottom) / 2});
    EXPECT_EQ(checks.GetCheck(2), BST_CHECKED);
    EXPECT_EQ(dialog.Count("CLBN_CHKCHANGE 505"), 1);
    EXPECT_EQ(checks.GetCaretIndex(), 2);
    checks.UnsubclassWindow();
}

TEST_F(ListControlsTest, CheckListTicksWithTheSpaceBar) {
    CCheckListBox checks;
    ASSERT_TRUE(checks.SubclassDlgItem(505, &dialog));
    Fill(checks, {u"alpha", u"beta"});
    // The space bar acts on the current item, so one is chosen first; this is silent and leaves
    // all boxes unticked.
    checks.SetCurSel(1);
    Focus(505);
    dialog.log.clear();
    NPlatform::SimulateKey(VK_SPACE);
    EXPECT_EQ(checks.GetCheck(1), BST_CHECKED);
    EXPECT_EQ(dialog.log, TListLog{"CLBN_CHKCHANGE 505"});
    checks.UnsubclassWindow();
}

// An owner-drawn list with a colour per item that takes Ctrl+Up and Ctrl+Down for itself.
class CColouredList : public CListBox {
public:
    // Fills the whole item with its colour, so any pixel of the item can be tested. An item
    // without an entry in `colours` is drawn black, which is what a test that sets no colours
    // gets.
    void DrawItem(DRAWITEMSTRUCT* draw) override {
        const auto index = static_cast<std::size_t>(draw->itemID);
        ++drawn;
        draw->hDC->FillSolidRect(&draw->rcItem, index < colours.size() ? colours[index] : RGB(0, 0, 0));
    }
    // GetKeyState is negative while the key is held. Without Ctrl the answer -1 leaves the key to
    // the list; with Ctrl the key and the caret index are recorded, and -2 tells the list that
    // nothing is left to do.
    int VKeyToItem(UINT key, UINT caret) override {
        if (GetKeyState(VK_CONTROL) >= 0)
            return -1;
        keys.emplace_back(key, caret);
        return -2;
    }
    std::vector<COLORREF> colours;
    std::vector<std::pair<UINT, UINT>> keys;
    int drawn = 0;
};

TEST_F(ListControlsTest, OwnerDrawnListDrawsItemsThroughItsHandler) {
    CColouredList list;
    ASSERT_TRUE(list.SubclassDlgItem(506, &dialog));
    // The colours are set before the items are added, so that the first painting already finds
    // them.
    list.colours = {RGB(255, 0, 0), RGB(0, 0, 255)};
    Fill(list, {u"red", u"blue"});
    RECT r{};
    ASSERT_EQ(list.GetItemRect(1, &r), LB_OKAY);
    const POINT c = Centre(r);
    EXPECT_EQ(list.GetWindowPixel(c.x, c.y), RGB(0, 0, 255));
    list.GetItemRect(0, &r);
    EXPECT_EQ(list.GetWindowPixel(Centre(r).x, Centre(r).y), RGB(255, 0, 0));
    EXPECT_GT(list.drawn, 0);
    list.UnsubclassWindow();
}

TEST_F(ListControlsTest, CtrlArrowsReachTheListWithTheCaretAndMoveNothing) {
    CColouredList list;
    ASSERT_TRUE(list.SubclassDlgItem(506, &dialog));
    Fill(list, {u"a", u"b", u"c"});
    list.SetCurSel(1);
    Focus(506);
    dialog.log.clear();
    // The last argument holds Ctrl down. Both keys are recorded with caret 1, which shows that the
    // first one did not move the caret.
    NPlatform::SimulateKey(VK_DOWN, false, true);
    NPlatform::SimulateKey(VK_UP, false, true);
    ASSERT_EQ(list.keys.size(), 2u);
    EXPECT_EQ(list.keys[0], std::make_pair(static_cast<UINT>(VK_DOWN), 1u));
    EXPECT_EQ(list.keys[1], std::make_pair(static_cast<UINT>(VK_UP), 1u));
    EXPECT_EQ(list.GetCurSel(), 1) << "answered -2: the list does nothing more";
    EXPECT_TRUE(dialog.log.empty());
    // The same key without Ctrl now moves from item 1 to item 2 and is reported, which rules out a
    // list that ignores arrows altogether.
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(list.GetCurSel(), 2) << "answered -1: the list's own handling";
    EXPECT_EQ(dialog.log, TListLog{"LBN_SELCHANGE 506"});
    list.UnsubclassWindow();
}

TEST_F(ListControlsTest, DialogClosedFromADoubleClickGoesQuietly) {
    auto* list = Item<CListBox>(503);
    Fill(*list, {u"a", u"b"});
    // The dialog destroys itself, and the list with it, while the list is still reporting the
    // double click. The `list` pointer must not be used after the simulated click, and TearDown
    // later meets a dialog without a window.
    dialog.onCommand = [this](WORD code, int) {
        if (code == LBN_DBLCLK)
            dialog.DestroyWindow();
    };
    RECT r{};
    list->GetItemRect(1, &r);
    NPlatform::SimulateDoubleClickAt(list, Centre(r));
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(dialog.GetSafeHwnd());
}

TEST_F(ListControlsTest, FocusNotificationsOfTheList) {
    Focus(503);
    Focus(507);
    EXPECT_EQ(dialog.log, (TListLog{"LBN_SETFOCUS 503", "LBN_KILLFOCUS 503"}));
}

// The measure is a plain function of the text's length, so the expected positions can be worked
// out by hand and do not depend on a font.
TEST(ListTabStopsTest, EachPartStartsAtTheNextStopBeyondThePartBefore) {
    // Parts 10 pixels wide per character; stops at 0, 40, 64 pixels.
    const auto measure = [](std::u16string_view part) { return static_cast<int>(part.size()) * 10; };
    const std::vector<int> stops{0, 40, 64};
    struct SCase {
        const char16_t* text;
        std::vector<int> starts;
    };
    // "abcd" ends at 40, exactly on a stop, so "x" goes to 64. "abcdefg" ends at 70, beyond the
    // last stop, so "x" comes one average width of 6 later, at 76. In the last case the empty
    // parts between the tabs start at 40 and 64, and "z" again falls past the stops, at 64 + 6 =
    // 70.
    const SCase cases[] = {
        {u"plain", {0}},
        {u"ab\tc", {0, 40}},
        {u"\tx", {0, 40}},
        {u"abcd\tx", {0, 64}}, // ends on a stop: the next one
        {u"a\tb\tc", {0, 40, 64}},
        {u"abcdefg\tx", {0, 76}}, // beyond every stop: one average character on
        {u"a\t\t\tz", {0, 40, 64, 70}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(NPlatform::LayoutTabbedText(cases[i].text, stops, 6, measure), cases[i].starts)
            << "case " << i;
}

TEST_F(ListControlsTest, TabStopsMoveTheTextAfterATabToTheStop) {
    auto* list = Item<CListBox>(503);
    // The list heeds tab stops only with this style, so it is set before any text is added.
    list->ModifyStyle(0, LBS_USETABSTOPS);
    // A negative count and a count without an array are both refused.
    EXPECT_FALSE(list->SetTabStops(-1, nullptr));
    EXPECT_FALSE(list->SetTabStops(2, nullptr));
    list->AddString(u"\tX");
    RECT item{};
    ASSERT_NE(list->GetItemRect(0, &item), LB_ERR);
    const int y = (item.top + item.bottom) / 2;
    // The first column with ink, left of which the row is blank.
    auto firstInk = [&] {
        // The pixel beside the left edge serves as the background. The scan runs along the middle
        // of the item, where the strokes of the "X" cross, and gives -1 if it meets no other
        // colour.
        const COLORREF blank = list->GetWindowPixel(item.left + 1, y);
        for (int x = item.left + 1; x < item.right - 1; ++x) {
            if (list->GetWindowPixel(x, y) != blank)
                return x;
        }
        return -1;
    };
    const int stops[] = {0, 8};
    ASSERT_TRUE(list->SetTabStops(2, stops));
    const int near = firstInk();
    // Only the stops change between the two measurements; the item and its text stay as they are,
    // so any shift comes from the new stop.
    const int farther[] = {0, 40};
    ASSERT_TRUE(list->SetTabStops(2, farther));
    const int far = firstInk();
    // Rules out the -1 of a scan that found nothing, which would make the difference below
    // meaningless.
    ASSERT_GT(near, 0);
    ASSERT_GT(far, 0);
    // 32 dialog units are 8 average characters of the list's font.
    EXPECT_GT(far - near, 20);
}

} // namespace
