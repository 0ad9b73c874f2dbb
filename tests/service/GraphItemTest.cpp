/*
 * Checks a graph item from three sides: the curves and axes it draws from a table of made-up
 * records, the text it lists, and the stored records it reads. The drawing tests set up an item,
 * pass it with the table to Graph, and read the numbers back out of the curves' columns. The
 * reading tests build the bytes of versions 1 to 6 by hand, so the layout in GraphRecord has to
 * stay in step with what the item reads.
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
#include "service/report/ScrRptGraph.h"
#include "tests/sample/ReportTextSupport.h"
#include "tests/sample/SampleTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace NServiceTest;

// Variables 0 to 3 are recorded, which is why variable 20 can serve below as one that is not.
constexpr WORD kValues = 4;
// The records start 1,000 s into the test, one a second; record i holds i + 0.5 j for variable j.
constexpr UINT kFirst = 1000;

class GraphItemTest : public CChartItemTest {
protected:
    GraphItemTest() : CChartItemTest(kValues, kFirst) {
        RegisterStepPrototypesT300();
        OpenRecording("g.SVT");
    }
    // Takes X from curve 0 alone, so a check made through it says nothing of the other curves' X
    // columns.
    static const std::vector<double>& Xs(const CReportGraphData& graph) {
        return graph.GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers();
    }
    static const std::vector<double>& Ys(const CReportGraphData& graph, int curve) {
        return graph.GetCurve(curve)->GetColumn(CURVE_SLOT_Y)->GetNumbers();
    }
};

TEST_F(GraphItemTest, TheDefaultsPlotTheLast2000RecordsAgainstTheTimeSinceTheFirst) {
    CScrCollTableData& table = Table(5000);
    CScrRptGraph item(0);
    CReportGraphData& graph = Graph(item, table);
    ASSERT_EQ(graph.GetCurveCount(), 1);
    ASSERT_EQ(Xs(graph).size(), 2000u);
    // 5,000 records less the last 2,000 leaves record 3,000 as the first point, 50 minutes after
    // record 0.
    EXPECT_DOUBLE_EQ(Xs(graph).front(), 3000 / 60.0) << "record 3,000";
    EXPECT_DOUBLE_EQ(Xs(graph).back(), 4999 / 60.0);
    // Slot 1 holds variable 0.
    EXPECT_DOUBLE_EQ(Ys(graph, 0).front(), ValueOf(kFirst + 3000, 0));
}

TEST_F(GraphItemTest, EveryThirdRecordOfTheEndWindow) {
    CScrCollTableData& table = Table(5000);
    CScrRptGraph item(0);
    item.GetLimits().pointStep = 3;
    CReportGraphData& graph = Graph(item, table);
    // The limit of 2,000 counts points, not records: at a step of 3 it would span 6,000 records,
    // more than the table has. The window therefore reaches back to record 0, and 5,000 / 3
    // rounded down gives 1,666 points.
    ASSERT_EQ(Xs(graph).size(), 1666u);
    EXPECT_DOUBLE_EQ(Xs(graph)[1] - Xs(graph)[0], 3 / 60.0);
    EXPECT_DOUBLE_EQ(Xs(graph).front(), 0.0);
}

TEST_F(GraphItemTest, StartAndEndTimesChooseTheRecords) {
    CScrCollTableData& table = Table(600);
    {
        CScrRptGraph item(0);
        item.GetLimits().startLimited = 1;
        item.GetLimits().startMinutes = 1.5;
        item.GetLimits().countMode = 0;
        CReportGraphData& graph = Graph(item, table);
        ASSERT_FALSE(Xs(graph).empty());
        EXPECT_DOUBLE_EQ(Xs(graph).front(), 1.5) << "90 s after the first record";
    }
    {
        CScrRptGraph item(0);
        item.GetLimits().startLimited = 1;
        // A start later than the end gives an empty curve; the two bounds are not swapped.
        item.GetLimits().startMinutes = 3;
        item.GetLimits().endLimited = 1;
        item.GetLimits().endMinutes = 2;
        CReportGraphData& graph = Graph(item, table);
        EXPECT_TRUE(Xs(graph).empty());
    }
    {
        CScrRptGraph item(0);
        item.SetXMode(CScrRptGraph::X_RECORD_TIME);
        CReportGraphData& graph = Graph(item, table);
        EXPECT_DOUBLE_EQ(Xs(graph).front(), kFirst / 60.0) << "the test's own clock";
    }
}

TEST_F(GraphItemTest, EachSlotThatIsOnHasItsCurveOnItsOwnAxis) {
    CScrCollTableData& table = Table(10);
    CScrRptGraph item(0);
    item.GetSlot(2).on = 1;
    item.GetSlot(2).variable = 2;
    item.GetSlot(4).on = 1;
    item.GetSlot(4).variable = 3;
    CReportGraphData& graph = Graph(item, table);
    // Axis 1 is X and axis s + 1 belongs to slot s, so all seven exist even though slots 3, 5 and
    // 6 are off.
    for (DWORD axis = 1; axis <= 7; ++axis)
        EXPECT_NE(graph.FindAxis(axis), nullptr) << axis;
    ASSERT_EQ(graph.GetCurveCount(), 3);
    // Curves are numbered without gaps while axes keep their slot's number: slot 2 is curve 1 on
    // axis 3, and slot 4 is curve 2 on axis 5.
    EXPECT_EQ(graph.GetCurve(1)->GetSlot(CURVE_SLOT_Y).axisId, 3u);
    EXPECT_EQ(graph.GetCurve(2)->GetSlot(CURVE_SLOT_Y).axisId, 5u);
    EXPECT_DOUBLE_EQ(Ys(graph, 1)[0], ValueOf(kFirst, 2));
    EXPECT_DOUBLE_EQ(Ys(graph, 2)[9], ValueOf(kFirst + 9, 3));
    // More than two curves: the axes take their curves' colours.
    EXPECT_NE(graph.FindAxis(3)->colour, graph.FindAxis(5)->colour);
}

TEST_F(GraphItemTest, AVariableAgainstAnotherAndAVariableNotRecorded) {
    CScrCollTableData& table = Table(10);
    CScrRptGraph item(0);
    item.SetXMode(CScrRptGraph::X_VARIABLE);
    item.GetSlot(0).variable = 3;
    CReportGraphData& graph = Graph(item, table);
    ASSERT_EQ(Xs(graph).size(), 10u);
    // Slot 0 names the X variable in this mode. Point 4 is 1,004 + 0.5 * 3 = 1005.5.
    EXPECT_DOUBLE_EQ(Xs(graph)[4], ValueOf(kFirst + 4, 3));

    CScrRptGraph missing(0);
    missing.GetSlot(3).on = 1;
    missing.GetSlot(3).variable = 20;
    CReportGraphData& empty = Graph(missing, table);
    ASSERT_EQ(empty.GetCurveCount(), 2) << "the curves are there, empty";
    // Curve 0 plots variable 0, which is recorded, yet it is empty too: one missing variable
    // empties the whole graph.
    EXPECT_TRUE(Xs(empty).empty());
    EXPECT_TRUE(Ys(empty, 1).empty());
}

TEST_F(GraphItemTest, TheListingNamesTheAxesAndSlots) {
    CScrRptGraph item(0);
    item.GetSlot(3).on = 1;
    item.GetSlot(3).variable = 7;
    const auto rows = ListingRows(item);
    const auto name = VariableName;
    EXPECT_EQ(NReportText::ValueOf(rows, "Title"), "Graph");
    EXPECT_EQ(NReportText::ValueOf(rows, "X axis"), "Time since first record");
    EXPECT_EQ(NReportText::ValueOf(rows, "Variable 1"), name(0));
    EXPECT_EQ(NReportText::ValueOf(rows, "Variable 2"), "None");
    EXPECT_EQ(NReportText::ValueOf(rows, "Variable 3"), name(7));
}

// ---------------------------------------------------------------------------------------------
// Stored versions

std::string GraphRecord(int version, std::int32_t block = 0, WORD xWord = 1) {
    // Builds one stored graph in the layout of the given version. The block goes into version 5
    // alone, and xWord into versions 1 and 2; elsewhere they are ignored.
    CRecordBytes bytes;
    bytes.U8(version);
    if (version == 5)
        bytes.U16(block & 0xFFFF).U16((block >> 16) & 0xFFFF);
    if (version >= 6) {
        CScrShowIfData rule(0);
        rule.SetMode(0);
        bytes.Raw(WriteRecord(rule));
    }
    // The first word, 2, is read back as the point step, and the 600 as the last count.
    bytes.U16(2).U16(0).F64(0.0).U16(0).F64(100.0).U16(1).U16(500).U16(600).U16(1).U16(0);
    // Slot data is stored array by array, not slot by slot, so a wrong slot count would shift
    // everything after it. The values depend on s to show such a shift: slot 1 has variable 11,
    // slot 2 a maximum of 102.
    const int slots = version == 1 ? 3 : 7;
    for (int s = 0; s < slots; ++s)
        bytes.U16(s + 10);
    for (int s = 0; s < slots; ++s)
        bytes.U16(0);
    for (int s = 0; s < slots; ++s)
        bytes.U16(0);
    for (int s = 0; s < slots; ++s)
        bytes.F64(s);
    for (int s = 0; s < slots; ++s)
        bytes.F64(s + 100);
    if (version <= 2)
        bytes.U16(xWord);
    else
        bytes.U16(1).U16(1);
    // Version 1 has a single on word, for slot 2; later versions end with seven, one for each
    // slot.
    if (version == 1)
        bytes.U16(1);
    if (version <= 3)
        bytes.Narrow("Old graph", 64);
    else
        bytes.Text(CStr(u"Pressures"));
    if (version >= 2) {
        // Slots 0 and 1 are stored as off here, which lets the reading test show that they come
        // back on regardless.
        for (int s = 0; s < 7; ++s)
            bytes.U16(s == 3 ? 1 : 0);
    }
    return bytes.Str();
}

TEST_F(GraphItemTest, EveryStoredVersionReads) {
    for (int version = 1; version <= 6; ++version) {
        CScrRptGraph item(0);
        ASSERT_NE(ReadRecord(item, GraphRecord(version)), 0) << version;
        CStr title;
        EXPECT_EQ(item.GetTitle(title), CStr(version <= 3 ? u"Old graph" : u"Pressures")) << version;
        EXPECT_EQ(item.GetLimits().pointStep, 2);
        EXPECT_EQ(item.GetLimits().lastCount, 600);
        EXPECT_EQ(item.GetSlot(1).variable, 11);
        EXPECT_EQ(item.GetSlot(2).maximum, 102.0);
        EXPECT_TRUE(item.GetSlot(0).on && item.GetSlot(1).on) << "slots 0 and 1 are always on";
        if (version == 1) {
            EXPECT_TRUE(item.GetSlot(2).on) << "its own word";
            EXPECT_FALSE(item.GetSlot(3).on);
            // Version 1 stores three slots, so slot 5 must show its defaults and not values taken
            // from the record.
            EXPECT_EQ(item.GetSlot(5).variable, 1);
            EXPECT_EQ(item.GetSlot(5).maximum, 0.0);
            EXPECT_EQ(item.GetSlot(5).autoRange, 1);
        } else {
            EXPECT_EQ(item.GetSlot(6).variable, 16);
            EXPECT_FALSE(item.GetSlot(2).on);
            EXPECT_TRUE(item.GetSlot(3).on);
        }
        EXPECT_EQ(item.GetXMode(), version <= 2 ? CScrRptGraph::X_RECORD_TIME : CScrRptGraph::X_ELAPSED);
        EXPECT_EQ(item.GetLimits().timeFromFirst, version <= 2 ? 0 : 1);
        // The version 6 record carries a rule of mode 0; the earlier ones have no rule and come
        // back as mode 1.
        EXPECT_EQ(item.GetShowIf().GetMode(), version == 6 ? 0 : 1) << version;
    }
    CScrRptGraph variable(0);
    ASSERT_NE(ReadRecord(variable, GraphRecord(2, 0, 0)), 0);
    EXPECT_EQ(variable.GetXMode(), CScrRptGraph::X_VARIABLE) << "a stored X word of 0";
    // The stored block counts from 1 and the outcomes from 0: block 2 is shown once outcome 1 is
    // met. Blocks 0 and 9 are shown either way.
    const CScrShowIfData::Outcomes none;
    const CScrShowIfData::Outcomes secondMet{{1, 1}};
    for (const auto& [block, without, with] :
         std::vector<std::tuple<int, bool, bool>>{{0, true, true}, {2, false, true}, {9, true, true}}) {
        CScrRptGraph item(0);
        ASSERT_NE(ReadRecord(item, GraphRecord(5, block)), 0);
        EXPECT_EQ(item.IsShown(&none), without) << block;
        EXPECT_EQ(item.IsShown(&secondMet), with) << block;
    }
}

TEST_F(GraphItemTest, TheCurrentVersionRoundTripsAndEveryCutFails) {
    CScrRptGraph item(0);
    item.SetTitle(CStr(u"Readings"));
    // Slot 5 is moved off its defaults so that a field lost in writing or reading can show up as a
    // difference.
    item.GetSlot(5).on = 1;
    item.GetSlot(5).autoRange = 0;
    item.GetSlot(5).maximum = 42.0;
    ASSERT_NO_FATAL_FAILURE(ExpectRoundTripAndEveryCutFails(item, CStr(u"Graph")));
    InstallServiceTests();
    std::unique_ptr<CScrRptItem> made;
    ASSERT_NO_FATAL_FAILURE(RemakeReportItem(item, made));
    // The remade item comes back as a base pointer, so the cast proves that it is a graph again.
    EXPECT_NE(dynamic_cast<CScrRptGraph*>(made.get()), nullptr);
}

} // namespace
