/*
 * Checks how a report-type window lays out, scrolls and paginates the items of a report type,
 * mostly with image items whose rectangles the tests choose. A test adds items to the report type,
 * then calls Show, which attaches the report type to a fresh window in a given mode and creates
 * it. Model rectangles are in hundredths of an inch, and several expected values convert them to
 * screen pixels at 96 per inch with rounding. The pagination tests use a page at 100 dots per
 * inch, where one unit is one pixel.
 */
#include "reportsys/gui/ReportTypeWin.h"
#include "platform/controls/CommonConst.h"
#include "platform/window/PageDC.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportImageWin.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportImageData.h"
#include "reportsys/model/ReportTypeData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr int kHorz = 0;
constexpr int kVert = 1;

// A report type of image items shown in a report-type window inside a top-level window.
class ReportTypeWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 610, 410), nullptr, 0));
    }

    // Sets name and rectangle before insertion, then hands the item to the report type. The
    // fixture does not delete it; the returned pointer is for the test to inspect or change it.
    CReportImageData* AddImage(const char16_t* name, const RECT& rect) {
        auto* item = new CReportImageData;
        item->SetName(CStr(name));
        item->SetRect(rect, false);
        reportType.InsertItem(item, CStr(name), true);
        return item;
    }

    // Replaces any earlier window, so views obtained from that one must not be used afterwards.
    // The report type is attached before Create, as the item views are built from it.
    void Show(int mode, const RECT& rect = CRect(0, 0, 417, 317)) {
        win = std::make_unique<CReportTypeWin>(mode);
        win->Attach(&reportType);
        ASSERT_TRUE(win->Create(u"", rect, &top));
    }

    // Needs a preceding Show, since there is no window until then.
    CReportDataItemViewBase* ViewOf(const CReportDataItemBase* item) const {
        return win->FindItemView(item->GetId(), item->GetName());
    }

    // The window is declared last and so destroyed first, while the report type and the parent it
    // refers to still exist.
    CWnd top;
    CReportTypeData reportType{CStr(u"Type")};
    std::unique_ptr<CReportTypeWin> win;
};

TEST_F(ReportTypeWinTest, IsAReportTypeWindowByType) {
    Show(CReportTypeWin::kModeItems);
    EXPECT_TRUE(IsReportTypeWin(win.get()));
    EXPECT_FALSE(IsReportTypeWin(&top));
    EXPECT_FALSE(IsReportTypeWin(nullptr));
    EXPECT_EQ(win->GetDlgCtrlID(), 7453);
}

TEST_F(ReportTypeWinTest, ALoneItemFillsThePaneFromTheOrigin) {
    CReportImageData* item = AddImage(u"Logo", CRect(175, 110, 374, 309));
    Show(CReportTypeWin::kModeItems);
    CReportDataItemViewBase* view = ViewOf(item);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->KeepsOwnRect());
    const CRect screen = view->GetScreenRect();
    EXPECT_EQ(screen.left, 0);
    EXPECT_EQ(screen.top, 0);
    // The image window has no size rule: it keeps the size of its item in pixels.
    EXPECT_EQ(screen.Width(), (96 * 374 + 50) / 100 + 1 - (96 * 175 + 50) / 100);
    // Placing the view at the origin of the pane is a matter of display only; the item keeps its
    // own coordinates.
    const RECT& model = item->GetRect();
    EXPECT_EQ(model.left, 175);
    EXPECT_EQ(model.top, 110);
    EXPECT_EQ(model.bottom, 309);
}

TEST_F(ReportTypeWinTest, AnItemAnchoredBelowARowLandsBelowItsTallestItem) {
    CReportImageData* left = AddImage(u"A", CRect(75, 10, 200, 100));
    CReportImageData* right = AddImage(u"B", CRect(300, 10, 400, 300));
    CReportImageData* below = AddImage(u"C", CRect(75, 2000, 200, 2100));
    below->AnchorTo(left, 12);
    Show(CReportTypeWin::kModeItems);
    // The new top is the anchor's inclusive bottom plus one plus the distance: 100 + 1 + 12 = 113.
    // The height is kept, so the bottom moves from 2100 to 213.
    EXPECT_EQ(below->GetRect().top, 12 + 101);
    EXPECT_EQ(below->GetRect().bottom - below->GetRect().top, 100);
    // Items are never tied side by side by the model; the windows' row link is made directly.
    ViewOf(right)->LinkRightOf(ViewOf(left));
    // Linking alone moves nothing that the test relies on; the layout is run again to apply it.
    // The right item then starts at the left one's edge, 200, and the item below must clear the
    // taller of the two: 300 + 1 + 12 = 313.
    win->Relayout();
    EXPECT_EQ(right->GetRect().left, 200);
    EXPECT_EQ(below->GetRect().top, 12 + 301);
}

TEST_F(ReportTypeWinTest, AnAnchorCycleLaysOutAndPaginates) {
    CReportImageData* a = AddImage(u"A", CRect(75, 10, 200, 100));
    CReportImageData* b = AddImage(u"B", CRect(75, 200, 200, 300));
    Show(CReportTypeWin::kModeAll);
    // Each view is placed below the other, so following the links never reaches an end. The test
    // passes only if both Relayout and Paginate return; no positions are checked.
    ViewOf(a)->LinkBelow(ViewOf(b));
    ViewOf(b)->LinkBelow(ViewOf(a));
    win->Relayout();
    CPageDC dc(850, 1100, 100, 100, DT_RASPRINTER);
    win->SetPageRect(&dc, CRect(0, 0, 850, 1099));
    EXPECT_GE(win->Paginate(&dc), 1);
}

TEST_F(ReportTypeWinTest, ModesChooseTheItemsShown) {
    CReportHeaderData* header = reportType.AddHeader();
    AddImage(u"A", CRect(75, 10, 200, 100));
    AddImage(u"B", CRect(75, 200, 200, 300));
    struct SCase {
        int mode;
        std::size_t windows;
    };
    // The same report type of one header and two images is shown three times: header alone gives 1
    // view, items alone 2, and both together 3.
    for (const SCase& c : {SCase{CReportTypeWin::kModeHeader, 1}, SCase{CReportTypeWin::kModeItems, 2},
                           SCase{CReportTypeWin::kModeAll, 3}}) {
        Show(c.mode);
        EXPECT_EQ(win->GetItemViews().size(), c.windows) << c.mode;
    }
    // Below a header the items start under it.
    Show(CReportTypeWin::kModeAll);
    ASSERT_NE(win->GetHeaderView(), nullptr);
    for (CReportDataItemViewBase* view : win->GetItemViews()) {
        if (view != win->GetHeaderView()) {
            // The header's bottom is inclusive, so the first free position is one past it. In the
            // items-only mode below the offset is 0, although the report type still has its
            // header.
            EXPECT_EQ(view->GetVerticalOffset(), header->GetRect().bottom + 1);
        }
    }
    Show(CReportTypeWin::kModeItems);
    for (CReportDataItemViewBase* view : win->GetItemViews())
        EXPECT_EQ(view->GetVerticalOffset(), 0);
}

TEST_F(ReportTypeWinTest, ScrollingByLineMovesAnEighthOfTheClientHeight) {
    AddImage(u"A", CRect(75, 10, 200, 100));
    // A bottom of 3000 units is 2880 pixels at 96 per inch, far more than the window's height, so
    // there is a range to scroll through.
    CReportImageData* tall = AddImage(u"B", CRect(75, 200, 200, 3000));
    Show(CReportTypeWin::kModeItems);
    const int height = win->GetViewArea().Height();
    ASSERT_GT(height, 0);
    CWnd* window = ViewOf(tall)->GetOwnerWnd();
    CRect before;
    window->GetWindowRect(&before);
    win->SendMessage(WM_VSCROLL, SB_LINEDOWN);
    EXPECT_EQ(win->GetScrollState(kVert).nPos, height / 8);
    CRect after;
    window->GetWindowRect(&after);
    // Scrolling down moves the item's window up by the same amount, hence before minus after.
    EXPECT_EQ(before.top - after.top, height / 8);
    // Back up as far as the range goes: its minimum is the content top once scrolled.
    win->SendMessage(WM_VSCROLL, SB_LINEUP);
    // One line up more than was scrolled down: this step has to stop at the minimum.
    win->SendMessage(WM_VSCROLL, SB_LINEUP);
    EXPECT_EQ(win->GetScrollState(kVert).nPos, win->GetScrollState(kVert).nMin);
    // The topmost item starts at 10 units, which rounds to 10 pixels: (960 + 50) / 100.
    EXPECT_LE(win->GetScrollState(kVert).nMin, (96 * 10 + 50) / 100);
    win->SendMessage(WM_VSCROLL, SB_BOTTOM);
    const SCROLLINFO bottom = win->GetScrollState(kVert);
    EXPECT_EQ(bottom.nPos, bottom.nMax - static_cast<int>(bottom.nPage));
    win->SendMessage(WM_VSCROLL, SB_TOP);
    EXPECT_EQ(win->GetScrollState(kVert).nPos, win->GetScrollState(kVert).nMin);
}

TEST_F(ReportTypeWinTest, ThumbTrackingLeavesTheRangesAlone) {
    AddImage(u"A", CRect(75, 10, 200, 100));
    CReportImageData* tall = AddImage(u"B", CRect(75, 200, 200, 3000));
    Show(CReportTypeWin::kModeItems);
    const SCROLLINFO before = win->GetScrollState(kVert);
    // The content grows without telling anyone: only a full update sees it.
    tall->SetRect(CRect(75, 200, 200, 6000), false);
    // The thumb position travels in the high word. Tracking moves the view to 100 but keeps the
    // old maximum, even though the content has grown to 6000 units; only the release,
    // SB_THUMBPOSITION, measures the content again.
    win->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100));
    EXPECT_EQ(win->GetScrollState(kVert).nPos, 100);
    EXPECT_EQ(win->GetScrollState(kVert).nMax, before.nMax);
    win->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100));
    EXPECT_GT(win->GetScrollState(kVert).nMax, before.nMax);
}

TEST_F(ReportTypeWinTest, StaleRangeAboveTheContentEndsTheUpdate) {
    CReportImageData* item = AddImage(u"A", CRect(75, 10, 200, 3000));
    AddImage(u"B", CRect(75, 10, 200, 100));
    Show(CReportTypeWin::kModeItems);
    // Scrolls to the far end of the tall content first, so that the position lies well beyond
    // everything once the item has shrunk. The update must then bring it back to 10 pixels or
    // less, and must come to an end.
    win->SendMessage(WM_VSCROLL, SB_BOTTOM);
    // The content shrinks to fit above the scrolled position: the window scrolls up to it.
    item->SetRect(CRect(75, 10, 200, 100), false);
    win->UpdateScrollBars();
    EXPECT_LE(win->GetScrollState(kVert).nPos, (96 * 10 + 50) / 100);
}

TEST_F(ReportTypeWinTest, ScrollHorizontallyByStaysInTheRange) {
    AddImage(u"A", CRect(0, 10, 2000, 100));
    AddImage(u"B", CRect(0, 200, 100, 300));
    Show(CReportTypeWin::kModeItems);
    win->ScrollHorizontallyBy(50);
    EXPECT_EQ(win->GetScrollState(kHorz).nPos, 50);
    // From position 50 a step of -500 would go far below the range, so the position has to stop at
    // the minimum.
    win->ScrollHorizontallyBy(-500);
    EXPECT_EQ(win->GetScrollState(kHorz).nPos, win->GetScrollState(kHorz).nMin);
}

TEST_F(ReportTypeWinTest, PaginationCountsPagesOverAllItems) {
    AddImage(u"A", CRect(0, 0, 100, 500));
    // Without a header a page holds 1100 pixels: the second item starts page 1.
    AddImage(u"B", CRect(0, 1200, 100, 1300));
    Show(CReportTypeWin::kModeAll, CRect(0, 0, 0, 0));
    CPageDC dc(850, 1100, 100, 100, DT_RASPRINTER);
    win->SetPageRect(&dc, CRect(0, 0, 850, 1099));
    // The page rectangle ends at the inclusive row 1099. The first item lies within page 0; the
    // second starts at 1200, past the 1100 rows of that page, which makes two pages.
    EXPECT_EQ(win->Paginate(&dc), 2);
    EXPECT_EQ(win->GetPageCount(), 2);
}

TEST_F(ReportTypeWinTest, AHeaderTallerThanThePageLeavesRoomForItems) {
    CReportHeaderData* header = reportType.AddHeader();
    header->SetRect(CRect(0, 0, 800, 5000), false);
    AddImage(u"A", CRect(0, 0, 100, 100));
    Show(CReportTypeWin::kModeAll, CRect(0, 0, 0, 0));
    CPageDC dc(850, 1100, 100, 100, DT_RASPRINTER);
    win->SetPageRect(&dc, CRect(0, 0, 850, 1100));
    // 825 is three quarters of the 1100-pixel page. However tall the header is, at least 275 rows
    // stay free for items; without such a limit a header of 5000 would leave none and pagination
    // could not advance.
    EXPECT_LE(win->GetUsableArea().top, 825);
    EXPECT_GT(win->Paginate(&dc), 0);
}

TEST_F(ReportTypeWinTest, TextAndDataRowsWithoutAReportTypeAreEmpty) {
    win = std::make_unique<CReportTypeWin>(CReportTypeWin::kModeAll);
    // No report type is attached. Creating the window must still work, both writers must add
    // nothing to the stream, and there are no pages.
    ASSERT_TRUE(win->Create(u"", CRect(0, 0, 10, 10), &top));
    std::wostringstream text;
    win->WriteText(text);
    win->WriteDataRows(text);
    EXPECT_TRUE(text.str().empty());
    CPageDC dc(10, 10, 100, 100);
    EXPECT_EQ(win->Paginate(&dc), 0);
}

} // namespace
