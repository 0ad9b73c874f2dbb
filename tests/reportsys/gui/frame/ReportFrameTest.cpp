/*
 * These tests drive report windows from end to end: a model and a destination go in, and the tests
 * check the window, files, print jobs or messages that come out. Most of them hand a model to
 * SendReportToDestination, which puts a frame in the host's window list, and then fetch that frame
 * with ScreenFrame. Closing is deferred, so a test has to call Pump before it can expect the
 * window list to shrink or the deletion count to rise. The fixture shares one host window, one
 * message recorder and one deletion counter across a test, so tests with several cases clear or
 * compare these per case.
 */
#include "reportsys/gui/frame/ReportFrame.h"

#include "app/MainFrameBase.h"
#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "platform/controls/CommonConst.h"
#include "platform/controls/ListCtrl.h"
#include "platform/print/PrinterSettings.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WheelScroll.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/TBRptSel.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/gui/frame/SendReport.h"
#include "reportsys/output/ReportDest.h"

#include "OutputFixture.h"
#include "ReportHostTest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace NOutputFixture;
namespace fs = std::filesystem;

// The horizontal and vertical bars of GetScrollState.
constexpr int kHorz = 0;
constexpr int kVert = 1;

using NReportHostTest::CCountedModel;

// Adds to the host window a pinned wheel setting, a home folder for files and a recorder for
// messages. Windows a test leaves open are dealt with in the base TearDown, which destroys the
// host while the counter the models refer to is still alive.
class ReportFrameTest : public NReportHostTest::CReportHostTest {
protected:
    void SetUp() override {
        CReportHostTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be asked for here before going on.
        if (HasFatalFailure())
            return;
        // Pins the lines per notch, so that the wheel test's expected distances do not depend on
        // the machine's own setting.
        NPlatform::SetWheelScrollLines(3);
    }
    void TearDown() override {
        // The wheel setting outlives the fixture object, so it is put back here for the tests that
        // follow.
        NPlatform::ResetWheelScrollLines();
        CReportHostTest::TearDown();
    }

    // Each call builds a fresh model tied to the fixture's counter. Ownership moves on to the
    // send, so a test that looks at the model later goes through the frame's GetModel.
    std::unique_ptr<CReportModel> TwoTypes() {
        auto made = std::make_unique<CCountedModel>(deleted);
        BuildTwoTypes(*made);
        return made;
    }

    // The frame the last screen send put in the host's list.
    CReportFrame* ScreenFrame() const {
        // The newest window is at the back of the list. The result is null when the list is empty
        // or when that window is not a report frame, so callers check it before use.
        const auto& windows = host->GetAuxiliaryWindows();
        return windows.empty() ? nullptr : dynamic_cast<CReportFrame*>(windows.back());
    }

    static CFileSpec Spec(const std::string& path) {
        // Widens byte by byte, one char to one UTF-16 unit, without decoding. Paths passed in must
        // therefore be plain ASCII.
        return CFileSpec(CStr(std::u16string(path.begin(), path.end())));
    }
    // Only names the folder; a test that writes there has to create it first.
    std::string OutFolder() const { return home.Path() + "/out"; }

    CReportHome home;
    // Messages add up over a test, so tests that count them per case clear the list before each
    // send.
    CMessageRecorder messages;
};

// Lists the report types in tab order, which lets a test compare order and content in one step.
std::vector<CReportTypeData*> TabTypes(CRSysView& view) {
    std::vector<CReportTypeData*> types;
    for (int i = 0; i < view.GetTabCtrl().GetItemCount(); ++i) {
        // A tab without a report type behind it is skipped, so the result can be shorter than the
        // tab count.
        if (CReportTypeData* data = view.GetTabCtrl().GetTabData(i))
            types.push_back(data);
    }
    return types;
}

// The star and what follows it give way to the source's base name, and the export type sets the
// extension: "pre*post.rep" with source "Sample 12.SMP" and kExportRep gives "preSample 12.REP". A
// name without a star is kept, so "fixed.rpt" as text becomes "fixed.TXT".
TEST_F(ReportFrameTest, AFileDestinationWritesTheSourceNameWithTheTypesExtension) {
    fs::create_directories(OutFolder());
    const CFileSpec source(CStr(u"\\data\\Sample 12.SMP"));
    struct SCase {
        const char16_t* name;
        WORD type;
        const char* written; // null: nothing written, and the user told
    };
    // In the rows with type 5 the given extension decides: "A*.rep" is written with its lower-case
    // extension kept, while "A*.doc" is refused. Type 9 with ".doc" is refused as well.
    const SCase cases[] = {
        {u"pre*post.rep", kExportRep, "preSample 12.REP"},
        {u"*.rpt", kExportXml, "Sample 12.XML"},
        {u"pdf*x.xls", kExportPdf, "pdfSample 12.PDF"},
        {u"*", kExportXls, "Sample 12.XLS"},
        {u"fixed.rpt", kExportTxt, "fixed.TXT"},
        {u"*.rep", kExportEcd, "Sample 12.ECD"},
        {u"A*.rep", 5, "ASample 12.rep"},
        {u"A*.doc", 5, nullptr},
        {u"B*.doc", 9, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(CStr(c.name).GetNarrow());
        messages.messages.clear();
        // Starts from an empty folder, because the count of entries below must see only this
        // case's output.
        fs::remove_all(OutFolder());
        fs::create_directories(OutFolder());
        CReportDest destination(kDestFile, Spec(OutFolder() + "/" + CStr(c.name).GetNarrow()), 1, 1, c.type,
                                1);
        // The counter runs on through the cases, so each one is measured against its value just
        // before the send.
        const int before = deleted;
        EXPECT_EQ(SendReportToDestination(host.get(), TwoTypes(), destination, source), c.written != nullptr);
        if (c.written) {
            EXPECT_TRUE(fs::exists(OutFolder() + "/" + c.written));
            // Nothing shown; the PDF writer logs its success.
            for (const auto& message : messages.messages)
                EXPECT_EQ(message.kind, UMK_LOG) << message.text.GetNarrow();
        } else {
            ASSERT_EQ(messages.messages.size(), 1u);
            // The message has to name the target folder in its display form; Find gives -1 when
            // the text is absent.
            EXPECT_NE(messages.messages[0].text.Find(Spec(OutFolder()).GetDisplayPath()), -1);
        }
        // Exactly one entry after a success and none after a refusal, which also rules out stray
        // files left beside the report.
        EXPECT_EQ(std::distance(fs::directory_iterator(OutFolder()), fs::directory_iterator()),
                  c.written ? 1 : 0);
        // The frame closes itself once the output is done, and the model goes with it.
        EXPECT_EQ(host->GetAuxiliaryWindows().size(), 1u);
        // The frame is still listed when the send returns, for refused cases too; handling the
        // queued messages is what removes it and its model.
        Pump();
        EXPECT_TRUE(host->GetAuxiliaryWindows().empty());
        EXPECT_EQ(deleted, before + 1);
    }
}

TEST_F(ReportFrameTest, AFileDestinationWithoutAFolderWritesNothingAndSaysSo) {
    const CFileSpec source(CStr(u"\\data\\S.SMP"));
    // Two ways to lack a folder: one that does not exist, and a bare file name with no folder at
    // all.
    for (const std::string& path : {home.Path() + "/missing/*.rep", std::string("*.rep")}) {
        SCOPED_TRACE(path);
        messages.messages.clear();
        CReportDest destination(kDestFile, Spec(path), 1, 1, kExportTxt, 1);
        EXPECT_FALSE(SendReportToDestination(host.get(), TwoTypes(), destination, source));
        ASSERT_EQ(messages.messages.size(), 1u);
        // The name in the message has its star already replaced by the source name "S", but still
        // carries the extension that was asked for, not the TXT of the export type.
        EXPECT_NE(messages.messages[0].text.Find(u"S.rep"), -1) << messages.messages[0].text.GetNarrow();
        Pump();
        EXPECT_TRUE(host->GetAuxiliaryWindows().empty());
    }
    // A relative path is looked up in the working directory, so this shows that the bare name did
    // not fall back to writing there.
    EXPECT_FALSE(fs::exists("S.TXT"));
    // The send must not create the missing folder on the way to failing.
    EXPECT_FALSE(fs::exists(home.Path() + "/missing"));
}

TEST_F(ReportFrameTest, APrinterDestinationWithoutCopiesPrintsNothingAndCloses) {
    // The fourth argument is the number of copies. Zero copies counts as a successful send: the
    // result is true and no message appears.
    CReportDest destination(kDestPrinter, CFileSpec(), 1, 0, kExportRep, 1);
    EXPECT_TRUE(SendReportToDestination(host.get(), TwoTypes(), destination, CFileSpec()));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    // The view is filled with its two tabs even though nothing gets printed; the frame can be
    // examined here because it closes only in the Pump below.
    EXPECT_EQ(frame->GetView()->GetTabCtrl().GetItemCount(), 2);
    // A frame made for printing has no report list beside its view, unlike one made for the
    // screen.
    EXPECT_EQ(frame->GetSelectorBar(), nullptr);
    Pump();
    EXPECT_TRUE(host->GetAuxiliaryWindows().empty());
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(messages.messages.empty());
}

// Each job goes to a PDF file of its own, so that the jobs can be counted.
TEST_F(ReportFrameTest, APrinterDestinationPrintsOneJobPerCopyAtMostTen) {
    int jobs = 0;
    bool printer = true;
    const std::string folder = home.Path() + "/printed";
    // The lambda holds references to the three locals above, which are declared first so that they
    // outlive the lookup.
    NPlatform::CScopedPrinterLookup lookup([&] {
        NPlatform::SPrinterSet set;
        // An empty set stands for a machine without printers.
        if (!printer)
            return set;
        // The number rises with each lookup, whether or not a job follows, so the test counts
        // files in the folder and does not rely on this counter.
        const std::string file = folder + "/job" + std::to_string(jobs++) + ".pdf";
        set.printers.push_back({u"Office printer", file, false});
        set.defaultIndex = 0;
        return set;
    });
    struct SCase {
        WORD copies;
        bool printer;
        std::size_t files;
        bool sent;
    };
    // Three copies give three files, and 25 are cut to 10. Zero copies succeed with no file, while
    // two copies without a printer fail.
    for (const SCase& c : {SCase{3, true, 3, true}, SCase{25, true, 10, true}, SCase{0, true, 0, true},
                           SCase{2, false, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.copies << " copies");
        // Job numbers carry on from case to case, so files of an earlier case would not be
        // overwritten and would be counted again if they stayed.
        fs::remove_all(folder);
        fs::create_directories(folder);
        messages.messages.clear();
        // The lookup reads this variable by reference, so it must be set before the send.
        printer = c.printer;
        CReportDest destination(kDestPrinter, CFileSpec(), 1, c.copies, kExportRep, 1);
        EXPECT_EQ(SendReportToDestination(host.get(), TwoTypes(), destination, CFileSpec()), c.sent);
        std::size_t files = 0;
        // Only PDF files with content count as jobs; an empty file would mean that a job was
        // opened but not written.
        for (const auto& entry : fs::directory_iterator(folder))
            files += entry.path().extension() == ".pdf" && fs::file_size(entry.path()) > 0 ? 1 : 0;
        EXPECT_EQ(files, c.files);
        // No printer is said once, not once per copy.
        EXPECT_EQ(messages.messages.size(), c.sent ? 0u : 1u);
        Pump();
        EXPECT_TRUE(host->GetAuxiliaryWindows().empty());
    }
}

TEST_F(ReportFrameTest, OnTheScreenTheFrameShowsTheModelUnderItsTitle) {
    // The destination asks for a spreadsheet, to show below that a screen window still gets a
    // report file's path.
    CReportDest destination(kDestScreen, Spec(home.Path() + "/R*.xls"), 1, 1, kExportXls, 1);
    EXPECT_TRUE(
        SendReportToDestination(host.get(), TwoTypes(), destination, CFileSpec(CStr(u"\\d\\Run 3.SMP"))));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWindowText(), CStr(u"Two types").Value());
    // "R*" with source "Run 3" gives "RRun 3", and the extension is REP although both the name and
    // the export type said XLS.
    EXPECT_EQ(frame->GetReportPath(), Spec(home.Path() + "/RRun 3.REP").GetPath());
    EXPECT_TRUE(frame->IsWindowVisible());
    ASSERT_NE(frame->GetView(), nullptr);
    ASSERT_NE(frame->GetSelectorBar(), nullptr);
    const auto& types = frame->GetModel()->GetReportTypes();
    // Tabs follow the order of the model's types, and the first of them is selected.
    EXPECT_EQ(TabTypes(*frame->GetView()),
              (std::vector<CReportTypeData*>{types.front().get(), types.back().get()}));
    EXPECT_EQ(frame->GetView()->GetTabCtrl().GetSelectedData(), types.front().get());
    EXPECT_GE(static_cast<UINT>(frame->GetView()->GetDlgCtrlID()), CReportFrame::kFirstViewId);
    for (const auto& type : types)
        EXPECT_EQ(frame->IsReportTypeShown(type.get()), 1);
    // Asking about no type at all is allowed and answers 0.
    EXPECT_EQ(frame->IsReportTypeShown(nullptr), 0);

    // The view sits left of the report list, overlapping it by 3 pixels.
    frame->MoveWindow(0, 0, 700, 500);
    // The new size has to work its way through to the child windows before their rectangles are
    // measured.
    Pump();
    CRect client;
    frame->GetClientRect(&client);
    CRect bar;
    frame->GetSelectorBar()->GetWindowRect(&bar);
    // GetWindowRect gives screen coordinates, so both rectangles are turned into the frame's
    // client coordinates to be comparable with each other and with the client area.
    frame->ScreenToClient(&bar);
    CRect viewRect;
    frame->GetView()->GetWindowRect(&viewRect);
    frame->ScreenToClient(&viewRect);
    EXPECT_EQ(bar.right, client.right);
    EXPECT_EQ(bar.Height(), client.Height());
    EXPECT_EQ(viewRect.left, 0);
    EXPECT_EQ(viewRect.right, bar.left + 3);
    EXPECT_EQ(viewRect.Height(), client.Height());
    // The environment variable names a folder in which to keep the pictures; without it they go to
    // the test's home folder.
    const char* shots = std::getenv("HGPORO_SCREENSHOTS");
    EXPECT_TRUE(frame->SaveImage((shots ? std::string(shots) : home.Path()) + "/report-frame.png"));

    // The user closes it like any child window; the model goes after the windows.
    frame->PostMessage(WM_CLOSE);
    // The close was only posted, so it takes effect here. The frame pointer must not be used
    // afterwards.
    Pump();
    EXPECT_TRUE(host->GetAuxiliaryWindows().empty());
    EXPECT_EQ(deleted, 1);
}

// Only the step between two views is checked, so the test holds whatever identifier the first one
// received. Both windows stay open together, which is why their views need different identifiers.
TEST_F(ReportFrameTest, EachViewTakesTheNextIdentifier) {
    CReportDest destination;
    ASSERT_TRUE(SendReportToDestination(host.get(), TwoTypes(), destination, CFileSpec()));
    const int first = ScreenFrame()->GetView()->GetDlgCtrlID();
    ASSERT_TRUE(SendReportToDestination(host.get(), TwoTypes(), destination, CFileSpec()));
    EXPECT_EQ(ScreenFrame()->GetView()->GetDlgCtrlID(), first + 1);
    EXPECT_EQ(host->GetAuxiliaryWindows().size(), 2u);
}

TEST_F(ReportFrameTest, AtItsDefaultSizeTheFrameShowsOverflowingTabsAndTheHeaderFromTheLeft) {
    // As many report types as a sample's full report, more than the strip holds.
    auto model = std::make_unique<CCountedModel>(deleted);
    model->SetTitle(CStr(u"Full report"));
    const char16_t* names[] = {u"Summary Report",
                               u"Cumulative Intrusion vs Pressure",
                               u"Incremental Intrusion vs Pressure",
                               u"Cumulative Intrusion vs Pore Size",
                               u"Incremental Intrusion vs Pore Size",
                               u"Log Differential Intrusion vs Pore Size",
                               u"Cumulative Pore Area vs Pore Size",
                               u"Incremental Pore Area vs Pore Size",
                               u"Tabular Report",
                               u"Sample Log"};
    // The same text serves as the type's name and its header, and the long names make the tabs
    // wide enough to overflow the strip.
    for (const char16_t* name : names)
        AddTypeWithHeader(*model, name, name);
    ASSERT_TRUE(SendReportToDestination(host.get(), std::move(model), CReportDest(), CFileSpec()));
    // There is no MoveWindow before this, because the layout at the frame's own default size is
    // what is being tested.
    Pump();
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    CRSysView* view = frame->GetView();
    ASSERT_NE(view, nullptr);
    CRptTabCtrl& tabs = view->GetTabCtrl();
    ASSERT_EQ(tabs.GetItemCount(), 10);
    // The strip scrolls with its arrows, and the selected tab stands above the panes.
    EXPECT_TRUE(tabs.HasScrollArrows());
    CRect first;
    ASSERT_TRUE(tabs.GetItemRect(tabs.GetCurSel(), &first));
    EXPECT_GT(first.Height(), 0);
    // The tab may reach at most one pixel into the display area, where it meets the panes.
    EXPECT_LE(first.bottom, tabs.GetDisplayRect().top + 1);
    CRect strip;
    tabs.GetClientRect(&strip);
    // The selected tab is wholly in sight: a strip taller than wide once scrolled it away.
    EXPECT_GE(first.left, 0);
    // Together with the check of the left edge this keeps the whole tab inside the strip's client
    // area.
    EXPECT_LE(first.right, strip.right);
    // The header pane starts at its left edge.
    ASSERT_NE(view->GetSplitter(), nullptr);
    CReportTypeWin* header = view->GetSplitter()->GetUpperPane();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetScrollState(kHorz).nPos, 0);
    const char* shots = std::getenv("HGPORO_SCREENSHOTS");
    EXPECT_TRUE(frame->SaveImage((shots ? std::string(shots) : home.Path()) + "/report-frame-default.png"));
}

TEST_F(ReportFrameTest, AnEmptyModelShowsTheEmptyViewWithNoTabSelected) {
    auto empty = std::make_unique<CCountedModel>(deleted);
    empty->SetTitle(CStr(u"Nothing"));
    // A model without types is not an error: the send succeeds and the window opens.
    ASSERT_TRUE(SendReportToDestination(host.get(), std::move(empty), CReportDest(), CFileSpec()));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->GetView()->ShowsReportTypes());
    EXPECT_TRUE(TabTypes(*frame->GetView()).empty());
    EXPECT_EQ(frame->GetView()->GetTabCtrl().GetSelectedData(), nullptr);
}

TEST_F(ReportFrameTest, HidingShowingAndRemovingReportTypes) {
    ASSERT_TRUE(SendReportToDestination(host.get(), TwoTypes(), CReportDest(), CFileSpec()));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    CRSysView& view = *frame->GetView();
    CReportModel& model = *frame->GetModel();
    // Both pointers belong to the model. Hiding keeps the type in the model, so they stay usable,
    // but after RemoveReportType a pointer is no longer looked into.
    CReportTypeData* first = model.GetReportTypes().front().get();
    CReportTypeData* second = model.GetReportTypes().back().get();

    // Hiding the type in the panes selects its neighbour.
    frame->HideReportType(first);
    EXPECT_EQ(frame->IsReportTypeShown(first), 0);
    EXPECT_EQ(TabTypes(view), std::vector<CReportTypeData*>{second});
    EXPECT_TRUE(view.IsShownInPanes(second));
    // Hiding the last one leaves no tabs.
    frame->HideReportType(second);
    EXPECT_TRUE(TabTypes(view).empty());
    EXPECT_FALSE(view.ShowsReportTypes());
    // Showing one brings its tab back, selected.
    frame->ShowReportType(second);
    EXPECT_EQ(TabTypes(view), std::vector<CReportTypeData*>{second});
    EXPECT_EQ(view.GetTabCtrl().GetSelectedData(), second);
    frame->ShowReportType(first);
    // The first type returns to its place in the model's order, ahead of the second, although it
    // was shown later.
    EXPECT_EQ(TabTypes(view), (std::vector<CReportTypeData*>{first, second}));

    // Removing takes the type out of the model and the tabs; the rest stays in the panes.
    frame->RemoveReportType(first);
    ASSERT_EQ(model.GetReportTypes().size(), 1u);
    EXPECT_EQ(model.GetReportTypes().front().get(), second);
    EXPECT_EQ(TabTypes(view), std::vector<CReportTypeData*>{second});
    EXPECT_EQ(frame->IsReportTypeShown(second), 1);
    EXPECT_TRUE(view.IsShownInPanes(second));
    // Removing the last type empties the model and the tabs but leaves the frame open, so view and
    // model can still be asked.
    frame->RemoveReportType(second);
    EXPECT_TRUE(model.GetReportTypes().empty());
    EXPECT_TRUE(TabTypes(view).empty());
}

TEST_F(ReportFrameTest, TheWheelScrollsLinesForANotchAndPagesForAFastTurn) {
    auto made = std::make_unique<CCountedModel>(deleted);
    CReportTypeData* type = AddTypeWithHeader(*made, u"Long", u"Many rows");
    // 400 rows make the pane far longer than a page, so that the downward turns do not run into
    // its end.
    std::vector<std::vector<const char16_t*>> rows(400, {u"1", u"2"});
    AddTextTable(*made, type, u"Rows", {u"A", u"B"}, rows, 200);
    ASSERT_TRUE(SendReportToDestination(host.get(), std::move(made), CReportDest(), CFileSpec()));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 800, 600);
    Pump();
    CReportTypeWin* pane = frame->GetView()->GetSplitter()->GetLowerPane();
    ASSERT_NE(pane, nullptr);
    const int page = static_cast<int>(pane->GetScrollState(kVert).nPage);
    // With more than 16 units to a page, an eighth of a page is at least 2, so a move by lines
    // cannot round down to nothing.
    ASSERT_GT(page, 16);
    // The downward cases add up to less than six pages, so a range of more than eight keeps the
    // end from cutting a move short.
    ASSERT_GT(pane->GetScrollState(kVert).nMax, 8 * page);
    CRect rect;
    pane->GetWindowRect(&rect);
    // The wheel message carries screen coordinates, x in the low word and y in the high word, so
    // the rectangle is left unconverted here.
    const LPARAM at =
        MAKELPARAM(static_cast<WORD>(rect.CenterPoint().x), static_cast<WORD>(rect.CenterPoint().y));
    // Positive notches turn downwards. A notch is 120 units and downward deltas are negative: 3
    // notches give -360, and the casts through short and WORD keep the sign within the high word.
    // The message goes to the frame, which must pass it to the pane under the point.
    const auto turn = [&](int notches) {
        const int before = pane->GetScrollState(kVert).nPos;
        frame->SendMessage(WM_MOUSEWHEEL,
                           MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-120 * notches))), at);
        return pane->GetScrollState(kVert).nPos - before;
    };
    struct SCase {
        UINT setting;
        int notches;
        int moved;
    };
    // A line is an eighth of a page, rounded down first: for a page of 100 it is 12, so one notch
    // at 3 lines moves 36. Three notches at once move 3 pages, 300, not 9 lines. A setting of 20
    // lines would be 240 but stops at one page, and 0 moves like 3.
    const SCase cases[] = {
        {3, 1, 3 * (page / 8)}, {3, 3, 3 * page},       {NPlatform::kWheelPageScroll, 1, page},
        {20, 1, page},          {0, 1, 3 * (page / 8)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " lines, " << c.notches << " notches");
        NPlatform::SetWheelScrollLines(c.setting);
        EXPECT_EQ(turn(c.notches), c.moved);
    }
    // Up again by one notch; outside the panes nothing moves.
    NPlatform::SetWheelScrollLines(3);
    EXPECT_EQ(turn(-1), -3 * (page / 8));
    const int before = pane->GetScrollState(kVert).nPos;
    // The point lies 500 pixels below the pane, so the position decides, not the focus or the
    // window the message was sent to.
    frame->SendMessage(
        WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-120))),
        MAKELPARAM(static_cast<WORD>(rect.CenterPoint().x), static_cast<WORD>(rect.bottom + 500)));
    EXPECT_EQ(pane->GetScrollState(kVert).nPos, before);
}

// The system file dialog answers with one path and counts the questions.
class CAnsweringFileDialog : public ISystemFileDialog {
public:
    // Installs itself and keeps the dialog it replaces, which the destructor puts back. Nested
    // instances must therefore be destroyed in reverse order, as locals are.
    CAnsweringFileDialog() : m_previous(CFileSelector::SetSystemFileDialog(this)) {}
    ~CAnsweringFileDialog() override { CFileSelector::SetSystemFileDialog(m_previous); }
    int Ask(CFileSelector& selector, std::vector<CStr>& chosen) override {
        ++asked;
        // Overwritten at each question, so it holds the starting file of the latest one only.
        initial = selector.GetInitialFile().GetPath();
        chosen.push_back(answer);
        return 1;
    }
    CStr answer;
    CStr initial;
    int asked = 0;

private:
    // Borrowed, not owned: it is only kept to be put back.
    ISystemFileDialog* m_previous;
};

TEST_F(ReportFrameTest, TheReportListsButtonsReachTheFrame) {
    CReportDest destination(kDestScreen, Spec(home.Path() + "/*.rep"));
    ASSERT_TRUE(SendReportToDestination(host.get(), TwoTypes(), destination, Spec(home.Path() + "/Run.SMP")));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    // Save and save-as reach the view's save command, which starts at the report path.
    CAnsweringFileDialog dialog;
    for (const UINT command : {CReportFrame::kFileSave, CReportFrame::kFileSaveAs}) {
        // The command number is part of the file name, so each of the two commands has to produce
        // its own file.
        dialog.answer = Spec(home.Path() + "/saved" + std::to_string(command) + ".txt").GetPath();
        frame->SendCommand(command);
        Pump();
        EXPECT_TRUE(fs::exists(home.Path() + "/saved" + std::to_string(command) + ".txt"));
    }
    EXPECT_EQ(dialog.asked, 2);
    // This is the start of the second question, so saving under another name did not move the
    // frame's report path.
    EXPECT_EQ(dialog.initial, Spec(home.Path() + "/Run.REP").GetPath());
    // The report list's save button goes the same way.
    dialog.answer = Spec(home.Path() + "/fromlist.xml").GetPath();
    // Imitates the button's click notification, with the control's identifier in the low word and
    // the notification code in the high word. It is sent to the list, which has to hand it on to
    // the frame.
    frame->GetSelectorBar()->SendMessage(WM_COMMAND, MAKEWPARAM(CTBRptSel::kSave, BN_CLICKED), 0);
    Pump();
    EXPECT_TRUE(fs::exists(home.Path() + "/fromlist.xml"));
    // The report list's preview button opens the view's print preview on the shown types.
    frame->GetSelectorBar()->SendMessage(WM_COMMAND, MAKEWPARAM(CTBRptSel::kPreview, BN_CLICKED), 0);
    Pump();
    ASSERT_NE(frame->GetView(), nullptr);
    EXPECT_NE(frame->GetView()->GetPrintPreview(), nullptr);
    frame->GetView()->ClosePrintPreview();
    // Close from the report list.
    frame->SendCommand(WM_CLOSE);
    Pump();
    EXPECT_TRUE(host->GetAuxiliaryWindows().empty());
    EXPECT_EQ(deleted, 1);
}

// Escape or Return in the report list, wherever its focus is, leaves the list and its buttons in
// place: the list is part of the report window, not a dialog to end.
TEST_F(ReportFrameTest, EscapeOrReturnInTheReportListLeavesItInPlace) {
    struct SCase {
        const char* name;
        int focus;
        UINT key;
    };
    const SCase cases[] = {
        {"Escape on a selected entry", CTBRptSel::kList, VK_ESCAPE},
        {"Return on a selected entry", CTBRptSel::kList, VK_RETURN},
        {"Escape on the Hide button", CTBRptSel::kHide, VK_ESCAPE},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CReportDest destination(kDestScreen, Spec(home.Path() + "/*.rep"));
        ASSERT_TRUE(
            SendReportToDestination(host.get(), TwoTypes(), destination, Spec(home.Path() + "/Run.SMP")));
        CReportFrame* frame = ScreenFrame();
        ASSERT_NE(frame, nullptr);
        CTBRptSel* panel = frame->GetSelectorBar();
        ASSERT_NE(panel, nullptr);
        // A simulated key names no target window, so the frame must be active for the focus set
        // below to receive it.
        NPlatform::ActivateForTest(frame);
        CListCtrl* list = panel->List();
        ASSERT_NE(list, nullptr);
        RECT entry{};
        // Takes the rectangle of the first entry; its middle is then clicked so that the entry is
        // selected as by a user.
        ASSERT_TRUE(list->GetItemRect(0, &entry, LVIR_BOUNDS));
        NPlatform::SimulateClickAt(list,
                                   POINT{(entry.left + entry.right) / 2, (entry.top + entry.bottom) / 2});
        // Comes after the click, since clicking moves the focus to the list and the Hide case
        // needs it on the button.
        panel->GetDlgItem(c.focus)->SetFocus();
        Pump();
        NPlatform::SimulateKey(c.key);
        Pump();
        EXPECT_TRUE(panel->IsWindowVisible());
        EXPECT_TRUE(list->IsWindowVisible());
        for (const int button :
             {CTBRptSel::kShow, CTBRptSel::kDelete, CTBRptSel::kHide, CTBRptSel::kSave, CTBRptSel::kPrint,
              CTBRptSel::kPreview, CTBRptSel::kStyle, CTBRptSel::kClose}) {
            CWnd* control = panel->GetDlgItem(button);
            // A missing control counts as a failure too, and the button's identifier is printed to
            // tell which one went.
            EXPECT_TRUE(control && control->IsWindowVisible()) << button;
        }
        EXPECT_EQ(ScreenFrame(), frame) << "the report window stays";
        EXPECT_EQ(frame->GetModel()->GetReportTypes().size(), 2u) << "no report type went";
        // Ends this window, so that the next case begins with none and ScreenFrame finds the new
        // one.
        frame->SendCommand(WM_CLOSE);
        Pump();
    }
}

// The report list's header over its names column, found by its caption.
QHeaderView* ReportListHeader(const QString& caption) {
    // Searches the widgets of the whole application and returns the first match, so a test must
    // close one report window before looking for the header of the next.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* header = qobject_cast<QHeaderView*>(widget);
        // The check for at least one section comes before the model is asked for the caption of
        // column 0.
        if (header && header->isVisible() && header->count() > 0 &&
            header->model()->headerData(0, Qt::Horizontal).toString() == caption)
            return header;
    }
    return nullptr;
}

// The report list's caption reads whole above short names ("Reports Selecte" was cut), and a
// long name still reads whole below it.
TEST_F(ReportFrameTest, TheReportListShowsItsWholeCaptionAndNames) {
    const QString caption = QString::fromStdU16String(CStr(3067u).Value());
    for (const char16_t* name : {u"First", u"Intrusion and extrusion summary by pore size"}) {
        // A plain model is enough, as this test does not count deletions.
        auto model = std::make_unique<CReportModel>();
        model->SetTitle(CStr(u"Report list"));
        AddTypeWithHeader(*model, name, u"Summary");
        CReportDest destination(kDestScreen, Spec(home.Path() + "/*.rep"));
        ASSERT_TRUE(SendReportToDestination(host.get(), std::move(model), destination,
                                            Spec(home.Path() + "/Run.SMP")));
        CReportFrame* frame = ScreenFrame();
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 900, 600);
        Pump();
        QHeaderView* header = ReportListHeader(caption);
        ASSERT_NE(header, nullptr);
        // A header view is a child of the item view it belongs to, which leads from the caption to
        // the list of names.
        const auto* list = qobject_cast<QAbstractItemView*>(header->parentWidget());
        ASSERT_NE(list, nullptr);
        // The column must be as wide as the header's own size hint, for the caption, and as the
        // hint of its contents, for the names. The short name tests the first limit and the long
        // name the second.
        EXPECT_GE(header->sectionSize(0), header->sectionSizeHint(0)) << "caption cut";
        EXPECT_GE(header->sectionSize(0), list->sizeHintForColumn(0)) << "name cut";
        // Only the name "First" begins with this letter, so the picture is taken once, with the
        // short name.
        if (name[0] == u'F') {
            const char* shots = std::getenv("HGPORO_SCREENSHOTS");
            EXPECT_TRUE(frame->SaveImage((shots ? std::string(shots) : home.Path()) + "/report-list.png"));
        }
        frame->SendCommand(WM_CLOSE);
        Pump();
    }
}

TEST_F(ReportFrameTest, AReportFileOpensOnTheScreenUnderItsPath) {
    CReportModel saved;
    BuildTwoTypes(saved);
    const std::string path = home.Path() + "/saved.rep";
    ASSERT_TRUE(saved.SaveFile(path));
    WriteWholeFile(home.Path() + "/damaged.rep", "not a report");
    CReportServicesImpl services(host.get());
    ASSERT_TRUE(services.OpenReportFile(Spec(path)));
    CReportFrame* frame = ScreenFrame();
    ASSERT_NE(frame, nullptr);
    // An opened file keeps its path as given, lower-case extension included, where a send puts REP
    // in its place.
    EXPECT_EQ(frame->GetReportPath(), Spec(path).GetPath());
    EXPECT_EQ(frame->GetModel()->GetReportTypes().size(), 2u);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_TRUE(messages.messages.empty());
    // A file that cannot be read as a report and one that does not exist are handled alike: false,
    // and one message naming the file.
    for (const std::string& bad : {home.Path() + "/damaged.rep", home.Path() + "/absent.rep"}) {
        messages.messages.clear();
        EXPECT_FALSE(services.OpenReportFile(Spec(bad)));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].text.Find(Spec(bad).GetDisplayPath()), -1);
    }
    // Only the successful opening added a window; the two failures left none behind.
    EXPECT_EQ(host->GetAuxiliaryWindows().size(), 1u);
}

TEST_F(ReportFrameTest, TheSamplesReportSenderShowsOrWritesBesideTheSample) {
    // The sender is bound to the host once and then takes model, destination and sample per call,
    // so one sender serves both sends below.
    const TReportSender send = MakeSampleReportSender(host.get());
    const CFileSpec sample = Spec(home.Path() + "/Pellets 4.SMP");
    // What the samples' own report commands send: the report file beside the sample.
    const CFileSpec beside = Spec(home.Path() + "/*.REP");
    EXPECT_TRUE(send(TwoTypes(), CReportDest(kDestScreen, beside, 1, 1, kExportRep, 1), sample));
    ASSERT_NE(ScreenFrame(), nullptr);
    EXPECT_EQ(ScreenFrame()->GetReportPath(), Spec(home.Path() + "/Pellets 4.REP").GetPath());
    EXPECT_TRUE(send(TwoTypes(), CReportDest(kDestFile, beside, 1, 1, kExportRep, 1), sample));
    Pump();
    // Reads the written file back into a new model, which shows that it is a real report file and
    // not just that a file exists.
    CReportModel read;
    EXPECT_TRUE(read.LoadFile(home.Path() + "/Pellets 4.REP"));
    EXPECT_EQ(read.GetTitle(), CStr(u"Two types"));
    EXPECT_EQ(host->GetAuxiliaryWindows().size(), 1u);
    // Only the model sent to the file is gone; the one on the screen still belongs to its open
    // window.
    EXPECT_EQ(deleted, 1);
}

} // namespace
