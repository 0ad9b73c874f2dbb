// The fractal-dimension item on sample B (two power laws with known exponents) and on small
// hand-made curves: the two fits and the fit above the threshold, the points each fit takes, the
// fit that needs two pressures, the numbering of its pages and the pages of a sample's report.
#include "ModelSamplesBT.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/material/T2MaterialProp.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <functional>

#include <cmath>

namespace {

using namespace NModelTest;

// Checks CFractalDimension along two paths. The direct path turns a curve into prepared data with
// Prepare, sets the item's ranges and calls FitSlope or Generate, then reads the point lists,
// residual and errors that the call left in the item. The report path writes b.smp through
// WriteSampleB, reopens it and reads the built pages back as tables and graphs. Expected
// dimensions follow from 3 minus the fitted log-log slope. The tests of page numbering, titles and
// settings rows need no data and use a bare item.
class FractalDimensionTest : public CModelSampleBTFixture {
protected:
    // Sample B as b.smp, with the threshold pressure entered (10 psia) and the item enabled, then
    // set up by change.
    void WriteSampleB(const std::function<void(CFractalDimension&)>& change) {
        WriteSample(
            "b.smp", [](double) { return SampleB(); },
            [&change](CT2Sample& sample) {
                sample.GetMaterialProp()->hasPressure = 1;
                sample.GetMaterialProp()->pressure.SetValue(10);
                CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
                auto* item = dynamic_cast<CFractalDimension*>(list->GetReport(POSITION_FRACTAL_DIMENSION));
                // A failed ASSERT leaves this lambda only: the null item is not dereferenced, but
                // the calling test still runs on.
                ASSERT_NE(item, nullptr);
                item->SetEnabled(1);
                change(*item);
            });
    }
    // The curve's prepared data with the threshold pressure entered (0: none entered).
    CT2PreparedData& Prepare(const SCurve& curve, double threshold) {
        // The order matters: the parts are set up and filled, the threshold is entered, and only
        // then are they made into prepared data. The returned reference points into the data
        // member, so another call of Prepare in the same test invalidates it.
        NSummaryTest::SetUpParts(parts);
        NSummaryTest::FillParts(parts, curve);
        if (threshold > 0) {
            parts.material.hasPressure = 1;
            parts.material.pressure.SetValue(threshold);
        }
        data = parts.Make();
        data->Prepare();
        return *data;
    }
    static void SetRanges(CFractalDimension& item, double r1a, double r1b, double r2a, double r2b) {
        item.range1Min.SetValue(r1a);
        item.range1Max.SetValue(r1b);
        item.range2Min.SetValue(r2a);
        item.range2Max.SetValue(r2b);
    }

    // Declared before data, so data is destroyed first and cannot outlive the parts it was made
    // from.
    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
};

// The ranges meet at 1,000 psia, where the curve bends, so each fit sees a single power law.
// Slopes of 0.4 and 0.8 give the dimensions 3 - 0.4 = 2.6 and 3 - 0.8 = 2.2.
TEST_F(FractalDimensionTest, SampleBGivesItsTwoExponents) {
    CT2PreparedData& prepared = Prepare(SampleB(), 10);
    CFractalDimension item;
    SetRanges(item, 10, 1000, 1000, 20000);
    CPowerLawFit fit1;
    ASSERT_TRUE(item.FitSlope(FRACTAL_FIT_RANGE1, prepared, fit1));
    EXPECT_NEAR(3.0 - fit1.GetSlope(), 2.6, 1e-5);
    EXPECT_LT(item.GetResidual(), 1e-6);
    // Two decades of 20 points make 40 and the point at the far end makes 41, so both range limits
    // are inclusive.
    EXPECT_EQ(item.GetPressuresInRange().size(), 41u) << "10 to 1,000 psia at 20 points per decade";
    CPowerLawFit fit2;
    ASSERT_TRUE(item.FitSlope(FRACTAL_FIT_RANGE2, prepared, fit2));
    EXPECT_NEAR(3.0 - fit2.GetSlope(), 2.2, 1e-5);
    EXPECT_LT(item.GetResidual(), 1e-6);
    EXPECT_DOUBLE_EQ(item.GetThresholdPressure(), 10.0);
    EXPECT_TRUE(item.IsThresholdEntered());
}

TEST_F(FractalDimensionTest, ACopyKeepsSettingsAndResults) {
    CT2PreparedData& prepared = Prepare(SampleB(), 10);
    CFractalDimension item;
    // Range 1 stops at 500 psia, short of the curve's end, so the out-of-range lists compared
    // below are not empty.
    SetRanges(item, 10, 500, 1000, 20000);
    item.showThresholdGraph = 1;
    CPowerLawFit fit;
    // The fit has to run before the copy is made, because it fills the lists and the residual that
    // are compared.
    ASSERT_TRUE(item.FitSlope(FRACTAL_FIT_RANGE1, prepared, fit));
    const CFractalDimension copy(item);
    EXPECT_EQ(copy.showThresholdGraph, 1);
    EXPECT_DOUBLE_EQ(copy.range1Max.GetValue(), 500);
    EXPECT_EQ(copy.GetPressuresInRange(), item.GetPressuresInRange());
    EXPECT_EQ(copy.GetVolumesInRange(), item.GetVolumesInRange());
    EXPECT_EQ(copy.GetPressuresOutOfRange(), item.GetPressuresOutOfRange());
    EXPECT_EQ(copy.GetVolumesOutOfRange(), item.GetVolumesOutOfRange());
    EXPECT_EQ(copy.GetFittedVolumes(), item.GetFittedVolumes());
    EXPECT_EQ(copy.GetResidual(), item.GetResidual());
    EXPECT_EQ(copy.GetThresholdPressure(), item.GetThresholdPressure());
    EXPECT_EQ(copy.IsThresholdEntered(), item.IsThresholdEntered());
}

TEST_F(FractalDimensionTest, FitAboveTheThresholdMatchesNumpy) {
    CT2PreparedData& prepared = Prepare(SampleB(), 10);
    CFractalDimension item;
    CPowerLawFit fit;
    // No ranges are set: this fit is bounded by the threshold and takes points on both sides of
    // the bend.
    ASSERT_TRUE(item.FitSlope(FRACTAL_FIT_THRESHOLD, prepared, fit));
    std::vector<double> x;
    std::vector<double> y;
    // The reference is fitted to the logarithms of the item's own points, so it checks the
    // regression and not the choice of points. A power law is a straight line there, with the
    // exponent as its slope.
    for (std::size_t i = 0; i < item.GetPressuresInRange().size(); ++i) {
        x.push_back(std::log(item.GetPressuresInRange()[i]));
        y.push_back(std::log(item.GetVolumesInRange()[i]));
    }
    const std::optional<double> slope = NumpySlope(x, y);
    // Skipping ends the test here, so without numpy the bounds on the slope below are not checked
    // either.
    if (!slope)
        GTEST_SKIP() << "python3 with numpy is not installed";
    EXPECT_NEAR(fit.GetSlope(), *slope, 1e-6 * std::fabs(*slope));
    // The curve bends at 1,000 psia, so the slope lies between the two exponents.
    EXPECT_GT(fit.GetSlope(), 0.4);
    EXPECT_LT(fit.GetSlope(), 0.8);
}

TEST_F(FractalDimensionTest, PointsBelowTheThresholdOrWithoutVolumeTakePartInNothing) {
    CT2PreparedData& prepared = Prepare(SampleB(), 31.6);
    CFractalDimension item;
    // The range starts above the threshold, so the points between 31.6 and 100 psia are valid but
    // out of range.
    SetRanges(item, 100, 1000, 1000, 20000);
    CPowerLawFit fit;
    ASSERT_TRUE(item.FitSlope(FRACTAL_FIT_RANGE1, prepared, fit));
    // The count repeats the item's rule on the prepared rows, where column 0 is the pressure and
    // column 1 the volume. A point that passes both tests has to be listed once, in range or out
    // of range, for the sizes to add up.
    std::size_t taken = 0;
    for (WORD j = 0; j < prepared.GetPointCount(0); ++j) {
        const CPorosityInfo& row = prepared.GetRow(0, j);
        taken += row.Get(0) >= 31.6 && row.Get(1) > 1e-6 ? 1 : 0;
    }
    EXPECT_EQ(item.GetPressuresInRange().size() + item.GetPressuresOutOfRange().size(), taken);
    for (double p : item.GetPressuresOutOfRange())
        EXPECT_GE(p, 31.6);
    for (double v : item.GetVolumesOutOfRange())
        EXPECT_GT(v, 1e-6);
    EXPECT_EQ(item.GetFittedVolumes().size(), item.GetPressuresInRange().size());
}

// One range for fit 1 and its expected outcome: whether FitSlope succeeds, how many points fall in
// the range and how many fitted volumes are left behind, which can be one even without a fit.
struct SFitCase {
    const char* name;
    double low;
    double high;
    bool fits;
    std::size_t inRange;
    std::size_t fitted;
};

class FractalFitCaseTest : public FractalDimensionTest, public testing::WithParamInterface<SFitCase> {};

TEST_P(FractalFitCaseTest, RangeDecidesTheFit) {
    const SFitCase& c = GetParam();
    CT2PreparedData& prepared = Prepare(SampleB(), 10);
    CFractalDimension item;
    SetRanges(item, c.low, c.high, 0.1, 0.1);
    CPowerLawFit fit;
    EXPECT_EQ(item.FitSlope(FRACTAL_FIT_RANGE1, prepared, fit), c.fits);
    EXPECT_EQ(item.GetPressuresInRange().size(), c.inRange);
    EXPECT_EQ(item.GetFittedVolumes().size(), c.fitted);
    // A lone point gives no slope, yet the item stores a fitted volume of 0 for it, so the lists
    // keep the same length.
    if (c.fitted == 1 && !c.fits) {
        EXPECT_EQ(item.GetFittedVolumes()[0], 0.0);
    }
}

// The curve has 87 points, 20 of them below the 10 psia threshold, so the whole range takes 67.
// The range 99 to 101 catches only the point at 100 psia, as its neighbours are near 89 and 112.
// Limits in the wrong order are not swapped: 1000 to 10 takes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, FractalFitCaseTest,
                         testing::Values(SFitCase{"WholeRange", 0.1, 61000, true, 87 - 20, 87 - 20},
                                         SFitCase{"OnePoint", 99, 101, false, 1, 1},
                                         SFitCase{"NoPoint", 0.1, 0.1, false, 0, 0},
                                         SFitCase{"MinimumAboveMaximum", 1000, 10, false, 0, 0}),
                         [](const testing::TestParamInfo<SFitCase>& info) { return info.param.name; });

TEST_F(FractalDimensionTest, PointsAllAtOnePressureAreNoFit) {
    // Five volumes from 0.100 to 0.104 at 500 psia: enough points, but the logarithms of their
    // pressures are all equal, so a slope would divide by zero.
    SCurve hold;
    for (int i = 0; i < 5; ++i)
        hold.intrusion.push_back({500.0, 0.1 + 0.001 * i});
    CT2PreparedData& prepared = Prepare(hold, 0);
    CFractalDimension item;
    SetRanges(item, 100, 1000, 0.1, 0.1);
    CPowerLawFit fit;
    EXPECT_FALSE(item.FitSlope(FRACTAL_FIT_RANGE1, prepared, fit));
    EXPECT_EQ(item.GetPressuresInRange().size(), 5u);
    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Fractal"));
    // A new item shows the graphs of both fits, fit 2 first. Turning fit 2 off makes page 0 the
    // fit-1 graph, so the one error comes from the fit with the five points.
    item.showFit2Graph = 0;
    item.Generate(0, prepared, page, &model, nullptr);
    ASSERT_EQ(item.GetErrors().size(), 1u);
    EXPECT_EQ(item.GetErrors()[0], CStr(IDS_FRACTAL_NO_FIT));
}

TEST_F(FractalDimensionTest, ThresholdGraphPlotsThePressureAboveTheThreshold) {
    CT2PreparedData& prepared = Prepare(SampleB(), 10);
    CFractalDimension item;
    item.showThresholdGraph = 1;
    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Threshold"));
    item.Generate(0, prepared, page, &model, nullptr);
    const std::vector<const CReportGraphData*> graphs = PageGraphs(*page);
    ASSERT_EQ(graphs.size(), 1u);
    const CRSGraphCurveData* curve = graphs[0]->GetCurve(0);
    ASSERT_NE(curve, nullptr);
    const std::vector<double>& x = curve->GetColumn(CURVE_SLOT_X)->GetNumbers();
    const std::vector<double>& y = curve->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    ASSERT_EQ(x.size(), item.GetPressuresInRange().size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        // The axis starts at the threshold: the point at 10 psia is drawn at 0 and the one at 100
        // psia at 90.
        EXPECT_NEAR(x[i], item.GetPressuresInRange()[i] - 10.0, 1e-9);
        EXPECT_GE(x[i], 0.0);
        EXPECT_NEAR(y[i], item.GetVolumesInRange()[i], 1e-12);
    }
}

// The flags of an item and the kinds of its pages in page order. The fields list fit 1 before fit
// 2, but the kinds run the other way: 1 is the threshold graph, 2 and 3 are the fit-2 graph and
// table, 4 and 5 the fit-1 graph and table.
struct SKindCase {
    WORD threshold, fit1Graph, fit1Table, fit2Graph, fit2Table;
    std::vector<int> kinds;
};

TEST(FractalPagesTest, KindsAreNumberedOverTheEnabledOutputs) {
    // Disabled outputs leave no gap in the page numbers. The first case has the threshold graph,
    // fit-1 graph and fit-2 table on, so pages 0, 1 and 2 are of the kinds 1, 3 and 4.
    const std::vector<SKindCase> cases{
        {1, 1, 0, 0, 1, {1, 3, 4}}, {0, 1, 0, 1, 0, {2, 4}}, {1, 1, 1, 1, 1, {1, 2, 3, 4, 5}},
        {0, 0, 0, 0, 0, {}},        {0, 0, 1, 0, 0, {5}},
    };
    for (const SKindCase& c : cases) {
        CFractalDimension item;
        item.showThresholdGraph = c.threshold;
        item.showFit1Graph = c.fit1Graph;
        item.showFit1Table = c.fit1Table;
        item.showFit2Graph = c.fit2Graph;
        item.showFit2Table = c.fit2Table;
        ASSERT_EQ(item.GetOutputCount(), static_cast<int>(c.kinds.size()));
        for (std::size_t page = 0; page < c.kinds.size(); ++page)
            EXPECT_EQ(item.GetOutputKind(static_cast<WORD>(page)), c.kinds[page]) << page;
        // The page after the last one has no kind; with all outputs off that is already page 0.
        EXPECT_EQ(item.GetOutputKind(static_cast<WORD>(c.kinds.size())), FRACTAL_OUTPUT_NONE);
    }
}

TEST(FractalPagesTest, TitlesNameTheFitAndTheOutput) {
    CFractalDimension item;
    // With all five outputs on, page n has kind n + 1. Page 5 lies past the end and falls back to
    // the item's name.
    item.showThresholdGraph = item.showFit1Graph = item.showFit1Table = item.showFit2Graph =
        item.showFit2Table = 1;
    const auto joined = [](UINT a, UINT b) {
        return CStr(boost::wformat(L"%s %s") % CStr(a).ToWide() % CStr(b).ToWide());
    };
    EXPECT_EQ(item.GetPageTitle(0), CStr(IDS_FRACTAL_THRESHOLD_GRAPH));
    EXPECT_EQ(item.GetPageTitle(1), joined(IDS_FRACTAL_FIT2, IDS_MODEL_GRAPH));
    EXPECT_EQ(item.GetPageTitle(2), joined(IDS_FRACTAL_FIT2, IDS_MODEL_TABLE));
    EXPECT_EQ(item.GetPageTitle(3), joined(IDS_FRACTAL_FIT1, IDS_MODEL_GRAPH));
    EXPECT_EQ(item.GetPageTitle(4), joined(IDS_FRACTAL_FIT1, IDS_MODEL_TABLE));
    EXPECT_EQ(item.GetPageTitle(5), CStr(IDS_FRACTAL_NAME));
    EXPECT_EQ(item.GetInteractiveEditorCount(), 1);
    EXPECT_EQ(item.GetInteractiveEditorName(0), CStr(IDS_FRACTAL_NAME));
}

TEST(FractalPagesTest, SettingsRowsInOrder) {
    CFractalDimension item;
    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Settings"));
    item.AppendSettingsReport(page, &model, 1, nullptr);
    const std::vector<NSummaryTest::STable> tables = NSummaryTest::PageItems(*page);
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(tables[0].title, CStr(IDS_FRACTAL_NAME).GetNarrow());
    // The labels of the range limits and outputs occur under both fits, so the rows are compared
    // as an ordered list; looking a label up would not tell the fits apart.
    std::vector<std::string> labels;
    for (const auto& row : tables[0].rows)
        labels.push_back(row[0]);
    std::vector<std::string> expected;
    for (UINT id :
         {IDS_SETTINGS_THRESHOLD_GRAPH, IDS_SETTINGS_FIT2, IDS_SETTINGS_RANGE_MIN, IDS_SETTINGS_RANGE_MAX,
          IDS_SETTINGS_SHOW_GRAPH, IDS_SETTINGS_SHOW_TABLE, IDS_SETTINGS_FIT1, IDS_SETTINGS_RANGE_MIN,
          IDS_SETTINGS_RANGE_MAX, IDS_SETTINGS_SHOW_GRAPH, IDS_SETTINGS_SHOW_TABLE})
        expected.push_back(CStr(id).GetNarrow());
    EXPECT_EQ(labels, expected);
}

TEST_F(FractalDimensionTest, NewItemDrawsFitOneAndReportsNoFitForFitTwo) {
    WriteSampleB([](CFractalDimension& item) { item.showFit2Table = 1; });
    std::unique_ptr<CT2Sample> sample = OpenSample("b.smp");
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 3u) << "fit-2 graph and table, fit-1 graph";
    // Fit 2 of a new item covers 0.1 to 0.1 psia: its pages are the error table.
    for (int p = 0; p < 2; ++p) {
        const std::vector<NSummaryTest::STable> items =
            NSummaryTest::PageItems(*pages[static_cast<std::size_t>(p)]);
        ASSERT_FALSE(items.empty());
        bool named = false;
        for (const auto& row : items.back().rows)
            for (const auto& cell : row)
                named = named || cell == CStr(IDS_FRACTAL_NO_FIT).GetNarrow();
        EXPECT_TRUE(named) << p;
    }
    const std::vector<const CReportTableData*> tables = PageTables(*pages[2]);
    ASSERT_FALSE(tables.empty());
    const NSummaryTest::STable results = NSummaryTest::ReadTable(*tables[0]);
    EXPECT_EQ(results.title, CStr(IDS_FRACTAL_RESULT_FIT1).GetNarrow());
    EXPECT_NE(NSummaryTest::ValueOf(results, IDS_FRACTAL_THRESHOLD).find(CStr(IDS_MODEL_ENTERED).GetNarrow()),
              std::string::npos);
    // stod reads the leading number and ignores text after it. Fit 1 of a new item spans both
    // power laws, so its dimension falls between theirs.
    const double dimension = std::stod(NSummaryTest::ValueOf(results, IDS_FRACTAL_DIMENSION));
    EXPECT_GT(dimension, 2.2);
    EXPECT_LT(dimension, 2.6);
    const std::vector<const CReportGraphData*> graphs = PageGraphs(*pages[2]);
    ASSERT_EQ(graphs.size(), 1u);
    EXPECT_EQ(graphs[0]->GetCurveCount(), 2);
    EXPECT_EQ(graphs[0]->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers().size(), 67u);
}

TEST_F(FractalDimensionTest, SampleBReportShowsBothDimensionsAndThePointTable) {
    WriteSampleB([](CFractalDimension& item) {
        // Fit 1 changes from graph to table while fit 2 keeps its graph, which gives two pages:
        // the fit-2 graph, then the fit-1 table.
        item.showFit1Graph = 0;
        item.showFit1Table = 1;
        item.range1Min.SetValue(10);
        item.range1Max.SetValue(1000);
        item.range2Min.SetValue(1000);
        item.range2Max.SetValue(20000);
    });
    std::unique_ptr<CT2Sample> sample = OpenSample("b.smp");
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 2u);
    const NSummaryTest::STable fit2 = NSummaryTest::ReadTable(*PageTables(*pages[0]).at(0));
    EXPECT_EQ(NSummaryTest::ValueOf(fit2, IDS_FRACTAL_DIMENSION), "2.200");
    const std::vector<const CReportTableData*> tables = PageTables(*pages[1]);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(NSummaryTest::ValueOf(NSummaryTest::ReadTable(*tables[0]), IDS_FRACTAL_DIMENSION), "2.600");
    // The second table of the page lists the points in the columns pressure, fitted volume,
    // measured volume and difference, the last being fitted minus measured.
    const std::vector<double> pressures = ColumnNumbers(*tables[1], 0);
    const std::vector<double> fitted = ColumnNumbers(*tables[1], 1);
    const std::vector<double> measured = ColumnNumbers(*tables[1], 2);
    const std::vector<double> difference = ColumnNumbers(*tables[1], 3);
    ASSERT_EQ(pressures.size(), 41u);
    ASSERT_EQ(measured.size(), 41u);
    for (std::size_t i = 0; i < pressures.size(); ++i) {
        EXPECT_NEAR(measured[i], SampleBVolume(pressures[i]), 1e-6 * SampleBVolume(pressures[i]) + 1e-9) << i;
        EXPECT_NEAR(difference[i], fitted[i] - measured[i], 1e-12) << i;
    }
    // The report survives a save and a reopen of the sample with the ranges kept.
    auto* item = dynamic_cast<CFractalDimension*>(
        GetHgReportList(*sample->GetReportOptions())->GetReport(POSITION_FRACTAL_DIMENSION));
    ASSERT_NE(item, nullptr);
    EXPECT_DOUBLE_EQ(item->range2Max.GetValue(), 20000);
}

} // namespace
