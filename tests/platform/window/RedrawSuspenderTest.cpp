// Holding a window's painting: holds on a window and on the windows around it nest, and every
// window paints again (on screen and in a picture of it) once every hold has ended, whatever
// order the holds were taken in.
#include "platform/window/RedrawSuspender.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/View.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr COLORREF kFill = RGB(20, 120, 200);

// A child that paints its whole client in one colour.
class CFilledView : public CView {
public:
    void OnDraw(CDC* dc) override { dc->FillSolidRect(0, 0, 80, 40, kFill); }
};

class RedrawSuspenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(top.CreateEx(0, nullptr, u"Top", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
        ASSERT_TRUE(middle.Create(nullptr, u"Middle", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 120), &top, 1));
        ASSERT_TRUE(
            inner.Create(nullptr, u"Inner", WS_CHILD | WS_VISIBLE, CRect(10, 10, 90, 50), &middle, 2));
        top.ShowWindow(SW_SHOW);
        NPlatform::ProcessUiEvents();
    }
    void TearDown() override { top.DestroyWindow(); }

    bool AllPaint() const {
        return NPlatform::CRedrawSuspender::IsRedrawing(&top) &&
               NPlatform::CRedrawSuspender::IsRedrawing(&middle) &&
               NPlatform::CRedrawSuspender::IsRedrawing(&inner);
    }

    CWnd top;
    CView middle;
    CFilledView inner;
};

// Each case lists the windows held, in order (0 top, 1 middle, 2 inner), and the order in which
// their holds end (indices into the first list).
struct SHoldCase {
    const char* name;
    std::vector<int> held;
    std::vector<int> releaseOrder;
};

TEST_F(RedrawSuspenderTest, EveryWindowPaintsAgainWhenEveryHoldHasEnded) {
    const SHoldCase cases[] = {
        {"one window", {1}, {0}},
        {"a child inside its held parent (a document opened while the frame is held)", {0, 2}, {1, 0}},
        {"three levels nested", {0, 1, 2}, {2, 1, 0}},
        {"the same window twice", {1, 1}, {1, 0}},
        {"the parent let go before the child", {2, 0}, {1, 0}},
        {"the child held first, the parent let go first", {2, 1}, {1, 0}},
    };
    CWnd* windows[] = {&top, &middle, &inner};
    for (const SHoldCase& c : cases) {
        std::vector<std::unique_ptr<NPlatform::CRedrawSuspender>> holds;
        for (int w : c.held)
            holds.push_back(std::make_unique<NPlatform::CRedrawSuspender>(windows[w]));
        for (int w : c.held)
            EXPECT_FALSE(NPlatform::CRedrawSuspender::IsRedrawing(windows[w])) << c.name;
        for (std::size_t i = 0; i < c.releaseOrder.size(); ++i) {
            holds[static_cast<std::size_t>(c.releaseOrder[i])].reset();
            if (i + 1 < c.releaseOrder.size()) {
                EXPECT_FALSE(AllPaint()) << c.name << ": a hold is left";
            }
        }
        EXPECT_TRUE(AllPaint()) << c.name;
    }
}

TEST_F(RedrawSuspenderTest, AChildHeldInsideAHeldParentShowsInThePictureAfterwards) {
    {
        NPlatform::CRedrawSuspender frame(&top);
        NPlatform::CRedrawSuspender page(&inner);
    }
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(middle.GetWindowPixel(40, 30), kFill);
    EXPECT_EQ(top.GetWindowPixel(40, 30), kFill);
}

TEST_F(RedrawSuspenderTest, AWindowHeldByItselfStaysHeldWhenItsParentLetsGo) {
    auto own = std::make_unique<NPlatform::CRedrawSuspender>(&inner);
    { NPlatform::CRedrawSuspender parent(&middle); }
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(&middle));
    EXPECT_FALSE(NPlatform::CRedrawSuspender::IsRedrawing(&inner));
    own.reset();
    EXPECT_TRUE(NPlatform::CRedrawSuspender::IsRedrawing(&inner));
}

} // namespace
