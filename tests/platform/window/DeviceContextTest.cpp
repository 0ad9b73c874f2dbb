/*
 * Checks drawing by reading pixels back: fills, outlines, lines, clipping, text and copies are
 * made on a small memory bitmap and compared with exact colours at and just beyond their edges.
 * The fixture selects the bitmap into the context before each test and takes it out afterwards,
 * and tests that select other objects put the old ones back. Further tests cover state that has to
 * survive or be undone, through saved levels and through objects made again while selected. The
 * last ones need no fixture: a context without a bitmap, a view painted in a window, and a dialog
 * written to an image file.
 */
#include "WindowTestSupport.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/View.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 40 x 20 memory bitmap selected into a memory context.
class DeviceContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 40, 20));
        // Selecting returns the bitmap that was there before, which TearDown needs to undo the
        // selection.
        previous = dc.SelectObject(&bitmap);
        ASSERT_NE(previous, nullptr);
    }
    // The bitmap is declared after the context and so is destroyed before it. Selecting the
    // previous one back keeps the context from holding a bitmap that is gone.
    void TearDown() override { dc.SelectObject(previous); }

    // Right and bottom are exclusive, as in the drawing calls: CRect(1, 1, 19, 19) covers 18 by 18
    // pixels.
    int CountPixels(COLORREF colour, const CRect& area) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += dc.GetPixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }

    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

TEST_F(DeviceContextTest, ANewBitmapIsWhiteAndFillsLand) {
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    // Takes a position and a size, so this covers columns 5 to 14 and rows 5 to 8.
    dc.FillSolidRect(5, 5, 10, 4, kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), kRed);
    EXPECT_EQ(dc.GetPixel(14, 8), kRed);
    EXPECT_EQ(dc.GetPixel(15, 8), kWhite) << "the right edge is outside";
    EXPECT_EQ(dc.GetPixel(14, 9), kWhite) << "the bottom edge is outside";
    EXPECT_EQ(dc.GetBkColor(), kRed) << "a solid fill leaves its colour as the background colour";
    // The bitmap is 40 wide, so column 39 is the last one and reading column 40 gives CLR_INVALID.
    EXPECT_EQ(dc.GetPixel(40, 0), CLR_INVALID);
    EXPECT_EQ(bitmap.GetPixel(5, 5), kRed);
}

TEST_F(DeviceContextTest, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // Takes edges, not a size: columns 2 to 11 and rows 2 to 7 are painted.
    dc.Rectangle(2, 2, 12, 8);
    EXPECT_EQ(dc.GetPixel(2, 2), kBlue);
    EXPECT_EQ(dc.GetPixel(11, 7), kBlue) << "the outline ends one pixel inside right and bottom";
    EXPECT_EQ(dc.GetPixel(12, 8), kWhite);
    EXPECT_EQ(dc.GetPixel(6, 5), kRed);

    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(20, 2, 30, 8);
    EXPECT_EQ(dc.GetPixel(25, 5), kWhite) << "a hollow brush leaves the inside";
    EXPECT_EQ(dc.GetPixel(20, 5), kBlue);
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

TEST_F(DeviceContextTest, LineToStopsShortOfItsEnd) {
    dc.MoveTo(0, 10);
    // No pen has been selected, so the line comes out in the default black. It covers columns 0 to
    // 9.
    dc.LineTo(10, 10);
    EXPECT_EQ(dc.GetPixel(0, 10), kBlack);
    EXPECT_EQ(dc.GetPixel(9, 10), kBlack);
    EXPECT_EQ(dc.GetPixel(10, 10), kWhite);
}

TEST_F(DeviceContextTest, ClippingKeepsDrawingInside) {
    dc.SaveDC();
    dc.IntersectClipRect(10, 0, 20, 20);
    // The fill asks for the whole bitmap, but the clip lets only columns 10 to 19 through.
    dc.FillSolidRect(0, 0, 40, 20, kRed);
    EXPECT_EQ(dc.GetPixel(9, 5), kWhite);
    EXPECT_EQ(dc.GetPixel(10, 5), kRed);
    EXPECT_EQ(dc.GetPixel(20, 5), kWhite);
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(10, 0, 20, 20));
    // -1 goes back to the most recent save, which was made before the clip was set.
    dc.RestoreDC(-1);
    dc.FillSolidRect(0, 0, 5, 5, kBlue);
    EXPECT_EQ(dc.GetPixel(0, 0), kBlue) << "restored: no clipping";
}

TEST_F(DeviceContextTest, SavedStatesComeBackInOrder) {
    dc.SetTextColor(kRed);
    const int first = dc.SaveDC();
    dc.SetTextColor(kBlue);
    dc.SetBkMode(TRANSPARENT);
    dc.SaveDC();
    dc.SetTextColor(kBlack);
    // Going back to the first level skips the second one and discards it. The red text colour and
    // the default opaque mode return together, and no saved level is left for the call with -1
    // below.
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetTextColor(), kRed);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_FALSE(dc.RestoreDC(-1)) << "the later save went with it";
}

TEST_F(DeviceContextTest, TextIsMeasuredInTheSelectedFont) {
    CFont normal;
    CFont bold;
    // The size is in tenths of a point: 80 is 8 points, and 8 * 96 / 72 = 10.67 rounds to 11
    // pixels. The negative height means the character height without internal leading.
    ASSERT_TRUE(normal.CreatePointFont(80, u"MS Shell Dlg"));
    ASSERT_TRUE(bold.CreateFont(-11, 0, 0, 0, FW_HEAVY, 0, 0, 0, 0, 3, 2, 2, 0, u"MS Shell Dlg"));
    EXPECT_EQ(normal.LogFont().lfHeight, -11);
    CFont* old = dc.SelectObject(&normal);
    const CSize narrow = dc.GetTextExtent(u"Pressure");
    dc.SelectObject(&bold);
    const CSize wide = dc.GetTextExtent(u"Pressure");
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_GT(narrow.cy, 0);

    CRect calc(0, 0, 0, 0);
    // DT_CALCRECT only writes the needed size into the rectangle and draws nothing, so an empty
    // rectangle is enough to start with.
    dc.DrawText(u"Pressure", &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.Width(), wide.cx);
    CRect withMark(0, 0, 0, 0);
    dc.DrawText(u"&Pressure", &withMark, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(withMark.Width(), wide.cx) << "the mnemonic mark is not drawn";

    TEXTMETRIC metrics;
    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
    EXPECT_EQ(metrics.tmHeight, wide.cy);
    EXPECT_GT(metrics.tmAveCharWidth, 0);
    dc.SelectObject(old);
}

// The context sets on its painter only what changed since the last primitive; every change made
// between two primitives must still reach the second one, also when the same pen, brush or font
// object is made anew, and after text, which draws with the text colour.
TEST_F(DeviceContextTest, EveryChangeBetweenTwoPrimitivesReachesTheSecond) {
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kRed);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    struct SStep {
        const char* what;
        std::function<void()> change;
        COLORREF expected;
    };
    // The steps build on one another and their order matters. The first makes the selected pen
    // blue, the text must leave it blue, the stock pen gives black, and selecting the first pen
    // back must bring blue again.
    const SStep steps[] = {
        {"the same pen made again in another colour", [&] { pen.CreatePen(PS_SOLID, 1, kBlue); }, kBlue},
        {"text drawn with another colour before the line",
         [&] {
             dc.SetTextColor(kRed);
             CRect area(0, 0, 1, 1);
             dc.DrawText(u"", &area, DT_SINGLELINE);
             // The letter starts at column 30, clear of the lines, which end at column 19 and are
             // sampled at column 5.
             dc.TextOut(30, 0, u"x");
         },
         kBlue},
        {"a stock pen selected", [&] { dc.SelectStockObject(BLACK_PEN); }, kBlack},
        {"the pen selected back", [&] { dc.SelectObject(&pen); }, kBlue},
    };
    int y = 2;
    for (const SStep& step : steps) {
        step.change();
        dc.MoveTo(0, y);
        dc.LineTo(20, y);
        EXPECT_EQ(dc.GetPixel(5, y), step.expected) << step.what;
        // Each step draws on a row of its own, 2, 4, 6 and 8, so a line from an earlier step
        // cannot satisfy a later check.
        y += 2;
    }

    // A clip set between two fills holds for the second only, and its removal too.
    dc.FillSolidRect(0, 0, 40, 20, kWhite);
    dc.Rectangle(0, 0, 10, 10);
    dc.IntersectClipRect(20, 0, 25, 20);
    // The rectangle spans columns 15 to 29 but the clip allows only 20 to 24, so 17 stays white
    // and 22 gets the brush.
    dc.Rectangle(15, 0, 30, 10);
    EXPECT_EQ(dc.GetPixel(17, 5), kWhite) << "outside the new clip";
    EXPECT_EQ(dc.GetPixel(22, 5), kRed);
    dc.SelectClipRgn(nullptr);
    // The brush is made again while still selected, with no new SelectObject call. The context has
    // to notice the change in the object itself.
    brush.CreateSolidBrush(kBlue);
    dc.Rectangle(15, 10, 30, 20);
    EXPECT_EQ(dc.GetPixel(17, 15), kBlue) << "the clip gone, the brush made again";

    // A font made again in another size is measured in that size.
    CFont font;
    ASSERT_TRUE(font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 3, 2, 2, 0, u"MS Shell Dlg"));
    CFont* oldFont = dc.SelectObject(&font);
    const CSize small = dc.GetTextExtent(u"Pressure");
    // The font also stays selected while it is made again at twice the height, so a size
    // remembered from the first measurement would be wrong here.
    ASSERT_TRUE(font.CreateFont(-22, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 3, 2, 2, 0, u"MS Shell Dlg"));
    const CSize large = dc.GetTextExtent(u"Pressure");
    EXPECT_GT(large.cx, small.cx);
    EXPECT_GT(large.cy, small.cy);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// The percent bar of the drawn panels: white, the left part filled, centred grey text on a
// transparent background, outlined with the current pen.
void DrawPercentBar(CDC& dc, const CRect& r, COLORREF fill, const std::u16string& text, int percent) {
    // The save covers the text colour, background colour, background mode and brush changed below,
    // so the caller's context comes back unchanged.
    dc.SaveDC();
    dc.FillSolidRect(&r, kWhite);
    // Integer arithmetic, rounded down: 40 * 50 / 100 fills 20 columns.
    dc.FillSolidRect(r.left, r.top, r.Width() * percent / 100, r.Height(), fill);
    dc.SetTextColor(RGB(160, 160, 160));
    dc.SetBkMode(TRANSPARENT);
    CRect textRect = r;
    dc.DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // With a filled brush the outline drawn next would paint over the bar and its text.
    dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(&r);
    dc.RestoreDC(-1);
}

TEST_F(DeviceContextTest, PercentBar) {
    DrawPercentBar(dc, CRect(0, 0, 40, 20), kBlue, u"50", 50);
    EXPECT_EQ(dc.GetPixel(0, 0), kBlack) << "outline";
    EXPECT_EQ(dc.GetPixel(39, 19), kBlack);
    EXPECT_EQ(dc.GetPixel(2, 2), kBlue);
    EXPECT_EQ(dc.GetPixel(37, 2), kWhite);
    EXPECT_GT(CountPixels(kBlue, CRect(1, 1, 19, 19)), 0);
    // The text leaves pixels that are neither the fill nor white in the middle.
    const int plain = CountPixels(kBlue, CRect(12, 1, 28, 19)) + CountPixels(kWhite, CRect(12, 1, 28, 19));
    // The area is 16 by 18 pixels inside the outline and straddles the edge of the fill at column
    // 20. Without text every one of its 288 pixels would be blue or white, so a smaller count
    // proves that text was drawn.
    EXPECT_LT(plain, 16 * 18);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE) << "the state came back";
}

TEST_F(DeviceContextTest, BitBltCopiesBetweenBitmaps) {
    dc.FillSolidRect(0, 0, 10, 10, kRed);
    CDC target;
    CBitmap other;
    target.CreateCompatibleDC(&dc);
    other.CreateCompatibleBitmap(&target, 20, 20);
    CBitmap* old = target.SelectObject(&other);
    // The 10 by 10 block lands on columns and rows 5 to 14 of the target, so 4, 4 just outside it
    // stays white.
    target.BitBlt(5, 5, 10, 10, &dc, 0, 0, SRCCOPY);
    EXPECT_EQ(target.GetPixel(5, 5), kRed);
    EXPECT_EQ(target.GetPixel(14, 14), kRed);
    EXPECT_EQ(target.GetPixel(4, 4), kWhite);
    target.SelectObject(old);
}

TEST(MeasuringContext, MeasuresWithoutDrawing) {
    // This context has no bitmap. Fills leave no pixel to read, yet text still has a size, so
    // layout code can measure with it.
    CDC dc;
    CRect r(0, 0, 100, 20);
    dc.FillSolidRect(&r, kRed);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
    EXPECT_GT(dc.GetTextExtent(u"x").cx, 0);
    EXPECT_GT(dc.DrawText(u"x", &r, DT_SINGLELINE), 0);
}

// A view that draws a blue square on its erased background.
class CSquareView : public CView {
public:
    void OnDraw(CDC* dc) override {
        ++draws;
        dc->FillSolidRect(10, 10, 20, 20, kBlue);
    }
    int draws = 0;
};

TEST(WindowPainting, ErasedThenDrawnThroughPaintMessages) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    CSquareView view;
    ASSERT_TRUE(view.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &top, 1));
    // The test neither shows the window nor processes events itself. Reading a pixel has to be
    // enough to get the view erased and drawn. 15, 15 lies in the square, which covers 10 to 29,
    // and 50, 50 lies on the background.
    EXPECT_EQ(view.GetWindowPixel(15, 15), kBlue);
    EXPECT_EQ(view.GetWindowPixel(50, 50), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(view.draws, 0);
    top.DestroyWindow();
}

TEST(Screenshot, DialogRendersToAPngFile) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(60001));
    dialog.SetDlgItemText(101, u"Sample 12");
    dialog.CheckDlgButton(104, BST_CHECKED);
    const std::string path = (std::filesystem::current_path() / "platform_dialog_60001.png").string();
    // Removes the picture of an earlier run, so that the size check can only pass on a file
    // written now. The new file is left in the working directory.
    std::filesystem::remove(path);
    ASSERT_TRUE(dialog.SaveImage(path));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    dialog.DestroyWindow();
}

} // namespace
