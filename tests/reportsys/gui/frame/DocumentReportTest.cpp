// A sample's report sent to the screen while a window already shows that report of the sample:
// the window shows the newer report where it stands, or, while its report is in print preview,
// once the preview ends; any other report opens beside it.
#include "reportsys/gui/frame/ReportFrame.h"

#include "app/MainFrameBase.h"
#include "core/storage/FileSpec.h"
#include "platform/controls/ListCtrl.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "reportsys/gui/TBRptSel.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/output/ReportDest.h"

#include "OutputFixture.h"
#include "ReportHostTest.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NOutputFixture;

using CDeletionCountedModel = NReportHostTest::CCountedModel;

class DocumentReportTest : public NReportHostTest::CReportHostTest {
protected:
    static CFileSpec Spec(const std::string& path) {
        return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
    }

    // The first version of a sample's report: two pages; the newer one: three.
    std::unique_ptr<CReportModel> Report(bool newer, const char16_t* title = u"Report: Pellets 4.SMP") {
        auto made = std::make_unique<CDeletionCountedModel>(deleted);
        newer ? BuildThreeTypes(*made) : BuildTwoTypes(*made);
        made->SetTitle(CStr(title));
        return made;
    }
    CReportDest Screen() const {
        return CReportDest(kDestScreen, Spec(home.Path() + "/*.REP"), 1, 1, kExportRep, 1);
    }
    std::vector<CReportFrame*> Windows() const {
        std::vector<CReportFrame*> windows;
        for (CWnd* window : host->GetAuxiliaryWindows()) {
            if (auto* frame = dynamic_cast<CReportFrame*>(window))
                windows.push_back(frame);
        }
        return windows;
    }
    static std::vector<std::u16string> TabNames(CReportFrame& frame) {
        std::vector<std::u16string> names;
        CRptTabCtrl& tabs = frame.GetView()->GetTabCtrl();
        for (int i = 0; i < tabs.GetItemCount(); ++i) {
            if (CReportTypeData* data = tabs.GetTabData(i))
                names.push_back(data->GetName().Value());
        }
        return names;
    }

    // The report list's Preview button, clicked: the window's report in print preview.
    static void OpenPreview(CReportFrame& window) {
        window.GetSelectorBar()->SendMessage(WM_COMMAND, MAKEWPARAM(CTBRptSel::kPreview, BN_CLICKED), 0);
        Pump();
        ASSERT_NE(window.GetView()->GetPrintPreview(), nullptr);
    }
    // The open print preview's window, as the screen shows it.
    static QWidget* PreviewWindow() {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("PrintPreview") && top->isVisible())
                return top;
        }
        return nullptr;
    }
    // The print preview ends as the user ends it: its Close or Print button, or its window's own
    // close (the title bar's button).
    enum class EPreviewEnd { CloseButton, PrintButton, WindowClose };
    static void EndPreview(EPreviewEnd end) {
        QWidget* preview = PreviewWindow();
        ASSERT_NE(preview, nullptr);
        if (end == EPreviewEnd::WindowClose) {
            preview->close();
        } else {
            auto* button = preview->findChild<QPushButton*>(
                end == EPreviewEnd::CloseButton ? QStringLiteral("Close") : QStringLiteral("Print"));
            ASSERT_NE(button, nullptr);
            button->click();
        }
        Pump();
    }

    CReportHome home;
    CMessageRecorder messages;
    // The print dialog that Print opens is cancelled.
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
};

TEST_F(DocumentReportTest, ANewerReportOfASampleTakesThePlaceOfTheOneShown) {
    const TReportSender send = MakeSampleReportSender(host.get());
    const CFileSpec sample = Spec(home.Path() + "/Pellets 4.SMP");
    ASSERT_TRUE(send(Report(false), Screen(), sample));
    ASSERT_EQ(Windows().size(), 1u);
    CReportFrame* window = Windows().front();
    window->MoveWindow(40, 30, 700, 500);
    CReportModel* first = window->GetModel();
    window->GetView()->SelectTab(first->GetReportTypes().back().get());
    Pump();
    CRect before;
    window->GetWindowRect(&before);

    // The run's end sends the newer report: the same window shows it, where it stood, on the page
    // the user was reading; the older report is gone.
    ASSERT_TRUE(send(Report(true), Screen(), sample));
    Pump();
    ASSERT_EQ(Windows().size(), 1u) << "no second window of the same title";
    EXPECT_EQ(Windows().front(), window);
    EXPECT_EQ(deleted, 1) << "the older report went";
    EXPECT_NE(window->GetModel(), nullptr);
    EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
    EXPECT_EQ(TabNames(*window), (std::vector<std::u16string>{u"First", u"Second", u"Third"}));
    ASSERT_NE(window->GetView()->GetTabCtrl().GetSelectedData(), nullptr);
    EXPECT_EQ(window->GetView()->GetTabCtrl().GetSelectedData()->GetName(), CStr(u"Second"));
    EXPECT_TRUE(window->GetView()->IsShownInPanes(window->GetView()->GetTabCtrl().GetSelectedData()));
    EXPECT_EQ(window->GetSelectorBar()->List()->GetItemCount(), 3) << "the report list names the new pages";
    CRect after;
    window->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(window->GetWindowText(), std::u16string(u"Report: Pellets 4.SMP"));
    EXPECT_EQ(window->GetReportPath(), Spec(home.Path() + "/Pellets 4.REP").GetPath());

    // Other reports open beside it: another sample's and another title of this sample's (its
    // summary).
    struct SCase {
        const char* name;
        std::string source;
        const char16_t* title;
    };
    const SCase cases[] = {
        {"another sample", "/Pellets 5.SMP", u"Report: Pellets 4.SMP"},
        {"the summary", "/Pellets 4.SMP", u"Summary of Pellets 4.SMP"},
    };
    std::size_t expected = 1;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(send(Report(true, c.title), Screen(), Spec(home.Path() + c.source)));
        Pump();
        EXPECT_EQ(Windows().size(), ++expected);
        EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
        EXPECT_EQ(deleted, 1) << "the shown report stays";
    }

    // Another kind of document's report, sent twice: two copies to compare.
    const CFileSpec test = Spec(home.Path() + "/Check.SVT");
    for (int copy = 0; copy < 2; ++copy) {
        ASSERT_TRUE(send(Report(false, u"Check.SVT"), Screen(), test));
        Pump();
        EXPECT_EQ(Windows().size(), ++expected) << "copy " << copy;
    }

    // A file destination writes the file and leaves the windows as they are.
    const CReportDest file(kDestFile, Spec(home.Path() + "/*.REP"), 1, 1, kExportRep, 1);
    ASSERT_TRUE(send(Report(false), file, sample));
    Pump();
    EXPECT_TRUE(std::filesystem::exists(home.Path() + "/Pellets 4.REP"));
    EXPECT_EQ(Windows().size(), expected);
    EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
}

// The sample's run ends while its report is in print preview: the window keeps the report the
// preview shows and nothing opens beside it; once the preview ends, however it ends, the window
// shows the newest report where it stands, with its report path. A second newer report during the
// preview takes the place of the first.
TEST_F(DocumentReportTest, AReportInPrintPreviewTakesTheNewerReportWhenThePreviewEnds) {
    struct SCase {
        const char* name;
        EPreviewEnd end;
        int newer;
    };
    const SCase cases[] = {
        {"Close", EPreviewEnd::CloseButton, 1},
        {"Print", EPreviewEnd::PrintButton, 1},
        {"the window's close", EPreviewEnd::WindowClose, 1},
        {"two newer reports", EPreviewEnd::CloseButton, 2},
    };
    const TReportSender send = MakeSampleReportSender(host.get());
    const CFileSpec sample = Spec(home.Path() + "/Pellets 4.SMP");
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        deleted = 0;
        ASSERT_TRUE(send(Report(false), Screen(), sample));
        Pump();
        ASSERT_EQ(Windows().size(), 1u);
        CReportFrame* window = Windows().front();
        ASSERT_NO_FATAL_FAILURE(OpenPreview(*window));
        window->SetReportPath(CStr(u"kept while previewed"));

        for (int i = 0; i < c.newer; ++i) {
            ASSERT_TRUE(send(Report(true), Screen(), sample));
            Pump();
        }
        ASSERT_EQ(Windows().size(), 1u) << "no twin opens beside the previewed window";
        EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 2u) << "the preview's report stays shown";
        EXPECT_EQ(deleted, c.newer - 1) << "only a newer report held back goes";
        EXPECT_EQ(window->GetReportPath(), CStr(u"kept while previewed"));

        ASSERT_NO_FATAL_FAILURE(EndPreview(c.end));
        EXPECT_EQ(window->GetView()->GetPrintPreview(), nullptr);
        ASSERT_EQ(Windows().size(), 1u);
        EXPECT_EQ(Windows().front(), window);
        EXPECT_EQ(TabNames(*window), (std::vector<std::u16string>{u"First", u"Second", u"Third"}));
        EXPECT_EQ(window->GetSelectorBar()->List()->GetItemCount(), 3);
        EXPECT_EQ(window->GetReportPath(), Spec(home.Path() + "/Pellets 4.REP").GetPath());
        EXPECT_EQ(deleted, c.newer) << "the previewed report went once the preview ended";
        EXPECT_FALSE(window->HoldsNewerReport());

        // A preview opened and ended again changes nothing.
        ASSERT_NO_FATAL_FAILURE(OpenPreview(*window));
        ASSERT_NO_FATAL_FAILURE(EndPreview(EPreviewEnd::CloseButton));
        ASSERT_EQ(Windows().size(), 1u);
        EXPECT_EQ(window->GetModel()->GetReportTypes().size(), 3u);
        window->SendCommand(WM_CLOSE);
        Pump();
        ASSERT_TRUE(Windows().empty());
    }
}

// Two windows show the same report of the sample (one opened while the other was printed), and the
// run's end comes while the first is in print preview: the second takes the newer report, and the
// first, stale, closes once its preview ends.
TEST_F(DocumentReportTest, APreviewedTwinOfANewerReportClosesWhenThePreviewEnds) {
    const TReportSender send = MakeSampleReportSender(host.get());
    const CFileSpec sample = Spec(home.Path() + "/Pellets 4.SMP");
    ASSERT_TRUE(SendReportToDestination(host.get(), Report(false), Screen(), sample));
    ASSERT_TRUE(SendReportToDestination(host.get(), Report(false), Screen(), sample));
    Pump();
    ASSERT_EQ(Windows().size(), 2u);
    CReportFrame* previewed = Windows().front();
    CReportFrame* other = Windows().back();
    ASSERT_NO_FATAL_FAILURE(OpenPreview(*previewed));

    ASSERT_TRUE(send(Report(true), Screen(), sample));
    Pump();
    ASSERT_EQ(Windows().size(), 2u);
    EXPECT_EQ(other->GetModel()->GetReportTypes().size(), 3u) << "the window free to take it shows it";
    EXPECT_EQ(previewed->GetModel()->GetReportTypes().size(), 2u);
    EXPECT_FALSE(previewed->HoldsNewerReport());

    ASSERT_NO_FATAL_FAILURE(EndPreview(EPreviewEnd::CloseButton));
    ASSERT_EQ(Windows().size(), 1u) << "the stale twin closed";
    EXPECT_EQ(Windows().front(), other);
    EXPECT_EQ(other->GetModel()->GetReportTypes().size(), 3u);
    EXPECT_EQ(deleted, 2) << "both older reports went";
}

} // namespace
