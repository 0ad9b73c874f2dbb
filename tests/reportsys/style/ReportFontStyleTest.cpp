/*
 * Checks how a report font turns into a LOGFONT, a rich-edit character format, a stream record and
 * a font selected into a device context. While useDefault is set, styleIndex picks an entry of the
 * shared style table; otherwise, or when the index lies outside the table, the font's own style
 * counts. Sizes are in hundredths of an inch, so a pixel height is dpi * size / 100, truncated and
 * negated. Tests that may reach the table or its file make a CReportHome first.
 */
#include "ReportTestSupport.h"

#include "reportsys/style/FontStyleTable.h"

#include "platform/window/WinConst.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ReportFontStyle, NewFontDefaults) {
    ReportFontStyle font;
    EXPECT_EQ(font.style.face, CStr(u"Microsoft Sans Serif"));
    EXPECT_EQ(font.style.size, 13);
    EXPECT_EQ(font.style.reserved, 0);
    EXPECT_EQ(font.style.angle, 0);
    EXPECT_EQ(font.style.GetColor(), 0u);
    EXPECT_EQ(font.style.effects, REPORT_FONT_AUTOCOLOR);
    EXPECT_EQ(font.useDefault, 1);
    EXPECT_EQ(font.styleIndex, 0);
}

TEST(ReportFontStyle, StyleZeroResolvesToTheEmptyStyle) {
    CReportHome home;
    ReportFontStyle font;
    LOGFONT logFont;
    font.ToLogFont(96, logFont);
    // A new font uses the default with index 0, and that table entry has no face and size 0. The
    // face and size 13 in the font's own style are not used.
    EXPECT_EQ(logFont.lfFaceName[0], 0);
    EXPECT_EQ(logFont.lfHeight, 0);
}

TEST(ReportFontStyle, DefaultStyleTwoWithoutAFile) {
    CReportHome home;
    ReportFontStyle font;
    font.styleIndex = 2;
    LOGFONT logFont;
    font.ToLogFont(96, logFont);
    EXPECT_EQ(std::u16string(logFont.lfFaceName), u"Microsoft Sans Serif");
    // The window layer draws it with a face Debian ships.
    EXPECT_EQ(MapFontFace(logFont.lfFaceName), u"DejaVu Sans");
    // 96 * 13 / 100 = 12.48, truncated to 12.
    EXPECT_EQ(logFont.lfHeight, -12);
    EXPECT_EQ(logFont.lfWeight, 700);
    EXPECT_EQ(logFont.lfItalic, 0);

    SRichCharFormat format;
    font.ToCharFormat(format);
    EXPECT_EQ(format.cbSize, sizeof(SRichCharFormat));
    // The mask leaves out 0x40000000, the text colour bit, because the style has automatic colour;
    // the effects carry that same bit instead.
    EXPECT_EQ(format.dwMask, 0xA000001Fu);
    EXPECT_EQ(format.dwEffects, 0x40000000u | 1u);
    // There are 1440 twips to the inch, so size 13 gives 187.2, truncated to 187.
    EXPECT_EQ(format.yHeight, 13 * 1440 / 100);
    EXPECT_EQ(std::u16string(format.szFaceName), u"Microsoft Sans Serif");
}

TEST(ReportFontStyle, OwnStyleWhenNotUsingADefault) {
    CReportHome home;
    ReportFontStyle font;
    font.useDefault = 0;
    font.SetFace(CStr(u"DejaVu Serif"), 25, 0);
    // Assigned, not added, so the automatic colour effect of a new font is gone and the colour
    // below takes effect. That is why the mask further down includes 0x40000000.
    font.style.effects = REPORT_FONT_ITALIC | REPORT_FONT_STRIKEOUT | REPORT_FONT_PROTECTED;
    font.style.red = 10;
    font.style.green = 20;
    font.style.blue = 30;
    font.style.angle = 450;
    EXPECT_EQ(font.GetColor(), 10u + 20u * 256 + 30u * 65536);

    LOGFONT logFont;
    font.ToLogFont(150, logFont);
    EXPECT_EQ(logFont.lfHeight, -37); // 150 * 25 / 100 = 37.5, truncated
    EXPECT_EQ(logFont.lfEscapement, 450);
    EXPECT_EQ(logFont.lfOrientation, 450);
    EXPECT_EQ(logFont.lfWeight, 0);
    EXPECT_EQ(logFont.lfItalic, 1);
    EXPECT_EQ(logFont.lfStrikeOut, 1);
    EXPECT_EQ(logFont.lfUnderline, 0);

    SRichCharFormat format;
    font.ToCharFormat(format);
    EXPECT_EQ(format.dwMask, 0xE000001Fu);
    EXPECT_EQ(format.dwEffects, 2u | 8u | 16u);
    EXPECT_EQ(format.crTextColor, font.GetColor());
}

TEST(ReportFontStyle, TheAngleIsAlwaysTheFontsOwn) {
    CReportHome home;
    FontStyleTable()[4].angle = 900;
    ReportFontStyle font;
    font.styleIndex = 4;
    font.style.angle = 300;
    LOGFONT logFont;
    font.ToLogFont(96, logFont);
    // Everything else would come from table entry 4, but its angle of 900 is passed over for the
    // font's own 300.
    EXPECT_EQ(logFont.lfEscapement, 300);
}

TEST(ReportFontStyle, AnIndexOutsideTheTableUsesTheOwnStyle) {
    CReportHome home;
    ReportFontStyle font;
    font.styleIndex = 4000;
    font.style.size = 50;
    LOGFONT logFont;
    font.ToLogFont(100, logFont);
    // The default flag is still set, but index 4000 has no table entry, so size 50 of the own
    // style is used: 100 * 50 / 100 = 50.
    EXPECT_EQ(logFont.lfHeight, -50);
}

TEST(ReportFontStyle, FacesAreCutTo31Characters) {
    CReportHome home;
    ReportFontStyle font;
    font.useDefault = 0;
    font.style.face = CStr(u"0123456789012345678901234567890123456789");
    LOGFONT logFont;
    font.ToLogFont(96, logFont);
    // LOGFONT has room for 32 characters including the terminating zero, which leaves 31 of the 40
    // given.
    EXPECT_EQ(std::u16string(logFont.lfFaceName), u"0123456789012345678901234567890");
}

TEST(ReportFontStyle, SizeFromAFontHeightSurvivesTheRoundTrip) {
    // 12-point Arial on a 96 dpi screen is 16 pixels: size 17.
    EXPECT_EQ(ReportSizeFromHeight(96, -16), 17);
    for (int dpi : {72, 96, 120, 300, 600}) {
        for (std::int32_t size : {1, 9, 13, 14, 16, 17, 50, 133}) {
            ReportFontStyle font;
            font.useDefault = 0;
            font.style.size = size;
            LOGFONT logFont;
            font.ToLogFont(dpi, logFont);
            const std::int32_t back = ReportSizeFromHeight(dpi, logFont.lfHeight);
            LOGFONT again;
            font.style.size = back;
            font.ToLogFont(dpi, again);
            // Heights are compared, not sizes, since several sizes can share one pixel height. The
            // way back has to round up: at 72 dpi size 9 gives 6.48, so 6 pixels, and 6 * 100 / 72
            // = 8.33 must become 9, because 8 would give only 5 pixels.
            EXPECT_EQ(again.lfHeight, logFont.lfHeight) << dpi << " " << size;
        }
    }
    // A resolution of 0 must not cause a division by zero; the result is the same as at 96 dpi.
    EXPECT_EQ(ReportSizeFromHeight(0, -16), 17);
}

TEST(ReportFontStyle, StreamFormIs51Bytes) {
    ReportFontStyle font;
    font.useDefault = 0;
    font.styleIndex = 7;
    font.SetFace(CStr(u"Courier New"), 11, 3);
    font.style.blue = 200;
    std::ostringstream os;
    ASSERT_TRUE(font.Write(os));
    ASSERT_EQ(os.str().size(), ReportFontStyle::kStreamSize);
    EXPECT_EQ(os.str().size(), 51u);

    ReportFontStyle read;
    // Both bytes of the flag are set beforehand to show which of them Read replaces.
    read.useDefault = 0x0101;
    std::istringstream is(os.str());
    ASSERT_TRUE(read.Read(is));
    EXPECT_EQ(read.style.face, CStr(u"Courier New"));
    EXPECT_EQ(read.style.size, 11);
    EXPECT_EQ(read.style.reserved, 3);
    EXPECT_EQ(read.style.blue, 200);
    // The byte sets only the low byte of the flag.
    EXPECT_EQ(read.useDefault, 0x0100);
    EXPECT_EQ(read.styleIndex, 7);

    ReportFontStyle cut;
    std::istringstream shortStream(os.str().substr(0, 50));
    EXPECT_FALSE(cut.Read(shortStream));
    // With one byte missing, the font keeps the face it was created with.
    EXPECT_EQ(cut.style.face, CStr(u"Microsoft Sans Serif"));
}

TEST(ReportFontStyle, SelectIntoAndRestore) {
    CReportHome home;
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CFont* before = dc.GetCurrentFont();
    // A colour other than the style's black, so that both the change and the restoring can be
    // seen.
    dc.SetTextColor(RGB(1, 2, 3));
    ReportFontStyle font;
    font.styleIndex = 2;
    font.SelectInto(&dc);
    EXPECT_EQ(dc.GetTextColor(), 0u);
    ASSERT_NE(dc.GetCurrentFont(), before);
    EXPECT_EQ(dc.GetCurrentFont()->LogFont().lfWeight, 700);
    EXPECT_EQ(std::u16string(dc.GetCurrentFont()->LogFont().lfFaceName), u"Microsoft Sans Serif");
    font.RestoreFrom(&dc);
    // RestoreFrom puts back the very font object that was selected before, along with the text
    // colour.
    EXPECT_EQ(dc.GetCurrentFont(), before);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
}

} // namespace
