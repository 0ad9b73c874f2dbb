/*
 * Builds a two-column, three-row list in a dialog for each test and checks what the list stores,
 * what it reports to its parent, and how clicks, sorting and keys change it. The fixture fills the
 * list from kRows and then empties the dialog's records, so a test starts counting from zero.
 * Tests read those records afterwards or install onNotify to look at a structure while it is
 * delivered. For sorting, a heading click reaches the installed handler, which updates the heading
 * marks and calls SortItems, and the compare function finds the texts through the items' data.
 */
#include "ListTestSupport.h"

#include "platform/controls/ListCtrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kListView = 60021;
constexpr int kList = 601;

struct SRow {
    const char16_t* name;
    const char16_t* size;
    // The key by which the compare function finds the row again. It has to be unique, and it
    // differs from the row's index: "beta" is item 0 but has data 2.
    LPARAM data;
};

// Neither column is in order as inserted, so a sort visibly moves rows. By name the order is
// alpha, beta, gamma; by size it is gamma, beta, alpha. The sizes are all two digits, so comparing
// them as text gives their numeric order.
const SRow kRows[] = {{u"beta", u"20", 2}, {u"alpha", u"30", 1}, {u"gamma", u"10", 3}};

// The texts of an item by its data, as a list field's compare function finds them.
std::u16string_view TextOf(LPARAM data, int column) {
    for (const SRow& row : kRows) {
        if (row.data == data)
            return column == 0 ? row.name : row.size;
    }
    // Data that matches no row yields an empty text, which sorts before the text of any row.
    return {};
}

// Compares by the column in the sort parameter: ascending while it is positive (column + 1),
// descending while it is negative.
int CompareByColumn(LPARAM a, LPARAM b, LPARAM sort) {
    // The column is stored plus one because column 0 could not carry a minus sign. A sort of -2
    // means column 1, descending; 0 is not a valid value.
    const int column = static_cast<int>(sort < 0 ? -sort : sort) - 1;
    const int order = TextOf(a, column).compare(TextOf(b, column));
    return sort < 0 ? -order : order;
}

class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT here ends SetUp, and the test body is then skipped, so no test runs with
        // a null list.
        ASSERT_TRUE(dialog.Create(kListView));
        list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(kList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->InsertColumn(0, u"Name", LVCFMT_LEFT, 80), 0);
        EXPECT_EQ(list->InsertColumn(1, u"Size", LVCFMT_RIGHT, 60), 1);
        for (const SRow& row : kRows) {
            // Inserting at the current count appends. The returned index is needed for the size
            // text, which can be set once the item exists.
            const int index = list->InsertItem(list->GetItemCount(), row.name, row.data);
            list->SetItemText(index, 1, row.size);
        }
        NPlatform::ActivateForTest(&dialog);
        // Filling and activating the list may already have been reported; clearing both records
        // last leaves a test with what it causes itself.
        dialog.log.clear();
        dialog.notified.clear();
    }
    void TearDown() override {
        // This also runs after the test that closes the dialog from a double click, so
        // DestroyWindow has to cope with a dialog that is already gone.
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    std::vector<std::u16string> Column(int column) const {
        std::vector<std::u16string> texts;
        for (int i = 0; i < list->GetItemCount(); ++i)
            texts.push_back(list->GetItemText(i, column));
        return texts;
    }
    // The rectangle comes from the header while the click is sent to the list, so the point hits
    // if the header starts at the list's origin. A failed ASSERT leaves this helper but not the
    // calling test.
    void ClickHeading(int column) {
        RECT r{};
        ASSERT_TRUE(list->GetHeaderCtrl()->GetItemRect(column, &r));
        NPlatform::SimulateClickAt(list, Centre(r));
    }
    void ClickItem(int item) {
        RECT r{};
        ASSERT_TRUE(list->GetItemRect(item, &r, LVIR_BOUNDS));
        NPlatform::SimulateClickAt(list, Centre(r));
    }
    int HeadingFormat(int column) const {
        HDITEM item;
        item.mask = HDI_FORMAT;
        EXPECT_TRUE(list->GetHeaderCtrl()->GetItem(column, &item));
        return item.fmt;
    }
    // A sort as the list field runs it on a column click: the mark of the old column goes, the
    // flag toggles on the same column, and the items are sorted through the compare function.
    void SortOnColumnClicks() {
        // The handler keeps its state in the fixture's sortColumn and descending, so it must be
        // installed before the first heading click.
        dialog.onNotify = [this](const NMHDR& hdr) -> LRESULT {
            if (hdr.code != LVN_COLUMNCLICK)
                return 0;
            const int column = reinterpret_cast<const NMLISTVIEW&>(hdr).iSubItem;
            CHeaderCtrl* header = list->GetHeaderCtrl();
            HDITEM item;
            // With this mask the reads and writes below touch the format alone and leave the
            // heading's text and width as they are.
            item.mask = HDI_FORMAT;
            // No column is marked before the first click. Clearing just the two sort bits keeps
            // the alignment, and on a repeated click it prevents both marks from being set
            // together.
            if (sortColumn >= 0) {
                header->GetItem(sortColumn, &item);
                item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
                header->SetItem(sortColumn, &item);
            }
            // Must come before sortColumn is updated, since it compares with the previous column.
            // Clicking 0, 0, 1 gives ascending, descending, ascending.
            descending = column == sortColumn ? !descending : false;
            sortColumn = column;
            header->GetItem(column, &item);
            item.fmt |= descending ? HDF_SORTDOWN : HDF_SORTUP;
            header->SetItem(column, &item);
            const LPARAM sort = descending ? -(column + 1) : column + 1;
            // The cast carries a negative value through the unsigned parameter; CompareByColumn
            // gets it back as a signed LPARAM.
            list->SortItems(&CompareByColumn, static_cast<DWORD_PTR>(sort));
            return 0;
        };
    }

    CListLogDialog dialog{kListView};
    // Not owned here. One test points it at its own local list object so that the helpers work
    // through that object.
    CListCtrl* list = nullptr;
    int sortColumn = -1;
    bool descending = false;
};

TEST_F(ListViewTest, ColumnsItemsAndSubItems) {
    EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"beta", u"alpha", u"gamma"}));
    EXPECT_EQ(Column(1), (std::vector<std::u16string>{u"20", u"30", u"10"}));
    EXPECT_EQ(list->GetItemData(1), 1u);
    EXPECT_EQ(list->GetColumnWidth(0), 80);
    EXPECT_EQ(list->GetItemText(0, 5), u"") << "no such column";
    // There is no item 7, so the call is refused.
    EXPECT_FALSE(list->SetItemText(7, 0, u"x"));
    LVCOLUMN info;
    info.mask = LVCF_FMT;
    ASSERT_TRUE(list->GetColumn(1, &info));
    EXPECT_EQ(info.fmt, LVCFMT_RIGHT);
}

TEST_F(ListViewTest, ColumnInsertedBetweenMovesTheTextsRight) {
    // Size moves from column 1 to 2 with its texts and its width of 60, and existing items have an
    // empty text in the new column. Deleting column 0 afterwards moves Size back to 1.
    EXPECT_EQ(list->InsertColumn(1, u"Kind", LVCFMT_LEFT, 40), 1);
    EXPECT_EQ(list->GetItemText(0, 1), u"");
    EXPECT_EQ(list->GetItemText(0, 2), u"20");
    EXPECT_EQ(list->GetColumnWidth(2), 60);
    EXPECT_TRUE(list->DeleteColumn(0));
    EXPECT_EQ(list->GetItemText(0, 1), u"20");
    EXPECT_EQ(list->GetHeaderCtrl()->GetItemCount(), 2);
}

TEST_F(ListViewTest, HeadingClickSortsAndTogglesPerColumn) {
    SortOnColumnClicks();
    ClickHeading(0);
    EXPECT_EQ(dialog.Count("LVN_COLUMNCLICK 601"), 1);
    EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"alpha", u"beta", u"gamma"}));
    EXPECT_EQ(HeadingFormat(0) & (HDF_SORTUP | HDF_SORTDOWN), HDF_SORTUP);
    ClickHeading(0);
    EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"gamma", u"beta", u"alpha"}));
    EXPECT_EQ(HeadingFormat(0) & (HDF_SORTUP | HDF_SORTDOWN), HDF_SORTDOWN);
    ClickHeading(1);
    EXPECT_EQ(Column(1), (std::vector<std::u16string>{u"10", u"20", u"30"}))
        << "a new column sorts ascending";
    EXPECT_EQ(HeadingFormat(0) & (HDF_SORTUP | HDF_SORTDOWN), 0) << "the old column's mark is gone";
    EXPECT_EQ(HeadingFormat(1) & (HDF_SORTUP | HDF_SORTDOWN), HDF_SORTUP);
    EXPECT_EQ(HeadingFormat(1) & HDF_JUSTIFYMASK, HDF_RIGHT) << "the mark keeps the alignment";
}

TEST_F(ListViewTest, SortingKeepsSelectionWithItsItemAndDataWithItsTexts) {
    // Sorting by name moves "beta" from index 0 to 1, so selection and focus must be found at 1
    // afterwards.
    list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); // "beta"
    SortOnColumnClicks();
    ClickHeading(0);
    const int selected = list->GetNextItem(-1, LVNI_SELECTED);
    ASSERT_EQ(selected, 1);
    EXPECT_EQ(list->GetItemText(selected, 0), u"beta");
    EXPECT_EQ(list->GetNextItem(-1, LVNI_FOCUSED), 1);
    EXPECT_EQ(list->GetItemData(0), 1u) << "alpha's data travels with it";
}

// A list that takes its column clicks itself, as ON_NOTIFY_REFLECT does.
class CReflectingList : public CListCtrl {
public:
    // Returning TRUE marks the notification as handled, so the dialog does not get it. The message
    // is tested first because lParam points to an NMHDR only for WM_NOTIFY.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == LVN_COLUMNCLICK) {
            columns.push_back(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            *result = 0;
            return TRUE;
        }
        return CListCtrl::OnChildNotify(msg, wParam, lParam, result);
    }
    std::vector<int> columns;
};

TEST_F(ListViewTest, TheListsHandlerSeesItsNotificationsFirst) {
    CReflectingList reflecting;
    ASSERT_TRUE(reflecting.SubclassDlgItem(kList, &dialog));
    // ClickHeading works through this pointer, so it has to follow the object now attached to the
    // control.
    list = &reflecting;
    ClickHeading(1);
    EXPECT_EQ(reflecting.columns, std::vector<int>{1});
    EXPECT_EQ(dialog.Count("LVN_COLUMNCLICK 601"), 0) << "taken by the list's handler";
    // The object is local and must let go of the control before it is destroyed; the dialog is
    // torn down later.
    reflecting.UnsubclassWindow();
}

TEST_F(ListViewTest, ClickSelectsAndReportsTheChangeThenTheClick) {
    ClickItem(2);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list->GetSelectedCount(), 1u);
    ASSERT_FALSE(dialog.notified.empty());
    std::vector<std::string> order;
    for (const auto& entry : dialog.log)
        order.push_back(entry);
    // Guards front() and back() below against an empty vector. Just the two ends are compared, so
    // other entries may lie between them.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.front(), "CHANGED 601");
    EXPECT_EQ(order.back(), "NM_CLICK 601");
    EXPECT_EQ(list->GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED), LVIS_SELECTED | LVIS_FOCUSED);
}

TEST_F(ListViewTest, ItemChangedCarriesOldAndNewStates) {
    // Whole structures are copied during the call, because the reference handed to the handler
    // need not stay valid after it returns.
    std::vector<NMLISTVIEW> changes;
    dialog.onNotify = [&](const NMHDR& hdr) -> LRESULT {
        if (hdr.code == LVN_ITEMCHANGED)
            changes.push_back(reinterpret_cast<const NMLISTVIEW&>(hdr));
        return 0;
    };
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(changes.size(), 1u) << "a change by the program is reported too";
    EXPECT_EQ(changes[0].iItem, 1);
    EXPECT_EQ(changes[0].uChanged, LVIF_STATE);
    EXPECT_EQ(changes[0].uNewState & LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(changes[0].uOldState, 0u);
    // This is the item's data, not its index; for "alpha" both happen to be 1.
    EXPECT_EQ(changes[0].lParam, 1);
    changes.clear();
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(changes.size(), 2u) << "single selection: item 1 loses it, item 2 gains it";
    EXPECT_EQ(changes[0].iItem, 1);
    EXPECT_EQ(changes[0].uNewState & LVIS_SELECTED, 0u);
    EXPECT_EQ(changes[1].iItem, 2);
}

TEST_F(ListViewTest, NextItemWalksTheSelectedItems) {
    // Without this the second selection would take the first one away, as in single selection.
    list->ModifyStyle(LVS_SINGLESEL, 0);
    list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_SELECTED), 0);
    // The search starts after the given item: from -1 it finds 0, from 0 it finds 2, and from 2
    // nothing is left, giving -1.
    EXPECT_EQ(list->GetNextItem(0, LVNI_SELECTED), 2);
    EXPECT_EQ(list->GetNextItem(2, LVNI_SELECTED), -1);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_ALL), 0);
    // Item -1 addresses all items; a state of 0 under the selected mask clears that bit on them.
    list->SetItemState(-1, 0, LVIS_SELECTED);
    EXPECT_EQ(list->GetSelectedCount(), 0u);
}

TEST_F(ListViewTest, DoubleClickAndRightClickNotify) {
    RECT r{};
    list->GetItemRect(1, &r, LVIR_BOUNDS);
    NPlatform::SimulateDoubleClickAt(list, Centre(r));
    EXPECT_EQ(dialog.Count("NM_DBLCLK 601"), 1);
    NPlatform::SimulateRightClickAt(list, Centre(r));
    EXPECT_EQ(dialog.Count("NM_RCLICK 601"), 1);
    const auto last = std::find_if(dialog.notified.rbegin(), dialog.notified.rend(),
                                   [](const NMHDR& h) { return h.code == NM_RCLICK; });
    ASSERT_NE(last, dialog.notified.rend());
}

// A receiver reads a click's structure behind the NMHDR it is given: the item hit and the
// modifier keys held (shift 4, control 1).
TEST_F(ListViewTest, ClicksCarryTheItemHitAndTheModifierKeys) {
    std::vector<NMITEMACTIVATE> clicks;
    dialog.onNotify = [&](const NMHDR& hdr) -> LRESULT {
        if (hdr.code == NM_CLICK)
            clicks.push_back(reinterpret_cast<const NMITEMACTIVATE&>(hdr));
        return 0;
    };
    struct SClick {
        int item;
        bool control;
        bool shift;
        UINT keyFlags;
    };
    // The last column combines the key bits: control and shift together give 1 + 4 = 5.
    const SClick cases[] = {
        {2, false, false, 0}, {1, true, false, 0x0001}, {0, false, true, 0x0004}, {2, true, true, 0x0005}};
    for (const SClick& c : cases) {
        RECT r{};
        ASSERT_TRUE(list->GetItemRect(c.item, &r, LVIR_BOUNDS));
        clicks.clear();
        NPlatform::SimulateClickAt(list, Centre(r), c.control, c.shift);
        ASSERT_EQ(clicks.size(), 1u) << c.item;
        EXPECT_EQ(clicks[0].hdr.idFrom, static_cast<UINT_PTR>(kList));
        EXPECT_EQ(clicks[0].iItem, c.item);
        // The row's centre lies in the first column: with widths 80 and 60 it is at 70 of 140.
        EXPECT_EQ(clicks[0].iSubItem, 0);
        EXPECT_EQ(clicks[0].uKeyFlags, c.keyFlags) << c.item;
    }
}

TEST_F(ListViewTest, DialogClosedFromADoubleClickGoesQuietly) {
    dialog.onNotify = [this](const NMHDR& hdr) -> LRESULT {
        // The window goes away while the list is still delivering its notification, so the list's
        // code returns into a control whose window is destroyed. The events processed afterwards
        // bring out any work still queued for it.
        if (hdr.code == NM_DBLCLK)
            dialog.DestroyWindow();
        return 0;
    };
    RECT r{};
    list->GetItemRect(0, &r, LVIR_BOUNDS);
    NPlatform::SimulateDoubleClickAt(list, Centre(r));
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(dialog.GetSafeHwnd());
}

TEST_F(ListViewTest, DeletingItemsKeepsTheRest) {
    EXPECT_TRUE(list->DeleteItem(0));
    // Two items remain at this point, so index 5 is refused and both stay.
    EXPECT_FALSE(list->DeleteItem(5));
    EXPECT_EQ(Column(0), (std::vector<std::u16string>{u"alpha", u"gamma"}));
    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetNextItem(-1, LVNI_ALL), -1);
}

TEST_F(ListViewTest, ExtendedStylesAreKept) {
    // The call replaces the whole set of extended styles, so the current ones are read and
    // combined first.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list->GetExtendedStyle() & LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

// A list that notes its key releases, as the list field's OnKeyUp runs from WM_KEYUP.
class CKeyList : public CListCtrl {
public:
    // Notes the key and still passes the message on; without the base call the list's own key
    // handling would be lost.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_KEYUP)
            keysUp.push_back(static_cast<UINT>(wParam));
        return CListCtrl::WindowProc(msg, wParam, lParam);
    }
    std::vector<UINT> keysUp;
};

TEST_F(ListViewTest, KeysReachTheListsHandler) {
    CKeyList keys;
    ASSERT_TRUE(keys.SubclassDlgItem(kList, &dialog));
    // The down key moves on from the focused item, so item 0 is given the focus as well as the
    // selection and the key leads to item 1.
    keys.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    keys.SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(keys.keysUp, std::vector<UINT>{VK_DOWN});
    EXPECT_EQ(keys.GetNextItem(-1, LVNI_SELECTED), 1) << "the list's own handling moved the selection";
    keys.UnsubclassWindow();
}

} // namespace
