// The live graph base: its curves, colours, markers, linked curves, data columns and captions.
#include "support/ViewFrameRig.h"

#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "scripts/live/LiveGraphBase.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Replaces the two hooks with counters, so that tests can see how often the base calls them. Calls
// made while the base constructor runs would not arrive here, since the derived part does not
// exist yet.
class CCountingGraph : public CLiveGraphBase {
public:
    CCountingGraph(CMMViewFrame* frame, WORD curves, const RECT& rect)
        : CLiveGraphBase(frame, curves, rect) {}
    void LoadSettings() override { ++loads; }
    void Refresh() override { ++refreshes; }
    int loads = 0;
    int refreshes = 0;
};

class LiveGraphBaseTest : public ::testing::Test {
protected:
    // A new fixture is built for each test, so this member lives from before the test body until
    // after it.
    CTempHome home;
};

TEST_F(LiveGraphBaseTest, CurvesTakeTheColourTableAndNineMarkers) {
    CCountingGraph graph(nullptr, 10, CRect());
    ASSERT_EQ(graph.GetGraph().GetCurveCount(), 10);
    EXPECT_EQ(graph.GetCurve(0)->GetColor(), RGB(255, 0, 0));
    EXPECT_EQ(graph.GetCurve(9)->GetColor(), RGB(255, 0, 255));
    EXPECT_EQ(graph.GetCurve(9)->GetMarkerColor(), RGB(255, 0, 255));
    // There is one curve more than there are markers, so the numbering starts over: curve 8 takes
    // marker 8, the last one, and curve 9 takes 9 - 9 = 0. The colours do not start over at that
    // point, as curve 9 still differs from curve 0.
    EXPECT_EQ(graph.GetCurve(9)->GetMarker(), 0);
    EXPECT_EQ(graph.GetCurve(8)->GetMarker(), 8);
    EXPECT_TRUE(graph.GetCurve(9)->IsVisible());
    // Two columns per curve, x then y.
    EXPECT_EQ(graph.GetModel().GetColumns().size(), 20u);
    // Axes 1 and 2 shown, 3 and 4 hidden.
    EXPECT_TRUE(graph.GetGraph().FindAxis(1)->IsVisible());
    EXPECT_TRUE(graph.GetGraph().FindAxis(2)->IsVisible());
    EXPECT_FALSE(graph.GetGraph().FindAxis(3)->IsVisible());
    EXPECT_FALSE(graph.GetGraph().FindAxis(4)->IsVisible());
    EXPECT_EQ(graph.GetGraph().optionByte & CLiveGraphBase::kOptionBit3, 0);
}

TEST_F(LiveGraphBaseTest, ReplaceAndAppendCurveData) {
    CCountingGraph graph(nullptr, 2, CRect());
    const std::vector<double> x{1, 2, 3, 4};
    const std::vector<double> y{10, 20, 30, 40};
    // The count limits what is read from the arrays: 2 takes the first two of the four values.
    graph.SetCurveData(1, 2, x.data(), y.data(), false);
    EXPECT_EQ(graph.GetXValues(1), (std::vector<double>{1, 2}));
    // Append adds only the values beyond those held.
    graph.SetCurveData(1, 4, x.data(), y.data(), true);
    // The count passed with append is the total, not the increase. Curve 1 held 2 values and was
    // given 4, so only those at indexes 2 and 3 were added; adding all four would have left six.
    EXPECT_EQ(graph.GetXValues(1), x);
    EXPECT_EQ(graph.GetYValues(1), y);
    // Fewer values than held add nothing.
    graph.SetCurveData(1, 3, x.data(), y.data(), true);
    EXPECT_EQ(graph.GetXValues(1), x);
    // Replacing takes exactly the values given.
    graph.SetCurveData(1, 1, y.data(), x.data(), false);
    // The arrays were passed in swapped order, so 10 can only come from the new call and not from
    // the old x values.
    EXPECT_EQ(graph.GetXValues(1), std::vector<double>{10});
    EXPECT_TRUE(graph.GetXValues(0).empty());
    // A curve beyond the count changes nothing.
    graph.SetCurveData(2, 4, x.data(), y.data(), false);
    // The valid indexes are 0 and 1. Index 2 is ignored when setting and gives an empty vector
    // when reading.
    EXPECT_TRUE(graph.GetXValues(2).empty());
}

TEST_F(LiveGraphBaseTest, LinkedCurvesTakeTheHalfSaturatedColour) {
    CCountingGraph graph(nullptr, 3, CRect());
    graph.AddLinkedCurves();
    for (WORD i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const CRSGraphCurveData* linked = graph.GetCurve(i)->GetLinkedCurve();
        ASSERT_NE(linked, nullptr);
        // Computed with the same function from the base's colour table, so this checks which
        // colour and factor each linked curve gets, not the saturation arithmetic itself.
        const COLORREF expected = AdjustColorSaturation(CLiveGraphBase::kColours[i], 0.5F);
        EXPECT_EQ(linked->GetColor(), expected);
        EXPECT_EQ(linked->GetMarkerColor(), expected);
        EXPECT_EQ(linked->GetMarker(), i);
        EXPECT_NE(linked->GetColumn(CURVE_SLOT_X), nullptr);
        EXPECT_NE(linked->GetColumn(CURVE_SLOT_Y), nullptr);
    }
    // Guards the loop above: if the adjustment returned its input unchanged, the loop would still
    // pass.
    EXPECT_NE(graph.GetCurve(0)->GetLinkedCurve()->GetColor(), graph.GetCurve(0)->GetColor());
    // Three curves and three linked curves with two columns each: (3 + 3) * 2 = 12.
    EXPECT_EQ(graph.GetModel().GetColumns().size(), 12u);
}

TEST_F(LiveGraphBaseTest, CaptionsAxisFlagSectionAndUnitNumber) {
    CCountingGraph graph(nullptr, 2, CRect());
    graph.SetXCaption(CStr(u"Pressure (psia)"));
    graph.SetYCaption(CStr(u"Volume (mL)"));
    graph.SetCurveName(1, CStr(u"b.smp"));
    EXPECT_EQ(graph.GetGraph().FindAxis(1)->caption, CStr(u"Pressure (psia)"));
    EXPECT_EQ(graph.GetGraph().FindAxis(2)->caption, CStr(u"Volume (mL)"));
    EXPECT_EQ(graph.GetCurve(1)->GetName(), CStr(u"b.smp"));
    // Setting both values in turn means that at least one of the two checks has to see a change,
    // whatever the axis started with.
    graph.SetXAxisFlag(false);
    EXPECT_EQ(graph.GetGraph().FindAxis(1)->linear, 0);
    graph.SetXAxisFlag(true);
    EXPECT_EQ(graph.GetGraph().FindAxis(1)->linear, 1);
    graph.SetUnitNumber(3);
    EXPECT_EQ(graph.GetSectionName(), CStr(u"Unit 3"));
    // The counters start at zero with the graph, so all the setter calls above together led to one
    // load and one refresh.
    EXPECT_EQ(graph.loads, 1);
    EXPECT_EQ(graph.refreshes, 1);
}

TEST_F(LiveGraphBaseTest, EveryLiveGraphIsOnTheGlobalList) {
    auto on = [](const CLiveGraphBase* wanted) {
        for (CLiveGraphBase* g = CLiveGraphBase::GetFirst(); g; g = g->GetNext())
            if (g == wanted)
                return true;
        return false;
    };
    auto a = std::make_unique<CCountingGraph>(nullptr, 1, CRect());
    auto b = std::make_unique<CCountingGraph>(nullptr, 1, CRect());
    // A new graph goes to the head of the list, so the one made last comes first.
    EXPECT_EQ(CLiveGraphBase::GetFirst(), b.get());
    EXPECT_TRUE(on(a.get()));
    // Destroying the head must leave the rest of the list reachable.
    b.reset();
    EXPECT_TRUE(on(a.get()));
    // Kept only to compare addresses; it must not be dereferenced once the graph is gone.
    const CLiveGraphBase* gone = a.get();
    a.reset();
    EXPECT_FALSE(on(gone));
}

TEST_F(LiveGraphBaseTest, TheGraphWindowFillsTheViewAndDrawsTheCurves) {
    NViewFrameTest::CFrameRig rig;
    CCountingGraph* graph = nullptr;
    // The graph needs its frame, so it is made inside the callback, and the pointer is kept for
    // the checks after Open.
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        graph = new CCountingGraph(&frame, 2, CRect(0, 0, 600, 400));
        frame.AddView(graph);
    });
    ASSERT_NE(graph, nullptr);
    ASSERT_NE(graph->GetGraphWin()->GetSafeHwnd(), nullptr);
    const std::vector<double> x{1, 10, 100};
    const std::vector<double> y{0, 0.1, 0.3};
    graph->SetCurveData(0, 3, x.data(), y.data(), false);
    // Lets queued window messages be handled before sizes and points are read.
    rig.Pump();
    CRect view;
    graph->GetClientRect(&view);
    CRect win;
    graph->GetGraphWin()->GetClientRect(&win);
    EXPECT_EQ(win.Width(), view.Width());
    EXPECT_EQ(win.Height(), view.Height());
    // There is a curve view for each curve, including curve 1, which was given no data.
    ASSERT_EQ(graph->GetGraphWin()->GetCurveViews().size(), 2u);
    EXPECT_EQ(graph->GetGraphWin()->GetCurveViews()[0]->GetPointCount(), 3);
}

} // namespace
