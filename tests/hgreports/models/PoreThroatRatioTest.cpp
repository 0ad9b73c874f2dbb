// The pore-throat ratio item on sample T, whose extrusion diameters are three times the intrusion
// diameters at the same volume: the ratios and their shares, the points outside the extrusion's
// span, the pages without a usable extrusion branch, and the outputs of its flags.
#include "ModelSamplesBT.h"

#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "hgreports/models/porethroat/PoreThroatIds.h"
#include "hgreports/models/porethroat/PoreThroatRatio.h"
#include "reduction/prepared/T2PreparedData.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace NModelTest;

// Runs the ratio item in two ways: directly on data that Prepare builds in memory from a curve,
// and through a sample file whose report is built as a whole. The direct tests call Calculate to
// read the numbers or Generate to look at a single page.
class PoreThroatRatioTest : public CModelSampleBTFixture {
protected:
    // The fixture owns the returned data, so the reference holds only until the next Prepare call
    // or the end of the test.
    CT2PreparedData& Prepare(const SCurve& curve) {
        NSummaryTest::SetUpParts(parts);
        NSummaryTest::FillParts(parts, curve);
        data = parts.Make();
        data->Prepare();
        return *data;
    }
    static bool ShowsText(const CReportTypeData& page, UINT id) {
        return NSummaryTest::PageShowsText(page, id);
    }

    // Declared before data, so that data is destroyed first.
    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
};

TEST_F(PoreThroatRatioTest, SampleTGivesThreeWhereTheBranchesOverlap) {
    CT2PreparedData& prepared = Prepare(SampleT(K(), KE()));
    CPoreThroatRatio item;
    ASSERT_EQ(item.Calculate(&prepared), 1);
    ASSERT_TRUE(item.IsComputed());
    const std::vector<double>& ratios = item.GetRatios();
    const std::vector<double>& shares = item.GetPercentages();
    // The extrusion stops at V_16, so the 26 intrusion steps from -10 to 15 have no volume in
    // common with it: 101 - 26 = 75 ratios.
    ASSERT_EQ(ratios.size(), 75u);
    ASSERT_EQ(shares.size(), 75u);
    // The intrusion points j = 16 ... 90 in order; j = 81 ... 90 sit at 100 %, where the
    // extrusion's first point gives three times D_80.
    for (int j = 16; j <= 90; ++j) {
        const std::size_t i = static_cast<std::size_t>(j - 16);
        // Above step 80 the extrusion diameter stays at 3 D_80 while the intrusion diameter keeps
        // falling by 10^(1/20) a step, so the ratio grows to about 9.49 at j = 90.
        const double expected = j <= 80 ? 3.0 : 3.0 * std::pow(10.0, (j - 80) / 20.0);
        EXPECT_NEAR(ratios[i], expected, 1e-6 * expected) << j;
        // The smallest share belongs to step 16: 16 / 80 of the total volume is 20 %.
        EXPECT_GE(shares[i], 20.0 - 1e-4) << j;
    }
}

TEST_F(PoreThroatRatioTest, ExtrusionPointsThatDoNotRiseBackwardsAreLeftOut) {
    // The extrusion starts at step 80 and goes down, so index 30 is step 50 and index 20 is step
    // 60. The change lifts that volume from 0.3125 to 0.375 mL/g, above the 0.31875 of index 29.
    SCurve curve = SampleT(K(), KE());
    // A point in the middle of the extrusion that holds more volume than its predecessor.
    curve.extrusion[30].volume = curve.extrusion[20].volume;
    CT2PreparedData& prepared = Prepare(curve);
    CPoreThroatRatio item;
    ASSERT_EQ(item.Calculate(&prepared), 1);
    ASSERT_EQ(item.GetRatios().size(), 75u);
    // Away from the changed point the table still holds the true diameters.
    EXPECT_NEAR(item.GetRatios().front(), 3.0, 1e-6);
    // Index 64 is step 80, the upper end of the overlap; the front is step 16, the lower end.
    // Ratios close to the changed point are not checked.
    EXPECT_NEAR(item.GetRatios()[64], 3.0, 1e-6);
}

// extrusionPoints is the length the extrusion is cut to; a single remaining point is step 80. The
// name becomes part of the test's name, so it must be unique and limited to letters, digits and
// underscores.
struct SNoRatioCase {
    const char* name;
    int extrusionPoints;
};

class PoreThroatNoRatioTest : public PoreThroatRatioTest, public testing::WithParamInterface<SNoRatioCase> {};

TEST_P(PoreThroatNoRatioTest, WithoutAUsableExtrusionThePageIsTheErrorTable) {
    SCurve curve = SampleT(K(), KE());
    curve.extrusion.resize(static_cast<std::size_t>(GetParam().extrusionPoints));
    CT2PreparedData& prepared = Prepare(curve);
    CPoreThroatRatio item;
    item.showTable = 1;
    // With the table switched on, pages 0 and 1 are the graph and the table, and both must show
    // the message. Each page gets a new model but the same item, so its error list carries over
    // from one page to the next.
    for (WORD page : {0, 1}) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Ratio"));
        item.Generate(page, prepared, type, &model, nullptr);
        EXPECT_TRUE(ShowsText(*type, IDS_PORE_THROAT_NO_EXTRUSION)) << page;
        EXPECT_TRUE(PageGraphs(*type).empty());
    }
    EXPECT_EQ(item.GetErrors().size(), 1u) << "the message is listed once";
}

INSTANTIATE_TEST_SUITE_P(Cases, PoreThroatNoRatioTest,
                         testing::Values(SNoRatioCase{"NoExtrusion", 0}, SNoRatioCase{"OnePoint", 1}),
                         [](const testing::TestParamInfo<SNoRatioCase>& info) { return info.param.name; });

TEST_F(PoreThroatRatioTest, ReportOfSampleTHasTheGraphAndTheTable) {
    WriteSample(
        "t.smp", [](double k) { return SampleT(k, KE()); },
        [](CT2Sample& sample) {
            // Runs before the file is saved, so the flags set here must survive the round trip. A
            // failed ASSERT leaves only this lambda; the test body goes on.
            CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
            auto* item = dynamic_cast<CPoreThroatRatio*>(list->GetReport(POSITION_PORE_THROAT_RATIO));
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            item->showTable = 1;
        });
    std::unique_ptr<CT2Sample> sample = OpenSample("t.smp");
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    const std::vector<const CReportTypeData*> pages = Pages(model);
    // One page for each of the item's two outputs, so no other item may add a page to this report.
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<const CReportGraphData*> graphs = PageGraphs(*pages[0]);
    ASSERT_EQ(graphs.size(), 1u);
    const CRSGraphCurveData* curve = graphs[0]->GetCurve(0);
    ASSERT_NE(curve, nullptr);
    const std::vector<double>& y = curve->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    ASSERT_EQ(y.size(), 75u);
    EXPECT_NEAR(y[0], 3.0, 1e-6);
    const std::vector<const CReportTableData*> tables = PageTables(*pages[1]);
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<double> ratios = ColumnNumbers(*tables[0], 1);
    // Compared exactly, without a tolerance: the table must hold the same numbers as the graph,
    // and only the displayed text is rounded.
    EXPECT_EQ(ratios, y);
    const NSummaryTest::STable table = NSummaryTest::ReadTable(*tables[0]);
    EXPECT_EQ(table.captions.at(1), CStr(IDS_PORE_THROAT_RATIO).GetNarrow());
    EXPECT_EQ(table.rows.at(0).at(1), "3.000");
}

TEST(PoreThroatPagesTest, OutputsTitlesSettingsAndAPagePastTheOutputs) {
    CPoreThroatRatio item;
    item.showTable = 1;
    EXPECT_EQ(item.GetOutputCount(), 2);
    const auto joined = [](UINT b) {
        return CStr(boost::wformat(L"%s %s") % CStr(IDS_PORE_THROAT_NAME).ToWide() % CStr(b).ToWide());
    };
    EXPECT_EQ(item.GetPageTitle(0), joined(IDS_MODEL_GRAPH));
    EXPECT_EQ(item.GetPageTitle(1), joined(IDS_MODEL_TABLE));
    // Only two outputs are on, so index 2 has no graph or table suffix to add and the bare item
    // name comes back.
    EXPECT_EQ(item.GetPageTitle(2), CStr(IDS_PORE_THROAT_NAME));
    item.showGraph = 0;
    EXPECT_EQ(item.GetOutputCount(), 1);
    // A page index counts the outputs that are switched on: without the graph, the table moves
    // from page 1 to page 0.
    EXPECT_EQ(item.GetPageTitle(0), joined(IDS_MODEL_TABLE));

    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Settings"));
    item.AppendSettingsReport(page, &model, 1, nullptr);
    const std::vector<NSummaryTest::STable> tables = NSummaryTest::PageItems(*page);
    ASSERT_EQ(tables.size(), 1u);
    // showGraph is still 0 here, yet both flags have a row: the settings list a switch whether it
    // is on or off.
    ASSERT_EQ(tables[0].rows.size(), 2u);
    EXPECT_EQ(tables[0].rows[0][0], CStr(IDS_SETTINGS_SHOW_GRAPH).GetNarrow());
    EXPECT_EQ(tables[0].rows[1][0], CStr(IDS_SETTINGS_SHOW_TABLE_ALONE).GetNarrow());
}

TEST_F(PoreThroatRatioTest, APagePastTheOutputsGivesTheAnchor) {
    CT2PreparedData& prepared = Prepare(SampleT(K(), KE()));
    CPoreThroatRatio item;
    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Past"));
    // The last argument is the anchor, null here, and it comes back unchanged while the page stays
    // empty.
    EXPECT_EQ(item.Generate(3, prepared, page, &model, nullptr), nullptr);
    EXPECT_TRUE(page->GetItems().empty());
}

} // namespace
