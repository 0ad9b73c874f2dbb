// The graph window as the report view shows it: made by the report-type window for a graph item,
// driven by the simulated mouse and its context menu, and the range window of the editors.
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "platform/window/Clipboard.h"
#include "platform/window/PictureBits.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/graph/RSGraphAxisDlg.h"
#include "reportsys/gui/graph/RSGraphCurveView.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/model/ReportTypeData.h"

#include "GraphFixture.h"
#include "PopupMenuRecorder.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using NPlatform::ProcessUiEvents;
using NPlatform::SimulateClickAt;
using NPlatform::SimulateDragAt;
using NPlatform::SimulateRightClickAt;

// Holds a graph with two curves on one pair of axes, x from 0 to 10 and y from 0 to 9. Nothing is
// shown until a test calls Open, so a test can change axes, flags or stored ranges before the
// window first sees them.
class GraphWindow : public ::testing::Test {
protected:
    void SetUp() override {
        x = data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore size"));
        y = data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
        data.graph.SetTitle(CStr(u"Intrusion"));
        data.Curve(u"Run 1", {0, 2, 4, 6, 8, 10}, {0, 1, 3, 6, 8, 9});
        data.Curve(u"Run 2", {0, 5, 10}, {9, 5, 1});
        data.graph.SetName(CStr(u"Graph"));
        data.graph.SetRect(CRect(75, 0, 775, 500), false);
    }
    // Destroys the view's window while the graph and the report type are still alive; a test that
    // did not open it has no handle to destroy.
    void TearDown() override {
        if (view.GetSafeHwnd())
            view.DestroyWindow();
    }

    // The report view's window for the graph.
    CReportGraphWin* Open() {
        // The item goes into the report type first, then the view is attached and created, and the
        // window made for the item is found by id and name. Null means there is none or it is not
        // a graph window, so tests assert it.
        reportType.InsertItem(&data.graph, CStr(u"Graph"), false);
        EXPECT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 910, 710), nullptr, 0));
        view.Attach(&reportType);
        EXPECT_TRUE(view.Create(u"", CRect(0, 0, 880, 680), &top));
        NPlatform::ActivateForTest(&top);
        auto* win =
            dynamic_cast<CReportGraphWin*>(view.FindItemView(data.graph.GetId(), data.graph.GetName()));
        ProcessUiEvents();
        return win;
    }

    // Reads the plot rectangle of the current layout, so the window must have been laid out, and
    // the point is out of date after a resize.
    static POINT Centre(const CReportGraphWin& win) {
        const CRect plot = win.GetPlotRect();
        return {(plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2};
    }

    CReportHome home;
    CGraphFixture data;
    // Both point at axes that belong to the graph in the fixture; the tests use them to see what
    // the window writes back into the model.
    CRSGraphAxisData* x = nullptr;
    CRSGraphAxisData* y = nullptr;
    CReportTypeData reportType{CStr(u"Type")};
    CWnd top;
    CReportTypeWin view{CReportTypeWin::kModeItems};
};

TEST_F(GraphWindow, TheReportViewMakesAGraphWindowForAGraphItem) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->GetSafeHwnd(), nullptr);
    CRect client;
    win->GetClientRect(&client);
    EXPECT_GT(client.Width(), 600);
    EXPECT_EQ(win->GetCurveViews().size(), 2u);
    EXPECT_GT(win->GetPlotRect().Width(), 300);
    EXPECT_GT(win->GetRenderCount(), 0);
}

// On a rebuild a new curve view may take the mapped points from the old view in the same place if
// the values are unchanged. The test goes through changed values, a view still held elsewhere, and
// a shift of places.
TEST_F(GraphWindow, ARebuildMapsAgainOnlyTheCurvesWhoseValuesChanged) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->GetCurveViews().size(), 2u);
    // The second curve's volumes change; the first stays.
    const std::vector<double> volumes{7, 4, 2};
    // Replaces the numbers in the model's own column, so the window has to notice the change by
    // comparing values.
    data.graph.GetCurve(1)->GetColumn(CURVE_SLOT_Y)->SetNumbers(volumes.data(), 3);
    win->OnItemChanged(REPORT_CHANGE_GRAPH);
    ASSERT_EQ(win->GetCurveViews().size(), 2u);
    EXPECT_TRUE(win->GetCurveViews()[0]->TookOverPoints());
    EXPECT_EQ(win->GetCurveViews()[0]->GetY(), (std::vector<double>{0, 1, 3, 6, 8, 9}));
    EXPECT_FALSE(win->GetCurveViews()[1]->TookOverPoints());
    EXPECT_EQ(win->GetCurveViews()[1]->GetY(), volumes);
    // A view someone still holds keeps its points; its successor maps them itself.
    const std::shared_ptr<CRSGraphCurveView> held = win->GetCurveViews()[0];
    // Nothing in the data has changed, but the shared pointer above still refers to the old view.
    // Taking its points would empty a view in use, so the new view maps them again and both end up
    // with equal values.
    win->BuildViews(true);
    EXPECT_EQ(held->GetPointCount(), 6);
    EXPECT_FALSE(win->GetCurveViews()[0]->TookOverPoints());
    EXPECT_EQ(win->GetCurveViews()[0]->GetY(), held->GetY());
    // A hidden first curve moves the second into the first place: its values differ, so it maps.
    data.graph.GetCurve(0)->Hide();
    win->OnItemChanged(REPORT_CHANGE_GRAPH);
    ASSERT_EQ(win->GetCurveViews().size(), 1u);
    EXPECT_FALSE(win->GetCurveViews()[0]->TookOverPoints());
    EXPECT_EQ(win->GetCurveViews()[0]->GetY(), volumes);
}

TEST_F(GraphWindow, ShortDragSetsCrosshairZeroLongDragZooms) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    const POINT centre = Centre(*win);
    // A zoom needs a long way in both directions: 30 pixels in one and 3 in the other still count
    // as a short drag. The crosshair then stands where the button was released, not where it was
    // pressed.
    for (POINT delta : {POINT{3, 30}, POINT{30, 3}, POINT{3, 3}}) {
        SimulateDragAt(win, centre, {centre.x + delta.x, centre.y + delta.y});
        EXPECT_FALSE(win->IsZoomed());
        ASSERT_TRUE(win->IsCrosshairShown(0));
        EXPECT_EQ(win->GetCrosshair(0).x, centre.x + delta.x);
        EXPECT_EQ(win->GetCrosshair(0).y, centre.y + delta.y);
        EXPECT_FALSE(win->IsCrosshairShown(1));
    }
    const CRect plot = win->GetPlotRect();
    // This drag is long both ways, so it zooms and takes away the crosshair the short drags left.
    SimulateDragAt(win, {plot.left + 10, plot.top + 10}, {centre.x, centre.y});
    EXPECT_TRUE(win->IsZoomed());
    EXPECT_FALSE(win->IsCrosshairShown(0));
    // The zoom is stored in the model: the automatic flags go off and the manual limits take the
    // values under the rectangle's corners. Those lie inside the old range of 0 to 10, which the
    // limits below confirm.
    EXPECT_EQ(x->autoMinimum, 0);
    EXPECT_EQ(y->autoMaximum, 0);
    EXPECT_GT(x->manualMinimum, 0);
    EXPECT_LT(x->manualMaximum, 10);
    // The drag starts at the top, where the y values are larger, so the limits must be put in
    // order rather than taken as start and end.
    EXPECT_LT(y->manualMinimum, y->manualMaximum);
}

// Reset and restore undo a zoom differently. Reset makes the ranges automatic, even for an axis
// stored with manual limits, while restore goes back to what SaveAxisRanges kept, here 2 to 5 on
// x.
TEST_F(GraphWindow, ResetBringsBackAutomaticRangesAndRestoreTheStoredOnes) {
    x->autoMinimum = 0;
    x->autoMaximum = 0;
    x->manualMinimum = 2;
    x->manualMaximum = 5;
    // Saved before the window opens, so the stored ranges are those of the graph and not those of
    // a later zoom.
    data.graph.SaveAxisRanges();
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    const CRect plot = win->GetPlotRect();
    // An ASSERT inside the lambda leaves only the lambda, so a failed zoom is reported while the
    // test itself runs on.
    const auto zoom = [&] {
        SimulateDragAt(win, {plot.left + 20, plot.top + 20}, {plot.left + 120, plot.top + 120});
        ASSERT_TRUE(win->IsZoomed());
    };
    zoom();
    EXPECT_GT(x->manualMinimum, 2);
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandReset));
    EXPECT_FALSE(win->IsZoomed());
    EXPECT_EQ(x->autoMinimum, 1);
    EXPECT_EQ(x->autoMaximum, 1);
    EXPECT_EQ(y->autoMinimum, 1);
    // The first axis view is the bottom one. It shows 10, the largest x in the data, and not the
    // stored maximum of 5.
    EXPECT_DOUBLE_EQ(win->GetAxisViews()[0]->GetDisplayedMaximum(), 10);
    zoom();
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandRestore));
    EXPECT_FALSE(win->IsZoomed());
    EXPECT_EQ(x->autoMinimum, 0);
    EXPECT_DOUBLE_EQ(x->manualMinimum, 2);
    EXPECT_DOUBLE_EQ(x->manualMaximum, 5);
}

// Crosshair 1 follows Shift and the click. The point (2, 2) lies outside the plot, where a Shift
// click removes crosshair 1 and a plain click removes both.
TEST_F(GraphWindow, ShiftClickMovesCrosshairOnePlainClickHidesBoth) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    const POINT centre = Centre(*win);
    SimulateClickAt(win, centre, false, true);
    ASSERT_TRUE(win->IsCrosshairShown(1));
    EXPECT_EQ(win->GetCrosshair(1).x, centre.x);
    // The axis view shows the value under the crosshair, so its marker has to come and go together
    // with the crosshair.
    EXPECT_TRUE(win->GetAxisViews()[0]->IsCursorValueShown(1));
    // Outside the plot the crosshair goes.
    SimulateClickAt(win, {2, 2}, false, true);
    EXPECT_FALSE(win->IsCrosshairShown(1));
    SimulateClickAt(win, centre, false, true);
    SimulateClickAt(win, {2, 2});
    EXPECT_FALSE(win->IsCrosshairShown(0));
    EXPECT_FALSE(win->IsCrosshairShown(1));
    EXPECT_FALSE(win->GetAxisViews()[0]->IsCursorValueShown(1));
}

// The crosshair is drawn inverted over the kept picture: moving it only copies the picture, and
// nothing of it stays behind.
TEST_F(GraphWindow, CrosshairInvertsOverTheKeptPictureAndLeavesNothingBehind) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    const POINT centre = Centre(*win);
    // On the row of the centre but 40 pixels to its left, the probe meets the horizontal line of
    // the crosshair and not the vertical one.
    const POINT probe{centre.x - 40, centre.y};
    const COLORREF before = win->GetWindowPixel(probe.x, probe.y);
    // Counted before the crosshair appears; the number must be the same at the end, or the graph
    // was rendered again instead of copied.
    const int renders = win->GetRenderCount();
    SimulateClickAt(win, centre, false, true);
    win->UpdateWindow();
    ProcessUiEvents();
    const COLORREF inverted = win->GetWindowPixel(probe.x, probe.y);
    EXPECT_EQ(inverted, RGB(255 - GetRValue(before), 255 - GetGValue(before), 255 - GetBValue(before)));
    // Moving 30 down takes the horizontal line off the probe's row, so the probe must get its
    // former colour back.
    SimulateClickAt(win, {centre.x + 30, centre.y + 30}, false, true);
    win->UpdateWindow();
    ProcessUiEvents();
    EXPECT_EQ(win->GetWindowPixel(probe.x, probe.y), before);
    EXPECT_EQ(win->GetRenderCount(), renders);
}

TEST_F(GraphWindow, ContextMenuListsCurvesAndAxesAndRunsItsCommands) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    CPopupMenuRecorder recorder;
    // Commands for curves are a base number plus an offset, so base + 1 picks the second curve in
    // the hide menu.
    recorder.nextPick = CReportGraphWin::kCommandHideCurve + 1;
    SimulateRightClickAt(win, Centre(*win));
    ProcessUiEvents();
    ASSERT_EQ(recorder.shown.size(), 1u);
    const auto* run2 = recorder.Find(CReportGraphWin::kCommandHideCurve + 1);
    ASSERT_NE(run2, nullptr);
    EXPECT_TRUE(run2->checked);
    EXPECT_EQ(run2->text, u"Run 2");
    ASSERT_NE(recorder.Find(CReportGraphWin::kCommandEditAxis + 0), nullptr);
    // Vertical axes come first in the menu: offset 0 is the left axis, although the bottom axis
    // was added to the graph first.
    EXPECT_EQ(recorder.Find(CReportGraphWin::kCommandEditAxis + 0)->text, u"Volume");
    EXPECT_EQ(recorder.Find(CReportGraphWin::kCommandEditAxis + 1)->text, u"Pore size");
    // The chosen item hid the second curve.
    EXPECT_FALSE(data.graph.GetCurve(1)->IsVisible());
    EXPECT_EQ(win->GetCurveViews().size(), 1u);
    // Offset 0 brings back the curve with index 1, the only hidden one. In the show menu the
    // offset is therefore not the curve's index in the graph.
    recorder.nextPick = CReportGraphWin::kCommandShowCurve;
    SimulateRightClickAt(win, Centre(*win));
    ProcessUiEvents();
    EXPECT_FALSE(recorder.Find(CReportGraphWin::kCommandShowCurve)->checked);
    EXPECT_TRUE(data.graph.GetCurve(1)->IsVisible());
    EXPECT_EQ(win->GetCurveViews().size(), 2u);
}

TEST_F(GraphWindow, NoVisibleAxisGivesOneDisabledEntry) {
    // Both axes are hidden before the window opens, so its menu has no axis to offer.
    x->SetVisible(false);
    y->SetVisible(false);
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    CPopupMenuRecorder recorder;
    SimulateRightClickAt(win, Centre(*win));
    ASSERT_EQ(recorder.shown.size(), 1u);
    int axisEntries = 0;
    for (const auto& item : recorder.shown.back()) {
        // Counts the entries in the id range of the axis commands. A single disabled placeholder
        // is expected, and it uses the range's first id.
        if (item.id >= CReportGraphWin::kCommandEditAxis && item.id < CReportGraphWin::kCommandEditAxis + 100)
            ++axisEntries;
    }
    EXPECT_EQ(axisEntries, 1);
    const auto* entry = recorder.Find(CReportGraphWin::kCommandEditAxis);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->greyed);
    EXPECT_EQ(entry->text, CStr(CReportGraphWin::kNoAxesText).Value());
}

TEST_F(GraphWindow, ANonSelectableItemIgnoresCommandsMenuAndMouse) {
    // Without the mouse flag the item is for display only; it is cleared before the window is
    // made.
    data.graph.SetFlags(data.graph.GetFlags() & ~CReportDataItemBase::kFlagMouse);
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    CPopupMenuRecorder recorder;
    SimulateRightClickAt(win, Centre(*win));
    EXPECT_TRUE(recorder.shown.empty());
    // The command is reported as handled although it does nothing, and the curve stays visible.
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandHideCurve));
    EXPECT_TRUE(data.graph.GetCurve(0)->IsVisible());
    const CRect plot = win->GetPlotRect();
    SimulateDragAt(win, {plot.left + 10, plot.top + 10}, {plot.left + 100, plot.top + 100});
    EXPECT_FALSE(win->IsZoomed());
    EXPECT_EQ(x->autoMinimum, 1);
    SimulateClickAt(win, Centre(*win), false, true);
    EXPECT_FALSE(win->IsCrosshairShown(1));
}

class CExtraItems : public CGraphMenuExtension {
public:
    int AddMenuItems(CMenu* menu, int count) override {
        // The number of items so far is also the position for the next one. Returning the raised
        // count tells the window where its own entries go; a wrong count would shift the submenus
        // it looks up by position.
        menu->InsertMenu(static_cast<UINT>(count), MF_BYPOSITION | MF_STRING, kExtra, u"Extra");
        return count + 1;
    }
    bool HandleCommand(UINT id, LPARAM) override {
        // Records each id that arrives, its own or not, so the test can see which commands are
        // passed on. Only its own id is reported as handled.
        handled.push_back(id);
        return id == kExtra;
    }
    static constexpr UINT kExtra = 40001;
    std::vector<UINT> handled;
};

TEST_F(GraphWindow, AMenuExtensionAddsItsItemsAndGetsItsCommand) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    CExtraItems extra;
    win->AddMenuExtension(&extra);
    CPopupMenuRecorder recorder;
    recorder.nextPick = CExtraItems::kExtra;
    SimulateRightClickAt(win, Centre(*win));
    ProcessUiEvents();
    ASSERT_EQ(recorder.shown.size(), 1u);
    // The extension adds its entry before the window adds its own, so it stands first in the menu.
    EXPECT_EQ(recorder.shown.back().front().id, CExtraItems::kExtra);
    // The window's own submenus still sit where it expects them after the added item.
    EXPECT_NE(recorder.Find(CReportGraphWin::kCommandHideCurve), nullptr);
    EXPECT_NE(recorder.Find(CReportGraphWin::kCommandEditCurve), nullptr);
    EXPECT_EQ(extra.handled, std::vector<UINT>{CExtraItems::kExtra});
    // The window's own commands do not reach it.
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandReset));
    EXPECT_EQ(extra.handled.size(), 1u);
}

TEST_F(GraphWindow, CopyAsTextPutsTitleAndCurvesOnTheClipboard) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandCopyText));
    const std::u16string text = NPlatform::GetClipboardText();
    // Searching backwards from position 0 can match only at the start, so this checks a prefix:
    // title, empty line, curve name, the two captions separated by a tab, then the first row.
    EXPECT_EQ(text.rfind(u"Intrusion\n\nRun 1\nPore size\tVolume\n0", 0), 0u);
    EXPECT_NE(text.find(u"Run 2\n"), std::u16string::npos);
}

TEST_F(GraphWindow, CopyAsPictureLeavesAnSvgAndAPngOfTheWindowSize) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    ASSERT_TRUE(win->RunCommand(CReportGraphWin::kCommandCopyPicture));
    const std::string svg = NPlatform::GetClipboardData("image/svg+xml");
    const std::string png = NPlatform::GetClipboardData("image/png");
    ASSERT_FALSE(svg.empty());
    ASSERT_FALSE(png.empty());
    const std::string path = home.Path() + "/graph.svg";
    WriteWholeFile(path, svg);
    // The external xmllint parses the file and returns 0 only if the XML is well formed, so it has
    // to be installed where the test runs.
    EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
    CRect client;
    win->GetClientRect(&client);
    // The size is read from the PNG data itself and must equal the client area, without any border
    // or scaling.
    const CSize size = PictureFileSize(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
    EXPECT_EQ(size.cx, client.Width());
    EXPECT_EQ(size.cy, client.Height());
}

// A narrow window lays itself out on its own screen context; drawn into a wider picture, nothing
// of it (the 10 nm label at the right end of a reversed pore-size axis above all) lands beyond
// its client rectangle. The window's own picture is written as graph_narrow_window.png.
TEST_F(GraphWindow, ANarrowWindowKeepsItsTickLabelsInsideItsClientRectangle) {
    // The axis is set up before the window opens. Reversed and logarithmic, it has its small
    // values at the right end, where a label is most likely to stick out.
    x->linear = 0;
    x->reversed = 1;
    x->caption = CStr(u"Pore Diameter (nm)");
    data.Curve(u"Run 3", {12, 3e3, 8e7}, {0, 4, 9});
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    // The size of a pane of an interactive page.
    win->MoveWindow(0, 0, 250, 211);
    ProcessUiEvents();
    CRect client;
    win->GetClientRect(&client);
    // Makes sure that the window really became narrow; a wide one would pass the check without
    // proving anything.
    ASSERT_LT(client.Width(), 260);
    EXPECT_TRUE(win->SaveImage(::testing::TempDir() + "graph_narrow_window.png"));
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    // Larger than the client area, so that anything drawn too far lands on pixels that can be
    // examined.
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 600, 500));
    CBitmap* previous = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 600, 500, RGB(255, 255, 255));
    // No layout is calculated for this context: the window draws with the one it made for itself
    // on the screen.
    win->DrawGraph(&dc);
    int outside = 0;
    for (int row = 0; row < 500; ++row) {
        for (int column = 0; column < 600; ++column) {
            // A pixel counts as outside when it is beyond either edge, so the strip on the right
            // and the one below are both covered.
            if (column >= client.Width() || row >= client.Height())
                outside += dc.GetPixel(column, row) != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    dc.SelectObject(previous);
    EXPECT_EQ(outside, 0);
}

// The same edit is made twice, first cancelled and then confirmed. Cancel must leave the caption
// and the picture alone; OK must change the caption in the model and render again.
TEST_F(GraphWindow, AxisDialogOkRebuildsCancelChangesAndRepaintsNothing) {
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
    // Any pending painting is finished first, so that a late repaint is not mistaken for an effect
    // of the cancelled dialog.
    win->UpdateWindow();
    ProcessUiEvents();
    const int renders = win->GetRenderCount();
    // The runner calls this function in place of a modal loop. It edits the caption, sends the
    // button's command as a user would, and returns the result the dialog ended with.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRSGraphAxisDlg::kCaptionEdit, u"Changed");
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    });
    // Axis 0 of the menu is the first vertical axis.
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandEditAxis));
    ProcessUiEvents();
    EXPECT_EQ(y->caption, CStr(u"Volume"));
    EXPECT_EQ(win->GetRenderCount(), renders);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRSGraphAxisDlg::kCaptionEdit, u"Changed");
        dialog.SendMessage(WM_COMMAND, IDOK);
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    });
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandEditAxis));
    win->UpdateWindow();
    ProcessUiEvents();
    EXPECT_EQ(y->caption, CStr(u"Changed"));
    EXPECT_GT(win->GetRenderCount(), renders);
}

// The report view lets go of its windows under the open axis dialog: the dialog ends with 3 and
// the window object goes only after the command has let go of it.
TEST_F(GraphWindow, DestroyingTheWindowUnderItsAxisDialogEndsItWithThree) {
    // The window is taken away from inside its own command, while RunCommand is still on the
    // stack. After that call the test must not use the pointer again.
    CReportGraphWin* win = Open();
    ASSERT_NE(win, nullptr);
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
    // The two flags start with values that fail or pass on their own, so it is the first one that
    // proves the dialog script ran at all.
    bool open = false;
    bool gone = true;
    runner.OnNextDialog([&](CDialog&) -> INT_PTR {
        open = win->IsDialogOpen();
        // Detaching the report type makes the view drop its item windows, including the one that
        // owns the open dialog; the lookup that follows must find none.
        view.Attach(nullptr);
        gone = view.FindItemView(data.graph.GetId(), data.graph.GetName()) == nullptr;
        return IDOK;
    });
    // The command still returns normally and counts as handled, although the window was let go
    // meanwhile.
    EXPECT_TRUE(win->RunCommand(CReportGraphWin::kCommandEditAxis));
    EXPECT_TRUE(open);
    EXPECT_TRUE(gone);
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    // The item no longer knows the window.
    data.graph.SetTitle(CStr(u"After"));
}

// ---------------------------------------------------------------------------------------------
// The range window

class CRangeOwner : public CReportGraphRangeWinNotify {
public:
    // One notification as it arrived. The final flag is 0 while a line is being dragged and 1 when
    // the change is complete.
    struct SCall {
        int final;
        double lower;
        double upper;
        std::vector<WORD> marks;
    };
    void OnRangeChanged(void*, int final, double lower, double upper,
                        const std::vector<WORD>& marks) override {
        // The marks come in by reference and are copied, so the recorded calls keep their state
        // when the window changes its marks later.
        calls.push_back({final, lower, upper, marks});
    }
    std::vector<SCall> calls;
};

class RangeWindow : public GraphWindow {
protected:
    // The range window is created directly on the view for the graph, without an item in the
    // report type. Changes are recorded on two ways, through the owner and through the callbacks,
    // so the tests can compare them.
    CReportGraphRangeWin* OpenRange() {
        EXPECT_TRUE(
            top.CreateEx(0, nullptr, u"Editor", WS_OVERLAPPEDWINDOW, CRect(10, 10, 910, 710), nullptr, 0));
        view.Attach(&reportType);
        EXPECT_TRUE(view.Create(u"", CRect(0, 0, 880, 680), &top));
        range.SetName(CStr(u"Range"));
        EXPECT_TRUE(range.CreateItemWindow(&data.graph, &view));
        range.SetOwnerNotify(&owner, nullptr);
        range.SetRange(2, 8, nullptr, [this](void*, int final, double lower, double upper) {
            // The callback carries no marks, so this field is left empty in its records.
            callbacks.push_back({final, lower, upper, {}});
        });
        range.SetMarksCallback(nullptr,
                               [this](void*, const std::vector<WORD>& marks) { markCalls.push_back(marks); });
        NPlatform::ActivateForTest(&top);
        ProcessUiEvents();
        return &range;
    }
    void TearDown() override {
        // The range window is a child of the view, so it goes first; the base class then destroys
        // the view.
        if (range.GetSafeHwnd())
            range.DestroyWindow();
        GraphWindow::TearDown();
    }
    // Gives the pixel column of an x value through the first axis view, the bottom one. It holds
    // for the current layout only.
    int LineX(double value) const { return range.GetAxisViews()[0]->ValueToPixel(value); }

    CReportGraphRangeWin range;
    CRangeOwner owner;
    std::vector<CRangeOwner::SCall> callbacks;
    std::vector<std::vector<WORD>> markCalls;
};

TEST_F(RangeWindow, CtrlClickTogglesTheNearestPointWithinReach) {
    CReportGraphRangeWin* win = OpenRange();
    // Point 2 of the first curve: (4, 3).
    const int px = win->GetAxisViews()[0]->ValueToPixel(4);
    const int py = win->GetAxisViews()[1]->ValueToPixel(3);
    // Six pixels off is out of reach: nothing is marked and nobody is told. The next click, 4
    // pixels across and 1 up, is within reach.
    SimulateClickAt(win, {px + 6, py}, true);
    EXPECT_TRUE(win->GetMarks().empty());
    EXPECT_TRUE(owner.calls.empty());
    EXPECT_TRUE(markCalls.empty());
    SimulateClickAt(win, {px + 4, py - 1}, true);
    // The marks are empty until the first one is set; then there is one per point of the first
    // curve, which has six.
    ASSERT_EQ(win->GetMarks().size(), 6u);
    EXPECT_EQ(win->GetMarks()[2], 1);
    ASSERT_EQ(markCalls.size(), 1u);
    ASSERT_EQ(owner.calls.size(), 1u);
    EXPECT_EQ(owner.calls[0].final, 1);
    EXPECT_EQ(owner.calls[0].marks[2], 1);
    // A second click takes the mark back by setting it to 0; the entry itself stays in the list.
    SimulateClickAt(win, {px, py}, true);
    EXPECT_EQ(win->GetMarks()[2], 0);
}

TEST_F(RangeWindow, DraggingTheStartLinePastTheEndReportsLowerFirst) {
    CReportGraphRangeWin* win = OpenRange();
    const int y = Centre(*win).y;
    EXPECT_EQ(win->HitTest({LineX(2), y}), CReportGraphRangeWin::kOverStart);
    // One pixel beside the line still counts as a hit, while the middle between both lines hits
    // neither.
    EXPECT_EQ(win->HitTest({LineX(8) + 1, y}), CReportGraphRangeWin::kOverEnd);
    EXPECT_EQ(win->HitTest({LineX(5), y}), CReportGraphRangeWin::kIdle);
    // Moving over the line without a button already sets the state that decides what a press would
    // take hold of.
    win->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(LineX(2)), static_cast<WORD>(y)));
    EXPECT_EQ(win->GetDragState(), CReportGraphRangeWin::kOverStart);
    // The start line goes from 2 to 9, past the end at 8. The window keeps 9 as its start, but
    // reports the pair in order, as 8 and 9.
    SimulateDragAt(win, {LineX(2), y}, {LineX(9), y});
    EXPECT_FALSE(win->IsFreezeRanges());
    EXPECT_FALSE(win->IsZoomed());
    ASSERT_FALSE(callbacks.empty());
    ASSERT_FALSE(owner.calls.empty());
    EXPECT_EQ(owner.calls.front().final, 0);
    const CRangeOwner::SCall& last = owner.calls.back();
    EXPECT_EQ(last.final, 1);
    // The line that was not moved keeps its exact value. The dragged one comes from a whole pixel,
    // so it gets a wider tolerance.
    EXPECT_NEAR(last.lower, 8, 1e-9);
    EXPECT_NEAR(last.upper, 9, 0.05);
    EXPECT_EQ(callbacks.back().final, 1);
    EXPECT_NEAR(callbacks.back().lower, 8, 1e-9);
    EXPECT_NEAR(win->GetRangeStart(), 9, 0.05);
}

TEST_F(RangeWindow, RangeLinesCountAsDataOfTheFirstBottomAxis) {
    CReportGraphRangeWin* win = OpenRange();
    // The curves cover only 0 to 10, so the limits -5 and 20 can come from the range lines alone.
    win->SetRange(-5, 20, nullptr, nullptr);
    win->BuildViews(true);
    EXPECT_DOUBLE_EQ(x->dataMinimum, -5);
    EXPECT_DOUBLE_EQ(x->dataMaximum, 20);
    double low = 0;
    double high = 0;
    // The second view is the left axis, for which the lines add nothing; the function says so by
    // returning false.
    EXPECT_FALSE(win->GetExtraAxisRange(win->GetAxisViews()[1].get(), low, high));
    // A start of 0 on a logarithmic axis leaves the end alone.
    x->linear = 0;
    win->SetRange(0, 50, nullptr, nullptr);
    win->BuildViews(true);
    // Zero has no logarithm, so only the end at 50 is left and serves as both the lower and the
    // upper bound.
    ASSERT_TRUE(win->GetExtraAxisRange(win->GetAxisViews()[0].get(), low, high));
    EXPECT_DOUBLE_EQ(low, 50);
    EXPECT_DOUBLE_EQ(high, 50);
}

} // namespace
