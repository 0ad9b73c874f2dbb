// The list view's grid lines (LVS_EX_GRIDLINES), looked at on the pixels it paints, and headings
// the user cannot drag wider or narrower (HDS_NOSIZING) while the program still sets their widths.
#include "ListTestSupport.h"

#include "platform/controls/ListCtrl.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kListView = 60021;
constexpr int kList = 601;
constexpr COLORREF kGridColour = RGB(208, 208, 208);

class ListCtrlGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(kListView));
        list = dynamic_cast<CListCtrl*>(dialog.GetDlgItem(kList));
        ASSERT_NE(list, nullptr);
        list->InsertColumn(0, u"Name", LVCFMT_LEFT, 80);
        list->InsertColumn(1, u"Size", LVCFMT_RIGHT, 60);
        list->InsertItem(0, u"ab");
        list->InsertItem(1, u"cd");
        NPlatform::ActivateForTest(&dialog);
        NPlatform::ProcessUiEvents();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    RECT Row(int item) const {
        RECT r{};
        EXPECT_TRUE(list->GetItemRect(item, &r, LVIR_BOUNDS));
        return r;
    }
    // Where the lines are: the first column's right edge beside the first row, the first row's
    // bottom under the first column, and one row's height below the last row, where no row is.
    struct SGridPoints {
        POINT columnEdge, rowBottom, belowRows;
    };
    SGridPoints GridPoints() const {
        const RECT first = Row(0);
        const RECT last = Row(1);
        const int height = first.bottom - first.top;
        return {{first.left + 79, (first.top + first.bottom) / 2},
                {first.left + 60, first.bottom - 1},
                {first.left + 60, last.bottom - 1 + height}};
    }
    COLORREF At(POINT p) const { return list->GetWindowPixel(p.x, p.y); }
    int HeadingWidth(int column) const { return list->GetColumnWidth(column); }
    void DragHeadingEdge(int column, int by) {
        RECT r{};
        ASSERT_TRUE(list->GetHeaderCtrl()->GetItemRect(column, &r));
        const int y = (r.top + r.bottom) / 2;
        NPlatform::SimulateDragAt(list, POINT{r.right - 1, y}, POINT{r.right - 1 + by, y}, false, false, 8);
        NPlatform::ProcessUiEvents();
    }

    CListLogDialog dialog{kListView};
    CListCtrl* list = nullptr;
};

TEST_F(ListCtrlGridTest, GridLinesArePaintedOnlyWhileTheStyleIsSet) {
    const SGridPoints points = GridPoints();
    for (POINT p : {points.columnEdge, points.rowBottom, points.belowRows})
        EXPECT_NE(At(p), kGridColour) << p.x << "," << p.y;
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(list->GetExtendedStyle() & LVS_EX_GRIDLINES);
    NPlatform::ProcessUiEvents();
    for (POINT p : {points.columnEdge, points.rowBottom, points.belowRows})
        EXPECT_EQ(At(p), kGridColour) << p.x << "," << p.y;
    // Between the lines the rows keep their background.
    const RECT first = Row(0);
    EXPECT_NE(At(POINT{first.left + 70, (first.top + first.bottom) / 2}), kGridColour);
    list->SetExtendedStyle(list->GetExtendedStyle() & ~LVS_EX_GRIDLINES);
    NPlatform::ProcessUiEvents();
    EXPECT_NE(At(points.columnEdge), kGridColour);
}

TEST_F(ListCtrlGridTest, AHeadingWithoutSizingCannotBeDraggedWider) {
    // Without the style the drag widens the heading: the drag reaches the header.
    DragHeadingEdge(0, 40);
    const int dragged = HeadingWidth(0);
    EXPECT_GT(dragged, 100);
    list->SetColumnWidth(0, 80);
    ASSERT_EQ(HeadingWidth(0), 80);

    CHeaderCtrl* header = list->GetHeaderCtrl();
    header->ModifyStyle(0, HDS_NOSIZING);
    EXPECT_TRUE(header->GetStyle() & HDS_NOSIZING);
    DragHeadingEdge(0, 40);
    EXPECT_EQ(HeadingWidth(0), 80);
    DragHeadingEdge(1, 30);
    EXPECT_EQ(HeadingWidth(1), 60);
    // The program still sets the widths.
    list->SetColumnWidth(1, 90);
    EXPECT_EQ(HeadingWidth(1), 90);
    header->ModifyStyle(HDS_NOSIZING, 0);
    EXPECT_FALSE(header->GetStyle() & HDS_NOSIZING);
}

} // namespace
