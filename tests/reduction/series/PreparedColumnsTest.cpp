// The vocabulary of prepared columns: the map to the graph types, the captions in the active
// units, the axes of a graph of prepared data and the curve series of one data set.
#include "reduction/series/PreparedColumns.h"
#include "ReductionTestSupport.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

namespace {

// Sets one family's active unit for the life of the guard.
class ActiveUnitGuard {
public:
    // The active unit is read in the initialisers, before the body changes it. Guards for
    // different families may be nested freely; for one family the inner guard restores the outer
    // guard's unit.
    ActiveUnitGuard(const CUnitsType& family, short code)
        : m_family(family), m_before(CBaseUnits::Instance().GetActiveUnit(family)) {
        CBaseUnits::Instance().SetActiveUnit(family, code);
    }
    ~ActiveUnitGuard() { CBaseUnits::Instance().SetActiveUnit(m_family, m_before); }

private:
    // Held by reference, so the family must outlive the guard; the tests pass the families' shared
    // instances.
    const CUnitsType& m_family;
    short m_before;
};

// The order of the map's entries matters. Several entries carry data type 19, and the lookup
// returns column 0 because that entry comes first. A type found in no entry, such as 25, gives
// column 1.
TEST(PreparedColumnMap, LookupsTakeTheFirstMatchAndFallBackToColumnOne) {
    struct Case {
        const char* what;
        int actual;
        int expected;
    };
    // Types of a column are packed in one number, data type in the low 16 bits and overlay type
    // above: column 20 gives 14 | (11 << 16). Overlays 8, 9 and 10 all lead to column 27, yet the
    // way back gives 8, its first entry. A column without an entry gives 0, and an unknown x axis
    // kind falls back to 0, pressure.
    const Case cases[] = {
        {"data type 0", PreparedColumnForDataType(0), 1},
        {"data type 1", PreparedColumnForDataType(1), 5},
        {"data type 7", PreparedColumnForDataType(7), 11},
        {"data type 8", PreparedColumnForDataType(8), 14},
        {"data type 18", PreparedColumnForDataType(18), 24},
        {"data type 19 is the first entry", PreparedColumnForDataType(19), 0},
        {"data type 25 is in no entry", PreparedColumnForDataType(25), 1},
        {"overlay 0", PreparedColumnForOverlayType(0), 1},
        {"overlay 7", PreparedColumnForOverlayType(7), 11},
        {"overlay 8", PreparedColumnForOverlayType(8), 27},
        {"overlay 9", PreparedColumnForOverlayType(9), 27},
        {"overlay 10", PreparedColumnForOverlayType(10), 27},
        {"overlay 11 is the first entry", PreparedColumnForOverlayType(11), 0},
        {"overlay 12 is in no entry", PreparedColumnForOverlayType(12), 1},
        {"types of column 5", static_cast<int>(PreparedColumnTypes(5)), 1 | (1 << 16)},
        {"types of column 20", static_cast<int>(PreparedColumnTypes(20)), 14 | (11 << 16)},
        {"types of column 27 (first entry)", static_cast<int>(PreparedColumnTypes(27)), 19 | (8 << 16)},
        {"types of column 28", static_cast<int>(PreparedColumnTypes(28)), 0},
        {"data type of column 14", DataTypeOfColumn(14), 8},
        {"data type of column 3", DataTypeOfColumn(3), 19},
        {"x column of pressure", PreparedXAxisColumn(0), 0},
        {"x column of pore size", PreparedXAxisColumn(1), 3},
        {"x column of particle size", PreparedXAxisColumn(2), 21},
        {"x column of kind 7", PreparedXAxisColumn(7), 0},
        {"x kind 2", PreparedXAxisKind(2), 2},
        {"x kind -1", PreparedXAxisKind(-1), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    // Reads the entry at the very end of the stated size, so a map that grows or shrinks at its
    // tail shows up here.
    EXPECT_EQ(PreparedColumnMap()[kPreparedColumnMapSize - 1].overlayType, OVERLAY_IMPORTED_DISTRIBUTIONS);
}

TEST(PreparedColumnCaptions, FollowTheColumnTheWayAndTheUnits) {
    // Column 27 stands for no column: caption, title and unit label are all empty, whichever way
    // is asked for.
    EXPECT_TRUE(GetPreparedColumnCaption(27, true).IsEmpty());
    EXPECT_TRUE(GetPreparedColumnTitle(27, false).IsEmpty());
    EXPECT_TRUE(GetPreparedColumnUnitLabel(27).IsEmpty());
    // Column 2 shares the caption of column 1, and a number beyond the known columns, such as 40,
    // falls back to it as well.
    EXPECT_EQ(GetPreparedColumnCaption(2, true), GetPreparedColumnCaption(1, true));
    EXPECT_EQ(GetPreparedColumnCaption(40, false), GetPreparedColumnCaption(1, false));
    // The flag is the way: true for intrusion, false for extrusion.
    EXPECT_NE(GetPreparedColumnCaption(1, true), GetPreparedColumnCaption(1, false));
    EXPECT_EQ(GetPreparedColumnCaption(1, true), CStr(u"Cumulative Intrusion"));
    EXPECT_EQ(GetPreparedColumnCaption(13, false), CStr(u"Differential Pore Area"));
    EXPECT_EQ(GetPreparedColumnCaption(25, true), CStr(u"% Porosity"));
    // A title is the caption with the unit label of the column's formatter in brackets, so it
    // changes with the active unit.
    EXPECT_EQ(GetPreparedColumnTitle(1, true),
              CStr(FormatFromText(u"%1% (%2%)") % GetPreparedColumnCaption(1, true) %
                   PreparedColumnFormatter(1).GetUnitsLabel()));
    EXPECT_FALSE(GetPreparedColumnUnitLabel(0).IsEmpty());
    // An unknown axis kind gets no caption here, although PreparedXAxisKind turns one into
    // pressure.
    EXPECT_TRUE(GetPreparedAxisCaption(3).IsEmpty());
    // A position of 0 means that the axis caption begins with the column's caption; what follows
    // it is left open.
    EXPECT_EQ(GetPreparedAxisCaption(0).Find(GetPreparedColumnCaption(0, true)), 0);
}

TEST(PreparedColumnCaptions, VoidAndParticleCaptionsFollowTheActiveUnit) {
    const CStr remaining = GetPreparedColumnCaption(20, true);
    const CStr diameter = GetPreparedColumnCaption(21, true);
    {
        // Column 20 follows the cumulative unit and column 21 the circle area unit, so both are
        // switched. The block ends the guards before the captions are compared again, which shows
        // that they are composed at each call and not kept.
        ActiveUnitGuard cumulative(Cumulative_T::Instance(), 6);
        ActiveUnitGuard circle(CircleArea_T::Instance(), 3);
        EXPECT_NE(GetPreparedColumnCaption(20, true), remaining);
        EXPECT_NE(GetPreparedColumnCaption(21, true), diameter);
    }
    EXPECT_EQ(GetPreparedColumnCaption(20, true), remaining);
    EXPECT_EQ(GetPreparedColumnCaption(21, true), diameter);
}

class PreparedAxes : public ::testing::Test {
protected:
    CReportModel model;
    // Initialised from the model, so it must stay declared after it. The model owns the page and
    // its graph; this pointer is only borrowed.
    CReportGraphData* graph = model.AddReportType(CStr(u"page"))->AddGraph();
};

TEST_F(PreparedAxes, PoreSizeGraphWithSecondAxis) {
    // Set to something other than 0 so that the last check can prove that adding the axes clears
    // it.
    graph->optionByte = 7;
    AddPreparedDataAxis(graph, XAXIS_PORE_SIZE, 7, 10);
    ASSERT_EQ(graph->GetAxes().size(), 3u);
    // Axis 1 is the x axis, axis 2 the y axis and axis 3 the second y axis.
    const CRSGraphAxisData* x = graph->FindAxis(1);
    EXPECT_EQ(x->caption, GetPreparedAxisCaption(1));
    EXPECT_EQ(x->linear, 0);
    EXPECT_EQ(x->autoMinimum, 1);
    EXPECT_EQ(x->autoMaximum, 1);
    // Large pores fill at low pressure, so a reversed size axis runs in the same direction as
    // rising pressure. The pressure graph below is not reversed.
    EXPECT_EQ(x->reversed, 1);
    EXPECT_EQ(graph->FindAxis(2)->caption, GetPreparedColumnTitle(7, true));
    EXPECT_EQ(graph->FindAxis(2)->reversed, 0);
    EXPECT_EQ(graph->FindAxis(3)->caption, GetPreparedColumnTitle(10, true));
    EXPECT_EQ(graph->optionByte, 0);
}

TEST_F(PreparedAxes, PressureGraphWithoutSecondAxisAndTheGridOfTheSettings) {
    int horizontal = 0;
    int vertical = 0;
    // The function is called once for each axis added and told whether that axis is horizontal.
    // With two axes each counter must end at 1.
    SetPreparedAxisGrid([&](bool isHorizontal, CRSGraphAxisData& axis) {
        (isHorizontal ? horizontal : vertical) += 1;
        axis.majorGrid = 2;
    });
    AddPreparedDataAxis(graph, XAXIS_PRESSURE, 1, 27);
    // The function outlives this test unless it is removed, and it refers to local counters. It is
    // removed before the first ASSERT, which could leave the test early.
    SetPreparedAxisGrid(nullptr);
    ASSERT_EQ(graph->GetAxes().size(), 2u);
    EXPECT_EQ(graph->FindAxis(1)->reversed, 0);
    EXPECT_EQ(graph->FindAxis(1)->majorGrid, 2);
    EXPECT_EQ(horizontal, 1);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(graph->FindAxis(3), nullptr);
}

TEST_F(PreparedAxes, UpdateRenamesThePresentAxesOnly) {
    AddPreparedDataAxis(graph, XAXIS_PRESSURE, 1, 27);
    {
        ActiveUnitGuard cumulative(Cumulative_T::Instance(), 6);
        // Changes the x axis from pressure to particle size, which also turns its direction.
        // Column 5 is given for a second axis, but the graph has none and the update must not add
        // one.
        UpdatePreparedDataAxisCaptions(graph, XAXIS_PARTICLE_SIZE, 20, 5);
        // Compared while the guard is alive, because the expected title is composed in the unit
        // active at that moment.
        EXPECT_EQ(graph->FindAxis(2)->caption, GetPreparedColumnTitle(20, true));
    }
    EXPECT_EQ(graph->FindAxis(1)->caption, GetPreparedAxisCaption(2));
    EXPECT_EQ(graph->FindAxis(1)->reversed, 1);
    EXPECT_EQ(graph->FindAxis(3), nullptr);
}

// One cycle of intrusion and extrusion and a second intrusion.
std::unique_ptr<CT2PreparedData> TwoCycles(CSampleParts& parts) {
    parts.sampleMass = 1;
    // Set 0 turns at 1000 psia, set 1 is the extrusion from there, and set 2 is an intrusion that
    // starts again at 20.
    parts.AddSet({{10, 0.0}, {100, 0.2}, {1000, 0.5}});
    parts.AddSet({{500, 0.45}, {50, 0.3}});
    parts.AddSet({{20, 0.3}, {2000, 0.6}});
    auto data = parts.Make();
    EXPECT_TRUE(data->Prepare());
    return data;
}

TEST(PreparedColumnSeries, ExtrusionStartsAtTheTurningPointForCumulativeColumnsOnly) {
    CSampleParts parts;
    auto data = TwoCycles(parts);
    ASSERT_EQ(data->GetDataSetCount(), 3);
    std::vector<double> x;
    std::vector<double> y;
    // The extrusion has two points of its own, and the last intrusion point at 1000 psia is put in
    // front. The cumulative curve thus joins the intrusion curve instead of starting at 500.
    data->GetColumnSeries(1, COL_PRESSURE, COL_CUMULATIVE_VOLUME, x, y);
    ASSERT_EQ(x.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(x[0]), 1000.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(y[0]), static_cast<float>(data->GetRow(0, 2).Get(1)));

    // An increment belongs to a step between points, so no turning point is added and both points
    // are the extrusion's own. The vectors are reused, so the call must also drop the three
    // earlier values.
    data->GetColumnSeries(1, COL_PRESSURE, COL_INCREMENTAL_VOLUME, x, y);
    ASSERT_EQ(x.size(), 2u);
    EXPECT_FLOAT_EQ(static_cast<float>(x[0]), 500.0f);
    for (WORD j = 0; j < 2; ++j)
        EXPECT_DOUBLE_EQ(y[j], -data->GetValue(1, j, COL_INCREMENTAL_VOLUME).GetValue()) << j;

    // The intrusion's increments keep their sign.
    data->GetColumnSeries(0, COL_PORE_DIAMETER, COL_INCREMENTAL_VOLUME, x, y);
    ASSERT_EQ(y.size(), 3u);
    EXPECT_GT(y[2], 0);
    // Series values are in display units while the rows hold internal ones, so the expected
    // diameter goes through the formatter first.
    EXPECT_DOUBLE_EQ(x[0], DHGPoreSize::Formatter().ToDisplay(data->GetRow(0, 0).Get(COL_PORE_DIAMETER)));
}

TEST(PreparedColumnSeries, FilledVoidBecomesTheComplement) {
    CSampleParts parts;
    auto data = TwoCycles(parts);
    std::vector<double> x;
    std::vector<double> remaining;
    std::vector<double> filled;
    data->GetColumnSeries(0, COL_PRESSURE, COL_VOID_REMAINING_PERCENT, x, remaining);
    {
        ActiveUnitGuard cumulative(Cumulative_T::Instance(), 6);
        // Under this unit the same column means filled instead of remaining void. A remaining 30 %
        // becomes 70 %, and the clamp keeps rounding from pushing a value below 0 or above 100.
        data->GetColumnSeries(0, COL_PRESSURE, COL_VOID_REMAINING_PERCENT, x, filled);
    }
    ASSERT_EQ(filled.size(), remaining.size());
    for (std::size_t i = 0; i < filled.size(); ++i)
        EXPECT_DOUBLE_EQ(filled[i], std::clamp(100.0 - remaining[i], 0.0, 100.0)) << i;
}

TEST(PreparedColumnSeries, FillCurveSeriesByMode) {
    CSampleParts parts;
    auto data = TwoCycles(parts);
    CReportModel model;
    CReportGraphData* graph = model.AddReportType(CStr(u"page"))->AddGraph();
    CRSGraphCurveData* curve = ReuseOrAddGraphCurve(graph, &model, -1);
    ASSERT_NE(curve, nullptr);
    struct Case {
        WORD set;
        int y;
        WORD mode;
        int points;
    };
    // Mode 1 takes the first cycle only, so set 2 gives nothing there and two points in mode 2.
    // Set 1 gives three points for cumulative column 1, turning point included, but two for column
    // 5. Modes 0 and 3, column 27 and the absent set 7 give none.
    const Case cases[] = {
        {0, 1, 1, 3}, {1, 1, 1, 3},  {2, 1, 1, 0}, {2, 1, 2, 2}, {0, 1, 0, 0},
        {0, 1, 3, 0}, {0, 27, 2, 0}, {7, 1, 2, 0}, {1, 5, 2, 2},
    };
    for (const Case& c : cases) {
        // A curve that held values is emptied whatever the outcome.
        data->FillCurveSeries(curve, 0, COL_PRESSURE, 1, 2);
        EXPECT_EQ(data->FillCurveSeries(curve, c.set, COL_PRESSURE, c.y, c.mode), c.points)
            << c.set << " " << c.y << " " << c.mode;
        EXPECT_EQ(curve->GetColumn(CURVE_SLOT_X)->GetValueCount(), c.points);
        EXPECT_EQ(curve->GetColumn(CURVE_SLOT_Y)->GetValueCount(), c.points);
    }
    // Without a curve there is nothing to fill, and the result is 0 points.
    EXPECT_EQ(data->FillCurveSeries(nullptr, 0, 0, 1, 2), 0);
}

} // namespace
