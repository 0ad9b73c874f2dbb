// The regression pairs generated into a report model from planted SPC values: the least-squares
// figures against scipy's linregress (through the reference script beside this file) and closed
// forms, read back from the overlay line and the statistics texts; the structure of graphs,
// axes, curve, line and table; the point labels; an empty pair.
#include "platform/runtime/TextCodec.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/regression/RegressionStatistics.h"
#include "spc/regression/SPCRegression.h"
#include "spc/report/SPCBuildTable.h"
#include "spc/variables/SPCVarList.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/spc/report/PlantedMaker.h"
#include "tests/spc/report/RegressionReference.h"
#include "tests/spc/report/SPCChartRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NSPCReportTest::CPlantedMaker;
using NSPCReportTest::Linregress;
using NSPCReportTest::SLinregress;

// The fixture lists all three ids in ascending order (100, 113, 121). By default only kXId and
// kYId are put in slots, and kY2Id waits for the test with two graphs.
constexpr short kXId = 100;
constexpr short kYId = 121;
constexpr short kY2Id = 113;

using SPair = NSPCReportTest::SGraphAndTable;

// The number after the colon of a statistics text.
double NumberOf(const std::string& text) {
    // strtod skips the blank after the colon, so "Slope: 1.5" gives 1.5. A text without a colon
    // gives NaN, which fails every EXPECT_NEAR, so a malformed cell cannot pass as a number.
    const auto colon = text.find(':');
    return colon == std::string::npos ? std::nan("") : std::strtod(text.c_str() + colon + 1, nullptr);
}

// A test plants files with Sample or Pairs, sets slots or options on the report, and then calls
// Generate once to collect the values and build the charts. The graph and table pointers it gets
// back come from the model's report type, so they must be read before Reset replaces the model.
class RegressionChartTest : public ::testing::Test {
protected:
    RegressionChartTest() { Reset(); }

    // A new report with x and y in slots 0 and 1, no files, and a new model.
    void Reset() {
        model = std::make_unique<CReportModel>();
        // The file numbers start again at 1, so paths repeat between cases. Without this clearing,
        // a file listed without values could still find those an earlier case planted under its
        // path.
        maker.samples.clear();
        m_files = 0;
        auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
        for (short id : {kXId, kY2Id, kYId})
            list->AddVariable(CT3SPCVariable(id, 0, 0));
        // The report takes over the list but gets only the address of the maker, which stays with
        // the fixture.
        report = std::make_unique<CSPCRegression>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
        report->slots[0].SetVariable(CT3SPCVariable(kXId, 0, 0));
        report->slots[1].SetVariable(CT3SPCVariable(kYId, 0, 0));
    }

    // A listed file; without values when none are given.
    void Sample(std::map<short, double> values) {
        // The number goes into both the path and the time: the first file is /lab/s1.SMP at
        // 1700000001, the next /lab/s2.SMP one second later. Times therefore rise in the order of
        // the calls.
        const std::string path = "/lab/s" + std::to_string(++m_files) + ".SMP";
        if (!values.empty())
            maker.samples[path] =
                NSPCReportTest::SPlanted{1700000000 + m_files, std::move(values), CStr(), CStr()};
        report->GetSamples().AddSampleFile(NCatalogueTest::SpecOf(path));
    }
    // Each pair becomes one file that carries both values. The loop runs over xs, so ys must be at
    // least as long.
    void Pairs(const std::vector<double>& xs, const std::vector<double>& ys) {
        for (std::size_t i = 0; i < xs.size(); ++i)
            Sample({{kXId, xs[i]}, {kYId, ys[i]}});
    }
    // The run's collection and the pairs, as the print job drives them.
    std::vector<SPair> Generate() {
        // Collection happens in this call, so samples, slots and options have to be in place
        // before it. It also sets type to the report type it adds.
        return NSPCReportTest::GenerateCharts(*report, *model, CStr(u"Regression"), type);
    }
    static std::vector<std::string> Cells(CReportTableData& table) { return NSPCReportTest::RowCells(table); }
    // The graph must carry exactly one overlay, the fitted line; its function holds the intercept
    // as coefficient 0 and the slope as coefficient 1.
    static const CRSGraphOverlayData& Line(const CReportGraphData& graph) {
        EXPECT_EQ(graph.GetOverlays().size(), 1u);
        return *graph.GetOverlays().front();
    }
    // A missing curve or column gives an empty vector, so a comparison with expected numbers fails
    // instead of following a null pointer.
    static std::vector<double> Column(const CReportGraphData& graph, int slot) {
        const CRSGraphCurveData* curve = graph.GetCurve(0);
        return curve && curve->GetColumn(slot) ? curve->GetColumn(slot)->GetNumbers() : std::vector<double>{};
    }

    // Declared before the report, so it is destroyed after it: the report holds a raw pointer to
    // it.
    CPlantedMaker maker;
    std::unique_ptr<CSPCRegression> report;
    std::unique_ptr<CReportModel> model;
    // Set by Generate and left alone by Reset, so after a Reset it must not be used until Generate
    // has run again.
    CReportTypeData* type = nullptr;

private:
    int m_files = 0;
};

// The engine's sequence is fixed by the standard, but the distribution's mapping is up to the
// library. The points may differ between platforms, which does no harm because the expected
// figures are computed from the same points at run time.
std::vector<double> Seeded(unsigned seed, std::size_t n, double low, double high) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i)
        values.push_back(uniform(random));
    return values;
}

// With noise 0 nothing is drawn and the seed has no effect: slope 2 and intercept 1 turn x = -2
// into y = -3.
std::vector<double> NoisyLine(const std::vector<double>& xs, double slope, double intercept, unsigned seed,
                              double noise) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(0.0, noise);
    std::vector<double> ys;
    for (double x : xs)
        ys.push_back(slope * x + intercept + (noise > 0 ? normal(random) : 0.0));
    return ys;
}

// The tolerance is relative for slope and intercept, where it is multiplied by the expected
// figure, and absolute for the correlation.
struct SScipyCase {
    const char* name;
    std::vector<double> xs;
    std::vector<double> ys;
    double tolerance;
};

// The line's full-precision figures against linregress; the texts to six significant digits.
TEST_F(RegressionChartTest, SeededPointsAgainstScipy) {
    const std::vector<double> spread = Seeded(7, 30, 0.0, 10.0);
    // A harder case for rounding: the squares of x are near 1e12 while the deviations from the
    // mean stay below 10. The intercept also lies a million units away from the points, which
    // magnifies any error in the slope, hence the wider tolerance of 1e-9.
    const std::vector<double> far = Seeded(8, 30, 1e6, 1e6 + 10.0);
    const SScipyCase cases[] = {
        {"30 points around y = 2.5x + 4", spread, NoisyLine(spread, 2.5, 4.0, 9, 0.5), 1e-12},
        {"x near 1e6 with a spread of 10", far, NoisyLine(far, -0.75, 2e5, 10, 0.2), 1e-9},
    };
    for (const SScipyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh report the second case would be fitted over the files of both cases, 60
        // points instead of 30.
        Reset();
        Pairs(c.xs, c.ys);
        // The script gets the points with 17 significant digits, enough to restore each double
        // exactly, so both sides fit identical input.
        const SLinregress expected = Linregress(c.xs, c.ys);
        // ok is false unless three numbers could be read from the script's output; without this
        // stop the zeros or partial figures left in the result would be compared.
        ASSERT_TRUE(expected.ok) << "the scipy reference did not run";
        const std::vector<SPair> pairs = Generate();
        ASSERT_EQ(pairs.size(), 1u);
        const CRSGraphOverlayData& line = Line(*pairs[0].graph);
        EXPECT_NEAR(line.function.GetCoefficient(1), expected.slope, std::abs(expected.slope) * c.tolerance);
        EXPECT_NEAR(line.function.GetCoefficient(0), expected.intercept,
                    std::abs(expected.intercept) * c.tolerance);
        // The overlay holds only the line, and the table gives r rounded, so the correlation at
        // full precision is taken from the calculation itself.
        const SSPCRegressionStatistics s = ComputeSPCRegression(c.xs, c.ys);
        EXPECT_NEAR(s.correlation, expected.r, c.tolerance);
        ASSERT_NE(pairs[0].table, nullptr);
        const std::vector<std::string> cells = Cells(*pairs[0].table);
        ASSERT_EQ(cells.size(), 4u);
        // Rounding to six significant digits is off by at most half a unit in the last one.
        // Relative to the figure that is worst just above a power of ten: 0.000005 on 1.00000,
        // which is 5e-6.
        EXPECT_NEAR(NumberOf(cells[0]), expected.slope, std::abs(expected.slope) * 5e-6);
        EXPECT_NEAR(NumberOf(cells[1]), expected.intercept, std::abs(expected.intercept) * 5e-6);
        EXPECT_NEAR(NumberOf(cells[2]), expected.r, 5e-6);
        EXPECT_EQ(cells[3], "Points: 30");
    }
}

// The closed forms: the line through two points, and the zero rules of constant x or y, exact.
TEST_F(RegressionChartTest, ClosedFormsAndTheZeroRules) {
    // For the two points the slope is (-3.5 - 1.25) / (2.0 - 0.5) = -4.75 / 1.5, and going back
    // 0.5 from the first point gives the intercept. In the constant cases the tolerance 0 demands
    // equality. The value 0.1 has no exact binary form, so a mean over it can be off by a
    // rounding, and slope and r must come out as 0 all the same.
    const struct {
        const char* name;
        std::vector<double> xs;
        std::vector<double> ys;
        double slope;
        double intercept;
        double r;
        double tolerance;
    } cases[] = {
        {"two points", {0.5, 2.0}, {1.25, -3.5}, -4.75 / 1.5, 1.25 + 4.75 / 1.5 * 0.5, -1.0, 1e-14},
        {"all x equal to 0.1", std::vector<double>(7, 0.1), {1, 2, 3, 4, 5, 6, 7}, 0.0, 4.0, 0.0, 0.0},
        {"all y equal", {1, 2, 3, 4, 5, 6, 7}, std::vector<double>(7, 2.5), 0.0, 2.5, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SSPCRegressionStatistics s = ComputeSPCRegression(c.xs, c.ys);
        EXPECT_EQ(s.count, c.xs.size());
        EXPECT_NEAR(s.slope, c.slope, std::abs(c.slope) * c.tolerance);
        EXPECT_NEAR(s.intercept, c.intercept, std::abs(c.intercept) * c.tolerance);
        EXPECT_NEAR(s.correlation, c.r, std::abs(c.r) * c.tolerance);
    }
    // An exact line at 30 points.
    std::vector<double> xs;
    // x runs from -2.0 to 8.73 in steps that binary cannot hold exactly, so the figures below get
    // a tolerance of 1e-13 rather than equality.
    for (int i = 0; i < 30; ++i)
        xs.push_back(0.37 * i - 2.0);
    const SSPCRegressionStatistics exact = ComputeSPCRegression(xs, NoisyLine(xs, 2.0, 1.0, 0, 0.0));
    EXPECT_NEAR(exact.slope, 2.0, 1e-13);
    EXPECT_NEAR(exact.intercept, 1.0, 1e-13);
    EXPECT_NEAR(exact.correlation, 1.0, 1e-13);
    // No points: every figure 0.
    const SSPCRegressionStatistics none = ComputeSPCRegression({}, {});
    // A division by the count of zero would give NaN, which equals nothing, so these comparisons
    // also rule that out.
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.slope, 0.0);
    EXPECT_EQ(none.intercept, 0.0);
    EXPECT_EQ(none.correlation, 0.0);
}

// The generated pair of constant x: the overlay line is flat at the mean of y, the texts say so.
TEST_F(RegressionChartTest, ConstantXGivesAFlatLineThroughTheGraph) {
    Pairs(std::vector<double>(7, 0.1), {1, 2, 3, 4, 5, 6, 7});
    const std::vector<SPair> pairs = Generate();
    ASSERT_EQ(pairs.size(), 1u);
    const CRSGraphOverlayData& line = Line(*pairs[0].graph);
    EXPECT_EQ(line.function.GetCoefficient(1), 0.0);
    EXPECT_EQ(line.function.GetCoefficient(0), 4.0);
    ASSERT_NE(pairs[0].table, nullptr);
    EXPECT_EQ(Cells(*pairs[0].table), (std::vector<std::string>{"Slope: 0", "Intercept: 4",
                                                                "Correlation Coefficient: 0", "Points: 7"}));
}

// One pair read back whole: rectangles, anchors, title, axes, the points curve, the red solid
// line, the table with its texts, widths and column flags.
TEST_F(RegressionChartTest, TheStructureOfAPairAsTheModelHoldsIt) {
    // Worked by hand: the means are 2 and 11/3, the sum of squares of x is 2 and the sum of
    // products is 3. The slope is 3 / 2 = 1.5, the intercept 11/3 - 3 = 2/3, and r = 3 / sqrt(2 *
    // 14/3) = 0.981981.
    Pairs({1.0, 2.0, 3.0}, {2.0, 4.0, 5.0});
    const std::vector<SPair> pairs = Generate();
    ASSERT_EQ(pairs.size(), 1u);
    const CReportGraphData& graph = *pairs[0].graph;
    EXPECT_EQ(graph.GetRect().left, 75);
    EXPECT_EQ(graph.GetRect().right, 775);
    EXPECT_EQ(graph.GetRect().bottom - graph.GetRect().top, 650);
    // The first graph hangs on nothing; only the table's back link is set.
    EXPECT_EQ(graph.GetAnchor(0).id, -1);
    const CStr xName = CT3SPCVariable(kXId, 0, 0).GetNameText();
    const CStr yName = CT3SPCVariable(kYId, 0, 0).GetNameText();
    EXPECT_EQ(graph.GetTitleItem()->GetText(), CStr(yName, CStr(CStr(u" vs. "), xName)));
    const CRSGraphAxisData* x = graph.FindAxis(1);
    const CRSGraphAxisData* y = graph.FindAxis(2);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->caption, CT3SPCVariable(kXId, 0, 0).GetAxisText());
    EXPECT_EQ(y->caption, CT3SPCVariable(kYId, 0, 0).GetAxisText());
    EXPECT_EQ(x->autoMinimum, 1);
    EXPECT_EQ(y->autoMaximum, 1);
    EXPECT_EQ(x->linear, 1);
    ASSERT_EQ(graph.GetCurveCount(), 1);
    const CRSGraphCurveData& curve = *graph.GetCurve(0);
    EXPECT_EQ(curve.GetName(), CStr(u"Regression Curve 1"));
    EXPECT_EQ(curve.GetGraphType(), GRAPH_POINTS);
    EXPECT_EQ(curve.GetMarker(), 1);
    EXPECT_EQ(curve.GetStyleFlag(), 0);
    // A COLORREF keeps red in its lowest byte, so this is blue, and the line's 0x0000FF below is
    // red.
    EXPECT_EQ(curve.GetColor(), COLORREF{0xFF0000});
    EXPECT_EQ(curve.legendFlag, 1);
    EXPECT_TRUE(curve.IsVisible());
    EXPECT_EQ(curve.GetColumn(CURVE_SLOT_Y)->GetName(), yName);
    // Labels only with the flag.
    EXPECT_EQ(curve.GetColumn(CURVE_SLOT_LABELS), nullptr);
    EXPECT_EQ(Column(graph, CURVE_SLOT_X), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Column(graph, CURVE_SLOT_Y), (std::vector<double>{2, 4, 5}));
    const CRSGraphOverlayData& line = Line(graph);
    EXPECT_EQ(line.lineColour, 0x0000FF);
    EXPECT_EQ(line.lineStyle, 0);
    EXPECT_EQ(line.visible, 1);
    EXPECT_DOUBLE_EQ(line.function.GetCoefficient(1), 1.5);
    EXPECT_NEAR(line.function.GetCoefficient(0), 2.0 / 3.0, 1e-15);

    ASSERT_NE(pairs[0].table, nullptr);
    CReportTableData& table = *pairs[0].table;
    EXPECT_EQ(table.GetTitle(), CStr(u"Regression Statistics 1"));
    EXPECT_EQ(table.GetRect().left, 75);
    EXPECT_EQ(table.GetRect().right, 775);
    EXPECT_EQ(table.GetRect().bottom - table.GetRect().top, 14);
    EXPECT_EQ(table.GetAnchor(0).id, static_cast<std::int32_t>(graph.GetId()));
    EXPECT_EQ(table.GetAnchor(0).offset, 6);
    EXPECT_EQ(table.GetOptions() & 0x0F, 0);
    EXPECT_EQ(Cells(table), (std::vector<std::string>{"Slope: 1.5", "Intercept: 0.666667",
                                                      "Correlation Coefficient: 0.981981", "Points: 3"}));
    // The four widths add up to 700, the table's full width from 75 to 775.
    const DWORD widths[] = {150, 150, 250, 150};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(table.GetColumn(c)->displayWidth, widths[c]);
        EXPECT_EQ(table.GetColumn(c)->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT), 0u);
    }
}

// Two files hold only x and two only y, so no file supplies a point. The slots still name a pair,
// which is why one graph with its title is expected.
TEST_F(RegressionChartTest, APairWithoutCommonValuesGetsAnEmptyGraphAndNoTable) {
    Sample({{kXId, 1.0}});
    Sample({{kXId, 2.0}});
    Sample({{kYId, 3.0}});
    Sample({{kYId, 4.0}});
    const std::vector<SPair> pairs = Generate();
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].graph->GetCurveCount(), 0);
    EXPECT_TRUE(pairs[0].graph->GetOverlays().empty());
    EXPECT_EQ(pairs[0].table, nullptr);
    EXPECT_EQ(pairs[0].graph->GetTitleItem()->GetText().Value().empty(), false);
}

// Four files, the second without y: the drawn points carry their display positions 1, 3 and 4.
TEST_F(RegressionChartTest, TheLabelsAreTheDisplayPositionsOfTheDrawnPoints) {
    report->labelPoints = 1;
    Sample({{kXId, 1.0}, {kYId, 1.0}});
    Sample({{kXId, 2.0}});
    Sample({{kXId, 3.0}, {kYId, 3.5}});
    Sample({{kXId, 4.0}, {kYId, 3.0}});
    const std::vector<SPair> pairs = Generate();
    ASSERT_EQ(pairs.size(), 1u);
    const CDataSetColumn* labels = pairs[0].graph->GetCurve(0)->GetColumn(CURVE_SLOT_LABELS);
    ASSERT_NE(labels, nullptr);
    EXPECT_EQ(labels->GetKind(), CDataSetColumn::kTexts);
    std::vector<std::string> texts;
    for (const CStr& text : labels->GetStrings())
        texts.push_back(NPlatform::Utf16ToUtf8(text.Value()));
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "3", "4"}));
    // The x and y axes have the ids 1 and 2, so 0 ties the labels to neither.
    EXPECT_EQ(pairs[0].graph->GetCurve(0)->GetSlot(CURVE_SLOT_LABELS).axisId, 0u);
}

// x with y slots 1 and 3: two graphs of half the height, the second anchored below the first
// with slot 3's manual range.
TEST_F(RegressionChartTest, YSlotsOneAndThreeGiveTwoGraphsTheSecondWithSlotThreesRange) {
    // This replaces the y variable that Reset put in slot 1; that one moves to slot 3, and slot 2
    // stays without a variable.
    report->slots[1].SetVariable(CT3SPCVariable(kY2Id, 0, 0));
    report->slots[3].SetVariable(CT3SPCVariable(kYId, 0, 0));
    report->slots[3].axis.autoScale = 0;
    report->slots[3].axis.minimum.SetValue(-5.0);
    report->slots[3].axis.maximum.SetValue(25.0);
    // The unused slot 2 gets a range of its own, so a second graph that took its settings by
    // counting graphs instead of by its slot would show a maximum of 2 and fail.
    report->slots[2].axis.autoScale = 0;
    report->slots[2].axis.maximum.SetValue(2.0);
    // The x slot's range is shared: both graphs have to show 0.5 to 3.5.
    report->slots[0].axis.autoScale = 0;
    report->slots[0].axis.minimum.SetValue(0.5);
    report->slots[0].axis.maximum.SetValue(3.5);
    Sample({{kXId, 1.0}, {kYId, 10.0}, {kY2Id, 0.1}});
    Sample({{kXId, 2.0}, {kYId, 20.0}, {kY2Id, 0.3}});
    const std::vector<SPair> pairs = Generate();
    ASSERT_EQ(pairs.size(), 2u);
    for (const SPair& pair : pairs)
        EXPECT_EQ(pair.graph->GetRect().bottom - pair.graph->GetRect().top, 325);
    // The anchor is the first graph itself, not the statistics table that belongs to it.
    EXPECT_EQ(pairs[1].graph->GetAnchor(0).id, static_cast<std::int32_t>(pairs[0].graph->GetId()));
    EXPECT_EQ(pairs[1].graph->GetAnchor(0).offset, 18);
    EXPECT_EQ(pairs[0].graph->FindAxis(2)->autoMinimum, 1);
    const CRSGraphAxisData* y = pairs[1].graph->FindAxis(2);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->autoMinimum, 0);
    EXPECT_EQ(y->manualMinimum, -5.0);
    EXPECT_EQ(y->manualMaximum, 25.0);
    for (const SPair& pair : pairs) {
        const CRSGraphAxisData* x = pair.graph->FindAxis(1);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->autoMaximum, 0);
        EXPECT_EQ(x->manualMinimum, 0.5);
        EXPECT_EQ(x->manualMaximum, 3.5);
    }
    // Titles and curve names count the graphs, not the slots, so slot 3 gives number 2.
    EXPECT_EQ(pairs[1].table->GetTitle(), CStr(u"Regression Statistics 2"));
    EXPECT_EQ(pairs[1].graph->GetCurve(0)->GetName(), CStr(u"Regression Curve 2"));
}

TEST_F(RegressionChartTest, XWithoutAnyYProducesNothing) {
    // Only x is left in a slot. The report type is still added before the charts are generated, so
    // type can be read below and has to be empty.
    report->slots[1].variable->Clear();
    Sample({{kXId, 1.0}, {kYId, 10.0}});
    EXPECT_TRUE(Generate().empty());
    EXPECT_EQ(type->GetItemCount(), 0);
}

// More pairs than a signed 16-bit number holds: the count is written as it is.
TEST_F(RegressionChartTest, FortyThousandPairsAreCountedAsTheyAre) {
    // 40000 in a signed 16-bit number would come out as -25536. The two different moduli keep x
    // and y from being constant or equal throughout.
    for (int i = 0; i < 40000; ++i)
        Sample({{kXId, static_cast<double>(i % 97)}, {kYId, static_cast<double>(i % 89)}});
    const std::vector<SPair> pairs = Generate();
    ASSERT_EQ(pairs.size(), 1u);
    ASSERT_NE(pairs[0].table, nullptr);
    EXPECT_EQ(Cells(*pairs[0].table)[3], "Points: 40000");
}

} // namespace
