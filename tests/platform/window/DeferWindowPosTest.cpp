// A batch of window placements: every rectangle applied at the end, with the parent not painting
// while its children move; and the scroll-bar and edge metrics.
#include "WindowTestSupport.h"

#include "platform/window/DeferWindowPos.h"
#include "platform/window/RedrawSuspender.h"
#include "platform/window/SystemMetrics.h"
#include "platform/window/WinConst.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Notes whether its parent painted while the child was moved or sized.
class CMovedChild : public CWnd {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The parent's state is noted before the base class handles the message, so it is the
        // state at the moment the child is told of its new place.
        if (msg == WM_SIZE || msg == WM_MOVE)
            parentPainting.push_back(NPlatform::CRedrawSuspender::IsRedrawing(GetParent()));
        return CWnd::WindowProc(msg, wParam, lParam);
    }
    std::vector<bool> parentPainting;
};

class DeferWindowPosTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        for (CMovedChild& child : children)
            ASSERT_TRUE(child.Create(nullptr, u"Child", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &top, 0));
        top.ShowWindow(SW_SHOW);
        NPlatform::ProcessUiEvents();
        // Creating and showing the windows can send move and size messages too. They are dropped
        // here, after the pending events have run, so that the tests see only what the batch
        // causes.
        for (CMovedChild& child : children)
            child.parentPainting.clear();
    }
    void TearDown() override {
        top.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }
    // Converts the child's screen rectangle to the client coordinates of the parent, the system in
    // which DeferWindowPos takes its positions.
    CRect Place(CWnd& child) const {
        CRect rect;
        child.GetWindowRect(&rect);
        top.ScreenToClient(&rect);
        return rect;
    }

    CWnd top;
    CMovedChild children[2];
};

TEST_F(DeferWindowPosTest, EveryPlacementIsAppliedWithTheParentHoldingItsPainting) {
    HDWP batch = BeginDeferWindowPos(2);
    ASSERT_NE(batch, nullptr);
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    // The arguments are position and size, while CRect holds edges: 5, 6 with 100 by 50 becomes 5,
    // 6, 105, 56. The returned handle replaces the old one, since the call may hand back another.
    batch = DeferWindowPos(batch, children[0].GetSafeHwnd(), nullptr, 5, 6, 100, 50, flags);
    batch = DeferWindowPos(batch, children[1].GetSafeHwnd(), nullptr, 120, 6, 80, 40, flags);
    // Nothing moves before the batch ends.
    EXPECT_EQ(Place(children[0]), CRect(0, 0, 10, 10));
    EXPECT_TRUE(EndDeferWindowPos(batch));
    EXPECT_EQ(Place(children[0]), CRect(5, 6, 105, 56));
    EXPECT_EQ(Place(children[1]), CRect(120, 6, 200, 46));
    for (const CMovedChild& child : children) {
        // Without this check the loop below would pass for a child that received no move or size
        // message at all.
        ASSERT_FALSE(child.parentPainting.empty());
        for (bool painting : child.parentPainting)
            EXPECT_FALSE(painting);
    }
    // The hold on painting must end with the batch, or the parent would stay frozen.
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(&top));
}

TEST_F(DeferWindowPosTest, ANullBatchOrWindowAddsNothing) {
    EXPECT_EQ(DeferWindowPos(nullptr, children[0].GetSafeHwnd(), nullptr, 1, 1, 1, 1, 0), nullptr);
    EXPECT_FALSE(EndDeferWindowPos(nullptr));
    // The count is only a starting size: this batch begins with 0 and still takes a window below.
    HDWP batch = BeginDeferWindowPos(0);
    // A null window leaves the batch as it was and returns the same handle, so the batch can go on
    // being filled.
    EXPECT_EQ(DeferWindowPos(batch, nullptr, nullptr, 1, 1, 1, 1, 0), batch);
    // A window destroyed before the batch ends is passed over.
    batch = DeferWindowPos(batch, children[1].GetSafeHwnd(), nullptr, 30, 30, 20, 20, SWP_NOZORDER);
    children[1].DestroyWindow();
    EXPECT_TRUE(EndDeferWindowPos(batch));
    EXPECT_EQ(Place(children[0]), CRect(0, 0, 10, 10));
}

TEST(SystemMetrics, ScrollBarsAndEdgesHaveTheirExtent) {
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    // The width of a vertical bar equals the height of a horizontal one.
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CYEDGE), 2);
    // An index that is not known answers 0.
    EXPECT_EQ(GetSystemMetrics(12345), 0);
}

} // namespace
