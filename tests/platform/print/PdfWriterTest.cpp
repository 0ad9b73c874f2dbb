/*
 * Follows pages from the canvas the PDF writer hands out to the file it leaves on disk. A test
 * draws through the context StartPage answers, calls Save, and judges the result code, the text,
 * fonts and page data read back by poppler's tools, and what else stands in the folder. The write
 * that fails part-way takes two processes: one test starts this program again on a disabled test,
 * giving it the target path, and looks at the folder after the child has ended.
 */
#include "platform/print/PdfWriter.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PageDC.h"
#include "tests/platform/print/OutputFiles.h"
#include "tests/support/PdfReader.h"
#include "tests/support/SelfChild.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using NPlatform::CPdfWriter;
namespace fs = std::filesystem;

// Joins the two halves of the size-limit test: the parent hands over the target path under this
// name, and the child test skips itself when nothing is found there.
constexpr const char* kPdfChildVariable = "HGPORO_PDF_WRITER_CHILD";

// The stream is a temporary object, so the file is flushed and closed by the end of the statement
// and is complete before the test goes on.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Draws "Page n" and a frame on each of count pages.
void DrawPages(CPdfWriter& writer, int count) {
    CFont font;
    font.CreatePointFont(120, u"Arial");
    for (int i = 1; i <= count; ++i) {
        CDC* dc = writer.StartPage();
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next line.
        ASSERT_NE(dc, nullptr);
        dc->SelectObject(&font);
        const std::string text = "Page " + std::to_string(i) + " of the report";
        // Copying char by char into UTF-16 is right because the text is plain ASCII.
        dc->TextOut(100, 100, std::u16string(text.begin(), text.end()));
        // The frame keeps 50 pixels from the canvas edges: 797 - 50 = 747 and 1123 - 50 = 1073.
        dc->Rectangle(50, 50, 747, 1073);
    }
}

TEST(PdfWriter, TheCanvasIsA96DpiDisplayOfTheA4Page) {
    CPdfWriter writer;
    CDC* dc = writer.StartPage();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetDeviceCaps(HORZRES), 797);
    // 297 mm at 96 dpi is 297 / 25.4 * 96 = 1122.5, rounded up to 1123.
    EXPECT_EQ(dc->GetDeviceCaps(VERTRES), 1123);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc->GetDeviceCaps(LOGPIXELSY), 96);
    // A display surface, so that report lines are not widened as for a printer.
    EXPECT_EQ(dc->GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    // The second page comes through the same context object, so a pointer taken for the first page
    // stays good while the page count rises.
    EXPECT_EQ(writer.StartPage(), dc);
    EXPECT_EQ(writer.PageCount(), 2);
}

TEST(PdfWriter, PagesTextAndFontsReadBackInAnIndependentReader) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdffonts, pdftoppm) are not installed";
    CTempHome home;
    const std::string path = home.Path() + "/three.pdf";
    CPdfWriter writer;
    writer.SetTitle(u"Three pages");
    DrawPages(writer, 3);
    ASSERT_EQ(writer.Save(path), CPdfWriter::ESaveResult::kSaved);

    const std::string info = NPdfReader::Info(path);
    EXPECT_EQ(NPdfReader::InfoField(info, "Pages"), "3");
    EXPECT_NE(NPdfReader::InfoField(info, "Page size").find("(A4)"), std::string::npos) << info;
    EXPECT_EQ(NPdfReader::InfoField(info, "Title"), "Three pages");
    EXPECT_NE(NPdfReader::PageText(path, 2).find("Page 2 of the report"), std::string::npos);
    const std::vector<std::string> fonts = NPdfReader::Fonts(path);
    ASSERT_FALSE(fonts.empty());
    for (const std::string& row : fonts)
        EXPECT_TRUE(NPdfReader::FontEmbedded(row)) << row;
    // The target must be the one new name in the folder; a temporary file that stayed behind would
    // be listed here.
    EXPECT_EQ(OutputLeftovers(home.Path(), {"three.pdf"}), std::vector<std::string>{});
}

TEST(PdfWriter, ADocumentWithoutPagesIsNotWritten) {
    CTempHome home;
    CPdfWriter writer;
    EXPECT_EQ(writer.Save(home.Path() + "/none.pdf"), CPdfWriter::ESaveResult::kNoPages);
    EXPECT_FALSE(fs::exists(home.Path() + "/none.pdf"));
}

TEST(PdfWriter, FailedSavesKeepTheEarlierFileAndLeaveNoTemporary) {
    CTempHome home;
    const std::string folder = home.Path();
    WriteText(folder + "/earlier.pdf", "earlier contents");
    WriteText(folder + "/plain", "a regular file");
    // A folder stands where the third case wants its file, so the temporary file can be made
    // beside it and the failure comes at the final rename.
    fs::create_directory(folder + "/taken.pdf");
    struct SCase {
        const char* what;
        std::string path;
        CPdfWriter::ESaveResult expected;
    };
    const SCase cases[] = {
        {"missing folder", folder + "/missing/out.pdf", CPdfWriter::ESaveResult::kNoTemporary},
        {"through a regular file", folder + "/plain/out.pdf", CPdfWriter::ESaveResult::kNoTemporary},
        {"target is a folder", folder + "/taken.pdf", CPdfWriter::ESaveResult::kRenameFailed},
    };
    for (const SCase& c : cases) {
        CPdfWriter writer;
        DrawPages(writer, 1);
        EXPECT_EQ(writer.Save(c.path), c.expected) << c.what;
    }
    EXPECT_EQ(ReadOutputFile(folder + "/earlier.pdf"), "earlier contents");
    EXPECT_TRUE(fs::is_directory(folder + "/taken.pdf"));
    EXPECT_TRUE(fs::is_empty(folder + "/taken.pdf"));
    EXPECT_EQ(OutputLeftovers(folder, {"earlier.pdf", "plain", "taken.pdf"}), std::vector<std::string>{});
}

TEST(PdfWriter, AWriteCutShortByAFileSizeLimitKeepsTheEarlierFile) {
    CTempHome home;
    const std::string path = home.Path() + "/report.pdf";
    WriteText(path, "earlier contents");
    EXPECT_EQ(RunSelfOnTest("PdfWriterChild.DISABLED_SavesPastASizeLimit", kPdfChildVariable, path), 0);
    EXPECT_EQ(ReadOutputFile(path), "earlier contents");
    EXPECT_EQ(OutputLeftovers(home.Path(), {"report.pdf"}), std::vector<std::string>{});
}

// Started by the test above in a new process: the limit binds the whole process.
TEST(PdfWriterChild, DISABLED_SavesPastASizeLimit) {
    const std::optional<std::string> path = SelfChildOrder(kPdfChildVariable);
    if (!path)
        GTEST_SKIP() << "started by the PDF writer's tests";
    CPdfWriter writer;
    DrawPages(writer, 4);
    // By default this signal ends the process at the first write past the limit. Ignored, it lets
    // the write fail with an error that Save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // 512 bytes is far less than four pages with an embedded font need, so the write must fail.
    // The pages are drawn beforehand, which leaves Save as the step that meets the limit.
    const rlimit limit{512, 512};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(writer.Save(*path), CPdfWriter::ESaveResult::kWriteFailed);
    EndSelfChild();
}

} // namespace
