/*
 * Checks how the histogram item counts a recording into bins, what it lists and how it is stored.
 * The chart tests build a table of a chosen number of records, set range and slots, then have the
 * item fill a graph whose curves carry bin centres as X and counts as Y. Record i holds values
 * that follow from i, so the expected counts can be worked out by hand. The storage tests build
 * records byte by byte for versions 1 to 4 and read them into a fresh item each time.
 */
#include "ReportItemTestSupport.h"
#include "ServiceTestSupport.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/report/ScrRptHistogram.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using namespace NServiceTest;

constexpr WORD kValues = 3;

// Record i holds i, i + 0.5 and i + 1 for the variables 0, 1 and 2.
class HistogramItemTest : public CChartItemTest {
protected:
    HistogramItemTest() : CChartItemTest(kValues, 0) {
        RegisterStepPrototypesT300();
        OpenRecording("h.SVT");
    }
    // The curve argument is the position among the curves made, not the slot number: with slot 1
    // off, slot 2 is curve 1.
    static std::vector<double> Counts(const CReportGraphData& graph, int curve) {
        return graph.GetCurve(curve)->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    }
    static double Sum(const std::vector<double>& counts) {
        return std::accumulate(counts.begin(), counts.end(), 0.0);
    }
};

// Variable 0 holds 0.0 and 1.0 in the two records. The first centre, 0.5 / 128, shows a default
// range of 0 to 1 in 128 linear bins, so 0.0 falls into bin 0 and 1.0 is left out because the
// upper bound is exclusive.
TEST_F(HistogramItemTest, WithTheDefaultsTheUpperBoundIsNotCountedAndZeroIsBin0) {
    CScrCollTableData& table = Table(2);
    CScrRptHistogram item(0);
    CReportGraphData& graph = Graph(item, table);
    ASSERT_EQ(graph.GetCurveCount(), 1);
    const std::vector<double> counts = Counts(graph, 0);
    ASSERT_EQ(counts.size(), 128u);
    EXPECT_EQ(counts[0], 1.0);
    EXPECT_EQ(Sum(counts), 1.0) << "1.0 lies on the upper bound";
    const std::vector<double>& centres = graph.GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers();
    ASSERT_EQ(centres.size(), 128u);
    EXPECT_DOUBLE_EQ(centres[0], 0.5 / 128);
}

// Bins are 1 wide here. Slot 0 counts 0 to 4 into bins 0 to 4; slot 2 takes variable 2, which is i
// + 1, so its 1 to 5 land in bins 1 to 5, one place further right.
TEST_F(HistogramItemTest, ASlotLeftOffLeavesNoCurveAndTheNextSlotsCountsGoToTheSecondCurve) {
    CScrCollTableData& table = Table(5);
    CScrRptHistogram item(0);
    item.SetRange(true, 0.0, 10.0, 10);
    item.SetSlot(2, true, 2);
    CReportGraphData& graph = Graph(item, table);
    ASSERT_EQ(graph.GetCurveCount(), 2);
    EXPECT_EQ(Counts(graph, 0), (std::vector<double>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Counts(graph, 1), (std::vector<double>{0, 1, 1, 1, 1, 1, 0, 0, 0, 0}));
    ASSERT_NE(graph.FindAxis(1), nullptr);
    ASSERT_NE(graph.FindAxis(2), nullptr);
    EXPECT_EQ(graph.FindAxis(2)->caption, CStr(u"Counts"));
}

// Counts match those of a range from 0 to 10, while the axis keeps 10 as its minimum and 0 as its
// maximum, so swapping the item's own bounds for counting would break the display.
TEST_F(HistogramItemTest, ReversedBoundsAreSwappedForCountingButTheAxisKeepsThem) {
    CScrCollTableData& table = Table(5);
    CScrRptHistogram item(0);
    item.SetRange(true, 10.0, 0.0, 10);
    CReportGraphData& graph = Graph(item, table);
    EXPECT_EQ(Counts(graph, 0), (std::vector<double>{1, 1, 1, 1, 1, 0, 0, 0, 0, 0}));
    const CRSGraphAxisData* x = graph.FindAxis(1);
    EXPECT_EQ(x->manualMinimum, 10.0);
    EXPECT_EQ(x->manualMaximum, 0.0);
    EXPECT_EQ(x->autoMinimum, 0);
}

// A logarithmic scale cannot start at 0, so a tiny positive floor stands in for the low bound,
// which is why the first centre lies below 1e-20. Of the values 0 to 9 only the 0 drops out,
// leaving 9.
TEST_F(HistogramItemTest, ALogarithmicRangeFromZeroCountsFromTheFloorAndShowsNothingAtOrBelowZero) {
    CScrCollTableData& table = Table(10);
    CScrRptHistogram item(0);
    item.SetRange(false, 0.0, 100.0, 50);
    CReportGraphData& graph = Graph(item, table);
    EXPECT_EQ(Sum(Counts(graph, 0)), 9.0) << "records 1-9; the 0 of record 0 is not shown";
    const std::vector<double>& centres = graph.GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers();
    ASSERT_EQ(centres.size(), 50u);
    EXPECT_LT(centres.front(), 1e-20);
    EXPECT_EQ(graph.FindAxis(1)->linear, 0);
}

// 70000 records are more than a 16-bit index can reach (65535), and the largest value, 69999,
// stays below the upper bound, so a sum short of 70000 means records were skipped or an index
// wrapped.
TEST_F(HistogramItemTest, EveryRecordOfALongRunIsCounted) {
    CScrCollTableData& table = Table(70000);
    ASSERT_EQ(table.RecordCount, 70000u);
    CScrRptHistogram item(0);
    item.SetRange(true, 0.0, 100000.0, 10);
    CReportGraphData& graph = Graph(item, table);
    EXPECT_EQ(Sum(Counts(graph, 0)), 70000.0);
}

// Variable 20 is beyond the recording's three. Both curves still exist, but slot 0 stays empty too
// although its own variable is there: one missing variable stops the counting for the whole item.
TEST_F(HistogramItemTest, AVariableTheRecordingLacksLeavesTheCurvesEmpty) {
    CScrCollTableData& table = Table(5);
    CScrRptHistogram item(0);
    item.SetSlot(3, true, 20);
    CReportGraphData& graph = Graph(item, table);
    ASSERT_EQ(graph.GetCurveCount(), 2);
    EXPECT_TRUE(Counts(graph, 0).empty());
    EXPECT_TRUE(Counts(graph, 1).empty());
}

TEST_F(HistogramItemTest, TheListingNamesEverySlot) {
    CScrRptHistogram item(0);
    item.SetSlot(1, true, 3);
    const auto rows = ListingRows(item);
    const auto name = VariableName;
    EXPECT_EQ(NReportText::ValueOf(rows, "Title"), "Histogram");
    EXPECT_EQ(NReportText::ValueOf(rows, "Variable 0"), name(0));
    EXPECT_EQ(NReportText::ValueOf(rows, "Variable 1"), name(3));
    EXPECT_EQ(NReportText::ValueOf(rows, "Variable 2"), "None");
}

// ---------------------------------------------------------------------------------------------
// Stored versions

std::string HistogramRecord(int version, std::int32_t block = 0) {
    // The layouts differ by version in two places. Version 3 puts a 32-bit block, low word first,
    // after the version byte, and version 4 puts a whole show-if record there; version 1 has its
    // title in a 64-byte narrow field, later ones as text. The variables, slot flags, linear flag,
    // bounds and bin count are common to all.
    CRecordBytes bytes;
    bytes.U8(version);
    if (version == 3)
        bytes.U16(block & 0xFFFF).U16((block >> 16) & 0xFFFF);
    if (version >= 4) {
        CScrShowIfData rule(0);
        rule.SetMode(0);
        bytes.Raw(WriteRecord(rule));
    }
    for (int s = 0; s < CScrRptHistogram::kSlots; ++s)
        bytes.U16(s + 4);
    if (version == 1)
        bytes.Narrow("Old histogram", 64);
    else
        bytes.Text(CStr(u"Spread"));
    // The flags alternate 0, 1, 0, 1, so slot 0 is stored as off and the reader has to turn it on
    // regardless.
    for (int s = 0; s < CScrRptHistogram::kSlots; ++s)
        bytes.U16(s % 2);
    bytes.U16(0).F64(0.5).F64(20.0).U16(64);
    return bytes.Str();
}

TEST_F(HistogramItemTest, EveryStoredVersionReads) {
    for (int version = 1; version <= 4; ++version) {
        CScrRptHistogram item(0);
        ASSERT_NE(ReadRecord(item, HistogramRecord(version)), 0) << version;
        CStr title;
        EXPECT_EQ(item.GetTitle(title), CStr(version == 1 ? u"Old histogram" : u"Spread")) << version;
        EXPECT_EQ(item.GetVariable(5), 9);
        EXPECT_TRUE(item.IsSlotOn(0)) << "slot 0 is always on";
        EXPECT_TRUE(item.IsSlotOn(1));
        EXPECT_FALSE(item.IsSlotOn(2));
        EXPECT_FALSE(item.IsLinear());
        EXPECT_EQ(item.GetLow(), 0.5);
        EXPECT_EQ(item.GetHigh(), 20.0);
        EXPECT_EQ(item.GetBins(), 64);
        EXPECT_EQ(item.GetShowIf().GetMode(), version == 4 ? 0 : 1) << version;
    }
    const CScrShowIfData::Outcomes none;
    // The version 3 block decides whether the item is shown when there are no outcomes: 1 hides
    // it, while 0 and the out-of-range 9 leave it shown.
    for (const auto& [block, shown] : std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {9, true}}) {
        CScrRptHistogram item(0);
        ASSERT_NE(ReadRecord(item, HistogramRecord(3, block)), 0);
        EXPECT_EQ(item.IsShown(&none), shown) << block;
    }
}

TEST_F(HistogramItemTest, TheCurrentVersionRoundTripsAndEveryCutFails) {
    CScrRptHistogram item(0);
    item.SetTitle(CStr(u"Temperatures"));
    item.SetSlot(4, true, 7);
    item.SetRange(true, 19.5, 21.5, 20);
    // An ASSERT inside a helper only leaves that helper, so the wrapper is needed to end the test
    // here as well.
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripAndEveryCutFails(item, CStr(u"Histogram")));
    InstallServiceTests();
    std::unique_ptr<CScrRptItem> made;
    ASSERT_NO_FATAL_FAILURE(RemakeReportItem(item, made));
    EXPECT_NE(dynamic_cast<CScrRptHistogram*>(made.get()), nullptr);
}

} // namespace
