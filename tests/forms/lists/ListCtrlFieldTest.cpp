// The list-view field on a real dialog: clicks on a column heading sort the items through the
// field's compare function and mark the heading, a second click on the same column turns the
// order round, lists of fewer than 3 items stay as they are, and clicks reach the form as events
// only while the field is enabled.
#include "FormTestSupport.h"

#include "forms/lists/MMListBoxBase.h"
#include "forms/lists/MMListCtrlField.h"
#include "res/listfields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using NPlatform::ProcessUiEvents;

// A row's index in kRows travels as the item data of its list entry, so the compare function finds
// the row wherever the entry stands on screen.
struct SRow {
    const WCHAR* name;
    int rank;
};

// Insertion order, both name orders and both rank orders all differ, so the names on screen tell
// which sort ran.
const SRow kRows[] = {{u"Cherry", 2}, {u"Apple", 3}, {u"Banana", 1}};

// The compare function is a plain function pointer without context, so its log lives in a
// function-local static. Every test shares it.
std::vector<LPARAM>& SortParameters() {
    static std::vector<LPARAM> parameters;
    return parameters;
}

// Column 0 by name, column 1 by rank; ascending for a positive parameter, descending otherwise.
int CompareRows(LPARAM item1, LPARAM item2, LPARAM sortData) {
    SortParameters().push_back(sortData);
    const SRow& a = kRows[item1];
    const SRow& b = kRows[item2];
    // The size of the parameter is the column plus one and its sign is the direction: -1 gives
    // column 0 descending, 2 gives column 1 ascending. Without the offset, column 0 could carry no
    // sign.
    const int column = static_cast<int>(std::abs(sortData)) - 1;
    const int order = column == 0 ? std::u16string(a.name).compare(b.name) : a.rank - b.rank;
    return sortData > 0 ? order : -order;
}

class CListViewForm : public CMessageFormDlg {
public:
    explicit CListViewForm(bool multiSelect = false, PFNLVCOMPARE compare = &CompareRows)
        : CMessageFormDlg(nullptr, IDD_TEST_LISTVIEW_FORM) {
        field = new CMMListCtrlField(IDC_TEST_LISTVIEW, multiSelect, compare);
        AddField(field);
        // The log outlives each form, so entries of an earlier test are dropped here.
        SortParameters().clear();
    }

    // Columns and items go in only after the window exists. The row count must not exceed 3, the
    // length of kRows.
    bool Open(int rows = 3) {
        if (!CreateModeless(nullptr))
            return false;
        NPlatform::ActivateForTest(this);
        field->InsertColumnChars(0, u"Name", 10);
        field->InsertColumnChars(1, u"Rank", 5);
        for (int i = 0; i < rows; ++i) {
            // The last argument is the index that CompareRows later receives as item1 or item2;
            // unlike the position, it stays with the item when the list is sorted.
            field->InsertItem(i, kRows[i].name, i);
            field->SetItemText(i, 1, RankText(i).c_str());
        }
        return true;
    }

    static std::u16string RankText(int i) {
        const std::string digits = std::to_string(kRows[i].rank);
        // Decimal digits are plain ASCII, so widening each char gives the same text in UTF-16.
        return std::u16string(digits.begin(), digits.end());
    }

    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (int i = 0; i < field->GetItemCount(); ++i)
            names.push_back(field->GetItemText(i, 0));
        return names;
    }

    int HeadingFormat(int column) const {
        HDITEM item;
        // The mask asks for the format alone, so fmt is the one member read afterwards. The result
        // is 0 for a heading without a mark.
        item.mask = HDI_FORMAT;
        field->GetHeaderCtrl()->GetItem(column, &item);
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }

    void ClickHeading(int column) {
        RECT rect{};
        field->GetHeaderCtrl()->GetItemRect(column, &rect);
        NPlatform::SimulateClickAt(field, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
        // Pending events are handled before returning, so callers can check the new order and
        // marks at once.
        ProcessUiEvents();
    }

    POINT ItemCentre(int item) const {
        RECT rect{};
        // The bounds span the whole row, so the centre may lie beyond the text of column 0; a
        // click there counts because the field selects by full row.
        field->GetItemRect(item, &rect, LVIR_BOUNDS);
        return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    CMMListCtrlField* field = nullptr;
};

class CArgLog {
public:
    // Zero for both identifiers subscribes to the kind whatever identifier is fired.
    CArgLog(CEventServer& server, DWORD kind) { server.Subscribe(this, &CArgLog::OnEvent, kind, 0, 0); }
    INT OnEvent(zEvent* event) {
        ids.push_back(event->id);
        // Returning 0 leaves the event unclaimed, so other subscribers still get it.
        return 0;
    }
    std::vector<DWORD> ids;
};

using TNames = std::vector<std::u16string>;

TEST(ListCtrlFieldTest, HeadingClicksSortAndToggleColumnByColumn) {
    CListViewForm form;
    ASSERT_TRUE(form.Open());
    ASSERT_EQ(form.Names(), (TNames{u"Cherry", u"Apple", u"Banana"}));

    form.ClickHeading(0);
    EXPECT_EQ(form.field->GetSortColumn(), 0);
    EXPECT_TRUE(form.field->GetSortFlag());
    EXPECT_EQ(form.Names(), (TNames{u"Apple", u"Banana", u"Cherry"}));
    // An ascending sort shows the down mark and a descending one the up mark.
    EXPECT_EQ(form.HeadingFormat(0), HDF_SORTDOWN);
    ASSERT_FALSE(SortParameters().empty());
    // The last entry is enough, as the number of comparisons a sort makes is not fixed.
    EXPECT_EQ(SortParameters().back(), 1);

    form.ClickHeading(0);
    EXPECT_FALSE(form.field->GetSortFlag());
    EXPECT_EQ(form.Names(), (TNames{u"Cherry", u"Banana", u"Apple"}));
    EXPECT_EQ(form.HeadingFormat(0), HDF_SORTUP);
    EXPECT_EQ(SortParameters().back(), -1);

    // Column 0 was left descending, yet a newly chosen column starts ascending: ranks 1, 2, 3 give
    // Banana, Cherry, Apple.
    form.ClickHeading(1);
    EXPECT_EQ(form.field->GetSortColumn(), 1);
    EXPECT_TRUE(form.field->GetSortFlag());
    EXPECT_EQ(form.Names(), (TNames{u"Banana", u"Cherry", u"Apple"}));
    EXPECT_EQ(form.HeadingFormat(0), 0) << "the previous column loses its mark";
    EXPECT_EQ(form.HeadingFormat(1), HDF_SORTDOWN);
    EXPECT_EQ(SortParameters().back(), 2);
}

TEST(ListCtrlFieldTest, FewerThanThreeItemsStayUnsortedAndLoseTheOldMark) {
    CListViewForm form;
    ASSERT_TRUE(form.Open());
    form.ClickHeading(0);
    ASSERT_EQ(form.HeadingFormat(0), HDF_SORTDOWN);
    // Apple goes, leaving Banana and Cherry. Their ranks 1 and 2 are already in order, so the
    // names alone could not reveal a sort; the empty parameter log does.
    form.field->DeleteItem(0);
    const TNames before = form.Names();
    // The first click has filled the log, which must be empty to show that the second makes no
    // comparison.
    SortParameters().clear();

    form.ClickHeading(1);
    EXPECT_EQ(form.Names(), before);
    EXPECT_TRUE(SortParameters().empty());
    EXPECT_EQ(form.HeadingFormat(0), 0);
    EXPECT_EQ(form.HeadingFormat(1), 0);
}

// Cherry and Apple stand out of name order, so here a sort would show in the names as well.
TEST(ListCtrlFieldTest, TwoItemsAreNeverSorted) {
    CListViewForm form;
    ASSERT_TRUE(form.Open(2));
    form.ClickHeading(0);
    EXPECT_EQ(form.Names(), (TNames{u"Cherry", u"Apple"}));
    EXPECT_EQ(form.HeadingFormat(0), 0);
    EXPECT_TRUE(SortParameters().empty());
}

TEST(ListCtrlFieldTest, WithoutCompareFunctionHeadingsDoNothing) {
    CListViewForm form(false, nullptr);
    ASSERT_TRUE(form.Open());
    form.ClickHeading(1);
    EXPECT_EQ(form.Names(), (TNames{u"Cherry", u"Apple", u"Banana"}));
    // A sort column of -1 means that no column has been sorted; the click on column 1 must not be
    // remembered either.
    EXPECT_EQ(form.field->GetSortColumn(), -1);
}

TEST(ListCtrlFieldTest, ClicksRaiseEventsWhileEnabled) {
    CListViewForm form;
    // The logs subscribe to the field itself, before its window is created.
    CArgLog clicks(*form.field, LIST_EVENT_CLICK);
    CArgLog selections(*form.field, LIST_EVENT_SELECTION);
    CArgLog doubleClicks(*form.field, LIST_EVENT_DOUBLE_CLICK);
    ASSERT_TRUE(form.Open());
    EXPECT_NE(form.field->GetStyle() & LVS_SINGLESEL, 0u);
    EXPECT_NE(form.field->GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);

    NPlatform::SimulateClickAt(form.field, form.ItemCentre(1));
    ProcessUiEvents();
    // The event carries the control's identifier, by which a form can tell its fields apart.
    EXPECT_EQ(clicks.ids, std::vector<DWORD>{IDC_TEST_LISTVIEW});
    EXPECT_EQ(selections.ids.size(), 1u);
    EXPECT_EQ(form.field->GetNextItem(-1, LVNI_SELECTED), 1);

    // A right click raises the same click event as a left one, so the count goes from 1 to 2.
    NPlatform::SimulateRightClickAt(form.field, form.ItemCentre(2));
    ProcessUiEvents();
    EXPECT_EQ(clicks.ids.size(), 2u);

    NPlatform::SimulateDoubleClickAt(form.field, form.ItemCentre(0));
    ProcessUiEvents();
    EXPECT_EQ(doubleClicks.ids.size(), 1u);
}

TEST(ListCtrlFieldTest, DisabledFieldIgnoresClicksButKeepsItsWindow) {
    CListViewForm form;
    CArgLog clicks(*form.field, LIST_EVENT_CLICK);
    ASSERT_TRUE(form.Open());
    form.field->Disable();
    // The window stays enabled, so it is the field that has to hold the clicks back.
    EXPECT_TRUE(form.field->IsWindowEnabled());

    NPlatform::SimulateClickAt(form.field, form.ItemCentre(1));
    form.ClickHeading(0);
    EXPECT_TRUE(clicks.ids.empty());
    EXPECT_EQ(form.Names(), (TNames{u"Cherry", u"Apple", u"Banana"}));

    form.field->Enable(true);
    // This sorts ascending, so the ignored click left no trace: had it counted, this one would be
    // the second on column 0 and give Cherry, Banana, Apple.
    form.ClickHeading(0);
    EXPECT_EQ(form.Names(), (TNames{u"Apple", u"Banana", u"Cherry"}));
}

TEST(ListCtrlFieldTest, MultiSelectListDeselectsEveryItem) {
    CListViewForm form(true);
    ASSERT_TRUE(form.Open());
    EXPECT_EQ(form.field->GetStyle() & LVS_SINGLESEL, 0u);
    form.field->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    form.field->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(form.field->GetSelectedCount(), 2u);
    // Items 0 and 2 are selected, and naming item 2 leaves one selection. The -1 below clears all
    // that are left, including item 1 selected in between.
    form.field->DeselectItems(2);
    EXPECT_EQ(form.field->GetSelectedCount(), 1u);
    form.field->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    form.field->DeselectItems(-1);
    EXPECT_EQ(form.field->GetSelectedCount(), 0u);
}

TEST(ListCtrlFieldTest, ColumnWidthIsCountedInCharacters) {
    CListViewForm form;
    ASSERT_TRUE(form.Open());
    const int wide = form.field->GetColumnWidth(0);
    const int narrow = form.field->GetColumnWidth(1);
    EXPECT_GT(narrow, 0);
    // Widths of 10 and 5 characters must come out exactly two to one, which leaves no room for a
    // fixed padding per column.
    EXPECT_EQ(wide, 2 * narrow);
}

} // namespace
