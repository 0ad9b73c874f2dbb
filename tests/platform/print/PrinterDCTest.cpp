/*
 * Prints into PDF files through the printer's context and checks what it answers about itself, the
 * order of calls a job needs, and the failures. A job runs from StartDoc through StartPage,
 * drawing and EndPage for each page to EndDoc. A call out of that order answers SP_ERROR and
 * leaves a running job as it was.
 */
#include "platform/print/PrinterDC.h"

#include "platform/print/PrinterSettings.h"
#include "tests/support/PdfReader.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using NPlatform::SPrinterSettings;

// Paper and orientation stay at their defaults, which the page size check of the job test relies
// on.
SPrinterSettings PdfPrinter(const std::string& file, bool greyscale = false) {
    SPrinterSettings settings;
    settings.printer.name = u"Test PDF printer";
    settings.printer.pdfFile = file;
    settings.printer.greyscale = greyscale;
    return settings;
}

TEST(PrinterDC, APrinterAnswersItsPrintableAreaAndResolution) {
    CTempHome home;
    struct SCase {
        bool greyscale;
        int colours;
    };
    // A colour device answers -1, the usual answer above 8 bits per pixel; a greyscale one answers
    // 2.
    for (const SCase& c : {SCase{false, -1}, SCase{true, 2}}) {
        CPrinterDC dc(PdfPrinter(home.Path() + "/caps.pdf", c.greyscale));
        ASSERT_TRUE(dc.IsValid());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(dc.GetDeviceCaps(NUMCOLORS), c.colours);
        // An A4 sheet at 300 dpi is 2480 x 3508 pixels; the printable area lies inside it.
        EXPECT_GT(dc.GetDeviceCaps(HORZRES), 2000);
        EXPECT_LE(dc.GetDeviceCaps(HORZRES), 2480);
        EXPECT_GT(dc.GetDeviceCaps(VERTRES), 3000);
        EXPECT_LE(dc.GetDeviceCaps(VERTRES), 3508);
    }
}

TEST(PrinterDC, AJobPrintsItsPagesInOrder) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
    CTempHome home;
    const std::string file = home.Path() + "/job.pdf";
    CPrinterDC dc(PdfPrinter(file));
    DOCINFO doc;
    doc.lpszDocName = u"Job";
    ASSERT_GT(dc.StartDoc(&doc), 0);
    // A second StartDoc is refused, yet the first job goes on: its pages are printed below.
    EXPECT_EQ(dc.StartDoc(&doc), SP_ERROR);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(dc.StartPage(), 0);
        EXPECT_EQ(dc.StartPage(), SP_ERROR);
        CFont font;
        // 12 points scaled from 96 to 300 dpi: 120 * 300 / 96 = 375 tenths of a point.
        font.CreatePointFont(120 * 300 / 96, u"Arial");
        dc.SelectObject(&font);
        const std::u16string text = page == 1 ? u"First printed page" : u"Second printed page";
        dc.TextOut(200, 200, text);
        ASSERT_GT(dc.EndPage(), 0);
    }
    ASSERT_GT(dc.EndDoc(), 0);
    // Two pages also show that the refused StartPage calls added no page of their own.
    EXPECT_EQ(NPdfReader::Pages(file), 2);
    EXPECT_NE(NPdfReader::PageText(file, 2).find("Second printed page"), std::string::npos);
    // A job that chose no paper prints on A4, not on the toolkit's first page size (Letter).
    EXPECT_NE(NPdfReader::InfoField(NPdfReader::Info(file), "Page size").find("(A4)"), std::string::npos)
        << NPdfReader::InfoField(NPdfReader::Info(file), "Page size");
}

TEST(PrinterDC, CallsOutsideAJobFail) {
    CTempHome home;
    CPrinterDC dc(PdfPrinter(home.Path() + "/none.pdf"));
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    EXPECT_EQ(dc.EndPage(), SP_ERROR);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    EXPECT_EQ(dc.AbortDoc(), SP_ERROR);
}

TEST(PrinterDC, AJobThatCannotStartFails) {
    CTempHome home;
    CPrinterDC dc(PdfPrinter(home.Path() + "/missing/folder/out.pdf"));
    EXPECT_EQ(dc.StartDoc(nullptr), SP_ERROR);
    SPrinterSettings unknown;
    // With just a name that matches no printer and no PDF file given, the context is already
    // invalid when constructed, before a job is tried.
    unknown.printer.name = u"No such printer anywhere";
    EXPECT_FALSE(CPrinterDC(unknown).IsValid());
}

} // namespace
