// Where the running program's windows open on a 1280 x 1024 display: the unit's start-up progress
// window over the middle of the main window, a sample's report frame wide enough for a whole page,
// and the help page the Help menu opens. Pictures of them go to HGPORO_SCREENSHOTS when it is set.
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/MainFrameBase.h"
#include "instrument/CommInstInitDialog.h"
#include "instrument/InstInitT300.h"
#include "platform/runtime/ShellOpen.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/HelpWindow.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/output/ReportDest.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using NEndToEnd::CRunningProgram;

// The scroll state's bar, as the report windows number it.
constexpr int kVerticalBar = 1;

class WindowPlacesTest : public CRunningProgram {
protected:
    static CRect ScreenRect(CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect;
    }
    // A picture for a person to look at, where HGPORO_SCREENSHOTS says, else in the test folder.
    // The report frame opened last; null when none is open.
    CReportFrame* NewestReportFrame() const {
        if (frame->GetAuxiliaryWindows().empty())
            return nullptr;
        return dynamic_cast<CReportFrame*>(frame->GetAuxiliaryWindows().back());
    }
    static void Picture(CWnd& window, const std::string& name) {
        const char* shots = std::getenv("HGPORO_SCREENSHOTS");
        if (!shots) {
            Snapshot(window, name);
            return;
        }
        NPlatform::ProcessUiEvents();
        EXPECT_TRUE(window.SaveImage(std::string(shots) + "/" + name)) << name;
    }
};

TEST_F(WindowPlacesTest, TheProgressWindowOpensOverTheMiddleOfTheMainWindow) {
    ASSERT_TRUE(Start("T430", "SimForceDownload=1\n", false));
    CCommInstInitDialog* dialog = nullptr;
    ASSERT_TRUE(RunUntil(
        [&dialog] {
            CInstInitT300* starting = GetUnitStarting();
            dialog = starting ? starting->GetProgressDialog() : nullptr;
            return dialog && dialog->IsWindowVisible();
        },
        NEndToEnd::kStartLimitMs));
    const CRect main = ScreenRect(*frame);
    const CRect progress = ScreenRect(*dialog);
    const CPoint middle((main.left + main.right) / 2, (main.top + main.bottom) / 2);
    EXPECT_LE(std::abs((progress.left + progress.right) / 2 - middle.x), 10) << "centred across";
    EXPECT_LE(std::abs((progress.top + progress.bottom) / 2 - middle.y), 10) << "centred down";
    Picture(*dialog, "progress-window.png");
    Picture(*frame, "first-start-progress.png");
}

TEST_F(WindowPlacesTest, EveryUnitWindowShowsAnIconOfTheProgram) {
    ASSERT_TRUE(Start("T430"));
    EXPECT_TRUE(NPlatform::FrameShowsIcon(frame));
    int windows = 0;
    for (const auto& controller : Unit()->GetControllers()) {
        CWnd* window = controller->GetFrame();
        if (!window)
            continue;
        ++windows;
        EXPECT_TRUE(NPlatform::ShowsProgramPicture(window)) << controller->GetTitle().GetNarrow();
    }
    EXPECT_GE(windows, 2);
    Picture(*frame, "first-start.png");
}

// The default sample's report on the screen: its frame shows a whole page width beside the report
// list, within the main window.
TEST_F(WindowPlacesTest, AReportFrameOpensWideEnoughForAWholePage) {
    ASSERT_TRUE(Start("T430"));
    auto sample = CreateT2Sample(app->GetDefaults()->GetDefaultSampleFile(), HUB_READ);
    ASSERT_TRUE(sample);
    sample->SendSummaryReport(0, 0);
    Settle();
    CReportFrame* report = NewestReportFrame();
    ASSERT_NE(report, nullptr);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const int pageWidth = screen.GetDeviceCaps(LOGPIXELSX) * 17 / 2;
    CRect client;
    report->GetClientRect(&client);
    EXPECT_GE(client.Width(), pageWidth) << "a Letter or A4 page's width besides the report list";
    CRect area;
    frame->GetMDIClient()->GetClientRect(&area);
    EXPECT_LE(ScreenRect(*report).Width(), area.Width());
    EXPECT_LE(ScreenRect(*report).Height(), area.Height());
    Picture(*frame, "report-frame.png");
}

// A sample's report (its header with the company, the sample and the analysis conditions above the
// items): the header pane opens tall and wide enough for the whole header, and the items keep most
// of the frame.
TEST_F(WindowPlacesTest, ASamplesReportOpensWithItsHeaderWhole) {
    ASSERT_TRUE(Start("T430"));
    // A report header as an analysed sample's report has it: the company, the program and the
    // unit, then the sample's and the analysis' rows.
    auto model = std::make_unique<CReportModel>();
    model->SetTitle(CStr(u"Report"));
    CReportHeaderData* made = model->AddReportType(CStr(u"Summary Report"))->AddHeader();
    made->SetTitle(CStr(u"Quorvane Instrument Corporation"));
    made->SetTable1Column1(CStr(u"hgporo"));
    for (const char16_t* label : {u"Sample:", u"Operator:", u"Submitter:", u"File:"})
        made->AddTable2Row(CStr(label), CStr(u"000-000"));
    for (const char16_t* label : {u"LP Analysis End", u"HP Analysis End", u"Report Time", u"Pressure Range",
                                  u"Hg Advancing Angle", u"Hg Receding Angle", u"Penetrometer"})
        made->AddTable3Pair(CStr(label), CStr(u"14 Dec 2026 21:13:55"));
    ASSERT_TRUE(SendReportToDestination(frame, std::move(model), CReportDest(),
                                        app->GetDefaults()->GetDefaultSampleFile()));
    Settle();
    CReportFrame* report = NewestReportFrame();
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report->GetView(), nullptr);
    const CRSysSplitterWnd* splitter = report->GetView()->GetSplitter();
    ASSERT_NE(splitter, nullptr);
    const CReportTypeWin* header = splitter->GetUpperPane();
    const CReportTypeWin* items = splitter->GetLowerPane();
    ASSERT_NE(header, nullptr);
    ASSERT_NE(items, nullptr);
    ASSERT_NE(header->GetHeaderView(), nullptr) << "the header pane shows the report's header";
    const CSize content = header->GetContentExtent();
    const CRect shown = header->GetViewArea();
    EXPECT_GT(content.cy, 0);
    EXPECT_GE(shown.Height(), content.cy) << "the header pane shows its header whole";
    EXPECT_GE(shown.Width(), content.cx) << "and the page's whole width";
    EXPECT_EQ(header->GetScrollState(kVerticalBar).nPos, 0) << "the header's first line at the top";
    CRect itemsRect;
    items->GetClientRect(&itemsRect);
    EXPECT_GE(itemsRect.Height(), ScreenRect(*report).Height() / 3) << "the items keep most of the frame";
    Picture(*frame, "report-frame-header.png");
}

// Help > Help Topics shows the help page the build puts beside the program, which is this
// program's user guide, in the program's own help window: the desktop, which may have no browser,
// is not asked.
TEST_F(WindowPlacesTest, HelpTopicsShowsTheUserGuideInTheHelpWindow) {
    ASSERT_TRUE(Start("T430"));
    std::string opened;
    NPlatform::TShellOpener previous =
        NPlatform::InstallShellOpener([&opened](const std::string& target, bool /*isUrl*/) {
            opened = target;
            return NPlatform::SHELL_OPEN_DONE;
        });
    frame->SendMessage(WM_COMMAND, CMainFrameBase::kHelpFileCommand, 0);
    Settle();
    NPlatform::InstallShellOpener(std::move(previous));
    EXPECT_TRUE(opened.empty()) << opened;
    const NPlatform::CHelpWindow* help = frame->GetHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->IsShown());
    EXPECT_TRUE(std::filesystem::exists(help->GetPagePath())) << help->GetPagePath();
    const std::u16string text = help->GetText();
    EXPECT_EQ(text.rfind(u"hgporo user guide", 0), 0u);
    for (const char16_t* section :
         {u"First start", u"A first analysis on the simulated unit", u"Samples", u"Reports and exports",
          u"Service mode", u"Configuration keys", u"What each part does"})
        EXPECT_NE(text.find(std::u16string(u"\n") + section + u"\n"), std::u16string::npos)
            << NPlatform::Utf16ToUtf8(section);
    EXPECT_TRUE(messages->shown.empty()) << "no 'could not be opened'";
}

} // namespace
