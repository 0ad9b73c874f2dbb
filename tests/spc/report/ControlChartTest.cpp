// The control charts generated into a report model from planted SPC values: graph rectangles and
// anchors, titles, axes and their ranges, the curve and its points, the centre and limit lines
// with their colours and styles, and the statistics table under each graph.
#include "platform/runtime/TextCodec.h"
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
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"
#include "tests/spc/report/SPCChartRun.h"

#include <gtest/gtest.h>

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
            maker.samples[path] = NSPCReportTest::SPlanted{time, std::move(values), CStr()};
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
