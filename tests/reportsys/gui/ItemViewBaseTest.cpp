/*
 * Tests how an item's view turns the item's rectangle into screen and device pixels and back, and
 * how views paginate, link into rows, hold change codes and pass on the focus. Item rectangles are
 * in hundredths of an inch with right and bottom inclusive, so at 100 dpi they read as pixels.
 * SItemView pairs an item with its window; a change made through the window reaches the item,
 * unless the window keeps a rectangle of its own, and the item can then raise change codes to its
 * attached views. An anchored item is placed by its row's segments, so that row is paginated
 * first.
 */
#include "platform/window/PageDC.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportImageWin.h"
#include "reportsys/model/ReportImageData.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
           ", " + std::to_string(r.bottom) + ")";
}

// An item and its window, the window's screen resolution read (96 dpi) but not created.
struct SItemView {
    explicit SItemView(const RECT& rect, bool readResolution = true) {
        item.SetRect(rect, false);
        // InitWindow attaches the item and reads the resolution. Attach alone leaves the
        // resolution unread, the case in which GetScreenRect answers an empty rectangle.
        if (readResolution)
            view.InitWindow(&item, nullptr);
        else
            view.Attach(&item);
    }
    // Declared before view, so that the view is destroyed while its item still exists.
    CReportImageData item;
    CReportImageWin view;
};

// Notes the change codes an item raises to its views.
class CCodeRecorder : public CLinkView<CReportDataItemBase> {
public:
    // Codes are kept in order and with repeats, so that a test can look at the last one.
    void OnLinkChanged(DWORD code) override { codes.push_back(code); }
    std::vector<DWORD> codes;
};

TEST(ItemViewBaseTest, ScreenRectanglesAt96Dpi) {
    struct SCase {
        RECT item;
        int verticalOffset;
        bool resolution;
        RECT screen;
    };
    // At 96 dpi 100 hundredths are 96 pixels: left 75 gives 72, and top 10 gives 9.6, rounded to
    // 10. An offset of 100 adds 96 pixels, so the top of 10 becomes 106. An item of zeros still
    // covers one pixel, since its right and bottom edges are inclusive.
    const SCase cases[] = {
        {{75, 10, 174, 59}, 0, true, {72, 10, 168, 58}},
        {{75, 10, 174, 59}, 100, true, {72, 106, 168, 154}},
        {{0, 0, 0, 0}, 0, true, {0, 0, 1, 1}},
        {{75, 10, 174, 59}, 0, false, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        SItemView v(c.item, c.resolution);
        if (c.verticalOffset)
            v.view.SetVerticalOffset(c.verticalOffset);
        EXPECT_TRUE(Same(v.view.GetScreenRect(), c.screen))
            << Show(c.item) << " offset " << c.verticalOffset << " gives " << Show(v.view.GetScreenRect());
    }
    // A view without an item gives null rectangles instead of failing.
    CReportImageWin alone;
    EXPECT_TRUE(alone.GetScreenRect().IsRectNull());
    EXPECT_TRUE(alone.GetLayoutRect().IsRectNull());
}

TEST(ItemViewBaseTest, DeviceRectanglesAt600DpiWithPageOffsets) {
    CPageDC dc(5100, 6600, 600, 600, DT_RASPRINTER);
    struct SCase {
        int offsetX, offsetY, verticalOffset;
        RECT device;
    };
    // At 600 dpi a hundredth is 6 pixels: 75 gives 450 and 174 gives 1044. Page offsets are device
    // pixels and are subtracted, 60 - 100 = -40, while the vertical offset is in hundredths and is
    // scaled first, 60 + 100 × 6 = 660.
    const SCase cases[] = {
        {0, 0, 0, {450, 60, 1044, 354}},
        {50, 100, 0, {400, -40, 994, 254}},
        {0, 0, 100, {450, 660, 1044, 954}},
    };
    for (const SCase& c : cases) {
        SItemView v({75, 10, 174, 59});
        v.view.SetPageOffsets(c.offsetX, c.offsetY);
        if (c.verticalOffset)
            v.view.SetVerticalOffset(c.verticalOffset);
        const CRect device = v.view.GetDeviceRect(&dc);
        EXPECT_TRUE(Same(device, c.device)) << Show(device);
        EXPECT_EQ(v.view.GetDeviceResolutionX(), 600);
    }
    CReportImageWin noItem;
    EXPECT_TRUE(noItem.GetDeviceRect(&dc).IsRectNull());
}

TEST(ItemViewBaseTest, DeviceToTwips) {
    CPageDC dc(100, 100, 600, 600, DT_RASPRINTER);
    SItemView v({0, 0, 100, 100});
    // The result is not needed: the call lets the view take over the 600 dpi of dc, which
    // DeviceToTwips then divides by.
    v.view.GetDeviceRect(&dc);
    const CRect twips = v.view.DeviceToTwips(CRect(450, 0, 600, 301));
    EXPECT_EQ(twips.left, 1080);
    EXPECT_EQ(twips.top, 0);
    EXPECT_EQ(twips.right, 1440);
    // (300 + 301 × 1440) / 600 truncates.
    EXPECT_EQ(twips.bottom, 722);
}

TEST(ItemViewBaseTest, DeviceRectangleRoundTripKeepsTheItem) {
    for (int dpi : {96, 150, 300, 600}) {
        CPageDC dc(100, 100, dpi, dpi, DT_RASPRINTER);
        for (int left = 0; left < 120; left += 7) {
            for (int offset : {0, 137}) {
                SItemView v({left, left + 3, left + 250, left + 410});
                if (offset)
                    v.view.SetVerticalOffset(offset);
                // The page offsets have to cancel out: GetDeviceRect subtracts them and
                // SetDeviceRect must add them again.
                v.view.SetPageOffsets(13, 29);
                const RECT before = v.item.GetRect();
                v.view.SetDeviceRect(&dc, v.view.GetDeviceRect(&dc));
                const RECT once = v.item.GetRect();
                // From 100 dpi up, neighbouring hundredths fall on different pixels, so the
                // rectangle must come back exactly. At 96 dpi 100 hundredths share 96 pixels, some
                // of them fall together, and the first trip may shift an edge.
                if (dpi >= 100) {
                    EXPECT_TRUE(Same(once, before)) << dpi << " dpi " << Show(before) << " -> " << Show(once);
                }
                // At screen resolution a rectangle may settle once, then stays put.
                v.view.SetDeviceRect(&dc, v.view.GetDeviceRect(&dc));
                EXPECT_TRUE(Same(v.item.GetRect(), once)) << dpi << " dpi " << Show(once);
            }
        }
    }
}

TEST(ItemViewBaseTest, RepeatedShrinkToFitLeavesTheItemAlone) {
    for (int dpi : {96, 150, 300, 600}) {
        CPageDC dc(100, 100, dpi, dpi, DT_RASPRINTER);
        // The page is 8 by 10 inches and the area starts 2 inches down. The item runs from 2.5 to
        // 15 inches, so its bottom has to come up to about 1000 hundredths.
        const CRect page(0, 0, 8 * dpi, 10 * dpi);
        const CRect area(0, 2 * dpi, 8 * dpi, 10 * dpi);
        SItemView v({75, 250, 775, 1500});
        v.view.PaginateToFit(&dc, page, area);
        const RECT first = v.item.GetRect();
        EXPECT_LT(first.bottom, 1500);
        // Fitting an item that already fits must change nothing, or rounding would make it a
        // little shorter at each repeat.
        for (int i = 0; i < 3; ++i)
            v.view.PaginateToFit(&dc, page, area);
        EXPECT_TRUE(Same(v.item.GetRect(), first)) << dpi << " dpi " << Show(v.item.GetRect());
        const CRect device = v.view.GetDeviceRect(&dc);
        EXPECT_LE(device.bottom, area.bottom) << dpi;
        EXPECT_GE(device.bottom, area.bottom - 2) << dpi;
    }
}

// At 100 dpi device pixels equal hundredths of an inch. The page is 1100 pixels high with the
// header band above 100, so one page holds C = 1000 pixels of items.
class PaginationTest : public ::testing::Test {
protected:
    CPageDC dc{850, 1100, 100, 100, DT_RASPRINTER};
    const CRect page{0, 0, 850, 1099};
    const CRect area{0, 100, 850, 1000};
};

TEST_F(PaginationTest, WholeItemCases) {
    struct SCase {
        const char* name;
        RECT item;
        BYTE extraFlags;
        int answer;
        int segments;
        int page;
        int top;
        int bottom;
    };
    // The answer equals the page of the item's segment. With a capacity of 1000, top 2100 lies
    // (2100 - 100) / 1000 = 2 pages down with no remainder, hence page 2 at 100. The item from 950
    // to 1050 crosses the area bottom, 1000, and starts again at 100 on page 1 with its extent of
    // 100 kept. The one from 200 to 1500 fits no page: it moves to page 1 and is cut to the area,
    // 100 to 1000.
    const SCase cases[] = {
        {"fits where it is", {0, 200, 100, 400}, 0, 0, 1, 0, 200, 400},
        {"taller than the area is cut", {0, 200, 100, 1500}, 0, 1, 1, 1, 100, 1000},
        {"taller than the area is dropped with 0x04",
         {0, 200, 100, 1500},
         CReportDataItemBase::kFlagDropWhenSplit,
         0,
         0,
         0,
         0,
         0},
        {"top at At + 2C starts page 2 at At", {0, 2100, 100, 2200}, 0, 2, 1, 2, 100, 200},
        {"no room moves to the next page", {0, 950, 100, 1050}, 0, 1, 1, 1, 100, 200},
        {"ending on the area bottom moves on", {0, 899, 100, 999}, 0, 1, 1, 1, 100, 200},
    };
    for (const SCase& c : cases) {
        SItemView v(c.item);
        v.item.SetFlags(static_cast<BYTE>(v.item.GetFlags() | c.extraFlags));
        EXPECT_EQ(v.view.Paginate(&dc, page, area), c.answer) << c.name;
        ASSERT_EQ(static_cast<int>(v.view.GetSegments().size()), c.segments) << c.name;
        // A dropped item has no segment, and front() on an empty list is undefined.
        if (c.segments == 0)
            continue;
        const SPageSegment& s = v.view.GetSegments().front();
        EXPECT_EQ(static_cast<int>(s.page), c.page) << c.name;
        EXPECT_EQ(s.rect.top, c.top) << c.name;
        EXPECT_EQ(s.rect.bottom, c.bottom) << c.name;
        EXPECT_TRUE(v.view.HasSegmentOnPage(c.page)) << c.name;
        EXPECT_FALSE(v.view.HasSegmentOnPage(c.page + 1)) << c.name;
    }
}

TEST_F(PaginationTest, AnchoredBelowARowStartsAtItsLowestSegmentPlusTheGap) {
    struct SCase {
        const char* name;
        RECT shortItem;
        RECT tallItem;
        int gap;
        int page;
        int top;
    };
    // The anchor is the left item, but the start comes from the lowest bottom in its row: 500 + 12
    // = 512, not 300 + 12. In the second case 900 + 100 reaches the area bottom at 1000, so the
    // item starts page 1 at 100.
    const SCase cases[] = {
        {"below the taller of the row", {0, 100, 100, 300}, {200, 100, 300, 500}, 12, 0, 512},
        {"gap reaching the area bottom", {0, 100, 100, 300}, {200, 500, 300, 900}, 100, 1, 100},
    };
    for (const SCase& c : cases) {
        SItemView left(c.shortItem);
        SItemView right(c.tallItem);
        // Its own top of 3000 plays no part once it is anchored.
        SItemView below({0, 3000, 100, 3050});
        below.item.AnchorTo(&left.item, c.gap);
        right.view.LinkRightOf(&left.view);
        below.view.LinkBelow(&left.view);
        // The place of below depends on the segments of the row above it, so both upper items are
        // paginated first.
        left.view.Paginate(&dc, page, area);
        right.view.Paginate(&dc, page, area);
        below.view.Paginate(&dc, page, area);
        ASSERT_EQ(below.view.GetSegments().size(), 1u) << c.name;
        EXPECT_EQ(static_cast<int>(below.view.GetSegments()[0].page), c.page) << c.name;
        EXPECT_EQ(below.view.GetSegments()[0].rect.top, c.top) << c.name;
        EXPECT_EQ(left.view.LowestInRow(3), &right.view) << c.name;
    }
}

TEST_F(PaginationTest, ShrinkToFitChangesTheItemAndTellsItsViews) {
    SItemView v({0, 100, 100, 1500});
    CCodeRecorder other;
    v.item.AttachView(&other);
    // Fitting changes the item itself and not just its segment: the bottom comes up from 1500 to
    // 999 and the top stays.
    EXPECT_EQ(v.view.PaginateToFit(&dc, page, area), 0);
    EXPECT_EQ(v.item.GetRect().bottom, 999);
    EXPECT_EQ(v.item.GetRect().top, 100);
    ASSERT_FALSE(other.codes.empty());
    EXPECT_EQ(other.codes.back(), static_cast<DWORD>(REPORT_CHANGE_RECT));
    ASSERT_EQ(v.view.GetSegments().size(), 1u);
    EXPECT_EQ(v.view.GetSegments()[0].rect.bottom, 999);
    // other is destroyed before v, so it is taken off the item while both exist.
    v.item.DetachView(&other);
}

TEST(ItemViewBaseTest, RowBottomWalksTheLinkedRow) {
    SItemView a({0, 0, 100, 100});
    SItemView b({110, 0, 200, 300});
    SItemView c({210, 0, 300, 200});
    b.view.LinkRightOf(&a.view);
    c.view.LinkRightOf(&b.view);
    // The answer is one past the lowest bottom, 300 + 1. The argument sets how far the walk goes:
    // from c, 0 takes in the taller b on its left and 1 stops at c itself; from a, 3 reaches b on
    // its right and 0 does not.
    EXPECT_EQ(a.view.RowBottom(3), 301);
    EXPECT_EQ(c.view.RowBottom(0), 301);
    EXPECT_EQ(c.view.RowBottom(1), 201);
    EXPECT_EQ(a.view.RowBottom(0), 101);
    // A neighbour placed below another item starts its own row.
    SItemView d({0, 400, 100, 500});
    b.item.AnchorTo(&d.item, 6);
    EXPECT_EQ(a.view.RowBottom(3), 101);
    // Resetting a clears the link on both sides, so b no longer points back to it.
    a.view.ResetLinks();
    EXPECT_EQ(b.view.GetLeftNeighbour(), nullptr);
    EXPECT_EQ(a.view.GetHorizontalMode(), CReportDataItemViewBase::kModeNone);
}

// Notes the codes that reach the window once they are no longer held.
class CNotingImageWin : public CReportImageWin {
public:
    void OnItemChanged(DWORD code) override {
        // A held code comes here twice, when the item raises it and when it is replayed on
        // release. Noting it only while nothing is held leaves the replay alone in seen.
        if (!IsHolding())
            seen.push_back(code);
        CReportImageWin::OnItemChanged(code);
    }
    std::vector<DWORD> seen;
};

TEST(ItemViewBaseTest, HeldCodesReplayOnceEachInArrivalOrder) {
    CReportImageData item;
    CNotingImageWin view;
    view.InitWindow(&item, nullptr);
    view.HoldUpdates(true);
    // Three changes raise two different codes; the repeated REPORT_CHANGE_RECT is replayed once,
    // at the place of its first arrival.
    item.SetRect(CRect(0, 0, 10, 10), true);
    item.MoveTo(5, 5, true);
    item.SetRect(CRect(0, 0, 20, 20), true);
    EXPECT_TRUE(view.seen.empty());
    view.HoldUpdates(false);
    EXPECT_EQ(view.seen, (std::vector<DWORD>{REPORT_CHANGE_RECT, REPORT_CHANGE_MOVED}));
}

TEST(ItemViewBaseTest, OwnRectangleLeavesTheItemAlone) {
    SItemView v({75, 10, 174, 59});
    // From here on, moving and resizing apply to the view's own rectangle, and the item keeps the
    // one it had.
    v.view.KeepItemRect();
    v.view.ResizeItem(200, 100, true);
    EXPECT_TRUE(Same(v.item.GetRect(), CRect(75, 10, 174, 59)));
    const CRect own = v.view.GetScreenRect();
    EXPECT_EQ(own.left, 72);
    EXPECT_EQ(own.Width(), 192 - 1);
    v.view.MoveItem(0, 0, true);
    EXPECT_EQ(v.view.GetScreenRect().left, 0);
    EXPECT_TRUE(Same(v.item.GetRect(), CRect(75, 10, 174, 59)));
}

TEST(ItemViewBaseTest, ScreenOperationsReachTheItemWithoutTheVerticalOffset) {
    SItemView v({0, 0, 99, 99});
    v.view.SetVerticalOffset(100);
    // 96 pixels are 100 hundredths. 192 pixels are 200, and taking off the vertical offset of 100
    // leaves 100 for the item's top.
    v.view.MoveScreen(96, 192, true);
    EXPECT_EQ(v.item.GetRect().left, 100);
    EXPECT_EQ(v.item.GetRect().top, 100);
    v.view.SetScreenHeight(48, true);
    // 48 pixels are 50 hundredths; the + 1 counts the inclusive bottom edge.
    EXPECT_EQ(v.item.GetRect().bottom - v.item.GetRect().top + 1, 50);
}

// A focus ring member that stands for the report's tab control.
class CTabStandIn : public CFocusItem {
public:
    bool CanTakeFocus() const override { return true; }
};

TEST(ItemViewBaseTest, TabWalksTheFocusRing) {
    CTabStandIn tab;
    SItemView first({0, 0, 10, 10});
    SItemView last({0, 20, 10, 30});
    // Each JoinRing puts the view after the member given, so the ring runs tab, first, last and
    // back to tab.
    first.view.JoinRing(&tab);
    last.view.JoinRing(&first.view);
    last.view.TakeFocus();
    EXPECT_TRUE(last.view.HasFocus());
    last.view.FocusNext();
    EXPECT_TRUE(tab.HasFocus());
    EXPECT_FALSE(last.view.HasFocus());
    tab.FocusPrevious();
    EXPECT_TRUE(last.view.HasFocus());
    EXPECT_FALSE(tab.HasFocus());
    last.view.FocusPrevious();
    EXPECT_TRUE(first.view.HasFocus());
    // Items that cannot be selected are passed over.
    last.item.SetFlags(0);
    first.view.FocusNext();
    EXPECT_TRUE(tab.HasFocus());
}

TEST(ItemViewBaseTest, ALoneMemberKeepsTheFocus) {
    SItemView alone({0, 0, 10, 10});
    alone.view.TakeFocus();
    alone.view.FocusNext();
    EXPECT_TRUE(alone.view.HasFocus());
    alone.view.FocusPrevious();
    EXPECT_TRUE(alone.view.HasFocus());
    // With no selectable member left in the ring, moving on takes the focus away rather than
    // leaving it on an item that cannot hold it.
    alone.item.SetFlags(0);
    alone.view.FocusNext();
    EXPECT_FALSE(alone.view.HasFocus());
}

TEST(ItemViewBaseTest, TabKeyMessageMovesTheFocus) {
    CTabStandIn tab;
    SItemView item({0, 0, 10, 10});
    item.view.JoinRing(&tab);
    item.view.TakeFocus();
    // Ctrl+Tab moves nothing, and the keyboard state is the last key's: an earlier test's Ctrl
    // is let go by a plain key first.
    NPlatform::SimulateKey(VK_SHIFT);
    // In a ring of two the next and the previous member are the same, so Tab reaches tab in either
    // direction.
    item.view.HandleMessage(&item.view, WM_KEYDOWN, VK_TAB, 0);
    EXPECT_TRUE(tab.HasFocus());
}

TEST(ItemViewBaseTest, CreateItemViewMakesWindowsOnlyForKindsItHas) {
    const auto image = CreateItemView(REPORT_ITEM_IMAGE, CStr(u"Logo"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), CStr(u"Logo"));
    const auto graph = CreateItemView(REPORT_ITEM_GRAPH, CStr(u"Graph"));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetName(), CStr(u"Graph"));
    // A kind without a window gives a null pointer, which callers have to expect.
    EXPECT_EQ(CreateItemView(9, CStr(u"Unknown")), nullptr);
}

} // namespace
