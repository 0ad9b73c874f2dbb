// What graphs, report pages and the schematic draw, rendered into a memory bitmap and checked
// pixel by pixel: polylines and polygons, ellipses and arcs, turned text, clipping regions, pen and
// brush styles, mapping modes, and bit-block transfers with their raster operations.
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iterator>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr int kSide = 100;

// A white 100 x 100 bitmap in a memory context, with a black one-pixel pen and a red brush.
class DrawingTest : public ::testing::Test {
protected:
    // Order counts here: the bitmap is made to match dc, so the context has to exist first. Each
    // SelectObject returns what it displaced, and TearDown needs those pointers. If one of the
    // assertions fails, GoogleTest skips the test body but still runs TearDown.
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, kSide, kSide));
        previous = dc.SelectObject(&bitmap);
        oldPen = dc.SelectObject(&pen);
        oldBrush = dc.SelectObject(&brush);
    }
    // dc is declared first and so destroyed last, after the pen, brush and bitmap. Putting the
    // previous objects back here keeps the context from holding members that are already gone. A
    // test that selects a local pen or brush should likewise reselect the fixture's own before the
    // local ends.
    void TearDown() override {
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
        dc.SelectObject(previous);
    }

    // The right and bottom edges are excluded, as in CRect, so CRect(0, y, kSide, y + 1) is
    // exactly one row. An empty or inverted rectangle gives 0. It reads the bitmap directly and so
    // takes device pixels, whatever mapping mode or clipping dc has.
    int Count(COLORREF colour, const CRect& area = CRect(0, 0, kSide, kSide)) const {
        int count = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                count += bitmap.GetPixel(x, y) == colour ? 1 : 0;
        }
        return count;
    }
    bool Any(COLORREF colour, const CRect& area) const { return Count(colour, area) > 0; }
    // Anything not white in the area.
    int Inked(const CRect& area) const { return area.Width() * area.Height() - Count(kWhite, area); }

    CDC dc;
    CBitmap bitmap;
    CPen pen{PS_SOLID, 1, kBlack};
    CBrush brush{kRed};
    CBitmap* previous = nullptr;
    CPen* oldPen = nullptr;
    CBrush* oldBrush = nullptr;
};

TEST_F(DrawingTest, PolylineJoinsThePointsAndPolygonFillsByItsMode) {
    const POINT line[] = {{10, 10}, {50, 10}, {50, 40}};
    EXPECT_TRUE(dc.Polyline(line, 3));
    EXPECT_EQ(bitmap.GetPixel(30, 10), kBlack);
    EXPECT_EQ(bitmap.GetPixel(50, 25), kBlack);
    // (30, 25) is also the midpoint between the last point (50, 40) and the first (10, 10), so a
    // white pixel here shows as well that the figure is not closed.
    EXPECT_EQ(bitmap.GetPixel(30, 25), kWhite) << "a polyline fills nothing";
    // One point makes no segment, so the call has to report failure.
    EXPECT_FALSE(dc.Polyline(line, 1));

    // A five-pointed star: its middle is outside with alternate filling and inside with winding.
    const POINT star[] = {{75, 52}, {87, 95}, {52, 68}, {98, 68}, {63, 95}};
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    dc.Polygon(star, 5);
    // The outline goes twice round (75, 75). Two is even, hence outside for ALTERNATE, but not
    // zero, hence inside for WINDING. The tip at (75, 62) is enclosed once and is filled in both
    // modes.
    EXPECT_EQ(bitmap.GetPixel(75, 75), kWhite);
    EXPECT_EQ(bitmap.GetPixel(75, 62), kRed) << "a point of the star";
    EXPECT_EQ(dc.SetPolyFillMode(WINDING), ALTERNATE);
    // The same star goes over the first without clearing, so the change of the middle from white
    // to red comes from the fill mode alone.
    dc.Polygon(star, 5);
    EXPECT_EQ(bitmap.GetPixel(75, 75), kRed);
}

TEST_F(DrawingTest, EllipseFillsInsideItsRectangle) {
    // With the right and bottom edges excluded, the curve spans pixels 10 to 50 across and 10 to
    // 30 down, which puts its centre at (30, 20).
    dc.Ellipse(10, 10, 51, 31);
    EXPECT_EQ(bitmap.GetPixel(30, 20), kRed);
    EXPECT_EQ(bitmap.GetPixel(11, 11), kWhite) << "the corner is outside the curve";
    EXPECT_EQ(bitmap.GetPixel(10, 20), kBlack) << "the left end of the outline";
    EXPECT_FALSE(Any(kBlack, CRect(51, 0, kSide, kSide))) << "right edge excluded";
}

TEST_F(DrawingTest, ArcsRunCounterClockwiseFromStartToEnd) {
    // The upper half: from the ray towards three o'clock round to nine o'clock.
    dc.Arc(10, 10, 91, 91, 90, 50, 10, 50);
    EXPECT_TRUE(Any(kBlack, CRect(45, 9, 56, 13))) << "the top of the circle";
    EXPECT_FALSE(Any(kBlack, CRect(45, 85, 56, 92))) << "not the bottom";
    // This has to be checked before the pie below, which fills with the fixture's red brush.
    EXPECT_FALSE(Any(kRed, CRect(0, 0, kSide, kSide))) << "an arc fills nothing";

    // The same rays the other way round give the lower half, as a filled pie.
    dc.Pie(10, 10, 91, 91, 10, 50, 90, 50);
    EXPECT_EQ(bitmap.GetPixel(50, 70), kRed);
    EXPECT_EQ(bitmap.GetPixel(50, 30), kWhite);
    // A chord closes with its straight line: the quarter's corner near the centre stays empty.
    dc.FillSolidRect(0, 0, kSide, kSide, kWhite);
    // The arc runs from three o'clock to twelve o'clock, and the closing line joins (90, 50) to
    // (50, 10), where x - y = 40. For (78, 28) the difference is 50, on the curve's side; for (55,
    // 45) it is 10, on the centre's side. A pie would have filled both.
    dc.Chord(10, 10, 91, 91, 90, 50, 50, 10);
    EXPECT_EQ(bitmap.GetPixel(78, 28), kRed);
    EXPECT_EQ(bitmap.GetPixel(55, 45), kWhite);
}

TEST_F(DrawingTest, PenStylesBreakTheLineAndWidePensAreWide) {
    struct SCase {
        int style;
        bool broken;
    };
    // The solid pen is the control: it must ink at least 99 of the 100 pixels in its row, while a
    // broken style must land between 11 and 89. The bounds leave the exact dash lengths open.
    const SCase cases[] = {
        {PS_SOLID, false}, {PS_DASH, true}, {PS_DOT, true}, {PS_DASHDOT, true}, {PS_DASHDOTDOT, true}};
    int y = 5;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.style);
        CPen styled(c.style, 1, kBlue);
        dc.SelectObject(&styled);
        dc.MoveTo(0, y);
        // LineTo leaves out its end point, so a line to x = 100 finishes on pixel 99, the last
        // column of the bitmap.
        dc.LineTo(kSide, y);
        const int inked = Count(kBlue, CRect(0, y, kSide, y + 1));
        if (c.broken) {
            EXPECT_GT(inked, 10);
            EXPECT_LT(inked, 90);
        } else {
            EXPECT_GE(inked, 99);
        }
        // Each style gets a row of its own (5, 9, 13, 17, 21), so no count sees the line of
        // another case.
        y += 4;
        // styled ends with this pass of the loop, so the fixture's pen goes back in first.
        dc.SelectObject(&pen);
    }
    CPen none(PS_NULL, 1, kBlue);
    dc.SelectObject(&none);
    dc.MoveTo(0, 60);
    dc.LineTo(kSide, 60);
    EXPECT_EQ(Count(kBlue, CRect(0, 60, kSide, 61)), 0);
    // Five pixels centred on row 80 cover rows 78 to 82. Both outer rows are checked, and row 85
    // shows that the pen does not spread further.
    CPen wide(PS_SOLID, 5, kGreen);
    dc.SelectObject(&wide);
    dc.MoveTo(10, 80);
    dc.LineTo(90, 80);
    EXPECT_EQ(bitmap.GetPixel(50, 78), kGreen);
    EXPECT_EQ(bitmap.GetPixel(50, 82), kGreen);
    EXPECT_EQ(bitmap.GetPixel(50, 85), kWhite);
    dc.SelectObject(&pen);
}

TEST_F(DrawingTest, HatchBrushesDrawLinesOverTheBackgroundMode) {
    CBrush cross;
    ASSERT_TRUE(cross.CreateHatchBrush(HS_CROSS, kBlue));
    // The six hatch styles are numbered 0 to 5, so 9 names none of them and creation must fail.
    EXPECT_FALSE(CBrush().CreateHatchBrush(9, kBlue));
    dc.SelectObject(&cross);
    // Without an outline, the only colours in the rectangle are the hatch lines and whatever shows
    // between them.
    dc.SelectStockObject(NULL_PEN);
    dc.SetBkColor(kGreen);
    dc.SetBkMode(OPAQUE);
    dc.Rectangle(0, 0, 41, 41);
    // Inset from the rectangle's edges, this leaves 36 x 36 = 1296 pixels. The lower bounds of 50
    // and 500 ask for plenty of line and more gap without fixing the spacing of the lines.
    const CRect opaque(2, 2, 38, 38);
    EXPECT_GT(Count(kBlue, opaque), 50);
    EXPECT_GT(Count(kGreen, opaque), 500) << "the gaps take the background colour";
    EXPECT_EQ(Count(kWhite, opaque), 0);
    dc.SetBkMode(TRANSPARENT);
    // This rectangle lies on untouched white, and the background colour is still green. Finding no
    // green therefore shows that TRANSPARENT ignores that colour.
    dc.Rectangle(50, 50, 91, 91);
    const CRect clear(52, 52, 88, 88);
    EXPECT_GT(Count(kBlue, clear), 50);
    EXPECT_GT(Count(kWhite, clear), 500) << "the gaps keep what was there";
    EXPECT_EQ(Count(kGreen, clear), 0);
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
}

TEST_F(DrawingTest, RegionsClipToTheirShapesAndCombine) {
    CRgn left;
    CRgn round;
    ASSERT_TRUE(left.CreateRectRgn(0, 0, 50, 100));
    ASSERT_TRUE(round.CreateEllipticRgn(20, 20, 81, 81));
    CRgn both;
    // CombineRgn writes its result into a region that already exists, so an empty one is created
    // first. The same goes for the region named right further down.
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(both.CombineRgn(&left, &round, RGN_AND), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(40, 50));
    EXPECT_FALSE(both.PtInRegion(60, 50));
    EXPECT_FALSE(both.PtInRegion(22, 22)) << "outside the ellipse's curve";
    CRect box;
    both.GetRgnBox(&box);
    // The ellipse spans 20 to 81 and the left half ends at 50, so the common part is 20 to 50
    // across. The top may be one pixel off because of how the curve is rounded.
    EXPECT_EQ(box.left, 20);
    EXPECT_NEAR(box.top, 20, 1);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 81);

    dc.SelectClipRgn(&both);
    dc.FillSolidRect(0, 0, kSide, kSide, kBlue);
    EXPECT_EQ(bitmap.GetPixel(40, 50), kBlue);
    EXPECT_EQ(bitmap.GetPixel(60, 50), kWhite);
    EXPECT_EQ(bitmap.GetPixel(22, 22), kWhite);
    CRect clipBox;
    dc.GetClipBox(&clipBox);
    // The whole region lies inside the 100 x 100 bitmap, so the bitmap's own edges take nothing
    // off the clip box.
    EXPECT_EQ(clipBox, box);

    // The difference leaves the ellipse's right part; changing the region afterwards changes no
    // clipping, which holds a copy.
    CRgn right;
    right.CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(right.CombineRgn(&round, &left, RGN_DIFF), NULLREGION);
    // Selecting a region replaces the earlier clip and does not intersect with it: (60, 50) was
    // outside the first one and turns green below.
    dc.SelectClipRgn(&right);
    // The move takes the shape from columns 50 to 80 to columns 0 to 30. If the context followed
    // the region instead of its copy, the pixel at (60, 50) would not be painted.
    right.OffsetRgn(-50, 0);
    dc.FillSolidRect(0, 0, kSide, kSide, kGreen);
    EXPECT_EQ(bitmap.GetPixel(60, 50), kGreen);
    EXPECT_EQ(bitmap.GetPixel(40, 50), kBlue);
    // A null region removes the clip. The pixel at (1, 1) was outside both earlier regions, so it
    // can only turn red now.
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(0, 0, 5, 5, kRed);
    EXPECT_EQ(bitmap.GetPixel(1, 1), kRed);
}

TEST_F(DrawingTest, MappingModesScaleAndTurnTheAxes) {
    // Ten logical units per pixel, y upwards from the bottom left corner.
    EXPECT_EQ(dc.SetMapMode(MM_ANISOTROPIC), MM_TEXT);
    // The extents take effect only in the anisotropic and isotropic modes, so the mode is set
    // before them.
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(kSide, -kSide);
    dc.SetViewportOrg(0, kSide);
    // Worked through: x = 500 * 100 / 1000 = 50, and y = 200 * -100 / 1000 + 100 = 80. The
    // negative viewport extent turns the y axis, and the origin at 100 moves its zero to the
    // bottom edge.
    POINT point{500, 200};
    dc.LPtoDP(&point);
    EXPECT_EQ(point.x, 50);
    EXPECT_EQ(point.y, 80);
    dc.DPtoLP(&point);
    EXPECT_EQ(point.x, 500);
    EXPECT_EQ(point.y, 200);
    CBrush blue(kBlue);
    dc.SelectObject(&blue);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(100, 100, 301, 301); // 10..30 pixels from the bottom left
    // Logical y 100 to 301 becomes rows 90 down to 70, so (20, 80) is inside. Had the axis not
    // been turned, the rectangle would have covered (20, 20) instead.
    EXPECT_EQ(bitmap.GetPixel(20, 80), kBlue);
    EXPECT_EQ(bitmap.GetPixel(20, 20), kWhite);
    EXPECT_EQ(dc.GetPixel(200, 200), kBlue) << "the context reads at logical points";
    // Logical (900, 900) is pixel (90, 100 - 90) = (90, 10). A logical unit is only a tenth of a
    // pixel here, yet exactly one whole pixel must be set.
    dc.SetPixel(900, 900, kRed);
    EXPECT_EQ(bitmap.GetPixel(90, 10), kRed);
    EXPECT_EQ(Count(kRed), 1) << "one device pixel";
    // Clip rectangles are logical too.
    dc.IntersectClipRect(0, 0, 500, 1000);
    dc.FillSolidRect(0, 0, 1000, 1000, kGreen);
    // Logical 500 is pixel 50, so the clip keeps the left half: column 25 is painted and column 75
    // is not, although the fill covers the full width.
    EXPECT_EQ(bitmap.GetPixel(25, 10), kGreen);
    EXPECT_EQ(bitmap.GetPixel(75, 10), kWhite);
    dc.SelectClipRgn(nullptr);

    // The fixed metric mode: 0.1 mm a unit, y upwards, so a page is drawn at negative y.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(0, 0);
    POINT centimetre{100, -100};
    dc.LPtoDP(&centimetre);
    // 100 units are 10 mm, and 10 / 25.4 * 96 = 37.8, which rounds to 38. The negative y comes out
    // as a positive row because this mode counts upwards.
    EXPECT_EQ(centimetre.x, 38); // 96 pixels an inch
    EXPECT_EQ(centimetre.y, 38);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_LOMETRIC);

    // Isotropic: the smaller scale holds on both axes.
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(10, 10);
    // The x axis would allow 100 / 10 = 10 pixels a unit and the y axis 50 / 10 = 5. The smaller
    // one is used for both, so (10, 10) lands on (50, 50).
    dc.SetViewportExt(100, 50);
    POINT corner{10, 10};
    dc.LPtoDP(&corner);
    EXPECT_EQ(corner.x, 50);
    EXPECT_EQ(corner.y, 50);
    dc.SetMapMode(MM_TEXT);
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
}

TEST_F(DrawingTest, TextTurnsWithTheFontsEscapement) {
    LOGFONT upright{};
    upright.lfHeight = -16;
    // Twelve units are the eleven characters of the name and its terminating zero.
    std::copy_n(u"DejaVu Sans", 12, upright.lfFaceName);
    LOGFONT turned = upright;
    // Escapement counts tenths of a degree, counter-clockwise, so 900 is 90 degrees.
    turned.lfEscapement = 900; // a quarter turn: the text runs upwards
    CFont flat;
    CFont vertical;
    flat.CreateFontIndirect(&upright);
    vertical.CreateFontIndirect(&turned);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&flat);
    dc.TextOut(5, 5, u"HHHH");
    const int wide = Inked(CRect(5, 5, kSide, 25));
    EXPECT_GT(wide, 0);
    EXPECT_EQ(Inked(CRect(0, 30, kSide, kSide)), 0) << "flat text stays in its line";

    dc.FillSolidRect(0, 0, kSide, kSide, kWhite);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&vertical);
    // After the quarter turn the line's height extends to the right of the anchor, and its length
    // goes upwards. Text 16 pixels high anchored at x = 20 therefore stays left of column 45,
    // where flat text of the same length would run on.
    dc.TextOut(20, 90, u"HHHH");
    EXPECT_GT(Inked(CRect(18, 40, 40, 90)), 0) << "turned text rises from its anchor";
    EXPECT_EQ(Inked(CRect(45, 0, kSide, kSide)), 0) << "and does not run to the right";
    // Both fonts are local, so a stock font takes their place in the context before they are
    // destroyed.
    dc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST_F(DrawingTest, BitBltCombinesByTheRasterOperation) {
    // The source: left half black, right half white.
    CDC sourceDc;
    sourceDc.CreateCompatibleDC(nullptr);
    CBitmap sourceBitmap;
    sourceBitmap.CreateCompatibleBitmap(&sourceDc, 20, 10);
    CBitmap* oldSource = sourceDc.SelectObject(&sourceBitmap);
    // Only the left half is painted. The right half relies on a new bitmap starting out white, as
    // the fixture's own bitmap does.
    sourceDc.FillSolidRect(0, 0, 10, 10, kBlack);

    struct SCase {
        const char* name;
        DWORD rop;
        COLORREF overBlack; // the destination (red) where the source is black
        COLORREF overWhite; // and where it is white
    };
    // The expected colours follow channel by channel from the red destination (255, 0, 0). For
    // xor, black leaves it alone and white flips every bit, giving (0, 255, 255). For "and", black
    // clears it and white keeps it. The last three operations ignore the source, so both columns
    // agree.
    const SCase cases[] = {
        {"copy", SRCCOPY, kBlack, kWhite},
        {"or", SRCPAINT, kRed, kWhite},
        {"and", SRCAND, kBlack, kRed},
        {"xor", SRCINVERT, kRed, RGB(0, 255, 255)},
        {"inverted source", NOTSRCCOPY, kWhite, kBlack},
        {"inverted destination", DSTINVERT, RGB(0, 255, 255), RGB(0, 255, 255)},
        {"blackness", BLACKNESS, kBlack, kBlack},
        {"whiteness", WHITENESS, kWhite, kWhite},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Most operations read the destination, so it has to be plain red again before each case.
        dc.FillSolidRect(0, 0, kSide, kSide, kRed);
        EXPECT_TRUE(dc.BitBlt(30, 30, 20, 10, &sourceDc, 0, 0, c.rop));
        // Source columns 0 to 9 land on 30 to 39 and columns 10 to 19 on 40 to 49, so x = 35 lies
        // under black and x = 45 under white.
        EXPECT_EQ(bitmap.GetPixel(35, 35), c.overBlack);
        EXPECT_EQ(bitmap.GetPixel(45, 35), c.overWhite);
        EXPECT_EQ(bitmap.GetPixel(29, 35), kRed) << "outside the block";
    }
    EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, &sourceDc, 0, 0, 0x00AA0029)) << "an operation the layer lacks";
    EXPECT_FALSE(dc.BitBlt(0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
    // A missing source is accepted only where the operation does not read one: WHITENESS succeeds
    // where SRCCOPY just failed.
    EXPECT_TRUE(dc.BitBlt(0, 0, 5, 5, nullptr, 0, 0, WHITENESS));
    sourceDc.SelectObject(oldSource);
}

TEST_F(DrawingTest, EverySixHatchStylesDrawItsOwnPattern) {
    struct SCase {
        int hatch;
        bool rows;     // whole rows of the colour
        bool columns;  // whole columns
        bool downhill; // lines falling to the right, "\"
        bool uphill;   // lines rising to the right, "/"
    };
    const SCase cases[] = {
        {HS_HORIZONTAL, true, false, false, false}, {HS_VERTICAL, false, true, false, false},
        {HS_FDIAGONAL, false, false, true, false},  {HS_BDIAGONAL, false, false, false, true},
        {HS_CROSS, true, true, false, false},       {HS_DIAGCROSS, false, false, true, true},
    };
    // The area stays well inside the 71 x 71 rectangle, so the neighbours read below, at x - 1, x
    // + 1 and y + 1, still belong to the hatch.
    const CRect area(10, 10, 60, 60);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.hatch);
        dc.FillSolidRect(0, 0, kSide, kSide, kWhite);
        CBrush hatch;
        ASSERT_TRUE(hatch.CreateHatchBrush(c.hatch, kBlue));
        dc.SelectObject(&hatch);
        dc.SelectStockObject(NULL_PEN);
        dc.SetBkMode(TRANSPARENT);
        dc.Rectangle(0, 0, 71, 71);
        int rows = 0;
        for (int y = area.top; y < area.bottom; ++y)
            rows += Count(kBlue, CRect(area.left, y, area.right, y + 1)) == area.Width() ? 1 : 0;
        int columns = 0;
        for (int x = area.left; x < area.right; ++x)
            columns += Count(kBlue, CRect(x, area.top, x + 1, area.bottom)) == area.Height() ? 1 : 0;
        // Blue pixels whose lower-right (lower-left) neighbour is blue too, in the parts between
        // whole rows and columns.
        int downhill = 0;
        int uphill = 0;
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x) {
                if (bitmap.GetPixel(x, y) != kBlue)
                    continue;
                downhill +=
                    bitmap.GetPixel(x + 1, y + 1) == kBlue && bitmap.GetPixel(x + 1, y) != kBlue ? 1 : 0;
                uphill +=
                    bitmap.GetPixel(x - 1, y + 1) == kBlue && bitmap.GetPixel(x - 1, y) != kBlue ? 1 : 0;
            }
        }
        EXPECT_EQ(rows > 0, c.rows) << rows;
        EXPECT_EQ(columns > 0, c.columns) << columns;
        // The limit is 100 and not 0 because a cross scores a little too: a pixel of a vertical
        // line just above a horizontal one has a blue diagonal neighbour and a white one beside
        // it. Real diagonals score along their whole length.
        EXPECT_EQ(downhill > 100, c.downhill) << downhill;
        EXPECT_EQ(uphill > 100, c.uphill) << uphill;
        EXPECT_GT(Count(kWhite, area), area.Width() * area.Height() / 3) << "lines, not a solid fill";
        dc.SelectObject(&brush);
        dc.SelectObject(&pen);
    }
}

TEST_F(DrawingTest, WidePensKeepTheirStyleForEveryLineKind) {
    const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT};
    for (int width : {2, 3, 5}) {
        for (int style : styles) {
            SCOPED_TRACE(testing::Message() << "style " << style << " width " << width);
            dc.FillSolidRect(0, 0, kSide, kSide, kWhite);
            CPen wide(style, width, kBlue);
            dc.SelectObject(&wide);
            dc.MoveTo(0, 50);
            dc.LineTo(kSide, 50);
            // Every column the line inks is inked across the pen's width.
            int inkedColumns = 0;
            int fullColumns = 0;
            for (int x = 0; x < kSide; ++x) {
                // The band of rows 40 to 59 is wider than the widest pen round row 50, so ink
                // beyond the pen's width would be counted and fail the check below.
                const int inked = Count(kBlue, CRect(x, 40, x + 1, 60));
                inkedColumns += inked > 0 ? 1 : 0;
                fullColumns += inked >= width ? 1 : 0;
                EXPECT_LE(inked, width + 1) << "column " << x;
            }
            // More than eight tenths of the inked columns must reach the full width, which leaves
            // room for thinner dash ends: with 60 inked columns at least 49 must be full. The
            // comparison is strict, so a line that draws nothing fails as well, since 0 is not
            // greater than 0.
            EXPECT_GT(fullColumns, inkedColumns * 8 / 10);
            if (style == PS_SOLID)
                EXPECT_GE(inkedColumns, 98);
            else
                EXPECT_LT(inkedColumns, 90) << "the pattern breaks the wide line too";
            // Outlines of shapes take the same pen.
            dc.FillSolidRect(0, 0, kSide, kSide, kWhite);
            dc.SelectStockObject(NULL_BRUSH);
            dc.Rectangle(20, 20, 80, 80);
            EXPECT_GE(Count(kBlue, CRect(20, 10, 80, 30)), 10);
            // The edges run along 20 and 79, and even the 5-pixel pen stays well clear of the
            // square from 30 to 69.
            EXPECT_EQ(Count(kBlue, CRect(30, 30, 70, 70)), 0) << "a hollow brush leaves the inside";
            dc.SelectObject(&brush);
            dc.SelectObject(&pen);
        }
    }
}

TEST_F(DrawingTest, TextTurnedDownwardsRunsDownFromItsAnchor) {
    LOGFONT font{};
    font.lfHeight = -16;
    std::copy_n(u"DejaVu Sans", 12, font.lfFaceName);
    font.lfEscapement = 2700; // three quarters: the text runs downwards, its top to the right
    CFont turned;
    turned.CreateFontIndirect(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.SelectObject(&turned);
    // At 270 degrees the line's length goes down and its height extends to the left of the anchor.
    // The ink should therefore lie left of column 63 and not beyond column 36, a strip little
    // wider than one line.
    dc.TextOut(60, 10, u"HHHH");
    EXPECT_GT(Inked(CRect(38, 12, 61, 60)), 0) << "below the anchor, left of it";
    EXPECT_EQ(Inked(CRect(0, 0, kSide, 8)), 0) << "nothing above the anchor";
    EXPECT_EQ(Inked(CRect(63, 0, kSide, kSide)), 0) << "nothing right of it";
    EXPECT_EQ(Inked(CRect(0, 0, 36, kSide)), 0) << "one line high";
    dc.SelectStockObject(DEFAULT_GUI_FONT);
}

TEST_F(DrawingTest, InvertingRasterOperationTakesItselfBackAgain) {
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
    // A refused mode returns 0 and must leave the current one in force, as the next check
    // confirms.
    EXPECT_EQ(dc.SetROP2(99), 0) << "a mode the layer lacks";
    EXPECT_EQ(dc.GetROP2(), R2_NOT);
    dc.SetROP2(R2_COPYPEN);

    // A graph underneath: red on the left, white on the right.
    dc.FillSolidRect(0, 0, 50, kSide, kRed);
    dc.SetROP2(R2_NOT);
    CPen green(PS_SOLID, 1, kGreen); // the colour does not matter
    dc.SelectObject(&green);
    dc.SelectStockObject(NULL_BRUSH);
    // The two lines cross at (30, 30), which one call inverts twice and so leaves red. The pixel
    // checks below therefore look at other places.
    const auto crosshair = [&] {
        dc.MoveTo(30, 0);
        dc.LineTo(30, kSide);
        dc.MoveTo(0, 30);
        dc.LineTo(kSide, 30);
    };
    const auto zoomBox = [&] { dc.Rectangle(10, 60, 90, 90); };
    crosshair();
    zoomBox();
    EXPECT_EQ(bitmap.GetPixel(30, 10), RGB(0, 255, 255)) << "red turns cyan";
    EXPECT_EQ(bitmap.GetPixel(70, 30), kBlack) << "white turns black";
    EXPECT_EQ(bitmap.GetPixel(70, 60), kBlack) << "the box's top edge";
    EXPECT_EQ(bitmap.GetPixel(89, 75), kBlack) << "its right edge, one inside";
    EXPECT_EQ(bitmap.GetPixel(70, 75), kWhite) << "a hollow box leaves its inside";
    EXPECT_EQ(Count(kGreen), 0);
    // Drawn again in the same place, both are gone and nothing is left behind.
    crosshair();
    zoomBox();
    // Inverting a pixel twice restores it, so the full 50 * 100 pixels of each half must have
    // their first colour back, including the places where the lines and the box meet.
    EXPECT_EQ(Count(kRed, CRect(0, 0, 50, kSide)), 50 * kSide);
    EXPECT_EQ(Count(kWhite, CRect(50, 0, kSide, kSide)), 50 * kSide);

    // Fills and text are not inverted.
    dc.FillSolidRect(0, 0, 10, 10, kBlue);
    // R2_NOT is still set at this point. An inverted fill would have left some colour other than
    // the brush's plain blue.
    EXPECT_EQ(bitmap.GetPixel(5, 5), kBlue);
    dc.SetROP2(R2_COPYPEN);
    dc.MoveTo(0, 95);
    dc.LineTo(kSide, 95);
    EXPECT_EQ(bitmap.GetPixel(70, 95), kGreen) << "copying paints the pen's colour again";
    dc.SelectObject(&brush);
    dc.SelectObject(&pen);
}

// A picture of all of it for a person to look at.
TEST_F(DrawingTest, PictureOfTheDrawingCalls) {
    const POINT zigzag[] = {{5, 95}, {20, 60}, {35, 90}, {50, 55}};
    dc.Polyline(zigzag, 4);
    const POINT triangle[] = {{60, 95}, {95, 95}, {78, 60}};
    CBrush hatch;
    hatch.CreateHatchBrush(HS_DIAGCROSS, kBlue);
    dc.SelectObject(&hatch);
    dc.Polygon(triangle, 3);
    dc.SelectObject(&brush);
    dc.Ellipse(5, 5, 45, 35);
    // The rays to (95, 25) and (75, 5) from the centre (75, 25) cut out the upper right quarter,
    // taken counter-clockwise.
    dc.Pie(55, 5, 95, 45, 95, 25, 75, 5);
    LOGFONT turned{};
    turned.lfHeight = -12;
    turned.lfEscapement = 450;
    CFont font;
    font.CreateFontIndirect(&turned);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(10, 55, u"Hg");
    dc.SelectStockObject(DEFAULT_GUI_FONT);
    const std::filesystem::path path = std::filesystem::current_path() / "platform_drawing_calls.png";
    // A picture left by an earlier run would satisfy the size check below, so it is removed first.
    // Removing a file that does not exist is no error.
    std::filesystem::remove(path);
    ASSERT_TRUE(bitmap.SavePng(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

// Stamping draws the shape once and copies it: the pixels must be those of drawing it at every
// centre, for lines, filled outlines and ellipses, thin and wide pens, near the bitmap's edges and
// through a clip.
TEST_F(DrawingTest, StampedShapesGiveThePixelsOfDrawingEach) {
    class CShape : public CStampShape {
    public:
        // Everything is placed relative to (x, y), so that the shape looks the same at every
        // centre. The parts overlap: the triangle covers the cross and the ellipse covers the
        // triangle, which makes their order visible in the pixels.
        void Draw(CDC& target, int x, int y) const override {
            const POINT cross[] = {{x - 4, y - 4}, {x + 4, y + 4}, {x, y}, {x + 4, y - 4}, {x - 4, y + 4}};
            target.Polyline(cross, 5);
            const POINT triangle[] = {{x - 3, y + 3}, {x, y - 3}, {x + 3, y + 3}};
            target.Polygon(triangle, 3);
            target.Ellipse(x - 2, y - 2, x + 3, y + 3);
        }
    };
    const CShape shape;
    // Three centres sit on the bitmap's edges, so their shapes are cut off. Two pairs, (10, 12)
    // with (11, 12) and (50, 50) with (53, 49), overlap, so a later shape must cover an earlier
    // one just as direct drawing would. The last lies outside the clip rectangle.
    const POINT centres[] = {{0, 0}, {10, 12}, {11, 12}, {50, 50}, {53, 49}, {99, 60}, {30, 99}, {70, 5}};
    CDC reference;
    ASSERT_TRUE(reference.CreateCompatibleDC(nullptr));
    CBitmap referenceBitmap;
    ASSERT_TRUE(referenceBitmap.CreateCompatibleBitmap(&reference, kSide, kSide));
    CBitmap* referencePrevious = reference.SelectObject(&referenceBitmap);
    for (int width : {1, 2, 3}) {
        for (bool clipped : {false, true}) {
            CPen wide(PS_SOLID, width, kBlue);
            for (CDC* target : {&dc, &reference}) {
                // The clip left by the previous pass has to go before the white fill, or old
                // pixels outside it would survive into this comparison.
                target->SelectClipRgn(nullptr);
                target->FillSolidRect(0, 0, kSide, kSide, kWhite);
                target->SelectObject(&wide);
                target->SelectObject(&brush);
                if (clipped)
                    target->IntersectClipRect(5, 5, 60, 80);
            }
            dc.DrawStamped(centres, static_cast<int>(std::size(centres)), 12, shape);
            for (const POINT& centre : centres)
                shape.Draw(reference, centre.x, centre.y);
            int differing = 0;
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x)
                    differing += bitmap.GetPixel(x, y) != referenceBitmap.GetPixel(x, y) ? 1 : 0;
            }
            EXPECT_EQ(differing, 0) << "pen width " << width << (clipped ? ", clipped" : "");
            // Two blank bitmaps would also be equal, so this makes sure that something was drawn.
            EXPECT_GT(Count(kBlue), 0);
        }
    }
    for (CDC* target : {&dc, &reference}) {
        target->SelectClipRgn(nullptr);
        target->SelectObject(&pen);
    }
    // referenceBitmap is declared after its context and so destroyed before it; it has to be
    // deselected first.
    reference.SelectObject(referencePrevious);
}

} // namespace
