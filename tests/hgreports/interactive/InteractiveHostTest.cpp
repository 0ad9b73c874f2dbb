// The interactive report host on a form of its own: the layout of the four panes and the form's
// controls, message panes, markers of points in range, range drags with the simulated mouse and
// the "RestrictUser" setting.
#include "hgreports/interactive/Interactive.h"

#include "../../reportsys/PopupMenuRecorder.h"

#include "core/catalogue/FileSubsystem.h"
#include "forms/views/MMFormView.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <fstream>
#include <optional>

namespace {

// Drives a CInteractive through a derived class that records its callbacks, and compares window
// rectangles, table cells, marker columns and reported ranges with worked-out numbers. The fixture
// makes a frame, a form inside it and then the host on that form. A test creates windows for
// positions 0 to 3 (top left, top right, bottom left, bottom right), places them with Layout,
// fills them with Refresh where content matters, and reads the result back. The parameterised
// suites run one test body over a table, so a new split or marker case is one more row.
constexpr UINT kHostTemplate = 60048;

// Takes the number of values in the first column as the row count. A null table, a missing first
// column and a column without data behind it each give 0.
int RowCount(const CReportTableData* table) {
    STableColumnInfo* first = table ? table->GetColumn(0) : nullptr;
    return first && first->column ? first->column->GetValueCount() : 0;
}

CStr Cell(const CReportTableData* table, int row, int column) {
    STableColumnInfo* info = table->GetColumn(column);
    return info ? info->GetCellText(row) : CStr(u"<none>");
}

// One OnRangeChanged call exactly as received, so the drag tests can check that the host itself
// has put the two ends in order.
struct SRangeCall {
    int position;
    double low;
    double high;
};

// A derived editor that only notes what the host asks of it.
class CTestHost : public CInteractive {
public:
    explicit CTestHost(CMMFormView* form) : CInteractive(form) {}

    void OnRangeChanged(int position, double low, double high) override {
        calls.push_back({position, low, high});
    }
    void SetItemEditorFlag(bool open) override { editorFlag = open; }
    // Runs as soon as a graph window is created, before any Refresh. The position indexes a
    // four-element array unchecked, so it has to be 0 to 3. The numbers 1 and 2 tie the curve's x
    // to the bottom axis and its y to the left one. With x from 1 to 10, the range 3 to 7 and the
    // drag targets 2 and 5 lie inside the data.
    void SetUpGraph(int position, CReportModel& model, CReportGraphData* graph) override {
        ++setUps[static_cast<std::size_t>(position)];
        graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
        graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
        CDataSetColumn* x = model.NewColumn();
        CDataSetColumn* y = model.NewColumn();
        const std::vector<double> xs{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const std::vector<double> ys{1, 4, 9, 16, 25, 36, 49, 64, 81, 100};
        x->SetNumbers(xs.data(), static_cast<int>(xs.size()));
        y->SetNumbers(ys.data(), static_cast<int>(ys.size()));
        graph->AddCurve(CStr(u"data"), x, 1, y, 2, nullptr, 0);
    }
    void FillGraph(int position, CReportGraphData* /*graph*/) override {
        ++fills[static_cast<std::size_t>(position)];
    }
    // Adds a row per call and clears nothing, so one row after two refreshes shows that the host
    // emptied the table in between.
    void FillTopTable(CReportOptionsTable* table) override { table->AddRow(CStr(u"Label"), CStr(u"Value")); }
    CReportStdTable* CreateSideTable() override {
        CReportTypeData* type = GetModel().AddReportType(CStr(u"Side"));
        return new CReportStdTable(type, nullptr, CStr(u"Side"), 2, 0, 450, &GetModel());
    }
    void FillSideTable(CReportStdTable* table) override {
        table->AddCell(0, CStr(u"A"));
        table->AddNumber(0, 1.5);
        ++sideFills;
    }
    // Layout derives the split from these two members of the base, so set them before the Layout
    // call they are meant for.
    void SetRatios(double horizontal, double vertical) {
        m_horizontalRatio = horizontal;
        m_verticalRatio = vertical;
    }

    std::vector<SRangeCall> calls;
    bool editorFlag = false;
    std::array<int, 4> setUps{};
    std::array<int, 4> fills{};
    int sideFills = 0;
};

class InteractiveHost : public NCatalogueTest::CCatalogueTest {
protected:
    // The host was built on the form, so it goes first, while the form's window still exists;
    // destroying the top window then takes the child form's window with it. The handle check
    // covers a test that never got a frame. The last call runs messages left over from the
    // destruction before the next test starts.
    void TearDown() override {
        host.reset();
        if (top.GetSafeHwnd())
            top.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    // A form of the test template in a top-level window, cx by cy, and the host on it with the
    // given minimum layout size.
    void Open(int cx, int cy, SIZE minimum = {600, 400}) {
        // The frame is 40 wider and 60 higher than the form to leave room for borders and caption.
        // A failed ASSERT returns from this function only, not from the calling test, and needs it
        // to return void.
        ASSERT_TRUE(top.CreateEx(0, nullptr, u"Interactive", WS_OVERLAPPEDWINDOW,
                                 CRect(0, 0, cx + 40, cy + 60), nullptr, 0));
        form = new CMMFormView(nullptr, kHostTemplate);
        ASSERT_TRUE(form->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, cx, cy), &top,
                                   kHostTemplate));
        host = std::make_unique<CTestHost>(form);
        // Layout does not go below this size: under the default 600 by 400, a request for 400 by
        // 300 is laid out as 600 by 400.
        form->SetMinLayoutRect(RECT{0, 0, minimum.cx, minimum.cy});
        NPlatform::ActivateForTest(&top);
        NPlatform::ProcessUiEvents();
    }

    // Returns client coordinates of the form, so the frame's place on the screen does not matter
    // but scrolling does: a pane at x 150 reads 110 once the form is scrolled by 40.
    CRect ChildRect(CWnd* child) const {
        CRect rect;
        child->GetWindowRect(&rect);
        form->ScreenToClient(&rect);
        return rect;
    }

    // Call this before Open, so that the setting is in place when the host and its graph items are
    // made. The temporary stream closes at the end of its statement, so the file is complete
    // before the subsystem gets its path.
    void StartSubsystem(const std::string& privateLines) {
        const std::string ini = home.Path() + "/hgporo.INI";
        std::ofstream(ini) << "[private]\n" << privateLines;
        subsystem.emplace(CStr(u"T410"), NCatalogueTest::SpecOf(ini));
    }

    CWnd top;
    CMMFormView* form = nullptr;
    std::unique_ptr<CTestHost> host;
    // Empty unless StartSubsystem ran. It outlives the host, which TearDown resets before the
    // members are destroyed.
    std::optional<CFileSubsystem> subsystem;
};

// ---- Layout ----------------------------------------------------------------------------------

struct SLayoutCase {
    SIZE minimum;
    int cx;
    int cy;
    double horizontal;
    double vertical;
    int splitX;
    int splitY;
};

class InteractiveLayout : public InteractiveHost, public ::testing::WithParamInterface<SLayoutCase> {};

// The form is opened at 200 by 150, a size no case uses, so the expected splits can only come from
// the sizes given to Layout and the minimum.
TEST_P(InteractiveLayout, SplitsFollowTheRatiosTheMinimumRightColumnAndTheTemplate) {
    const SLayoutCase& c = GetParam();
    Open(200, 150, c.minimum);
    host->SetRatios(c.horizontal, c.vertical);
    host->Layout(c.cx, c.cy);
    EXPECT_EQ(host->GetSplitX(), c.splitX);
    EXPECT_EQ(host->GetSplitY(), c.splitY);
}

// The right column keeps at least 450. 1500 * 0.64 = 960 leaves 540 and stands; 1200 * 0.64 = 768
// would leave 432, so the split becomes 1200 - 450 = 750. 400 by 300 is first raised to 600 by
// 400, where 300 would leave only 300, so the split is 600 - 450 = 150, with 400 * 0.5 = 200 down.
// In the last case the whole width is below 450 and the split goes negative, 300 - 450 = -150; it
// is not held at zero.
INSTANTIATE_TEST_SUITE_P(Cases, InteractiveLayout,
                         ::testing::Values(SLayoutCase{{600, 400}, 1500, 800, 0.64, 0.5, 960, 400},
                                           SLayoutCase{{600, 400}, 1200, 800, 0.64, 0.5, 750, 400},
                                           SLayoutCase{{600, 400}, 1500, 800, 0.5, 0.5, 750, 400},
                                           SLayoutCase{{600, 400}, 400, 300, 0.5, 0.5, 150, 200},
                                           SLayoutCase{{300, 200}, 300, 200, 0.5, 0.5, -150, 100}));

TEST_F(InteractiveHost, PanesFollowGetPaneRectAndTheFormsControlsMoveByTheChangeOfSplit) {
    Open(1000, 700);
    host->SetRatios(0.5, 0.5);
    host->CreateGraphWindow(0, true);
    host->CreateDefaultTopTable(1, 0.5);
    host->CreateSideTableWindow(2);
    host->CreateRangeGraphWindow(3, true);
    host->CInteractive::Refresh();
    CWnd* label = form->GetDlgItem(100);
    CWnd* button = form->GetDlgItem(101);
    ASSERT_TRUE(label && button);
    const CRect labelBefore = ChildRect(label);
    const CRect buttonBefore = ChildRect(button);

    host->Layout(1000, 700);
    ASSERT_EQ(host->GetSplitX(), 500);
    ASSERT_EQ(host->GetSplitY(), 350);
    EXPECT_EQ(ChildRect(host->GetGraphWindow(0)), CRect(0, 0, 500, 350));
    EXPECT_EQ(ChildRect(host->GetTopTableWindow()), CRect(500, 0, 1000, 350));
    EXPECT_EQ(ChildRect(host->GetSideTableWindow()), CRect(0, 350, 500, 700));
    EXPECT_EQ(ChildRect(host->GetGraphWindow(3)), CRect(500, 350, 1000, 700));
    // The message window gets the pane's rectangle although no message is shown, so it is already
    // in place when one comes.
    EXPECT_EQ(ChildRect(host->GetMessageWindow(2)), CRect(0, 350, 500, 700));
    // The first layout moves the form's own controls right by the whole split.
    CRect labelMoved = labelBefore;
    labelMoved.OffsetRect(500, 0);
    EXPECT_EQ(ChildRect(label), labelMoved);
    CRect buttonMoved = buttonBefore;
    buttonMoved.OffsetRect(500, 0);
    EXPECT_EQ(ChildRect(button), buttonMoved);

    // The same size again: only the panes are placed.
    host->Layout(1000, 700);
    EXPECT_EQ(ChildRect(label), labelMoved);
    // Wider by 200: the split grows by 100 and so do the controls' places.
    host->Layout(1200, 700);
    EXPECT_EQ(host->GetSplitX(), 600);
    // Controls move by the change of split, 600 - 500 = 100, on top of the 500 they have already
    // moved. Adding the whole split again would push them off by 500 more.
    buttonMoved.OffsetRect(100, 0);
    EXPECT_EQ(ChildRect(button), buttonMoved);
    EXPECT_EQ(ChildRect(host->GetGraphWindow(3)), CRect(600, 350, 1200, 700));
}

TEST_F(InteractiveHost, AFormSmallerThanTheTemplateScrollsAndThePanesShiftWithIt) {
    Open(400, 300);
    host->CreateGraphWindow(0, true);
    host->CreateGraphWindow(3, true);
    host->Layout(400, 300);
    EXPECT_TRUE(form->HasHorzScrollBar());
    EXPECT_TRUE(form->HasVertScrollBar());
    EXPECT_EQ(ChildRect(host->GetGraphWindow(3)), CRect(150, 200, 600, 400));
    form->ScrollToPosition(POINT{40, 30});
    ASSERT_EQ(form->GetScrollPosition(), CPoint(40, 30));
    RECT pane{};
    // The scroll position comes off both corners: 150 - 40, 200 - 30, 600 - 40 and 400 - 30 give
    // 110, 170, 560, 370, and the size stays 450 by 200.
    host->GetPaneRect(pane, 3, 600, 400, 150, 200);
    EXPECT_EQ(CRect(pane), CRect(110, 170, 560, 370));
    // The rectangle still holds the previous result, so the zeros show that a position past 3
    // clears it and does not leave it untouched.
    host->GetPaneRect(pane, 4, 600, 400, 150, 200);
    EXPECT_EQ(CRect(pane), CRect(0, 0, 0, 0));
    // The scrolled window stands where a layout puts it.
    EXPECT_EQ(ChildRect(host->GetGraphWindow(3)), CRect(110, 170, 560, 370));
    host->Layout(400, 300);
    EXPECT_EQ(ChildRect(host->GetGraphWindow(3)), CRect(110, 170, 560, 370));
}

TEST_F(InteractiveHost, ABlankWindowTakesItsPaneAndPaintsInTheWindowColour) {
    Open(1000, 700);
    host->SetRatios(0.5, 0.5);
    host->CreateGraphWindow(0, true);
    host->CreateBlankWindow(0);
    host->Layout(1000, 700);
    CInteractive::CBlankWin* blank = host->GetBlankWindow(0);
    ASSERT_TRUE(blank && blank->GetSafeHwnd());
    EXPECT_EQ(blank->GetWindowText(), u"Blank0");
    EXPECT_EQ(ChildRect(blank), CRect(0, 0, 500, 350));
}

// ---- Message panes ---------------------------------------------------------------------------

TEST_F(InteractiveHost, AMessageTakesThePanesPlaceUntilItIsHidden) {
    Open(1000, 700);
    // This also brings the position's message window and message table, which is why both can be
    // fetched below without a call to CreateMessagePane.
    host->CreateGraphWindow(2, true);
    CReportGraphWin* graph = host->GetGraphWindow(2);
    CReportTypeWin* message = host->GetMessageWindow(2);
    CReportOptionsTable* table = host->GetMessageTable(2);
    ASSERT_TRUE(graph && message && table);
    host->Layout(1000, 700);
    EXPECT_TRUE(graph->IsWindowVisible());
    EXPECT_FALSE(message->IsWindowVisible());

    host->ShowPositionMessage(CStr(u"No results"), CStr(u"Title"), 2);
    EXPECT_TRUE(host->IsMessageShown(2));
    EXPECT_TRUE(message->IsWindowVisible());
    EXPECT_FALSE(graph->IsWindowVisible());
    // This pointer is used again after the second message, so a new message has to rewrite the
    // same table and not replace it.
    CReportTableData* data = table->GetTable();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetTitle(), CStr(u"Title"));
    ASSERT_EQ(RowCount(data), 1);
    EXPECT_EQ(Cell(data, 0, 0), CStr(CInteractive::kMessageText));
    EXPECT_EQ(Cell(data, 0, 1), CStr(u"No results"));
    // A layout keeps the message.
    host->Layout(1100, 700);
    EXPECT_TRUE(message->IsWindowVisible());
    EXPECT_FALSE(graph->IsWindowVisible());

    // An empty text blanks the label and the title too, although "Title" is passed. The row itself
    // stays: the table ends with one blank row, not with none.
    host->ShowPositionMessage(CStr(), CStr(u"Title"), 2);
    EXPECT_EQ(data->GetTitle(), CStr());
    ASSERT_EQ(RowCount(data), 1);
    EXPECT_EQ(Cell(data, 0, 0), CStr());
    EXPECT_EQ(Cell(data, 0, 1), CStr());

    host->HidePositionMessage(2);
    EXPECT_FALSE(host->IsMessageShown(2));
    EXPECT_TRUE(graph->IsWindowVisible());
    EXPECT_FALSE(message->IsWindowVisible());
}

TEST_F(InteractiveHost, PositionsOutsideTheFourPanesChangeNothing) {
    Open(1000, 700);
    host->CreateGraphWindow(0, true);
    // One past the end, negative and far out. The calls below have to turn these down before using
    // them as an index; position 0 has a real window, so the host is not simply empty.
    for (int position : {4, -1, 100}) {
        host->ShowPositionMessage(CStr(u"x"), CStr(u"y"), position);
        host->HidePositionMessage(position);
        host->SetRange(position, 1, 2);
        host->CreateGraphWindow(position, true);
        host->CreateRangeGraphWindow(position, false);
        host->CreateBlankWindow(position);
        host->CreateMessagePane(position, CStr(u"m"));
        host->CreateTopTable(position, 0.5, CStr(u"t"));
        host->CreateSideTableWindow(position);
        EXPECT_EQ(host->GetPositionWindow(position), nullptr);
        EXPECT_FALSE(host->IsMessageShown(position));
    }
    // A position without a graph window takes no range.
    host->SetRange(1, 1, 2);
    EXPECT_EQ(host->GetTopTablePosition(), CInteractive::kNoPosition);
    EXPECT_EQ(host->GetSideTablePosition(), CInteractive::kNoPosition);
    for (int p = 1; p < 4; ++p)
        EXPECT_EQ(host->GetGraphWindow(p), nullptr);
}

TEST_F(InteractiveHost, RefreshFillsEveryGraphAndBothTables) {
    Open(1000, 700);
    host->CreateGraphWindow(0, true);
    host->CreateDefaultTopTable(1, 0.4);
    host->CreateSideTableWindow(2);
    host->CreateRangeGraphWindow(3, true);
    EXPECT_EQ(host->setUps, (std::array<int, 4>{1, 0, 0, 1}));
    host->CInteractive::Refresh();
    host->CInteractive::Refresh();
    EXPECT_EQ(host->fills, (std::array<int, 4>{2, 0, 0, 2}));
    EXPECT_EQ(host->sideFills, 2);
    // The rows are cleared before each fill.
    ASSERT_NE(host->GetTopTable()->GetTable(), nullptr);
    EXPECT_EQ(RowCount(host->GetTopTable()->GetTable()), 1);
    EXPECT_EQ(host->GetTopTable()->GetTable()->GetTitle(), CStr(CInteractive::kDefaultTopTitle));
    EXPECT_NE(host->GetTopTable()->GetTable()->GetFlags() & CReportDataItemBase::kFlagMouse, 0);
    EXPECT_EQ(host->GetMessageTable(1)->GetTable()->GetFlags() & CReportDataItemBase::kFlagMouse, 0);
    // The position's window: a graph wins over a table of the same position.
    EXPECT_EQ(host->GetPositionWindow(1), host->GetTopTableWindow());
    EXPECT_EQ(host->GetPositionWindow(2), host->GetSideTableWindow());
    EXPECT_EQ(host->GetPositionWindow(3), host->GetGraphWindow(3));
    // A change of units rebuilds and refills.
    host->OnUnitsChanged();
    EXPECT_EQ(host->fills, (std::array<int, 4>{3, 0, 0, 3}));
    // CreateSideTable adds a new report type each time it runs, so a rebuild that makes a new
    // table must also hand the window that table's type.
    EXPECT_EQ(host->GetSideTableWindow()->GetReportType(), host->GetSideTable()->GetReportType());
}

// ---- Markers ---------------------------------------------------------------------------------

struct SMarkCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::vector<double> x;
    bool texts;
    double low;
    double high;
    // One entry per point, non-zero to leave the point out; used only when except is true. Points
    // past the end of a shorter list are not excluded.
    std::vector<WORD> excluded;
    bool except;
    // Empty means that the marker column is made but holds no values.
    std::vector<double> expected;
};

class InteractiveMarks : public InteractiveHost, public ::testing::WithParamInterface<SMarkCase> {};

TEST_P(InteractiveMarks, MarkColumnHoldsOneForPointsInRange) {
    const SMarkCase& c = GetParam();
    Open(400, 300);
    CReportModel& model = host->GetModel();
    CReportGraphData graph;
    CDataSetColumn* x = model.NewColumn();
    // The texts case stores the same values as strings. The range test needs numbers, so nothing
    // gets marked, not even x = 2 and 3.
    if (c.texts) {
        for (double v : c.x)
            x->AppendString(CStr(boost::wformat(L"%g") % v));
    } else {
        x->SetNumbers(c.x.data(), static_cast<int>(c.x.size()));
    }
    CRSGraphCurveData* curve = graph.AddCurve(CStr(u"c"), x, 1, model.NewColumn(), 2, nullptr, 0);
    if (c.except)
        host->MarkInRangeExcept(curve, c.low, c.high, c.excluded);
    else
        host->MarkInRange(curve, c.low, c.high);
    CDataSetColumn* marks = curve->GetColumn(CURVE_SLOT_FILL);
    ASSERT_NE(marks, nullptr);
    EXPECT_EQ(marks->GetNumbers().size(), c.expected.size());
    if (!c.expected.empty())
        EXPECT_EQ(marks->GetNumbers(), c.expected);
    else
        EXPECT_EQ(marks->GetValueCount(), 0);
}

// Both ends of the range count: 1, 2, 3, 4 against 2 to 3 gives 0, 1, 1, 0. With the list {0, 1}
// the point x = 2 drops out, while x = 3 lies past the list's end and keeps its mark, giving 0, 0,
// 1, 0. In the last case 0 to 9 takes in the four points but each is excluded, so the column holds
// four zeros and is not empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, InteractiveMarks,
    ::testing::Values(SMarkCase{"InRange", {1, 2, 3, 4}, false, 2, 3, {}, false, {0, 1, 1, 0}},
                      SMarkCase{"Texts", {1, 2, 3, 4}, true, 2, 3, {}, false, {}},
                      SMarkCase{"ShortExcluded", {1, 2, 3, 4}, false, 2, 3, {0, 1}, true, {0, 0, 1, 0}},
                      SMarkCase{"AllExcluded", {1, 2, 3, 4}, false, 0, 9, {1, 1, 1, 1}, true, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<SMarkCase>& info) { return std::string(info.param.name); });

TEST_F(InteractiveHost, AnExistingMarkerColumnIsRefilledInPlace) {
    Open(400, 300);
    CReportModel& model = host->GetModel();
    CReportGraphData graph;
    CDataSetColumn* x = model.NewColumn();
    const std::vector<double> xs{1, 2, 3, 4};
    x->SetNumbers(xs.data(), 4);
    CRSGraphCurveData* curve = graph.AddCurve(CStr(u"c"), x, 1, model.NewColumn(), 2, nullptr, 0);
    CDataSetColumn* existing = model.NewColumn();
    curve->SetColumn(CURVE_SLOT_FILL, existing, 0);
    // Counted after the marker column is made, so an equal count later means that MarkInRange
    // added no column of its own.
    const std::size_t columns = model.GetColumns().size();
    host->MarkInRange(curve, 3, 10);
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_FILL), existing);
    EXPECT_EQ(existing->GetNumbers(), (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(model.GetColumns().size(), columns);
    // A curve without x values is left alone.
    CRSGraphCurveData* empty =
        graph.AddCurve(CStr(u"e"), model.NewColumn(), 1, model.NewColumn(), 2, nullptr, 0);
    // Unlike the text column, which gets an empty marker column, an x column with no values gets
    // none.
    host->MarkInRange(empty, 0, 1);
    EXPECT_EQ(empty->GetColumn(CURVE_SLOT_FILL), nullptr);
}

// ---- Range drags -----------------------------------------------------------------------------

class InteractiveDrag : public InteractiveHost {
protected:
    // The order matters: the subsystem comes before the host and its graph, and Layout gives the
    // plot its size, so LineX and MidY are meaningful only after it. The range window comes back
    // with its ends at 3 and 7. The check is an EXPECT because a fatal ASSERT does not compile in
    // a function that returns a value; callers test the pointer themselves.
    CReportGraphRangeWin* OpenRange(bool live, const std::string& privateLines = {}) {
        if (!privateLines.empty())
            StartSubsystem(privateLines);
        Open(1000, 700);
        host->CreateRangeGraphWindow(3, live);
        host->SetRange(3, 3, 7);
        host->CInteractive::Refresh();
        host->Layout(1000, 700);
        NPlatform::ProcessUiEvents();
        CReportGraphRangeWin* range = host->GetRangeWindow(3);
        EXPECT_NE(range, nullptr);
        return range;
    }
    // Index 0 has to be the horizontal axis, as the result serves as an x coordinate; SetUpGraph
    // adds the bottom axis first. The value is rounded to a whole pixel, hence the tolerance of
    // 0.2 for a dragged end.
    static int LineX(CReportGraphRangeWin* range, double value) {
        return range->GetAxisViews()[0]->ValueToPixel(value);
    }
    static int MidY(CReportGraphRangeWin* range) {
        const CRect plot = range->GetPlotRect();
        return (plot.top + plot.bottom) / 2;
    }
};

TEST_F(InteractiveDrag, ALivePositionHearsEveryMoveAndTheRelease) {
    CReportGraphRangeWin* range = OpenRange(true);
    ASSERT_NE(range, nullptr);
    const int y = MidY(range);
    // The upper end dragged past the lower one: low stays below high throughout.
    NPlatform::SimulateDragAt(range, {LineX(range, 7), y}, {LineX(range, 2), y}, false, false, 5);
    // Five moves and the release make six calls.
    ASSERT_EQ(host->calls.size(), 6u);
    for (const SRangeCall& call : host->calls) {
        EXPECT_EQ(call.position, 3);
        EXPECT_LE(call.low, call.high);
    }
    // The dragged end finishes near 2, below the fixed end at 3, so the roles swap: the dragged
    // end is now low and the old low is high. The end that was not dragged never passes through
    // pixels and must come back exact.
    EXPECT_NEAR(host->calls.back().low, 2, 0.2);
    EXPECT_NEAR(host->calls.back().high, 3, 1e-9);
}

TEST_F(InteractiveDrag, APositionThatIsNotLiveHearsOnlyTheRelease) {
    CReportGraphRangeWin* range = OpenRange(false);
    ASSERT_NE(range, nullptr);
    const int y = MidY(range);
    // The same five steps as in the live test now give a single call, with the lower end moved to
    // 5 and the upper one still at 7.
    NPlatform::SimulateDragAt(range, {LineX(range, 3), y}, {LineX(range, 5), y}, false, false, 5);
    ASSERT_EQ(host->calls.size(), 1u);
    EXPECT_NEAR(host->calls[0].low, 5, 0.2);
    EXPECT_NEAR(host->calls[0].high, 7, 1e-9);
}

TEST_F(InteractiveDrag, ARestrictedUserCanNeitherDragNorOpenTheMenu) {
    CReportGraphRangeWin* range = OpenRange(true, "RestrictUser=1\n");
    ASSERT_NE(range, nullptr);
    // The position was opened as live, so the missing calls below come from the restriction and
    // not from the live setting.
    EXPECT_EQ(host->GetGraphItem(3)->GetFlags() & CReportDataItemBase::kFlagMouse, 0);
    const int y = MidY(range);
    NPlatform::SimulateDragAt(range, {LineX(range, 3), y}, {LineX(range, 5), y}, false, false, 5);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_DOUBLE_EQ(range->GetRangeStart(), 3);
    // The recorder has to exist before the click and until the events have run, or a menu opened
    // late would go unnoticed.
    CPopupMenuRecorder menus;
    NPlatform::SimulateRightClickAt(range, {LineX(range, 5), y});
    NPlatform::ProcessUiEvents();
    EXPECT_TRUE(menus.shown.empty());
}

TEST_F(InteractiveDrag, WithoutTheRestrictionTheGraphItemsTakeTheMouseAndShowTheMenu) {
    CReportGraphRangeWin* range = OpenRange(true, "RestrictUser=0\n");
    ASSERT_NE(range, nullptr);
    EXPECT_NE(host->GetGraphItem(3)->GetFlags() & CReportDataItemBase::kFlagMouse, 0);
    CPopupMenuRecorder menus;
    // The same click as in the restricted test. One menu here shows that the empty list there is
    // not just a click that missed.
    NPlatform::SimulateRightClickAt(range, {LineX(range, 5), MidY(range)});
    NPlatform::ProcessUiEvents();
    EXPECT_EQ(menus.shown.size(), 1u);
}

} // namespace
