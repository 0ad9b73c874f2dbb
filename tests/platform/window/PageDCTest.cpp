/*
 * Checks a page's drawing context against the size, resolution, technology and colour count it is
 * built with. The tests read the device capabilities back, fill a rectangle and look at single
 * pixels through PagePixel, and measure a selected font. Each test makes its own context, so they
 * share nothing and may run in any order.
 */
#include "platform/window/PageDC.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

TEST(PageDCTest, AnswersItsOwnDeviceCaps) {
    struct SCase {
        int width, height, dpiX, dpiY, technology, colours;
    };
    // The last row has different resolutions across and down, 300 and 150, so an exchanged pair
    // would show.
    const SCase cases[] = {
        {816, 1056, 96, 96, DT_RASDISPLAY, -1},
        {5100, 6600, 600, 600, DT_RASPRINTER, 2},
        {1275, 1650, 150, 150, DT_RASPRINTER, -1},
        {300, 200, 300, 150, DT_RASPRINTER, 256},
    };
    for (const SCase& c : cases) {
        CPageDC dc(c.width, c.height, c.dpiX, c.dpiY, c.technology, c.colours);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), c.dpiX);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), c.dpiY);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), c.width);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), c.height);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), c.technology);
        EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), c.colours);
    }
}

TEST(PageDCTest, OtherContextsStayAt96Dpi) {
    CDC dc;
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
}

TEST(PageDCTest, DrawsIntoThePageInDevicePixels) {
    CPageDC dc(200, 100, 600, 600, DT_RASPRINTER);
    EXPECT_EQ(dc.PagePixel(10, 10), kWhite);
    // The last two arguments are a width and a height: x runs from 10 to 39 and y from 20 to 59.
    dc.FillSolidRect(10, 20, 30, 40, kBlack);
    EXPECT_EQ(dc.PagePixel(10, 20), kBlack);
    EXPECT_EQ(dc.PagePixel(39, 59), kBlack);
    EXPECT_EQ(dc.PagePixel(40, 60), kWhite);
    EXPECT_EQ(dc.PagePixel(200, 0), CLR_INVALID);
}

TEST(PageDCTest, FontsAreSizedInThePagePixels) {
    CPageDC dc(400, 200, 600, 600, DT_RASPRINTER);
    CFont font;
    LOGFONT lf;
    lf.lfHeight = -100;
    // Six units are copied so that the zero after the five letters goes along.
    std::char_traits<char16_t>::copy(lf.lfFaceName, u"Arial", 6);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // A 100-pixel character height gives a line of at least that many pixels.
    EXPECT_GE(tm.tmHeight, 100);
    EXPECT_LT(tm.tmHeight, 160);
}

} // namespace
