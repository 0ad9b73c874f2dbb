// The Mayer-Stowe item on sample A: the porosity of the packing and the break-through pressure
// ratio, the point table of particle size and remaining void, the graph holding the same pairs,
// and the pages when the particle model is refused or the sample has no extrusion branch.
#include "ModelSamplesBT.h"

#include "hgreports/items/ReportItemIds.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/models/fractal/FractalIds.h"
#include "hgreports/models/mayerstowe/MayerStoweIds.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/material/T2MaterialProp.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace NModelTest;

// Checks CMayerStoweReport mostly through a saved sample: WriteAndOpen writes a.smp with the item
// on and reopens it, then the test builds the report and reads its pages. Expected values come
// from the sample's specification and closed formulas. ItemOf finds the item again in the reopened
// sample, so page names are compared with the titles that item gives. Two tests work without a
// file: one asks a bare item for its page numbering, the other calls Generate directly on prepared
// data.
class MayerStoweTest : public CModelSampleBTFixture {
protected:
    // Sample A written with its Mayer-Stowe item on; configure changes the sample before saving.
    std::unique_ptr<CT2Sample> WriteAndOpen(const SModelSpec& spec, WORD graph, WORD table,
                                            const std::function<void(CT2Sample&)>& configure = {}) {
        WriteModelSample("a.smp", spec, [&](CT2Sample& sample) {
            auto* item = ItemOf(sample);
            ASSERT_NE(item, nullptr);
            item->SetEnabled(1);
            item->showGraph = graph;
            item->showTable = table;
            // configure runs last, so it can override the flags set above. An empty function is
            // skipped because calling it would throw.
            if (configure)
                configure(sample);
        });
        return OpenSample("a.smp");
    }
    static CMayerStoweReport* ItemOf(const CT2Sample& sample) {
        CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
        // The cast gives null when another kind of report stands at this position.
        return dynamic_cast<CMayerStoweReport*>(list->GetReport(POSITION_MAYER_STOWE));
    }
    static bool ShowsText(const CReportTypeData& page, UINT id) {
        return NSummaryTest::PageShowsText(page, id);
    }
};

TEST_F(MayerStoweTest, SampleAGivesPorosityRatioAndThePointTable) {
    std::unique_ptr<CT2Sample> sample = WriteAndOpen(SampleA(), 1, 1);
    ASSERT_TRUE(sample && sample->IsBound());
    // The data is prepared once more straight from the sample, so a wrong number can be traced
    // either to the reduction or to the page that shows it.
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    data.Prepare();
    ASSERT_TRUE(data.IsMayerStoweValid());
    EXPECT_NEAR(data.GetPorosityPercent().GetValue(), 25.95, 1e-6);
    EXPECT_NEAR(data.GetBreakthroughPressureRatio(), 8.32 / 2.89, 1e-6);

    CReportModel model;
    m_reports.BuildReport(*sample, model);
    const std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->GetName(), ItemOf(*sample)->GetPageTitle(0));
    EXPECT_EQ(pages[1]->GetName(), ItemOf(*sample)->GetPageTitle(1));

    // The graph page: the result rows, then the curve of the void over the particle size.
    const NSummaryTest::STable results = NSummaryTest::ReadTable(*PageTables(*pages[0]).at(0));
    EXPECT_EQ(results.title, CStr(IDS_MAYER_STOWE_RESULTS).GetNarrow());
    EXPECT_NE(NSummaryTest::ValueOf(results, IDS_MAYER_STOWE_POROSITY).find("25.95"), std::string::npos);
    // 8.32 / 2.89 is 2.8789. The text searched for is the cut value 2.87, which a display rounded
    // to two decimals (2.88) would not contain.
    EXPECT_NE(NSummaryTest::ValueOf(results, IDS_MAYER_STOWE_RATIO).find("2.87"), std::string::npos);
    const std::vector<const CReportGraphData*> graphs = PageGraphs(*pages[0]);
    ASSERT_EQ(graphs.size(), 1u);
    const CRSGraphCurveData* curve = graphs[0]->GetCurve(0);
    ASSERT_NE(curve, nullptr);

    // The table page: one row per intrusion point.
    const std::vector<const CReportTableData*> tables = PageTables(*pages[1]);
    ASSERT_EQ(tables.size(), 2u);
    const std::vector<double> sizes = ColumnNumbers(*tables[1], 0);
    const std::vector<double> voids = ColumnNumbers(*tables[1], 1);
    const SModelSpec spec = SampleA();
    const double k = K();
    ASSERT_EQ(sizes.size(), 101u);
    ASSERT_EQ(voids.size(), 101u);
    // Points -10 to 90 make the 101 rows, and j + 10 is the row index. The size falls as 1 / p: at
    // 1,000 psia it is about 11,705 Å before the conversion to the display unit.
    for (int j = -10; j <= 90; ++j) {
        const std::size_t i = static_cast<std::size_t>(j + 10);
        const double p = spec.Pressure(k, j);
        // 2 * 8.32 * 485e4 / (6.89476 p) in Å, shown in the active particle-size unit.
        const double size = DT2ParticleSize::Formatter().ToDisplay(1.1705121e7 / p);
        EXPECT_NEAR(sizes[i], size, 1e-6 * size) << j;
        // A volume of 0 leaves 100 % of the void, and a volume of 0.1 leaves 100 - 200 * 0.1 = 80
        // %.
        EXPECT_NEAR(voids[i], 100.0 - 200.0 * spec.Volume(j), 1e-6 * 100.0) << j;
    }
    // Graph and table must hold identical doubles, so the vectors are compared without a
    // tolerance.
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_X)->GetNumbers(), sizes);
    EXPECT_EQ(curve->GetColumn(CURVE_SLOT_Y)->GetNumbers(), voids);
}

TEST_F(MayerStoweTest, EqualEnteredDensitiesGiveTheNoModelTable) {
    std::unique_ptr<CT2Sample> sample = WriteAndOpen(SampleA(), 1, 0, [](CT2Sample& s) {
        CT2MaterialProp& material = *s.GetMaterialProp();
        // The flag and all three densities are set together. Equal values make the model refuse
        // the sample, and the page then carries a message in place of the graph.
        material.hasDensities = 1;
        material.firstDensity.SetValue(2);
        material.secondDensity.SetValue(2);
        material.thirdDensity.SetValue(2);
    });
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    const std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(ShowsText(*pages[0], IDS_MAYER_STOWE_NO_MODEL));
    EXPECT_TRUE(PageGraphs(*pages[0]).empty()) << "no porosity of 0 % and no zero particle sizes";
}

TEST_F(MayerStoweTest, WithoutExtrusionTheRatioIsNotComputed) {
    // Only the extrusion branch is taken away. The ratio depends on it and shows the not-computed
    // text, while the porosity stays at 25.95 and so does not.
    SModelSpec spec = SampleA();
    spec.extrusion = false;
    std::unique_ptr<CT2Sample> sample = WriteAndOpen(spec, 1, 0);
    ASSERT_TRUE(sample && sample->IsBound());
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    const std::vector<const CReportTypeData*> pages = Pages(model);
    ASSERT_EQ(pages.size(), 1u);
    const NSummaryTest::STable results = NSummaryTest::ReadTable(*PageTables(*pages[0]).at(0));
    EXPECT_EQ(NSummaryTest::ValueOf(results, IDS_MAYER_STOWE_RATIO),
              CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow());
    EXPECT_NE(NSummaryTest::ValueOf(results, IDS_MAYER_STOWE_POROSITY).find("25.95"), std::string::npos);
}

TEST(MayerStowePagesTest, OutputsTitlesAndAPagePastTheOutputs) {
    struct SCase {
        WORD graph, table;
        int count;
        std::vector<int> kinds;
    };
    // Each kinds list ends with a 0 for the page after the last output, so it is one longer than
    // count. Both outputs on gives {1, 2, 0}: graph, table, nothing.
    for (const SCase& c :
         {SCase{1, 0, 1, {1, 0}}, SCase{0, 1, 1, {2, 0}}, SCase{1, 1, 2, {1, 2, 0}}, SCase{0, 0, 0, {0}}}) {
        CMayerStoweReport item;
        item.showGraph = c.graph;
        item.showTable = c.table;
        EXPECT_EQ(item.GetOutputCount(), c.count);
        for (std::size_t page = 0; page < c.kinds.size(); ++page) {
            EXPECT_EQ(item.GetOutputKind(static_cast<WORD>(page)), c.kinds[page]);
            // Kind 0 has the plain item title; the other kinds add the word for graph or table to
            // it.
            const CStr expected =
                c.kinds[page] == 0
                    ? item.GetTitle()
                    : CStr(boost::wformat(L"%s %s") % item.GetTitle().ToWide() %
                           CStr(c.kinds[page] == 1 ? IDS_MODEL_GRAPH : IDS_MODEL_TABLE).ToWide());
            EXPECT_EQ(item.GetPageTitle(static_cast<WORD>(page)), expected);
        }
    }
    CMayerStoweReport item;
    EXPECT_EQ(item.GetTitle(), CStr(IDS_MAYER_STOWE_NAME));
    EXPECT_EQ(item.GetInteractiveEditorCount(), 1);
}

TEST_F(MayerStoweTest, APagePastTheOutputsIsThePointTable) {
    NSummaryTest::SCurve curve = SampleA().Curve(K());
    CSampleParts parts;
    NSummaryTest::SetUpParts(parts);
    NSummaryTest::FillParts(parts, curve);
    std::unique_ptr<CT2PreparedData> data = parts.Make();
    data->Prepare();
    CMayerStoweReport item;
    CReportModel model;
    CReportTypeData* page = model.AddReportType(CStr(u"Past"));
    // Page 5 is past the outputs, where GetOutputKind gives 0, yet Generate does not leave the
    // page empty: it falls back to the table page, with the point rows in the second table.
    item.Generate(5, *data, page, &model, nullptr);
    const std::vector<const CReportTableData*> tables = PageTables(*page);
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(ColumnNumbers(*tables[1], 0).size(), data->GetPointCount(0));
    EXPECT_TRUE(PageGraphs(*page).empty());
}

} // namespace
