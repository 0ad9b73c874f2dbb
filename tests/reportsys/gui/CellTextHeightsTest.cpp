/*
 * Checks that the heights CCellTextHeights keeps agree with what the device context itself
 * measures. DeviceHeight supplies the reference by a direct DrawText call, and the tests compare
 * Measure with it for varied texts, widths and formats. One CCellTextHeights lives through a whole
 * test, so a kept height that no longer fits the font or the mapping mode would show up as a
 * mismatch.
 */
#include "reportsys/gui/CellTextHeights.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PageDC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// DT_CALCRECT makes DrawText work out the height without drawing; the text wraps at width when
// DT_WORDBREAK is set.
int DeviceHeight(CDC& dc, const CStr& text, int width, UINT format) {
    CRect r(0, 0, width, 0);
    return dc.DrawText(text.c_str(), static_cast<int>(text.GetLength()), &r, format | DT_CALCRECT);
}

struct SCase {
    const char* what;
    const char16_t* text;
    int width;
    UINT format;
};

const SCase kCases[] = {
    {"a number", u"1234.56", 80, DT_WORDBREAK | DT_NOPREFIX | DT_RIGHT},
    {"a sentence wrapped in a narrow cell", u"a remark that has to wrap over several lines", 60,
     DT_WORDBREAK | DT_NOPREFIX | DT_LEFT},
    {"the same sentence in a wide cell", u"a remark that has to wrap over several lines", 600,
     DT_WORDBREAK | DT_NOPREFIX | DT_LEFT},
    {"the same sentence without word breaks", u"a remark that has to wrap over several lines", 60,
     DT_NOPREFIX | DT_LEFT},
    {"a line break", u"first\nsecond", 300, DT_WORDBREAK | DT_NOPREFIX | DT_CENTER},
    {"an empty text", u"", 80, DT_WORDBREAK},
};

// Every height is the device's own measure, the first time and again from what was kept.
TEST(CellTextHeights, EachHeightIsTheDevicesOwnMeasure) {
    CPageDC dc(850, 1100, 96, 96, DT_RASPRINTER);
    CCellTextHeights heights;
    // The second round asks the same questions of the same object, so its answers may come from
    // what the first round kept.
    for (int round = 0; round < 2; ++round) {
        for (const SCase& test : kCases) {
            const CStr text(test.text);
            const int expected = test.text[0] ? DeviceHeight(dc, text, test.width, test.format) : 0;
            EXPECT_EQ(heights.Measure(dc, text, test.width, test.format), expected)
                << test.what << ", round " << round;
        }
    }
    const CStr wrapped(kCases[1].text);
    EXPECT_GT(heights.Measure(dc, wrapped, 60, kCases[1].format),
              heights.Measure(dc, wrapped, 600, kCases[1].format));
}

// A height kept for one font or mapping is not given for another.
TEST(CellTextHeights, AnotherFontOrMappingIsMeasuredAfresh) {
    CPageDC dc(850, 1100, 96, 96, DT_RASPRINTER);
    CCellTextHeights heights;
    const CStr text(u"a remark that has to wrap over several lines");
    const UINT format = DT_WORDBREAK | DT_NOPREFIX;
    const int small = heights.Measure(dc, text, 120, format);

    CFont big;
    LOGFONT description;
    description.lfHeight = -40;
    // Twelve units are the eleven characters of the name and its terminating zero.
    std::char_traits<char16_t>::copy(description.lfFaceName, u"DejaVu Sans", 12);
    ASSERT_TRUE(big.CreateFontIndirect(&description));
    CFont* previous = dc.SelectObject(&big);
    const int large = heights.Measure(dc, text, 120, format);
    EXPECT_EQ(large, DeviceHeight(dc, text, 120, format));
    EXPECT_GT(large, small);

    // In MM_LOMETRIC a logical unit is 0.1 mm, so the width 120 now means 12 mm and the earlier
    // heights do not apply.
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(heights.Measure(dc, text, 120, format), DeviceHeight(dc, text, 120, format));
    dc.SetMapMode(MM_TEXT);
    // big is destroyed before dc, so it has to be out of the context by then.
    dc.SelectObject(previous);
    EXPECT_EQ(heights.Measure(dc, text, 120, format), small);
}

} // namespace
