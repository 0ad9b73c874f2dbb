// A form view smaller than its page scrolls: bars along the right and bottom edges, the controls
// moved by the scroll position, the mouse wheel, and no bars once the view is large enough.
#include "WindowTestSupport.h"

#include "platform/window/View.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kChildForm = 60002;
constexpr int kEdit = 201;

class FormViewScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.Create(nullptr, u"Frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(view.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 80), &top, 1));
        top.ShowWindow(SW_SHOW);
        NPlatform::ProcessUiEvents();
    }
    void TearDown() override {
        top.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    CPoint EditOrigin() {
        CRect rect;
        view.GetDlgItem(kEdit)->GetWindowRect(&rect);
        view.ScreenToClient(&rect);
        return rect.TopLeft();
    }

    CWnd top;
    CFormView view{kChildForm};
};

TEST_F(FormViewScrollTest, APageLargerThanTheViewScrollsItsControls) {
    const CPoint start = EditOrigin();
    EXPECT_FALSE(view.HasVertScrollBar());
    view.SetScrollSizes(MM_TEXT, SIZE{400, 300});
    EXPECT_TRUE(view.HasHorzScrollBar());
    EXPECT_TRUE(view.HasVertScrollBar());
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));

    view.ScrollToPosition(POINT{50, 40});
    EXPECT_EQ(view.GetScrollPosition(), CPoint(50, 40));
    EXPECT_EQ(EditOrigin(), CPoint(start.x - 50, start.y - 40));

    // Held inside the page: the last position shows the page's bottom right corner.
    view.ScrollToPosition(POINT{5000, -10});
    CRect client;
    view.GetClientRect(&client);
    const CPoint end = view.GetScrollPosition();
    EXPECT_EQ(end.y, 0);
    // What is left of the page fills the view up to its vertical bar.
    const int shown = 400 - end.x;
    EXPECT_LT(shown, client.Width());
    EXPECT_GT(shown, client.Width() - 40);

    // A wheel notch towards the user scrolls down.
    view.ScrollToPosition(POINT{0, 0});
    view.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0);
    EXPECT_GT(view.GetScrollPosition().y, 0);
    EXPECT_EQ(EditOrigin().y, start.y - view.GetScrollPosition().y);
}

TEST_F(FormViewScrollTest, AViewAsLargeAsItsPageHasNoBarsAndShowsItsCorner) {
    view.SetScrollSizes(MM_TEXT, SIZE{400, 300});
    view.ScrollToPosition(POINT{30, 30});
    const CPoint scrolled = EditOrigin();
    view.MoveWindow(0, 0, 420, 320);
    NPlatform::ProcessUiEvents();
    EXPECT_FALSE(view.HasHorzScrollBar());
    EXPECT_FALSE(view.HasVertScrollBar());
    EXPECT_EQ(view.GetScrollPosition(), CPoint(0, 0));
    EXPECT_EQ(EditOrigin(), CPoint(scrolled.x + 30, scrolled.y + 30));

    // Only one direction too large: one bar.
    view.SetScrollSizes(MM_TEXT, SIZE{100, 900});
    EXPECT_FALSE(view.HasHorzScrollBar());
    EXPECT_TRUE(view.HasVertScrollBar());
}

} // namespace
