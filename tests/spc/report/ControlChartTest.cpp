// The control charts generated into a report model from planted SPC values: graph rectangles and
// anchors, titles, axes and their ranges, the curve and its points, the centre and limit lines
// with their colours and styles, and the statistics table under each graph.
#include "platform/runtime/TextCodec.h"
#include "platform/window/Dialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/control/SPCControl.h"
#include "spc/report/SPCBuildTable.h"
#include "spc/report/SPCStatistics.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/SPCVariableRows.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"
#include "tests/spc/report/SPCChartRun.h"
#include "tests/support/LabelsFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using NSPCReportTest::CPlantedMaker;

constexpr std::time_t kDay = 1700000000;

using SChart = NSPCReportTest::SGraphAndTable;

class ControlChartTest : public ::testing::Test {
protected:
    ControlChartTest() {
        setenv("TZ", "UTC", 1);
        tzset();
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        for (short id : {100, 113, 121})
            list->AddVariable(CT3SPCVariable(id, 0, 0));
        report = std::make_unique<CSPCControl>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
    }

    // A listed file; without values when none are given.
    void Sample(const std::string& name, std::map<short, double> values, std::time_t time = kDay) {
        const std::string path = "/lab/" + name;
        if (!values.empty())
            maker.samples[path] = NSPCReportTest::SPlanted{time, std::move(values), CStr(), CStr()};
        report->GetSamples().AddSampleFile(NCatalogueTest::SpecOf(path));
    }
    // The run's collection and the charts, as the print job drives them.
    std::vector<SChart> Generate() {
        return NSPCReportTest::GenerateCharts(*report, model, CStr(u"Control Chart"), type);
    }
    static std::vector<double> Points(const CReportGraphData& graph, int slot) {
        const CRSGraphCurveData* curve = graph.GetCurve(0);
        return curve && curve->GetColumn(slot) ? curve->GetColumn(slot)->GetNumbers() : std::vector<double>{};
    }
    static std::vector<double> Lines(const CReportGraphData& graph) {
        std::vector<double> at;
        for (const auto& overlay : graph.GetOverlays())
            at.push_back(overlay->function.Value(0.0));
        return at;
    }
    static std::vector<std::string> Cells(CReportTableData& table) { return NSPCReportTest::RowCells(table); }

    CPlantedMaker maker;
    std::unique_ptr<CSPCControl> report;
    CReportModel model;
    CReportTypeData* type = nullptr;
};

// Five listed files, three with values, by sample number: the axis spans 0 to 6, three points.
TEST_F(ControlChartTest, OneChartOverTheSamplesThatHaveValues) {
    Sample("a.SMP", {{100, 1.0}}, kDay);
    Sample("b.SMP", {}, 0);
    Sample("c.SMP", {{100, 2.0}}, kDay + 60);
    Sample("d.SMP", {{113, 9.0}}, kDay + 120);
    Sample("e.SMP", {{100, 3.0}}, kDay + 180);
    report->charts[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report->charts[0].centerMode = CControlGraph::kCenterAtMean;
    report->charts[0].limitMode = CControlGraph::kLimitsAtSigma;
    const std::vector<SChart> charts = Generate();
    ASSERT_EQ(charts.size(), 1u);
    const CReportGraphData& graph = *charts[0].graph;
    EXPECT_EQ(graph.GetRect().left, 75);
    EXPECT_EQ(graph.GetRect().right, 775);
    EXPECT_EQ(graph.GetRect().bottom - graph.GetRect().top, 650);
    EXPECT_EQ(graph.GetTitleItem()->GetText(), CStr(u"Sample Mass vs. Sample Number"));
    const CRSGraphAxisData* x = graph.FindAxis(1);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->caption, CStr(u"Sample Number"));
    EXPECT_EQ(x->autoMinimum, 0);
    EXPECT_EQ(x->manualMinimum, 0.0);
    EXPECT_EQ(x->manualMaximum, 6.0);
    ASSERT_NE(graph.FindAxis(2), nullptr);
    EXPECT_EQ(graph.FindAxis(2)->autoMinimum, 1);
    // b has no time and so comes first: a, c and e stand at 2, 3 and 5.
    EXPECT_EQ(Points(graph, 0), (std::vector<double>{2, 3, 5}));
    EXPECT_EQ(Points(graph, 1), (std::vector<double>{1, 2, 3}));
    const CRSGraphCurveData& curve = *graph.GetCurve(0);
    EXPECT_EQ(curve.GetName(), CStr(u"Control Curve 0"));
    EXPECT_EQ(curve.GetGraphType(), 3);
    EXPECT_EQ(curve.GetMarker(), 1);
    EXPECT_EQ(curve.GetColor(), COLORREF{0xFF0000});
    EXPECT_TRUE(curve.IsVisible());
    // The centre line solid at the mean, the limits dashed at mean +- 3 deviations.
    ASSERT_EQ(graph.GetOverlays().size(), 3u);
    EXPECT_EQ(Lines(graph), (std::vector<double>{2.0, 5.0, -1.0}));
    EXPECT_EQ(graph.GetOverlays()[0]->lineStyle, 0);
    EXPECT_EQ(graph.GetOverlays()[1]->lineStyle, 1);
    EXPECT_EQ(graph.GetOverlays()[2]->lineStyle, 1);
    for (const auto& overlay : graph.GetOverlays())
        EXPECT_EQ(overlay->lineColour, 0x0000FF);
    ASSERT_NE(charts[0].table, nullptr);
    EXPECT_EQ(charts[0].table->GetTitle(), CStr(u"Statistics 0"));
    EXPECT_EQ(Cells(*charts[0].table),
              (std::vector<std::string>{"Mean: 2", "Std. Deviation: 1", "CV: 0.5", "Samples: 3"}));
    const DWORD widths[] = {160, 220, 160, 160};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(charts[0].table->GetColumn(c)->displayWidth, widths[c]);
}

// Slots 0 and 2: two graphs of half the height, the second with slot 2's lines and y range; the
// centre at the user's value while the limits stay around the mean.
TEST_F(ControlChartTest, TheSecondChartTakesTheSettingsOfTheSlotThatHoldsItsVariable) {
    Sample("a.SMP", {{100, 1.0}, {121, 100.4}}, kDay);
    Sample("b.SMP", {{100, 3.0}, {121, 99.6}}, kDay + 60);
    report->charts[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report->charts[0].centerMode = CControlGraph::kCenterAtValue;
    report->charts[0].centerValue.SetValue(0.5);
    report->charts[0].limitMode = CControlGraph::kLimitsAtSigma;
    report->charts[0].sigma.SetValue(0);
    report->charts[2].SetVariable(CT3SPCVariable(121, 0, 0));
    report->charts[2].limitMode = CControlGraph::kLimitsAtValues;
    report->charts[2].limit1.SetValue(1);
    report->charts[2].limit2.SetValue(2);
    report->charts[2].axis.autoScale = 0;
    report->charts[2].axis.minimum.SetValue(90);
    report->charts[2].axis.maximum.SetValue(110);
    const std::vector<SChart> charts = Generate();
    ASSERT_EQ(charts.size(), 2u);
    EXPECT_EQ(charts[0].graph->GetRect().bottom - charts[0].graph->GetRect().top, 325);
    EXPECT_EQ(charts[1].graph->GetRect().bottom - charts[1].graph->GetRect().top, 325);
    // Sigma 0: both limits on the mean; the centre at 0.5.
    EXPECT_EQ(Lines(*charts[0].graph), (std::vector<double>{0.5, 2.0, 2.0}));
    EXPECT_EQ(Lines(*charts[1].graph), (std::vector<double>{1.0, 2.0}));
    const CRSGraphAxisData* y = charts[1].graph->FindAxis(2);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->autoMinimum, 0);
    EXPECT_EQ(y->manualMinimum, 90.0);
    EXPECT_EQ(y->manualMaximum, 110.0);
    // As the samples hold them: 100.4 is not pulled onto the format's limit.
    EXPECT_EQ(Points(*charts[1].graph, 1), (std::vector<double>{100.4, 99.6}));
    const SSPCStatistics s = ComputeSPCStatistics({100.4, 99.6});
    EXPECT_NEAR(s.mean, 100.0, 1e-12);
}

// Each x-axis type: its caption, its points, and whether its labels group thousands. Only the
// date, a year with its fraction, is written without grouping ("2023.87", not "2,023.87").
TEST_F(ControlChartTest, EachXAxisTypeGivesItsCaptionPointsAndLabelGrouping) {
    struct SCase {
        short type;
        const char16_t* caption;
        std::vector<double> points;
        BYTE grouped;
    };
    const double year = (static_cast<double>(kDay) - 63072000.0) / 86400.0 / 365.25 + 1972.0;
    const double dayLater = year + 1.0 / 365.25;
    const std::vector<SCase> cases = {
        {0, u"Sample Number", {1, 2}, 1},  {1, u"Sample Number (by File Name)", {1, 2}, 1},
        {2, u"Date", {year, dayLater}, 0}, {3, u"Minutes", {1, 1441}, 1},
        {4, u"Days", {1, 2}, 1},
    };
    Sample("a.SMP", {{100, 1.0}}, kDay);
    Sample("b.SMP", {{100, 2.0}}, kDay + 86400);
    report->charts[0].SetVariable(CT3SPCVariable(100, 0, 0));
    for (const SCase& c : cases) {
        report->xAxisType = c.type;
        const std::vector<SChart> charts = Generate();
        ASSERT_EQ(charts.size(), 1u) << c.type;
        const CRSGraphAxisData* x = charts[0].graph->FindAxis(1);
        ASSERT_NE(x, nullptr) << c.type;
        EXPECT_EQ(x->caption, CStr(c.caption)) << c.type;
        EXPECT_EQ(x->groupDigits, c.grouped) << c.type;
        EXPECT_EQ(charts[0].graph->FindAxis(2)->groupDigits, 1) << c.type;
        const std::vector<double> points = Points(*charts[0].graph, 0);
        ASSERT_EQ(points.size(), c.points.size()) << c.type;
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR(points[i], c.points[i], 1e-9 * std::fabs(c.points[i])) << c.type;
    }
}

// Three samples leave room for many labels; the sample axis still has a tick at each sample and
// none between two (no "1.5"), by file name as by analysis order. A time axis in days keeps its
// finer steps.
TEST_F(ControlChartTest, TheSampleAxisHasTicksAtWholeSamplesOnly) {
    Sample("a.SMP", {{100, 1.0}}, kDay);
    Sample("b.SMP", {{100, 2.0}}, kDay + 86400);
    Sample("c.SMP", {{100, 3.0}}, kDay + 2 * 86400);
    report->charts[0].SetVariable(CT3SPCVariable(100, 0, 0));
    struct SCase {
        short type;
        std::vector<double> major;
        std::vector<double> minor;
    };
    const std::vector<SCase> cases = {
        {0, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {1, {0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}},
        {4, {1, 1.2, 1.4, 1.6, 1.8, 2, 2.2, 2.4, 2.6, 2.8, 3}, {}},
    };
    for (const SCase& c : cases) {
        report->xAxisType = c.type;
        const std::vector<SChart> charts = Generate();
        ASSERT_EQ(charts.size(), 1u) << c.type;
        ASSERT_NE(charts[0].graph->FindAxis(1), nullptr) << c.type;
        CRSGraphAxisData axis = *charts[0].graph->FindAxis(1);
        axis.dataMinimum = 1;
        axis.dataMaximum = 3;
        CRSGraphAxisView view(&axis);
        view.ChooseSteps(CRSGraphAxisView::kMaxLabelLimit);
        std::vector<double> major;
        view.ForEachTick(view.GetFirstTick(), view.GetDisplayedMaximum(), view.GetMajorStep(),
                         [&major](double at) { major.push_back(at); });
        ASSERT_EQ(major.size(), c.major.size()) << c.type;
        for (std::size_t i = 0; i < major.size(); ++i)
            EXPECT_NEAR(major[i], c.major[i], 1e-9) << c.type << " tick " << i;
        if (c.minor.empty())
            continue;
        std::vector<double> minor;
        view.ForEachTick(view.GetDisplayedMinimum(), view.GetDisplayedMaximum(), view.GetMinorStep(),
                         [&minor](double at) { minor.push_back(at); });
        EXPECT_EQ(minor, c.minor) << c.type;
    }
}

// The editor names each chart's variable beside its button, whole, with its units: every
// variable of the list, three charts at a time ("Median Pore Diameter by Volume (µm)" was cut
// after "by").
TEST_F(ControlChartTest, TheEditorShowsEachChartsWholeVariableName) {
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope{runner};
    const auto& order = SPCEditorOrder();
    for (std::size_t first = 0; first < order.size(); first += CSPCControl::kCharts) {
        std::vector<std::string> names;
        for (std::size_t slot = 0; slot < CSPCControl::kCharts; ++slot) {
            const short id = order[std::min(first + slot, order.size() - 1)];
            report->charts[slot].SetVariable(CT3SPCVariable(id, 0, 0));
            names.push_back(CT3SPCVariable(id, 0, 0).GetNameText().GetNarrow());
        }
        std::string cut = "not shown";
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            cut = NLabelsFit::Describe(NLabelsFit::CutLabels(dialog));
            if (names[0].rfind("Median", 0) == 0 || names[1].rfind("Median", 0) == 0) {
                const char* shots = std::getenv("HGPORO_SCREENSHOTS");
                EXPECT_TRUE(dialog.SaveImage((shots ? std::string(shots) + "/" : ::testing::TempDir()) +
                                             "spc_control_chart_editor.png"));
            }
            return IDCANCEL;
        });
        report->Edit(nullptr);
        EXPECT_EQ(cut, "") << names[0] << ", " << names[1] << ", " << names[2];
    }
}

TEST_F(ControlChartTest, AChartWithoutValuesStaysEmptyAndNoVariableGivesNothing) {
    Sample("a.SMP", {{100, 1.0}});
    report->charts[0].SetVariable(CT3SPCVariable(113, 0, 0));
    std::vector<SChart> charts = Generate();
    ASSERT_EQ(charts.size(), 1u);
    EXPECT_EQ(charts[0].graph->GetCurveCount(), 0);
    EXPECT_EQ(charts[0].table, nullptr);

    report->charts[0].Clear();
    CReportModel other;
    CReportTypeData* empty = other.AddReportType(CStr(u"Empty"));
    auto variables = std::make_unique<CT3SPCVarTable>();
    CSPCSampleList::ESort sort = CSPCSampleList::kSortByTime;
    report->CollectVariables(*variables, sort);
    report->GetSamples().StartRun(std::move(variables));
    report->GenerateControlChart(empty, &other);
    EXPECT_EQ(empty->GetItemCount(), 0);
}

} // namespace
