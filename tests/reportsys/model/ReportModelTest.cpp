/*
 * Tests the report model as owner of data columns and report types, and the report type as an
 * ordered list of items. Column ids are handed out lowest free first, while the list keeps the
 * order in which columns were added, so id and place in the list are independent. Report types are
 * found by name and a repeated name replaces the earlier one. Items enter a type through the Add
 * methods or InsertItem, whose last argument decides ownership, and SortItems reorders them by
 * kind and position.
 */
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

class CTypeView : public CLinkView<CReportTypeData> {
public:
    void OnLinkChanged(DWORD code) override { codes.push_back(code); }
    std::vector<DWORD> codes;
};

// Ids come out in list order, not sorted, which lets a test see where a new column was placed.
std::vector<int> ColumnIds(const CReportModel& model) {
    std::vector<int> ids;
    for (const auto& column : model.GetColumns())
        ids.push_back(column->GetId());
    return ids;
}

std::vector<DWORD> ItemKinds(const CReportTypeData& type) {
    std::vector<DWORD> kinds;
    for (const CReportItemEntry& entry : type.GetItems())
        kinds.push_back(entry.GetItem()->GetKind());
    return kinds;
}

TEST(ReportModel, StartsEmptyAndNumbersColumnsFromZero) {
    CReportModel model;
    EXPECT_TRUE(model.GetTitle().IsEmpty());
    EXPECT_TRUE(model.GetReportTypes().empty());
    EXPECT_TRUE(model.GetColumns().empty());
    EXPECT_EQ(model.NewColumn()->GetId(), 0);
    EXPECT_EQ(model.NewColumn()->GetId(), 1);
    EXPECT_EQ(model.NewColumn()->GetId(), 2);
}

TEST(ReportModel, FreeColumnIdFillsTheGapAndTheColumnGoesLast) {
    CReportModel model;
    ASSERT_NE(model.NewColumn(0), nullptr);
    ASSERT_NE(model.NewColumn(1), nullptr);
    ASSERT_NE(model.NewColumn(3), nullptr);
    // With 0, 1 and 3 in use, the lowest free id is 2. Asking for it reserves nothing, so
    // NewColumn below still receives 2.
    EXPECT_EQ(model.NextFreeColumnId(), 2);
    CDataSetColumn* made = model.NewColumn();
    EXPECT_EQ(made->GetId(), 2);
    EXPECT_EQ(ColumnIds(model), (std::vector<int>{0, 1, 3, 2}));
    // The column with id 3 is third in the list, at index 2, because an id is not an index.
    EXPECT_EQ(model.FindColumn(3), std::next(model.GetColumns().begin(), 2)->get());
}

TEST(ReportModel, DeletedColumnIdsComeBackLowestFirst) {
    CReportModel model;
    std::vector<CDataSetColumn*> made;
    for (int i = 0; i < 10; ++i)
        made.push_back(model.NewColumn());
    // Column 7 is deleted before column 3, so reuse in order of deletion would hand out 7 first
    // and fail below.
    ASSERT_TRUE(model.DeleteColumn(made[7]));
    ASSERT_TRUE(model.DeleteColumn(made[3]));
    EXPECT_EQ(model.FindColumn(3), nullptr);
    EXPECT_EQ(model.NewColumn()->GetId(), 3);
    EXPECT_EQ(model.NewColumn()->GetId(), 7);
    EXPECT_EQ(model.NewColumn()->GetId(), 10);
    // Taking 12 by choice while 11 is the next free id leaves a gap: the following calls must
    // return 11 and then skip 12 to reach 13.
    EXPECT_EQ(model.NewColumn(12)->GetId(), 12);
    EXPECT_EQ(model.NewColumn()->GetId(), 11);
    EXPECT_EQ(model.NewColumn()->GetId(), 13);
    EXPECT_EQ(ColumnIds(model), (std::vector<int>{0, 1, 2, 4, 5, 6, 8, 9, 3, 7, 10, 12, 11, 13}));
    CReportModel other;
    // The column belongs to another model. The call must be refused and must not destroy it, which
    // the next line checks by reading it again.
    EXPECT_FALSE(other.DeleteColumn(model.FindColumn(0)));
    EXPECT_EQ(model.FindColumn(0)->GetId(), 0);
}

TEST(ReportModel, ReadColumnsKeepTheirIdsAndFreeIdsFollowThem) {
    CReportModel written;
    // The ids are neither sorted nor contiguous, so the read cannot pass by simply renumbering
    // columns from zero.
    for (int id : {5, 0, 2}) {
        CDataSetColumn* column = written.NewColumn(id);
        column->AppendString(CStr(u"row"));
    }
    std::stringstream file;
    ASSERT_TRUE(written.Write(file));
    CReportModel read;
    // This column has to disappear, because Read replaces the columns a model holds instead of
    // adding to them.
    read.NewColumn();
    ASSERT_TRUE(read.Read(file));
    EXPECT_EQ(ColumnIds(read), (std::vector<int>{5, 0, 2}));
    // Ids 0, 2 and 5 came from the file, so the free ones are 1, then 3.
    EXPECT_EQ(read.NextFreeColumnId(), 1);
    EXPECT_EQ(read.NewColumn()->GetId(), 1);
    EXPECT_EQ(read.NewColumn()->GetId(), 3);
    EXPECT_EQ(read.FindColumn(5)->GetStrings().size(), 1u);
}

TEST(ReportModel, AChosenColumnIdMustBeFree) {
    CReportModel model;
    model.NewColumn();
    // Id 0 is in use and -1 is out of range; both requests return null and add no column.
    EXPECT_EQ(model.NewColumn(0), nullptr);
    EXPECT_EQ(model.NewColumn(-1), nullptr);
    EXPECT_EQ(model.GetColumns().size(), 1u);
}

TEST(ReportModel, ReportTypeOfAnExistingNameIsReplacedAtTheEnd) {
    CReportModel model;
    CReportTypeData* first = model.AddReportType(CStr(u"Summary"));
    // The old type gets an item, so that the count of zero below shows its contents were not
    // carried over.
    first->AddTable();
    CTypeView oldView;
    first->AttachView(&oldView);
    model.AddReportType(CStr(u"Graphs"));
    // Reusing the name destroys the earlier type, so the pointer first must not be used from here
    // on.
    CReportTypeData* again = model.AddReportType(CStr(u"Summary"));

    ASSERT_EQ(model.GetReportTypes().size(), 2u);
    EXPECT_EQ(model.GetReportTypes().front()->GetName(), CStr(u"Graphs"));
    EXPECT_EQ(model.GetReportTypes().back().get(), again);
    EXPECT_EQ(again->GetItemCount(), 0);
    // The old report type is gone: its window was told so.
    EXPECT_EQ(oldView.GetLinkModel(), nullptr);
    EXPECT_EQ(model.FindReportType(CStr(u"Summary")), again);
    EXPECT_EQ(model.FindReportType(CStr(u"Missing")), nullptr);
}

TEST(ReportModel, RemoveReportTypeIgnoresAForeignPointer) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"A"));
    // The name equals that of the type in the model, so a removal that compared names instead of
    // pointers would delete the wrong object.
    CReportTypeData foreign(CStr(u"A"));
    model.RemoveReportType(&foreign);
    model.RemoveReportType(nullptr);
    EXPECT_EQ(model.GetReportTypes().size(), 1u);
    model.RemoveReportType(type);
    EXPECT_TRUE(model.GetReportTypes().empty());
}

TEST(ReportType, AddingItemsAppendsUnderTheirNamesAndTellsTheViews) {
    CReportTypeData type(CStr(u"Page"));
    CTypeView view;
    type.AttachView(&view);
    CReportHeaderData* header = type.AddHeader();
    CReportTextData* text = type.AddText();
    CReportTableData* table = type.AddTable();
    CReportGraphData* graph = type.AddGraph();
    // Each added item raises one code 0, which stands for a change to everything.
    EXPECT_EQ(view.codes, (std::vector<DWORD>{0, 0, 0, 0}));
    EXPECT_EQ(ItemKinds(type), (std::vector<DWORD>{4, 0, 1, 2}));
    EXPECT_EQ(type.GetHeader(), header);
    const CReportItemEntry& textEntry = *std::next(type.GetItems().begin());
    EXPECT_EQ(textEntry.GetItem(), text);
    EXPECT_EQ(textEntry.GetKey(), text->GetName());
    EXPECT_NE(table, nullptr);
    EXPECT_NE(graph, nullptr);

    // A type may hold more than one header. Both stay in the list, and GetHeader returns the one
    // added last.
    CReportHeaderData* second = type.AddHeader();
    EXPECT_EQ(type.GetHeader(), second);
    EXPECT_EQ(type.GetItemCount(), 5);
}

TEST(ReportType, TwoItemsMayShareAName) {
    CReportTypeData type(CStr(u"Page"));
    auto a = CReportDataItemBase::Create(REPORT_ITEM_TEXT);
    auto b = CReportDataItemBase::Create(REPORT_ITEM_TEXT);
    a->SetName(CStr(u"Caption"));
    b->SetName(CStr(u"Caption"));
    // Passing true hands the item over to the list, so the unique_ptr has to release it first;
    // otherwise it would be deleted twice.
    type.InsertItem(a.release(), CStr(u"Caption"), true);
    type.InsertItem(b.release(), CStr(u"Caption"), true);
    EXPECT_EQ(type.GetItemCount(), 2);
}

TEST(ReportType, AnItemNotOwnedOutlivesTheList) {
    CReportTextData outside;
    {
        CReportTypeData type(CStr(u"Page"));
        // False leaves ownership outside. The item lives on the stack, so a list that deleted it
        // would corrupt memory.
        type.InsertItem(&outside, CStr(u"x"), false);
    }
    // The move asks for notification, so the item is used in full after the list has gone.
    outside.MoveTo(5, 5, true);
    EXPECT_EQ(outside.GetRect().left, 5);
}

TEST(ReportType, SortPutsHeadersFirstThenByTop) {
    CReportTypeData type(CStr(u"Page"));
    type.AddGraph()->SetRect(RECT{75, 500, 775, 600}, false);
    // The header has the largest top, 900, and still has to come first; the other items follow by
    // top, 100 before 500.
    type.AddHeader()->SetRect(RECT{75, 900, 775, 950}, false);
    type.AddTable()->SetRect(RECT{75, 100, 775, 150}, false);
    type.SortItems();
    EXPECT_EQ(ItemKinds(type),
              (std::vector<DWORD>{REPORT_ITEM_HEADER, REPORT_ITEM_TABLE, REPORT_ITEM_GRAPH}));
}

TEST(ReportType, SortKeepsTheOrderOfEqualTopsAndComparesSigned) {
    CReportTypeData type(CStr(u"Page"));
    CReportTextData* a = type.AddText();
    CReportTextData* b = type.AddText();
    CReportTextData* c = type.AddText();
    a->SetRect(RECT{0, 10, 1, 11}, false);
    // Compared as unsigned, -5 would be a huge number and b would sort last.
    b->SetRect(RECT{0, -5, 1, 11}, false);
    c->SetRect(RECT{0, 10, 1, 11}, false);
    type.SortItems();
    std::vector<CReportDataItemBase*> order;
    for (const CReportItemEntry& entry : type.GetItems())
        order.push_back(entry.GetItem());
    // Items a and c share top 10, so the sort must be stable to keep a, which was added earlier,
    // before c.
    EXPECT_EQ(order, (std::vector<CReportDataItemBase*>{b, a, c}));
}

} // namespace
