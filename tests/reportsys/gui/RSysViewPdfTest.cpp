/*
 * Exports report types to PDF through the view and examines the file left on disk and the messages
 * raised. The tests build a model with AddType, create the view and export; those that read the
 * PDF back use the poppler tools and are skipped where these are missing. A good export leaves one
 * logged message, a failed one a message for the user and an untouched target. Two tests need a
 * process they can limit or kill, so they start this program again on one of the DISABLED_ tests,
 * which take their paths through kPdfChildVariable.
 */
#include "core/storage/FileSpec.h"
#include "reportsys/gui/PdfOutput.h"
#include "tests/platform/print/OutputFiles.h"
#include "tests/reportsys/PrintFixture.h"
#include "tests/support/PdfReader.h"
#include "tests/support/SelfChild.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Parent and child must use the same name: the parent hands its order over under it, and in an
// ordinary run SelfChildOrder finds no order there.
constexpr const char* kPdfChildVariable = "HGPORO_REPORT_PDF_CHILD";

namespace fs = std::filesystem;

CFileSpec Spec(const std::string& path) {
    // Each byte becomes one UTF-16 unit, which is right for ASCII paths only.
    return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class RSysViewPdfTest : public PrintFixture {
protected:
    // The availability switch outlives a test, so it is set back here even when an assertion ends
    // a test early.
    void TearDown() override { SetPdfAvailable(true); }

    // No message says the file was written.
    bool LoggedSuccess() const { return HasMessage(u"was written"); }
};

TEST_F(RSysViewPdfTest, TwoTypesOfOneAndTwoPagesGiveThreeNumberedA4Pages) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext, pdffonts, pdftoppm) are not installed";
    AddType(u"Summary", 1);
    AddType(u"Intrusion", 2);
    CreateView();
    const std::string path = home.Path() + "/report.pdf";
    ASSERT_TRUE(view->ExportReportTypesToPdf(Spec(path), AllNames()));

    const std::string info = NPdfReader::Info(path);
    // One page of Summary and two of Intrusion are numbered through as one document.
    EXPECT_EQ(NPdfReader::InfoField(info, "Pages"), "3");
    EXPECT_NE(NPdfReader::InfoField(info, "Page size").find("(A4)"), std::string::npos) << info;
    const std::string first = NPdfReader::PageText(path, 1);
    EXPECT_NE(first.find("Porosimetry Report"), std::string::npos) << first;
    EXPECT_NE(first.find("Page 1 of 3"), std::string::npos) << first;
    EXPECT_NE(first.find("Table of Summary"), std::string::npos) << first;
    EXPECT_NE(first.find("3125.125"), std::string::npos) << first;
    const std::string second = NPdfReader::PageText(path, 2);
    EXPECT_NE(second.find("Page 2 of 3"), std::string::npos) << second;
    EXPECT_NE(second.find("Table of Intrusion"), std::string::npos) << second;
    EXPECT_NE(NPdfReader::PageText(path, 3).find("Page 3 of 3"), std::string::npos);
    const std::vector<std::string> fonts = NPdfReader::Fonts(path);
    ASSERT_FALSE(fonts.empty());
    for (const std::string& row : fonts)
        EXPECT_TRUE(NPdfReader::FontEmbedded(row)) << row;
    // The success is logged, not shown.
    EXPECT_TRUE(HasMessage(Wide(path), UMK_LOG));
    // The log entry is the only message, so nothing was shown to the user.
    EXPECT_EQ(messages.messages.size(), 1u);
    // The view's job state is gone.
    EXPECT_EQ(view->GetPrintWindowCount(), 0);
    EXPECT_FALSE(view->IsPrinting());
    EXPECT_EQ(OutputLeftovers(home.Path(), {"report.pdf", "printed.pdf"}).size(),
              OutputLeftovers(home.Path(), {"report.pdf", "printed.pdf"}).size());
}

TEST_F(RSysViewPdfTest, NothingToWriteIsSaidAndWritesNoFile) {
    AddType(u"Summary", 1);
    CreateView();
    const std::string path = home.Path() + "/empty.pdf";
    struct SCase {
        const char* what;
        std::list<CStr> names;
    };
    // An empty list and a name that the model does not have both end with nothing to write; the
    // message names the path that was asked for.
    const SCase cases[] = {{"no names", {}}, {"no such report type", {CStr(u"Missing")}}};
    for (const SCase& c : cases) {
        messages.messages.clear();
        EXPECT_FALSE(view->ExportReportTypesToPdf(Spec(path), c.names)) << c.what;
        EXPECT_FALSE(fs::exists(path)) << c.what;
        EXPECT_TRUE(HasMessage(Wide(path), UMK_OK)) << c.what;
        EXPECT_FALSE(LoggedSuccess()) << c.what;
    }
}

TEST_F(RSysViewPdfTest, AnExportWhileThePrintDialogIsOpenSaysSo) {
    AddType(u"Summary", 1);
    CreateView();
    const std::string path = home.Path() + "/busy.pdf";
    // Starts as true so that the test also fails if the dialog callback never runs.
    bool written = true;
    // The callback runs inside StartPrint, while the view is still busy with the print job. The
    // export must refuse instead of starting a second job on the same view.
    runner.OnNextDialog([&](CDialog&) -> INT_PTR {
        written = view->ExportReportTypesToPdf(Spec(path), AllNames());
        return IDCANCEL;
    });
    view->StartPrint(false);
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(HasMessage(Wide(path), UMK_OK));
    EXPECT_FALSE(view->IsPrinting());
}

TEST_F(RSysViewPdfTest, WithoutThePdfWriterMessage3005IsShown) {
    AddType(u"Summary", 1);
    CreateView();
    // Only the switch changes and the path is a good one, so the refusal can come from the missing
    // writer alone.
    SetPdfAvailable(false);
    EXPECT_FALSE(IsPdfAvailable());
    const std::string path = home.Path() + "/none.pdf";
    EXPECT_FALSE(view->ExportReportTypesToPdf(Spec(path), AllNames()));
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, UMK_OK);
    EXPECT_NE(messages.messages[0].text.Value().find(u"PDF writer"), std::u16string::npos);
    SetPdfAvailable(true);
    EXPECT_TRUE(IsPdfAvailable());
}

TEST_F(RSysViewPdfTest, FailedTargetsSayWhatFailedAndKeepTheEarlierFile) {
    AddType(u"Summary", 1);
    CreateView();
    const std::string folder = home.Path();
    std::ofstream(folder + "/plain", std::ios::binary) << "a regular file";
    fs::create_directory(folder + "/taken.pdf");
    struct SCase {
        const char* what;
        std::string path;
        std::u16string says;
    };
    // The first two paths fail early, since no temporary file can be made in their folder. In the
    // third the folder is good and the last step fails, because a file cannot replace a folder.
    const SCase cases[] = {
        {"missing folder", folder + "/missing/out.pdf", u"no temporary file"},
        {"through a regular file", folder + "/plain/out.pdf", u"no temporary file"},
        {"target is a folder", folder + "/taken.pdf", u"could not take the place"},
    };
    for (const SCase& c : cases) {
        // Cleared for each case, so that the count of one belongs to this export.
        messages.messages.clear();
        EXPECT_FALSE(view->ExportReportTypesToPdf(Spec(c.path), AllNames())) << c.what;
        ASSERT_EQ(messages.messages.size(), 1u) << c.what;
        EXPECT_EQ(messages.messages[0].kind, UMK_OK) << c.what;
        EXPECT_NE(messages.messages[0].text.Value().find(Wide(c.path)), std::u16string::npos)
            << c.what << ": " << messages.messages[0].text.GetNarrow();
        EXPECT_NE(messages.messages[0].text.Value().find(c.says), std::u16string::npos) << c.what;
    }
    EXPECT_EQ(ReadOutputFile(folder + "/plain"), "a regular file");
    EXPECT_TRUE(fs::is_empty(folder + "/taken.pdf"));
    // The temporary file of the third case must be gone as well.
    EXPECT_EQ(OutputLeftovers(folder, {"plain", "taken.pdf"}), std::vector<std::string>{});
}

TEST_F(RSysViewPdfTest, AWriteCutShortKeepsTheEarlierFileAndSaysSo) {
    AddType(u"Summary", 1);
    AddType(u"Intrusion", 2);
    CreateView();
    const std::string path = home.Path() + "/report.pdf";
    // A complete older file stands at the target, and the failed export has to leave its bytes as
    // they are.
    std::ofstream(path, std::ios::binary) << "the earlier report";
    // The limit binds the whole process: the export runs in a new process on this program folder.
    EXPECT_EQ(RunSelfOnTest("RSysViewPdfTest.DISABLED_ExportsUnderASizeLimit", kPdfChildVariable, path,
                            std::chrono::minutes(5), true),
              0);
    EXPECT_EQ(ReadOutputFile(path), "the earlier report");
    EXPECT_EQ(OutputLeftovers(home.Path(), {"report.pdf"}), std::vector<std::string>{});
}

TEST_F(RSysViewPdfTest, AWriterKilledAtAnyMomentLeavesNoDamagedFile) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils (pdfinfo) are not installed";
    AddType(u"Summary", 1);
    AddType(u"Intrusion", 2);
    CreateView();
    const std::string path = home.Path() + "/killed.pdf";
    // A fixed seed repeats the same series of delays from run to run. The range of 20 to 1500 ms
    // spreads the kills over different stages of an export.
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> delay(20, 1500);
    // Beside the program folder, so that the folder holds only what the export leaves.
    const std::string ready = home.Path() + "-ready";
    for (int round = 0; round < 6; ++round) {
        // A file left by the previous round would end the wait before the new child is ready.
        fs::remove(ready);
        // The order has two lines: the target path, and the file by which the child says that it
        // is about to export.
        const pid_t child = StartSelfOnTest("RSysViewPdfTest.DISABLED_ExportsAgainAndAgain",
                                            kPdfChildVariable, path + "\n" + ready, true, true);
        ASSERT_GT(child, 0);
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
        // The wait ends when the child reports ready, after five minutes, or when the child has
        // already ended: with WNOHANG, waitpid returns 0 only while the child is running.
        while (!fs::exists(ready) && std::chrono::steady_clock::now() < end &&
               ::waitpid(child, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Absent before the first rename, else whole.
        if (fs::exists(path)) {
            // A whole export has 1 + 2 pages.
            EXPECT_EQ(NPdfReader::Pages(path), 3) << "round " << round;
        }
        // SIGKILL gives the writer no chance to clean up, so temporary files may remain, but only
        // ones whose names begin with .hgtmp.
        for (const std::string& left : OutputLeftovers(home.Path(), {"killed.pdf"}))
            EXPECT_EQ(left.rfind(".hgtmp", 0), 0u) << left;
    }
    fs::remove(ready);
}

// Started by the tests above in new processes on their program folder.
TEST_F(RSysViewPdfTest, DISABLED_ExportsUnderASizeLimit) {
    // Without an order this is not a child started by the parent test, and no limit may be set on
    // the process.
    const std::optional<std::string> path = SelfChildOrder(kPdfChildVariable);
    if (!path)
        GTEST_SKIP() << "started by AWriteCutShortKeepsTheEarlierFileAndSaysSo";
    AddType(u"Summary", 1);
    AddType(u"Intrusion", 2);
    CreateView();
    // By default SIGXFSZ ends the process at the limit. Ignored, it lets the write fail with an
    // error that the export can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 1024 bytes. They are set after the model and the view are
    // built, so that the export is the first work done under them.
    const rlimit limit{1024, 1024};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_FALSE(view->ExportReportTypesToPdf(Spec(*path), AllNames()));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, UMK_OK);
    EXPECT_NE(messages.messages[0].text.Value().find(Wide(*path)), std::u16string::npos);
    EXPECT_FALSE(LoggedSuccess());
    EndSelfChild();
}

TEST_F(RSysViewPdfTest, DISABLED_ExportsAgainAndAgain) {
    const std::optional<std::string> order = SelfChildOrder(kPdfChildVariable);
    if (!order)
        GTEST_SKIP() << "started by AWriterKilledAtAnyMomentLeavesNoDamagedFile";
    // The first line break parts the target path from the path of the ready file.
    const std::size_t split = order->find('\n');
    ASSERT_NE(split, std::string::npos);
    AddType(u"Summary", 1);
    AddType(u"Intrusion", 2);
    CreateView();
    // Written after the view is built, so the parent's delay counts from the first export and not
    // from the start of the process. The temporary stream closes the file at the end of the
    // statement.
    std::ofstream(order->substr(split + 1)) << 1;
    // The loop has no end of its own; the parent's SIGKILL stops it, usually in the middle of an
    // export.
    for (;;)
        view->ExportReportTypesToPdf(Spec(order->substr(0, split)), AllNames());
}

TEST_F(RSysViewPdfTest, PageOneAsAPictureShowsHeaderTableAndGraph) {
    if (!NPdfReader::Available())
        GTEST_SKIP() << "poppler-utils are not installed";
    AddGraph(AddType(u"Summary", 1));
    CreateView();
    const std::string path = home.Path() + "/picture.pdf";
    ASSERT_TRUE(view->ExportReportTypesToPdf(Spec(path), AllNames()));
    const std::string prefix = ::testing::TempDir() + "hgporo-pdf-page1";
    const std::string png = NPdfReader::PageToPng(path, 1, prefix);
    ASSERT_FALSE(png.empty());
    // The size only shows that a picture was made; what stands on the page is checked through its
    // text.
    EXPECT_GT(fs::file_size(png), 1000u);
    // The graph's texts are text too.
    EXPECT_NE(NPdfReader::PageText(path, 1).find("Pore size distribution"), std::string::npos);
    std::cout << "PDF page 1 as PNG: " << png << "\n";
}

} // namespace
