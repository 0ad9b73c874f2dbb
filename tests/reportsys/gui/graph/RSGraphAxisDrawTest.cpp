// An axis measured and drawn into a memory bitmap and checked by its pixels.
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Pixels are compared for exact equality, so the background and axis colours must stay distinct
// from each other and from the readout's colours.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kAxisColour = RGB(200, 0, 0);
constexpr int kWidth = 700;
constexpr int kHeight = 400;
// The plot of every case here.
constexpr int kLeft = 100;
// The plot is 500 pixels wide and 300 high. With the data range 0 to 10 that makes 50 pixels per
// unit across and 30 upwards, so the value 2 lies at x 200 or at y 290.
constexpr int kRight = 600;
constexpr int kTop = 50;
constexpr int kBottom = 350;

// Views draw into a memory bitmap that the tests then read back. The bitmap is shared by all
// drawing within a test, so each case first fills it with white.
class AxisDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, kWidth, kHeight));
        // The bitmap that was selected before is kept, so that TearDown can put it back.
        previous = dc.SelectObject(&bitmap);
    }
    // A bitmap must not be destroyed while it is selected into a device context, and the members
    // are destroyed only after this has run.
    void TearDown() override { dc.SelectObject(previous); }

    // The caption is empty unless a test sets one, so by default the axis has no caption height.
    // The view takes a pointer to the returned axis, so tests keep it in a local variable declared
    // before the view.
    CRSGraphAxisData MakeAxis(BYTE position) {
        CRSGraphAxisData axis(position, 1, CStr());
        axis.dataMinimum = 0;
        axis.dataMaximum = 10;
        axis.colour = kAxisColour;
        return axis;
    }

    static void Place(CRSGraphAxisView& view) {
        // Fixed steps make the tick positions predictable: major ticks at 0, 2 and so on up to 10,
        // minor ones every 0.5.
        view.ApplySteps(2, 0.5);
        // The edges are passed as left, bottom, right, top, not in the usual order of a rectangle.
        view.SetPlotRect(kLeft, kBottom, kRight, kTop, true);
    }

    // The right and bottom edges are excluded, so a single pixel column x is passed as the range
    // from x to x + 1.
    int Count(COLORREF colour, const CRect& area) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                count += dc.GetPixel(x, y) == colour ? 1 : 0;
            }
        }
        return count;
    }

    // Counts every pixel that is not exactly white, which also catches the blended edges of
    // smoothed text.
    int Inked(const CRect& area) const {
        return (area.right - area.left) * (area.bottom - area.top) - Count(kWhite, area);
    }

    CReportHome home;
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

TEST_F(AxisDraw, GridLinesOnThePlotFrameAreLeftOut) {
    for (BYTE position : {BYTE(GRAPH_AXIS_BOTTOM), BYTE(GRAPH_AXIS_LEFT)}) {
        dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
        CRSGraphAxisData axis = MakeAxis(position);
        axis.majorGrid = 1;
        CRSGraphAxisView view(&axis);
        Place(view);
        view.DrawGrid(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
        if (position == GRAPH_AXIS_BOTTOM) {
            // Ticks 0 and 10 fall on the left and right edges; 2 lands on x 200.
            EXPECT_EQ(Count(kAxisColour, CRect(kLeft, kTop + 1, kLeft + 1, kBottom)), 0);
            EXPECT_EQ(Count(kAxisColour, CRect(kRight, kTop + 1, kRight + 1, kBottom)), 0);
            // The column has 299 pixels inside the frame; the limit of 250 asks for a nearly solid
            // line without depending on its exact ends.
            EXPECT_GT(Count(kAxisColour, CRect(200, kTop + 1, 201, kBottom)), 250);
            EXPECT_GT(Count(kAxisColour, CRect(500, kTop + 1, 501, kBottom)), 250);
        } else {
            EXPECT_EQ(Count(kAxisColour, CRect(kLeft + 1, kBottom, kRight, kBottom + 1)), 0);
            EXPECT_EQ(Count(kAxisColour, CRect(kLeft + 1, kTop, kRight, kTop + 1)), 0);
            // The value 2 lies 2 * 30 pixels above the bottom, at 350 - 60 = 290, and the row
            // holds 499 pixels.
            EXPECT_GT(Count(kAxisColour, CRect(kLeft + 1, 290, kRight, 291)), 450);
        }
    }
}

TEST_F(AxisDraw, DottedGridInksLessThanSolidAndNoneInksNothing) {
    // Indexed by the grid style itself: 0 for none, 1 for solid, 2 for dotted.
    int inked[3] = {};
    for (BYTE style : {BYTE(0), BYTE(1), BYTE(2)}) {
        dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
        CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM);
        // The major grid stays off, so the minor lines also stand at the major values. From 0 to
        // 10 in steps of 0.5 there are 21 positions, and leaving out the two on the frame gives
        // 19.
        axis.minorGrid = style;
        CRSGraphAxisView view(&axis);
        Place(view);
        view.DrawGrid(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
        inked[style] = Count(kAxisColour, CRect(0, 0, kWidth, kHeight));
    }
    EXPECT_EQ(inked[0], 0);
    // 19 inner minor lines of 300 pixels each.
    EXPECT_GE(inked[1], 19 * 299);
    EXPECT_GT(inked[2], 0);
    EXPECT_LT(inked[2], inked[1]);
}

TEST_F(AxisDraw, MeasureGivesTicksLabelsAndOverhangs) {
    CRSGraphAxisData bottom = MakeAxis(GRAPH_AXIS_BOTTOM);
    CRSGraphAxisView view(&bottom);
    view.Measure(&dc, 800, 600);
    EXPECT_EQ(view.GetCaptionHeight(), 0);
    EXPECT_GT(view.GetTickLength(), 0);
    EXPECT_GT(view.GetLabelThickness(), 0);
    EXPECT_GE(view.GetLowOverhang(), 2);
    // Without a caption the thickness is just the ticks plus the labels.
    EXPECT_EQ(view.GetThickness(), view.GetTickLength() + view.GetLabelThickness());

    CRSGraphAxisData left = MakeAxis(GRAPH_AXIS_LEFT);
    left.caption = "Pore volume";
    left.dataMaximum = 1234567;
    CRSGraphAxisView tall(&left);
    tall.Measure(&dc, 800, 600);
    EXPECT_GT(tall.GetCaptionHeight(), 0);
    // Grouped seven-digit labels are wider than they are high.
    EXPECT_GT(tall.GetLabelThickness(), tall.GetLowOverhang());
    // A caption adds one and a half times its height, cut down to whole pixels; the test has to
    // truncate in the same way to match.
    EXPECT_EQ(tall.GetThickness(), tall.GetTickLength() + tall.GetLabelThickness() +
                                       static_cast<int>(1.5 * tall.GetCaptionHeight()));

    CRSGraphAxisData depth = MakeAxis(GRAPH_AXIS_DEPTH);
    CRSGraphAxisView deep(&depth);
    deep.Measure(&dc, 800, 600);
    deep.ApplySteps(2, 0.5);
    // The largest value, 10, is shifted by a quarter of the measured size: 800 / 4 to the right
    // and 600 / 4 upwards, negative because y grows downwards.
    EXPECT_EQ(deep.DepthOffsetX(10), 200);
    EXPECT_EQ(deep.DepthOffsetY(10), -150);
}

TEST_F(AxisDraw, AxisLineTicksAndLabelsOutsideThePlot) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_BOTTOM);
    axis.caption = "Pore size";
    CRSGraphAxisView view(&axis);
    // Measured first, because the tick length is used for drawing and for the areas checked below.
    view.Measure(&dc, kWidth, kHeight);
    Place(view);
    view.DrawAxis(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
    // The line along the plot bottom and a major tick below x 200.
    EXPECT_GT(Count(kAxisColour, CRect(kLeft, kBottom, kRight, kBottom + 1)), 490);
    // Starts one row below the axis line, so that only the tick can supply the colour.
    EXPECT_GT(Count(kAxisColour, CRect(200, kBottom + 1, 201, kBottom + view.GetTickLength())), 0);
    // Labels and caption below, nothing inside the plot.
    EXPECT_GT(Inked(CRect(kLeft - 20, kBottom + view.GetTickLength(), kRight + 20, kHeight)), 0);
    // Leaves out the left edge column and the bottom row, where the axis line itself runs.
    EXPECT_EQ(Inked(CRect(kLeft + 1, kTop, kRight, kBottom)), 0);

    dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
    // The view reads the axis through its pointer, so the change takes effect without building a
    // new view. Hiding suppresses the grid too, although the major grid is switched on.
    axis.SetVisible(false);
    view.DrawAxis(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
    axis.majorGrid = 1;
    view.DrawGrid(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
    EXPECT_EQ(Inked(CRect(0, 0, kWidth, kHeight)), 0);
}

// A side axis's caption longer than the plot is high is wrapped into lines that stay within the
// plot's height (a graph above or below keeps its own text clear), and the axis grows by the
// lines; one that fits stays one line.
TEST_F(AxisDraw, ASideCaptionLongerThanThePlotWrapsWithinItsHeight) {
    // A plot only 100 pixels high, a third of the usual one, so that the same caption no longer
    // fits.
    constexpr int kShortTop = 150;
    constexpr int kShortBottom = 250;
    const CStr caption(u"Median Pore Diameter by Volume (nm)");
    CRSGraphAxisData tallAxis = MakeAxis(GRAPH_AXIS_LEFT);
    tallAxis.caption = caption;
    CRSGraphAxisView tall(&tallAxis);
    tall.Measure(&dc, kWidth, kHeight);
    Place(tall);
    // Wrapping depends on the plot's height, so the height that counts is the one measured after
    // the plot has been placed.
    tall.Measure(&dc, kWidth, kHeight);
    const int oneLine = tall.GetCaptionHeight();
    ASSERT_GT(oneLine, 0);
    // A side caption runs along the axis, so its text width is what has to fit into the plot's
    // height.
    ASSERT_LT(dc.GetTextExtent(caption.Value()).cx, kBottom - kTop) << "the case needs a caption that fits";

    for (const BYTE position : {BYTE(GRAPH_AXIS_LEFT), BYTE(GRAPH_AXIS_RIGHT)}) {
        SCOPED_TRACE(static_cast<int>(position));
        dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
        CRSGraphAxisData axis = MakeAxis(position);
        axis.caption = caption;
        CRSGraphAxisView view(&axis);
        view.ApplySteps(2, 0.5);
        // Done before Measure, which needs the short height to break the caption into lines.
        view.SetPlotRect(kLeft, kShortBottom, kRight, kShortTop, true);
        view.Measure(&dc, kWidth, kHeight);
        EXPECT_GE(view.GetCaptionHeight(), 2 * oneLine);
        EXPECT_EQ(view.GetThickness(), view.GetTickLength() + view.GetLabelThickness() +
                                           static_cast<int>(1.5 * view.GetCaptionHeight()));
        view.DrawAxis(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
        // Beside the plot, clear of the tick labels' overhang: ink only between its top and bottom.
        const CRect outside = position == GRAPH_AXIS_LEFT
                                  ? CRect(0, 0, kLeft - view.GetTickLength(), kHeight)
                                  : CRect(kRight + view.GetTickLength(), 0, kWidth, kHeight);
        EXPECT_GT(Inked(CRect(outside.left, kShortTop, outside.right, kShortBottom)), 0);
        // The margin of 10 pixels leaves room for the labels of the end ticks, which reach a
        // little past the plot.
        EXPECT_EQ(Inked(CRect(outside.left, 0, outside.right, kShortTop - 10)), 0);
        EXPECT_EQ(Inked(CRect(outside.left, kShortBottom + 10, outside.right, kHeight)), 0);
    }
}

TEST_F(AxisDraw, StackingOffsetMovesTheLineOutwards) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
    CRSGraphAxisData axis = MakeAxis(GRAPH_AXIS_LEFT);
    CRSGraphAxisView view(&axis);
    Place(view);
    view.SetStackingOffset(30);
    view.DrawAxis(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, false);
    // Moved out by 30, the line fills the single column x 70 for nearly all of its 300 pixels, and
    // the plot edge at x 100 stays empty.
    EXPECT_GT(Count(kAxisColour, CRect(kLeft - 30, kTop, kLeft - 29, kBottom)), 290);
    EXPECT_EQ(Count(kAxisColour, CRect(kLeft, kTop, kLeft + 1, kBottom)), 0);
}

TEST_F(AxisDraw, CursorReadoutBesideTheTicks) {
    struct SCase {
        BYTE position;
        int x;
        int y;
    };
    // Only the coordinate along the axis matters; the other one is 0.
    const SCase cases[] = {{GRAPH_AXIS_BOTTOM, 200, 0},
                           {GRAPH_AXIS_TOP, 300, 0},
                           {GRAPH_AXIS_LEFT, 0, 200},
                           {GRAPH_AXIS_RIGHT, 0, 100}};
    for (const SCase& c : cases) {
        dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
        CRSGraphAxisData axis = MakeAxis(c.position);
        CRSGraphAxisView view(&axis);
        // The readout box starts where the ticks end, so the tick length has to be known before it
        // is placed.
        view.Measure(&dc, kWidth, kHeight);
        Place(view);
        ASSERT_TRUE(view.PlaceCursorValue(&dc, 1, true, c.x, c.y));
        const CRect box = view.GetCursorBox(1);
        const int tick = view.GetTickLength();
        switch (c.position) {
        case GRAPH_AXIS_BOTTOM:
            EXPECT_EQ(box.top, kBottom + tick);
            // The middle of the box may be one pixel off, because halving an odd sum drops the
            // remainder.
            EXPECT_LE(std::abs((box.left + box.right) / 2 - c.x), 1);
            break;
        case GRAPH_AXIS_TOP:
            EXPECT_EQ(box.bottom, kTop - tick);
            break;
        case GRAPH_AXIS_LEFT:
            EXPECT_EQ(box.right, kLeft - tick);
            EXPECT_LE(std::abs((box.top + box.bottom) / 2 - c.y), 1);
            break;
        default:
            EXPECT_EQ(box.left, kRight + tick);
            break;
        }
        // Placing the readout only records it; the box is painted together with the axis, with a
        // black frame and a pale yellow fill.
        view.DrawAxis(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, false);
        EXPECT_EQ(dc.GetPixel(box.left, box.top), RGB(0, 0, 0));
        EXPECT_GT(Count(RGB(255, 255, 128), box), 0);
        // Passing false hides the readout again, and the call then reports that none is shown.
        EXPECT_FALSE(view.PlaceCursorValue(&dc, 1, false, c.x, c.y));
        EXPECT_FALSE(view.IsCursorValueShown(1));
    }
    CRSGraphAxisData depth = MakeAxis(GRAPH_AXIS_DEPTH);
    CRSGraphAxisView deep(&depth);
    // A depth axis takes no readout, even when asked to show one.
    EXPECT_FALSE(deep.PlaceCursorValue(&dc, 0, true, 10, 10));
}

// A logarithmic pore-size axis below, a linear axis left with a dotted grid and a readout on
// each; written as axes_screenshot.png in the test temporary folder to be looked at.
TEST_F(AxisDraw, Screenshot) {
    dc.FillSolidRect(0, 0, kWidth, kHeight, kWhite);
    CRSGraphAxisData bottom(GRAPH_AXIS_BOTTOM, 1, CStr());
    bottom.caption = "Pore size diameter (um)";
    bottom.linear = 0;
    // A logarithmic axis needs limits above zero.
    bottom.dataMinimum = 0.003;
    bottom.dataMaximum = 400;
    bottom.majorGrid = 1;
    bottom.minorGrid = 2;
    CRSGraphAxisData left(GRAPH_AXIS_LEFT, 2, CStr());
    left.caption = "Intrusion (mL/g)";
    left.dataMinimum = 0;
    left.dataMaximum = 0.734;
    left.majorGrid = 2;
    CRSGraphAxisView x(&bottom);
    CRSGraphAxisView y(&left);
    // Measuring and placing depend on each other, as the wrapped side caption shows, so they are
    // repeated. The last argument is true only in the final round.
    for (int pass = 0; pass < 3; ++pass) {
        x.Measure(&dc, kWidth, kHeight);
        y.Measure(&dc, kWidth, kHeight);
        x.SetPlotRect(kLeft, kBottom, kRight, kTop, pass == 2);
        y.SetPlotRect(kLeft, kBottom, kRight, kTop, pass == 2);
    }
    x.PlaceCursorValue(&dc, 0, true, 333, 0);
    y.PlaceCursorValue(&dc, 0, true, 0, 150);
    for (CRSGraphAxisView* view : {&x, &y}) {
        // Each axis draws its grid before its line, ticks and readout, so these lie on top of its
        // own grid.
        view->DrawGrid(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
        view->DrawAxis(&dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
    }
    // The pale yellow comes from the readout boxes, so finding it shows that at least one of them
    // was painted.
    EXPECT_GT(Count(RGB(255, 255, 128), CRect(0, 0, kWidth, kHeight)), 0);
    EXPECT_TRUE(bitmap.SavePng(::testing::TempDir() + "axes_screenshot.png"));
}

} // namespace
