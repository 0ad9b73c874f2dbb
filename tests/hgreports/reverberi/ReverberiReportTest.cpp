// The Reverberi report item: its results on sample R and on the cycle cases, its pages, the
// surface, its record and its settings report.
#include "hgreports/reverberi/ReverberiReport.h"
#include "SampleR.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "link/DT2Pressure.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/style/GraphCurveStyle.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace NSampleR;

// Restores the active pore-size unit however the test ends.
class CPoreSizeUnit {
public:
    // The initializer reads the active unit before the body replaces it; in the other order the
    // destructor would restore the test's own unit.
    explicit CPoreSizeUnit(short code)
        : m_previous(CBaseUnits::Instance().GetActiveUnit(CircleArea_T::Instance())) {
        CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), code);
    }
    ~CPoreSizeUnit() { CBaseUnits::Instance().SetActiveUnit(CircleArea_T::Instance(), m_previous); }
    // A copy would restore the unit a second time, at a moment of its own, so there is none.
    CPoreSizeUnit(const CPoreSizeUnit&) = delete;
    CPoreSizeUnit& operator=(const CPoreSizeUnit&) = delete;

private:
    short m_previous;
};

// Each test gets its own item and model, so no results or switches carry over. `home` is declared
// first and so is built before, and destroyed after, everything else here.
class ReverberiReportTest : public testing::Test {
protected:
    // Fills the fixture's parts from the sample and prepares data made from them. The parts stay
    // in the fixture and so outlive the returned pointer, but the next call replaces them; use one
    // set of data at a time.
    std::unique_ptr<CT2PreparedData> Prepared(const SSampleR& sample = {}) {
        parts = std::make_unique<CSampleParts>();
        sample.Fill(*parts);
        std::unique_ptr<CT2PreparedData> data = parts->Make();
        data->Prepare();
        return data;
    }
    // The item calculated over sample R (or the given variant).
    bool Calculate(const SSampleR& sample = {}) {
        std::unique_ptr<CT2PreparedData> data = Prepared(sample);
        return item.Calculate(*data);
    }
    // Generates one page into the fixture's model; the report type is made on the first call and
    // shared by later pages. `page` counts the outputs that are switched on, so 0 is the table
    // only when the table is on. The data passed is plain sample R whatever variant was
    // calculated: the curves come from the results the item keeps from Calculate().
    CReportDataItemBase* Generate(WORD page, CReportDataItemBase* anchor = nullptr) {
        if (!type)
            type = model.AddReportType(CStr(u"page"));
        std::unique_ptr<CT2PreparedData> data = Prepared();
        return item.Generate(page, *data, type, &model, anchor);
    }
    // `at` throws when there is no such result, which fails the test instead of reading past the
    // end.
    const CReverberiRow& Result(std::size_t i = 0) const { return item.GetResults().at(i); }
    // Seven data sets whose second result starts at 3,000,000 A (cycle 3's table top).
    static SSampleR TwoStarts() {
        SSampleR sample;
        sample.laterCycles = 3;
        // Index 1 is the extrusion before cycle 3, so only the pair of cycles 3 and 4 gets the
        // larger start size.
        sample.extrusionEnd = {0, 3e6};
        return sample;
    }

    CTempHome home;
    std::unique_ptr<CSampleParts> parts;
    CReverberiReport item;
    CReportModel model;
    CReportTypeData* type = nullptr;
};

// ---- Sample R ----

TEST_F(ReverberiReportTest, SampleRGivesOneResultWithTheKnownSteps) {
    std::unique_ptr<CT2PreparedData> data = Prepared();
    // Three intrusions with two extrusions between them. The first intrusion is not compared, so
    // cycles 2 and 3 form the single pair and give the single result.
    ASSERT_EQ(data->GetDataSetCount(), 5);
    ASSERT_TRUE(item.Calculate(*data));
    ASSERT_EQ(item.GetResults().size(), 1u);
    const CReverberiRow& r = Result();
    EXPECT_NEAR(r.startSize.GetValue() / kStartSize, 1.0, 1e-6);
    ASSERT_EQ(r.GetStepCount(), 82u);
    // Row 0 is the start point itself: the ratio to its own size is 1 and nothing has been taken
    // in yet. These values are set, not computed from the curves, hence the exact comparisons.
    EXPECT_EQ(r.poreSizes[0], r.startSize.GetValue());
    EXPECT_EQ(r.conicityRatios[0], 1.0);
    EXPECT_EQ(r.volumeDifferences[0], 0.0);
    EXPECT_EQ(r.volumeIncrements[0], 0.0);
    EXPECT_EQ(r.differentials[0], 0.0);
    EXPECT_EQ(r.logDifferentials[0], 0.0);
    for (int j = 0; j <= kSteps; ++j) {
        // Table step j sits one row further down, after the start row.
        const std::size_t s = static_cast<std::size_t>(j) + 1;
        SCOPED_TRACE(j);
        EXPECT_NEAR(r.poreSizes[s] / Size(j), 1.0, 1e-6);
        // The ratio is start size over pore size. Step 0 is at 1,000,000 A, half of the 2,000,000
        // A start, which gives 2; twenty steps make a decade, so step 20 gives 20.
        EXPECT_NEAR(r.conicityRatios[s] / (2 * std::pow(10.0, j / 20.0)), 1.0, 1e-6);
        // The difference grows with the logarithm of the ratio: about 0.301 of the slope at step 0
        // and 1.301 at step 20.
        EXPECT_NEAR(r.volumeDifferences[s], kSlope * (std::log10(2.0) + j / 20.0), 2e-7);
        // The first step covers the whole way from the start size, log10(2) or about 0.301
        // decades; the later ones cover 0.05 decades each.
        const double increment = j == 0 ? kSlope * std::log10(2.0) : kSlope / 20;
        EXPECT_NEAR(r.volumeIncrements[s], increment, 2e-7);
        // Volume is linear in the logarithm of pore size, so its change per decade is the same in
        // every step, the wide first one included.
        EXPECT_NEAR(r.logDifferentials[s] / kSlope, 1.0, 2e-4);
        const double dPrev = r.poreSizes[s - 1];
        // Pore sizes fall from row to row, so previous minus current gives a positive width:
        // 2,000,000 - 1,000,000 = 1,000,000 A for row 1.
        const double expected = r.volumeIncrements[s] / (dPrev - r.poreSizes[s]);
        EXPECT_NEAR(r.differentials[s] / expected, 1.0, 2e-4);
    }
}

// ---- Cycle cases ----

TEST_F(ReverberiReportTest, FourDataSetsGiveFalseAndKeepEarlierResults) {
    // Fills the item first, so that there is an earlier result to keep.
    ASSERT_TRUE(Calculate());
    SSampleR four;
    four.laterCycles = 1;
    four.finalExtrusion = true;
    std::unique_ptr<CT2PreparedData> data = Prepared(four);
    ASSERT_EQ(data->GetDataSetCount(), 4);
    // Two intrusions with two extrusions hold no pair to compare. Calculate() has to refuse before
    // it touches the stored results, or the check below would find none.
    EXPECT_FALSE(item.Calculate(*data));
    EXPECT_EQ(item.GetResults().size(), 1u);
}

TEST_F(ReverberiReportTest, AFourthCycleEqualToTheThirdGivesASecondResultOfZeros) {
    SSampleR seven;
    seven.laterCycles = 3;
    std::unique_ptr<CT2PreparedData> data = Prepared(seven);
    // Four intrusions and three extrusions give two pairs: cycles 2 and 3, then 3 and 4.
    ASSERT_EQ(data->GetDataSetCount(), 7);
    ASSERT_TRUE(item.Calculate(*data));
    ASSERT_EQ(item.GetResults().size(), 2u);
    const CReverberiRow& second = Result(1);
    // With the start row alone, which holds zeros anyway, the loop would prove nothing.
    ASSERT_GT(second.GetStepCount(), 1u);
    for (std::size_t s = 0; s < second.GetStepCount(); ++s) {
        EXPECT_NEAR(second.volumeDifferences[s], 0.0, 2e-7) << s;
        EXPECT_NEAR(second.volumeIncrements[s], 0.0, 2e-7) << s;
    }
}

TEST_F(ReverberiReportTest, AnExtrusionEndingBelowTheLastStartSizeDiscardsTheEarlierResults) {
    SSampleR seven;
    seven.laterCycles = 3;
    // Index 2 is the extrusion before cycle 4. Its end at 500,000 A lies below the 2,000,000 A at
    // which the first result starts, and that makes the calculation drop the first result.
    seven.extrusionEnd = {0, 0, 5e5};
    ASSERT_TRUE(Calculate(seven));
    ASSERT_EQ(item.GetResults().size(), 1u);
    // The one kept is the pair of cycles 3 and 4, which starts at cycle 3's table top.
    EXPECT_NEAR(Result().startSize.GetValue() / kStartSize, 1.0, 1e-6);
    // Both pairs start at the same size, so the size alone does not tell which one survived. Cycle
    // 4 equals cycle 3, so this pair ends at zero, while the pair of cycles 2 and 3 would end well
    // above it.
    EXPECT_NEAR(Result().volumeDifferences.back(), 0.0, 2e-7);
}

TEST_F(ReverberiReportTest, ALaterCycleTakingInLessGivesZeros) {
    SSampleR less;
    // Puts cycle 3 below cycle 2 by an amount that grows with each step: about 0.301 of the slope
    // at step 0 and 1.301 at step 20.
    less.extra = [](int j) { return -kSlope * std::log10(kStartSize / Size(j)); };
    ASSERT_TRUE(Calculate(less));
    const CReverberiRow& r = Result();
    ASSERT_EQ(r.GetStepCount(), 82u);
    // Both the differences and their changes are negative here, so each is held at zero, and the
    // two differentials follow from the increments. Held values are exact, so no tolerance is
    // needed.
    for (std::size_t s = 0; s < r.GetStepCount(); ++s) {
        EXPECT_EQ(r.volumeDifferences[s], 0.0) << s;
        EXPECT_EQ(r.volumeIncrements[s], 0.0) << s;
        EXPECT_EQ(r.differentials[s], 0.0) << s;
        EXPECT_EQ(r.logDifferentials[s], 0.0) << s;
    }
}

TEST_F(ReverberiReportTest, IncrementsAreMeasuredFromTheUnclampedDifference) {
    SSampleR dip;
    // Below cycle 2 for the first decade, above after it; the start point carries no extra.
    dip.extra = [](int j) { return kSlope * (j / 20.0 - 1); };
    // The extra runs from minus one slope at step 0 through zero at step 20 to plus one slope at
    // step 40.
    ASSERT_TRUE(Calculate(dip));
    const CReverberiRow& r = Result();
    ASSERT_EQ(r.GetStepCount(), 82u);
    // At d0 the later table starts from the extrusion end point, as cycle 2's does.
    for (int j = 0; j <= kSteps; ++j) {
        const std::size_t s = static_cast<std::size_t>(j) + 1;
        SCOPED_TRACE(j);
        // Up to step 20 the difference is negative or zero and is shown as 0.
        const double expected = j <= 20 ? 0.0 : kSlope * (j / 20.0 - 1);
        EXPECT_NEAR(r.volumeDifferences[s], expected, 2e-7);
        // Step 0 falls from 0 to minus one slope, so its increment is held at 0. From then on the
        // difference rises by a twentieth of the slope per step, even while it is shown as 0: step
        // 10 goes from -0.55 to -0.5. Increments taken from the shown values would be 0 until step
        // 20.
        const double increment = j == 0 ? 0.0 : kSlope / 20;
        EXPECT_NEAR(r.volumeIncrements[s], increment, 2e-7);
    }
}

TEST_F(ReverberiReportTest, StepsEndAtTheLaterCyclesSmallestPoreSize) {
    SSampleR shorter;
    shorter.lastStep3 = 60;
    ASSERT_TRUE(Calculate(shorter));
    const CReverberiRow& r = Result();
    // The start row plus steps 0 to 60; cycle 2 goes on to smaller sizes, but there is nothing
    // left to compare it with.
    ASSERT_EQ(r.GetStepCount(), 62u);
    // Step 60 is three decades below step 0: 1,000,000 / 1000 = 1000 A.
    EXPECT_NEAR(r.poreSizes.back(), 1000.0, 1e-3);
}

TEST_F(ReverberiReportTest, ALaterCycleAboveTheStartSizeGivesAResultWithoutSteps) {
    SSampleR above;
    // Every pore size of cycle 3 (15,000,000 down to 4,700,000 A) above d0; its extrusion point
    // at 3,000,000 A falls out of the envelope.
    above.cycle3PressureFactor = 1.0 / 15;
    // Pore size is inversely proportional to pressure, so a fifteenth of the pressure makes each
    // size 15 times larger: step 0 moves from 1,000,000 to 15,000,000 A, and step 10 from about
    // 316,000 to about 4,700,000 A.
    above.lastStep3 = 10;
    above.extrusionEnd = {0, 3e6};
    ASSERT_TRUE(Calculate(above));
    // The pair still counts as a result, so the pages have to cope with one that holds no rows.
    ASSERT_EQ(item.GetResults().size(), 1u);
    EXPECT_FALSE(Result().HasSteps());
    item.EnableAllOutputs();
    // With every output on, page 0 is the table and pages 1 to 3 are the graphs, the surface last.
    CReportTableData* table = dynamic_cast<CReportTableData*>(Generate(0));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 6);
    EXPECT_EQ(table->GetColumn(0)->column->GetValueCount(), 0);
    auto* graph = dynamic_cast<CReportGraphData*>(Generate(1));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 1);
    // The curve itself is kept, only without points, whereas the surface gets neither a value
    // column nor a start size.
    EXPECT_EQ(graph->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 0);
    auto* surface = dynamic_cast<CReportGraphData*>(Generate(3));
    ASSERT_NE(surface, nullptr);
    ASSERT_NE(surface->GetSurface(), nullptr);
    EXPECT_EQ(surface->GetSurface()->GetColumnCount(), 0);
    EXPECT_EQ(surface->GetSurface()->depthColumn->GetValueCount(), 0);
}

TEST_F(ReverberiReportTest, AnExtrusionWithoutPointsBuildsTheCycleFromItsIntrusionAlone) {
    SSampleR gap;
    gap.emptyExtrusions = {1};
    std::unique_ptr<CT2PreparedData> data = Prepared(gap);
    ASSERT_EQ(data->GetDataSetCount(), 5);
    // Data set 3 is the extrusion between cycles 2 and 3; the set is still there, only without
    // points, so the count stays at five.
    ASSERT_EQ(data->GetPointCount(3), 0);
    ASSERT_TRUE(item.Calculate(*data));
    ASSERT_EQ(item.GetResults().size(), 1u);
    const CReverberiRow& r = Result();
    ASSERT_EQ(r.GetStepCount(), 82u);
    // Cycle 3's table starts at D_0, where it is held at its first value above it.
    for (int j = 0; j <= kSteps; ++j) {
        const std::size_t s = static_cast<std::size_t>(j) + 1;
        // Without an extrusion end point, cycle 3 has the same value at the start size as at step
        // 0. The log10(2) share of the plain sample is therefore missing: step 20 gives 1 slope
        // instead of 1.301.
        EXPECT_NEAR(r.volumeDifferences[s], kSlope * j / 20.0, 2e-7) << j;
    }
}

TEST_F(ReverberiReportTest, ACycleWithoutPointsGivesNoResultForItsPairs) {
    SSampleR empty;
    // Neither cycle 3 nor the extrusion before it has a point.
    empty.emptyCycle3 = true;
    empty.emptyExtrusions = {1};
    empty.laterCycles = 3;
    std::unique_ptr<CT2PreparedData> data = Prepared(empty);
    ASSERT_EQ(data->GetDataSetCount(), 7);
    // Cycle 3 belongs to both pairs, so neither gives a result, yet the call succeeds because
    // there are enough data sets. A true return therefore does not promise any results.
    ASSERT_TRUE(item.Calculate(*data));
    EXPECT_TRUE(item.GetResults().empty());
}

// ---- Pages ----

struct SOutputCase {
    // The switches are listed in page order, with the table first, while `kinds` holds the item's
    // own numbers: 3 for the tables and 0 to 2 for the graphs.
    std::array<WORD, 4> flags; // table, graph 0, 1, 2
    int count;
    std::vector<WORD> kinds;
};

TEST_F(ReverberiReportTest, PagesFollowTheOutputSwitches) {
    const std::vector<SOutputCase> cases{
        {{0, 0, 1, 1}, 2, {1, 2}},
        {{1, 1, 1, 1}, 4, {3, 0, 1, 2}},
        {{0, 0, 0, 0}, 0, {}},
        {{1, 0, 0, 1}, 2, {3, 2}},
    };
    // The same item serves all cases, so each one has to set all four switches. In the last case
    // the two graphs that are off leave no gap: page 0 is the tables and page 1 is graph 2.
    for (const SOutputCase& c : cases) {
        *item.TableOutputRef() = c.flags[0];
        for (int k = 0; k < 3; ++k)
            *item.GraphOutputRef(k) = c.flags[static_cast<std::size_t>(k) + 1];
        EXPECT_EQ(item.GetOutputCount(), c.count);
        for (std::size_t p = 0; p < c.kinds.size(); ++p) {
            EXPECT_EQ(item.GetOutputKind(static_cast<WORD>(p)), c.kinds[p]) << p;
            // The page-title strings of the graphs have consecutive ids, so the kind is added to
            // the first one; kind 3 has a string of its own.
            const UINT part =
                c.kinds[p] == 3 ? IDS_REVERBERI_PAGE_TABLES : IDS_REVERBERI_PAGE_GRAPH + c.kinds[p];
            CStr title(IDS_REVERBERI_PAGE_TITLE);
            title += CStr(part);
            EXPECT_EQ(item.GetPageTitle(static_cast<WORD>(p)), title);
        }
        // Past the outputs: the tables.
        EXPECT_EQ(item.GetOutputKind(static_cast<WORD>(c.kinds.size())), CReverberiReport::kKindTables);
    }
}

TEST_F(ReverberiReportTest, TablesHoldOneRowPerStep) {
    item.EnableAllOutputs();
    ASSERT_TRUE(Calculate());
    auto* table = dynamic_cast<CReportTableData*>(Generate(0));
    ASSERT_NE(table, nullptr);
    const CStr poreLabel = CBaseUnits::Instance().GetLabel(UnitExpression(CircleArea_T::Instance()), 0);
    // The formatted number is trimmed, since the title puts its own single spaces between the
    // parts.
    CStr start = Result().startSize.FormatForDisplay();
    start.Trim();
    const CStr title(boost::wformat(L"%s %s: %s %s") % CStr(IDS_REVERBERI_START).ToWide() %
                     poreLabel.ToWide() % start.ToWide() % Result().startSize.GetUnitsLabel().ToWide());
    EXPECT_EQ(table->GetTitle(), title);
    ASSERT_EQ(table->GetColumnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        STableColumnInfo* info = table->GetColumn(c);
        EXPECT_EQ(info->displayWidth, 100u);
        // Masking both alignment bits also catches a column that is centred and right-aligned at
        // once.
        EXPECT_EQ(info->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT),
                  static_cast<DWORD>(TABLE_COLUMN_RIGHT));
        ASSERT_EQ(info->column->GetValueCount(), 82) << c;
    }
    EXPECT_EQ(table->GetColumn(0)->caption, item.GetSizeCaption());
    EXPECT_EQ(table->GetColumn(1)->caption, CStr(IDS_REVERBERI_CONICITY));
    // Row 1 is the first computed one; row 0 would only show the fixed ratio of 1.
    EXPECT_EQ(table->GetColumn(1)->GetCellText(1),
              DConicityRatio::Formatter().FormatEdit(Result().conicityRatios[1]));
    // Row 81 is the last of the 82, in the last of the six columns.
    EXPECT_EQ(table->GetColumn(5)->GetCellText(81),
              DT2LogDiffPoreVolume::Formatter().FormatEdit(Result().logDifferentials[81]));
}

TEST_F(ReverberiReportTest, WithoutResultsThePageIsTheErrorTable) {
    item.EnableAllOutputs();
    // Nothing has been calculated. Page 1 would be a graph, so getting a table here shows that the
    // error takes the page's place; the reason is also kept in the item's error list.
    auto* table = dynamic_cast<CReportTableData*>(Generate(1));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(item.GetErrors().size(), 1u);
    EXPECT_EQ(item.GetErrors()[0], CStr(IDS_REVERBERI_NO_RESULTS));
}

TEST_F(ReverberiReportTest, GraphPagesTakeTheirSizeFromTheAnchor) {
    item.EnableAllOutputs();
    ASSERT_TRUE(Calculate());
    auto* alone = dynamic_cast<CReportGraphData*>(Generate(1));
    ASSERT_NE(alone, nullptr);
    // A graph that opens a page is 600 high; one placed under another item is 200 high and hangs
    // 12 below it. The surface is 650 high even with an anchor.
    EXPECT_EQ(alone->GetRect().bottom, 600);
    EXPECT_EQ(alone->GetVerticalAnchorMode(), static_cast<DWORD>(CReportDataItemBase::kAnchorNone));
    auto* anchored = dynamic_cast<CReportGraphData*>(Generate(2, alone));
    ASSERT_NE(anchored, nullptr);
    EXPECT_EQ(anchored->GetRect().bottom, 200);
    EXPECT_EQ(anchored->GetAnchor(CReportDataItemBase::kSlotAbove).offset, 12);
    auto* surface = dynamic_cast<CReportGraphData*>(Generate(3, anchored));
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetRect().bottom, 650);
    // Result curves: named like their tables, in the palette colour of the result.
    ASSERT_EQ(alone->GetCurveCount(), 1);
    EXPECT_EQ(alone->GetCurve(0)->GetName(), item.GetResultName(Result()));
    EXPECT_EQ(alone->GetCurve(0)->GetColor(), GetCurvePaletteColor(0));
    EXPECT_EQ(alone->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetValueCount(), 82);
    EXPECT_EQ(alone->GetTitleItem()->GetText(), CStr(IDS_REVERBERI_GRAPH_TITLE));
    // Axis 1 carries the pore size: logarithmic, running from large to small, and with a minimum
    // that is not automatic.
    const CRSGraphAxisData* size = alone->FindAxis(1);
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->linear, 0);
    EXPECT_EQ(size->reversed, 1);
    EXPECT_EQ(size->autoMinimum, 0);
}

TEST_F(ReverberiReportTest, TheStartSizeFilterChoosesTheCurves) {
    SSampleR seven;
    seven.laterCycles = 3;
    ASSERT_TRUE(Calculate(seven));
    ASSERT_EQ(item.GetResults().size(), 2u);
    // Both results start at d0; make the first one start elsewhere for the filter.
    *item.GraphOutputRef(0) = 1;
    // The range is 4,000,000 to 8,000,000 A, and the result starts at 2,000,000 A, so it is left
    // out.
    item.StartMinRef(0)->SetValue(kStartSize * 2);
    item.StartMaxRef(0)->SetValue(kStartSize * 4);
    EXPECT_FALSE(item.IsResultShown(0, Result(1)));
    // A maximum that prints like the start size is not below it.
    item.StartMinRef(0)->SetValue(10);
    // The limits are compared as they are displayed, so a start size that looks equal to the
    // maximum counts as inside the range.
    item.StartMaxRef(0)->SetValue(Result(1).startSize.GetValue() - 0.01);
    // If the display told the two values apart, the next check would not test rounding at all.
    ASSERT_EQ(item.StartMaxRef(0)->FormatForDisplay(), Result(1).startSize.FormatForDisplay());
    EXPECT_TRUE(item.IsResultShown(0, Result(1)));
    // 1,800,000 A also prints below the 2,000,000 A start, so now the result is out.
    item.StartMaxRef(0)->SetValue(Result(1).startSize.GetValue() * 0.9);
    EXPECT_FALSE(item.IsResultShown(0, Result(1)));
    *item.AllStartSizesRef(0) = 1;
    // The switch for all start sizes overrides the range, which is still the one that shut the
    // result out.
    EXPECT_TRUE(item.IsResultShown(0, Result(1)));
}

TEST_F(ReverberiReportTest, OnlyTheResultsInTheStartSizeRangeGetCurves) {
    ASSERT_TRUE(Calculate(TwoStarts()));
    ASSERT_EQ(item.GetResults().size(), 2u);
    *item.GraphOutputRef(0) = 1;
    // Lets in the second result, which starts at 3,000,000 A, and shuts out the first at 2,000,000
    // A.
    item.StartMinRef(0)->SetValue(2.5e6);
    item.StartMaxRef(0)->SetValue(4e6);
    auto* graph = dynamic_cast<CReportGraphData*>(Generate(0));
    ASSERT_NE(graph, nullptr);
    ASSERT_EQ(graph->GetCurveCount(), 1);
    EXPECT_EQ(graph->GetCurve(0)->GetName(), item.GetResultName(Result(1)));
    // The colour is the result's own, not the curve's place.
    EXPECT_EQ(graph->GetCurve(0)->GetColor(), GetCurvePaletteColor(1));
}

TEST_F(ReverberiReportTest, AnOpenInteractiveEditorShowsEveryResultOnAnAutomaticAxis) {
    ASSERT_TRUE(Calculate());
    *item.GraphOutputRef(0) = 1;
    // A range of 10 to 20 A excludes the start size, so any curve drawn can only come from the
    // editor flag.
    item.StartMinRef(0)->SetValue(10);
    item.StartMaxRef(0)->SetValue(20);
    item.SetInteractiveEditorFlag(1);
    auto* graph = dynamic_cast<CReportGraphData*>(Generate(0));
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetCurveCount(), 1);
    EXPECT_EQ(graph->FindAxis(1)->autoMinimum, 1);
    EXPECT_EQ(graph->FindAxis(1)->autoMaximum, 1);
    // With the flag off the range applies again. A second model keeps this page apart from the
    // first, which is why the fixture's Generate() is not used.
    item.SetInteractiveEditorFlag(0);
    CReportModel other;
    CReportTypeData* page = other.AddReportType(CStr(u"p"));
    std::unique_ptr<CT2PreparedData> data = Prepared();
    auto* filtered = dynamic_cast<CReportGraphData*>(item.Generate(0, *data, page, &other, nullptr));
    ASSERT_NE(filtered, nullptr);
    // The graph is still made when the filter leaves no curve for it.
    EXPECT_EQ(filtered->GetCurveCount(), 0);
}

// ---- Surface ----

TEST_F(ReverberiReportTest, TheSurfaceRunsFromTheLargestStartToTheSmallestLastSize) {
    ASSERT_TRUE(Calculate());
    *item.GraphOutputRef(2) = 1;
    *item.AllStartSizesRef(2) = 1;
    // Only the surface is switched on, so it is page 0.
    auto* graph = dynamic_cast<CReportGraphData*>(Generate(0));
    ASSERT_NE(graph, nullptr);
    const CRSGraphSurfaceData* surface = graph->GetSurface();
    ASSERT_NE(surface, nullptr);
    const std::vector<double>& grid = surface->xColumn->GetNumbers();
    ASSERT_EQ(grid.size(), 200u);
    const auto& f = DHGPoreSize::Formatter();
    // The grid runs downwards and its ends are the exact first and last pore sizes, in display
    // units; the axis therefore has its minimum at the back and its maximum at the front.
    EXPECT_EQ(grid.front(), f.ToDisplay(Result().poreSizes.front()));
    EXPECT_EQ(grid.back(), f.ToDisplay(Result().poreSizes.back()));
    const CRSGraphAxisData* axis = graph->FindAxis(1);
    EXPECT_EQ(axis->storedMinimum, grid.back());
    EXPECT_EQ(axis->storedMaximum, grid.front());
    ASSERT_EQ(surface->GetColumnCount(), 1);
    ASSERT_EQ(surface->depthColumn->GetValueCount(), 1);
    EXPECT_EQ(surface->depthColumn->GetNumbers()[0], f.ToDisplay(Result().startSize.GetValue()));
    const std::vector<double>& values = surface->columns[0]->GetNumbers();
    ASSERT_EQ(values.size(), 200u);
    // The two conversions cancel and leave the slope: a volume per decade does not depend on the
    // unit of the pore size.
    const double slope = kSlope / f.ToDisplay(1.0) * f.ToDisplay(1.0);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        // The start row holds a log differential of 0, so grid points between it and the first
        // step need not show the slope. The check begins one step later, where the rows on both
        // sides hold it.
        if (grid[i] < f.ToDisplay(Size(1))) {
            EXPECT_NEAR(values[i] / slope, 1.0, 2e-4) << i;
        }
    }
}

TEST_F(ReverberiReportTest, TheSurfaceListsTheStartSizesOfItsColumnsOnly) {
    ASSERT_TRUE(Calculate(TwoStarts()));
    ASSERT_EQ(item.GetResults().size(), 2u);
    *item.GraphOutputRef(2) = 1;
    // The filter leaves the first result (start 2,000,000 A) out.
    item.StartMinRef(2)->SetValue(2.5e6);
    item.StartMaxRef(2)->SetValue(4e6);
    auto* graph = dynamic_cast<CReportGraphData*>(Generate(0));
    ASSERT_NE(graph, nullptr);
    const CRSGraphSurfaceData* surface = graph->GetSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->GetColumnCount(), 1);
    // Start sizes and value columns belong together by position; an entry for the result left out
    // would give the one column the wrong depth.
    ASSERT_EQ(surface->depthColumn->GetValueCount(), 1);
    EXPECT_EQ(surface->depthColumn->GetNumbers()[0],
              DHGPoreSize::Formatter().ToDisplay(Result(1).startSize.GetValue()));
    // Filled again without results: the value columns leave the model.
    const std::size_t columns = model.GetColumns().size();
    item.FillSurfaceGraph(&model, graph);
    // Refilling must take the old value columns out of the model before it adds new ones, or the
    // model would grow with each refill.
    EXPECT_EQ(model.GetColumns().size(), columns);
    EXPECT_EQ(graph->GetSurface()->GetColumnCount(), 1);
}

// ---- Record ----

std::string Bytes(CReverberiReport& report) {
    // Uses EXPECT because gtest's ASSERT macros need a function that returns void.
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(report.Write(os), 0);
    return os.str();
}

// Appends the value's bytes as they lie in memory. Name the type at the call: a plain 1 is an int
// and would add four bytes where the record holds a two-byte WORD.
template <class T> void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

TEST_F(ReverberiReportTest, TheRecordIsWrittenFieldByField) {
    item.SetEnabled(1);
    *item.TableOutputRef() = 1;
    *item.GraphOutputRef(1) = 1;
    *item.AllStartSizesRef(2) = 1;
    *item.AutoSizeAxisRef(0) = 1;
    // Twelve different numbers, so that two fields swapped in the record would show.
    for (int k = 0; k < 3; ++k) {
        item.StartMinRef(k)->SetValue(100 + k);
        item.StartMaxRef(k)->SetValue(200 + k);
        item.AxisMinRef(k)->SetValue(300 + k);
        item.AxisMaxRef(k)->SetValue(400 + k);
    }
    TRange pressure = item.GetPressureRange();
    pressure.first.SetValue(2);
    pressure.second.SetValue(3000);
    item.SetPressureRange(pressure.first, pressure.second);

    std::string golden;
    // The record opens with its version, 2.
    Put<BYTE>(golden, 2);
    // In order: enabled, table, three graph switches (only the second on), three switches for all
    // start sizes (only the third on), three for the automatic axis (only the first on).
    for (WORD w : {1, 1, 0, 1, 0, 0, 0, 1, 1, 0, 0})
        Put<WORD>(golden, w);
    // Grouped by graph, not by field: start minimum and maximum, then axis minimum and maximum.
    for (int k = 0; k < 3; ++k)
        for (double v : {100.0 + k, 200.0 + k, 300.0 + k, 400.0 + k})
            Put<double>(golden, v);
    Put<double>(golden, 2.0);
    Put<double>(golden, 3000.0);
    // 1 version byte + 11 words of 2 + 12 doubles of 8 + 2 doubles for the pressure range: 1 + 22
    // + 96 + 16 = 135.
    ASSERT_EQ(golden.size(), 135u);
    EXPECT_EQ(item.GetSize(), 135u);
    EXPECT_EQ(Bytes(item), golden);

    CReverberiReport read;
    std::istringstream is(golden, std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    // Writing the item again compares all fields at once; one that was not read would come out
    // with its default.
    EXPECT_EQ(Bytes(read), golden);
}

TEST_F(ReverberiReportTest, AVersionOneRecordLeavesThePressureRange) {
    std::string record = Bytes(item);
    record[0] = 1;
    // Version 1 ends before the pressure range, so its two doubles, 16 bytes, are cut off.
    record.resize(record.size() - 16);
    TRange pressure = item.GetPressureRange();
    pressure.first.SetValue(5);
    pressure.second.SetValue(50);
    CReverberiReport read;
    // Set before reading, so that a read which resets or overwrites the range would show.
    read.SetPressureRange(pressure.first, pressure.second);
    std::istringstream is(record, std::ios::binary);
    ASSERT_NE(read.Read(is), 0);
    EXPECT_EQ(read.GetPressureRange().first.GetValue(), 5.0);
    EXPECT_EQ(read.GetPressureRange().second.GetValue(), 50.0);
}

TEST_F(ReverberiReportTest, ANewerOrCutRecordFailsAndResetsTheItem) {
    *item.TableOutputRef() = 1;
    item.SetEnabled(1);
    const std::string record = Bytes(item);
    std::string newer = record;
    // One above the version that is written now.
    newer[0] = 3;
    CReverberiReport read;
    *read.GraphOutputRef(0) = 1;
    std::istringstream is(newer, std::ios::binary);
    EXPECT_EQ(read.Read(is), 0);
    // This switch was on before the read, so 0 shows that a failed read resets the item and does
    // not just leave it as it was.
    EXPECT_EQ(read.GetGraphOutput(0), 0);
    EXPECT_EQ(read.GetTableOutput(), 0);
    // Tries each length from 0 to 134 bytes. The one of 119 bytes would be complete as version 1,
    // but the version byte says 2, so it has to fail as well.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        CReverberiReport partial;
        *partial.GraphOutputRef(1) = 1;
        std::istringstream cutStream(record.substr(0, cut), std::ios::binary);
        EXPECT_EQ(partial.Read(cutStream), 0) << cut;
        EXPECT_EQ(partial.GetGraphOutput(1), 0) << cut;
        // The table switch is on in the record and is read early, so a cut behind it would leave
        // it on if the item were not reset.
        EXPECT_EQ(partial.GetTableOutput(), 0) << cut;
    }
}

// ---- Settings report ----

std::vector<std::pair<CStr, CStr>> Rows(CReportTableData* table) {
    // The label and value texts of the first two columns. A null table or one with fewer columns
    // gives no rows, so callers fail on the comparison instead of crashing.
    std::vector<std::pair<CStr, CStr>> rows;
    if (!table || table->GetColumnCount() < 2)
        return rows;
    for (int r = 0; r < table->GetColumn(0)->column->GetValueCount(); ++r)
        rows.emplace_back(table->GetColumn(0)->GetCellText(r), table->GetColumn(1)->GetCellText(r));
    return rows;
}

TEST_F(ReverberiReportTest, TheSettingsRowsFollowTheSwitches) {
    *item.TableOutputRef() = 1;
    *item.GraphOutputRef(1) = 1;
    *item.AutoSizeAxisRef(1) = 1;
    item.StartMinRef(1)->SetValue(1000);
    item.StartMaxRef(1)->SetValue(20000);
    type = model.AddReportType(CStr(u"settings"));
    auto* table = dynamic_cast<CReportTableData*>(item.AppendSettingsReport(type, &model, 1, nullptr));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetTitle(), CStr(IDS_REVERBERI_TITLE));
    const CStr yes(1480), no(1481);
    // The range row reads "minimum - maximum unit": both numbers trimmed, and the unit given once,
    // at the end.
    CStr range = item.StartMinRef(1)->FormatForDisplay();
    range.Trim();
    CStr maxText = item.StartMaxRef(1)->FormatForDisplay();
    maxText.Trim();
    range += CStr(u" - ");
    range += maxText;
    range += CStr(u" ");
    range += item.StartMaxRef(1)->GetUnitsLabel();
    // A graph that is off adds just its own switch; the one that is on is followed by its start
    // sizes, range and axis rows.
    const std::vector<std::pair<CStr, CStr>> expected{
        {CStr(IDS_REVERBERI_SHOW_TABLE), yes},     {CStr(IDS_REVERBERI_SHOW_GRAPH), no},
        {CStr(IDS_REVERBERI_SHOW_GRAPH + 1), yes}, {CStr(IDS_REVERBERI_ALL_START_SIZES), no},
        {CStr(IDS_REVERBERI_RANGE), range},        {CStr(IDS_REVERBERI_AUTO_SIZE_AXIS), yes},
        {CStr(IDS_REVERBERI_SHOW_GRAPH + 2), no},
    };
    EXPECT_EQ(Rows(table), expected);
}

TEST_F(ReverberiReportTest, TheGraphLabelsNameTheRadiusWhenItIsTheUnit) {
    CPoreSizeUnit radius(3);
    type = model.AddReportType(CStr(u"settings"));
    auto* table = dynamic_cast<CReportTableData*>(item.AppendSettingsReport(type, &model, 1, nullptr));
    const std::vector<std::pair<CStr, CStr>> rows = Rows(table);
    // All outputs are off in a new item, which leaves the four switch rows: the table and the
    // three graphs.
    ASSERT_EQ(rows.size(), 4u);
    CStr diameter(IDS_PORE_SIZE_DIAMETER), radiusWord(IDS_PORE_SIZE_RADIUS);
    // The labels contain the word in lower case, so both words are lowered before the search and
    // the replacement.
    diameter.MakeLower();
    radiusWord.MakeLower();
    for (int k = 0; k < 3; ++k) {
        CStr expected(static_cast<UINT>(IDS_REVERBERI_SHOW_GRAPH + k));
        // If a label did not contain the word, the replacement would do nothing and the comparison
        // would no longer test the renaming.
        ASSERT_GE(expected.Find(diameter), 0);
        expected.ReplaceAll(diameter, radiusWord);
        EXPECT_EQ(rows[static_cast<std::size_t>(k) + 1].first, expected);
    }
}

// ---- The list position ----

TEST_F(ReverberiReportTest, TheListMakesTheItemAtItsPositionAndThePresetSwitchesEveryOutputOn) {
    // The registration the program's start-up makes, undone for the other tests.
    const ReportItemMaker before = SetReportItemMaker(EHgReportItem::Reverberi, {});
    RegisterReverberiReport();
    CHgReportListData data(std::make_unique<CHgReportList>());
    // Put back before the first ASSERT, which could leave the test early and let the registration
    // leak into others.
    SetReportItemMaker(EHgReportItem::Reverberi, before);
    auto* made = dynamic_cast<CReverberiReport*>(data.GetList().GetReport(POSITION_REVERBERI));
    ASSERT_NE(made, nullptr);
    // A new item starts disabled and without outputs, so the four counted below come from the
    // preset.
    EXPECT_FALSE(made->IsEnabled());
    EXPECT_EQ(made->GetOutputCount(), 0);
    IReportListItem* entry = data.GetItem(POSITION_REVERBERI);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetItemKind(), EPresetItemKind::ReverberiReport);
    entry->SetEnabled(true);
    entry->ApplyPreset(0);
    EXPECT_EQ(made->GetOutputCount(), 4);
    EXPECT_TRUE(entry->HasOptions());
}

} // namespace
