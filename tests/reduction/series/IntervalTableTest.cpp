// Prepared data at the rows of a tabular report: pressures, pore diameters or percentages,
// interpolated in the reduced source and cut into runs that follow the source's data sets.
#include "ReductionTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An intrusion from 10 to 1000 psia and an extrusion back to 20.
std::unique_ptr<CT2PreparedData> Source(CSampleParts& parts) {
    // With a mass of 1 the volumes per unit of mass equal the volumes entered below, so expected
    // values can be read straight from the points.
    parts.sampleMass = 1;
    // Set 0 rises and set 1 falls. The tests address these points by row, for example row 2 of set
    // 0 is 100 psia and row 4 is 1000 psia.
    parts.AddSet({{10, 0.0}, {30, 0.1}, {100, 0.3}, {300, 0.6}, {1000, 0.8}});
    parts.AddSet({{700, 0.78}, {200, 0.7}, {50, 0.6}, {20, 0.55}});
    auto data = parts.Make();
    EXPECT_TRUE(data->Prepare());
    return data;
}

std::vector<double> Pressures(const CT2PreparedData& data, WORD set) {
    return Column(data, set, COL_PRESSURE);
}

// The size check returns from this helper alone and keeps the loop within both vectors; the
// calling test carries on. The tolerance scales with the expected pressure, so 1000 psia may be
// off by 0.01.
void ExpectPressures(const CT2PreparedData& data, WORD set, const std::vector<double>& expected) {
    const std::vector<double> actual = Pressures(data, set);
    ASSERT_EQ(actual.size(), expected.size()) << "set " << set;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], expected[i] * 1e-5) << "set " << set << " row " << i;
}

TEST(IntervalTable, PressuresSplitIntoRunsWhereTheOrderTurns) {
    CSampleParts parts;
    auto source = Source(parts);
    // The first option picks the kind of list: 0 for pressures, 1 for diameters and 3 for
    // percentages in these tests. The values rise to 800 and then fall from 500, which gives the
    // two runs.
    CT2PreparedData table(*source, SIntervalOptions{0, {15, 100, 800, 500, 50}});
    EXPECT_EQ(table.GetState(), PREPARED_TABLE_BUILT);
    // Code 8 comes with an intrusion run that stops inside the data: 15 and 800 lie within 10 to
    // 1000. The next test reaches both ends with an otherwise equal list and expects 0.
    EXPECT_EQ(table.GetWarningCode(), 8u);
    EXPECT_EQ(table.GetOrigin(), ORIGIN_COPIED);
    ASSERT_EQ(table.GetDataSetCount(), 2);
    ExpectPressures(table, 0, {15, 100, 800});
    ExpectPressures(table, 1, {500, 50});
    // Interpolated in the source: at a measured pressure the measured volume.
    EXPECT_NEAR(table.GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME),
                source->GetRow(0, 2).Get(COL_CUMULATIVE_VOLUME), 1e-6);
    // Row 1 of the second run is 50 psia, which is the third extrusion point of the source. It
    // must take the extrusion volume there, not the smaller one the intrusion has at that
    // pressure.
    EXPECT_NEAR(table.GetRow(1, 1).Get(COL_CUMULATIVE_VOLUME),
                source->GetRow(1, 2).Get(COL_CUMULATIVE_VOLUME), 1e-6);
    // Prepare derives the rest from the rows.
    table.Prepare();
    EXPECT_EQ(table.GetState(), PREPARED_TABLE_BUILT);
    // Diameter is the Washburn factor divided by pressure, and row 1 stands at 100 psia.
    EXPECT_NEAR(table.GetRow(0, 1).Get(COL_PORE_DIAMETER), table.GetWashburnIntrusion() / 100, 1e-2);
}

TEST(IntervalTable, RunsMeetTheEndsOfTheData) {
    CSampleParts parts;
    auto source = Source(parts);
    CT2PreparedData table(*source, SIntervalOptions{0, {10, 100, 1000, 500, 50}});
    EXPECT_EQ(table.GetState(), PREPARED_TABLE_BUILT);
    EXPECT_EQ(table.GetWarningCode(), 0u);
    ExpectPressures(table, 0, {10, 100, 1000});
    ExpectPressures(table, 1, {500, 50});
}

TEST(IntervalTable, ValuesBeyondBothEndsGiveOneEndRowEach) {
    CSampleParts parts;
    auto source = Source(parts);
    // 1 and 5 both lie below 10 and share one row at 10; 2000 and 5000 both lie above 1000 and
    // share one row at 1000. Only 100 is kept as given.
    CT2PreparedData table(*source, SIntervalOptions{0, {1, 5, 100, 2000, 5000}});
    EXPECT_EQ(table.GetState(), PREPARED_TABLE_BUILT);
    EXPECT_EQ(table.GetWarningCode(), 0u);
    ExpectPressures(table, 0, {10, 100, 1000});
    EXPECT_NEAR(table.GetRow(0, 2).Get(COL_CUMULATIVE_VOLUME),
                source->GetRow(0, 4).Get(COL_CUMULATIVE_VOLUME), 1e-6);
    // The list never falls, so no row belongs to the extrusion.
    EXPECT_EQ(table.GetPointCount(1), 0);
}

TEST(IntervalTable, ExtrusionGetsNoSecondRowAtTheTurningPoint) {
    CSampleParts parts;
    auto source = Source(parts);
    // 5 moves to 10 and 2000 to 1000. 1500 begins the falling run but also lies beyond 1000, so it
    // would repeat the turning point and is dropped. 1 moves to the last extrusion pressure, 20.
    CT2PreparedData table(*source, SIntervalOptions{0, {5, 2000, 1500, 100, 1}});
    EXPECT_EQ(table.GetWarningCode(), 0u);
    ExpectPressures(table, 0, {10, 1000});
    ExpectPressures(table, 1, {100, 20});
}

TEST(IntervalTable, DiametersComeLargestFirstAndReversedListsAreReported) {
    CSampleParts parts;
    auto source = Source(parts);
    const double k = source->GetWashburnIntrusion();
    // Dividing the factor by a pressure gives the diameter for that pressure, so these three must
    // come back as rows at 20, 200 and 600 psia. Falling diameters mean rising pressures.
    CT2PreparedData table(*source, SIntervalOptions{1, {k / 20, k / 200, k / 600}});
    EXPECT_EQ(table.GetWarningCode(), 8u);
    ExpectPressures(table, 0, {20, 200, 600});

    // Rising diameters mean falling pressures, the wrong way for an intrusion. The table is still
    // built; code 7 and the status message report the order.
    CT2PreparedData reversed(*source, SIntervalOptions{1, {0.1, 1, 10}});
    EXPECT_EQ(reversed.GetState(), PREPARED_TABLE_BUILT);
    EXPECT_EQ(reversed.GetWarningCode(), 7u);
    EXPECT_FALSE(reversed.GetStatusMessage().IsEmpty());
}

TEST(IntervalTable, PercentagesPlaceRowsWhereTheCumulativePercentTakesTheValue) {
    CSampleParts parts;
    auto source = Source(parts);
    CT2PreparedData table(*source, SIntervalOptions{3, {50}});
    ASSERT_EQ(table.GetPointCount(0), 1);
    const double p = table.GetRow(0, 0).Get(COL_PRESSURE);
    // 50 % of the intruded volume lies between the points at 100 and 300 psia (37.5 and 75 %).
    EXPECT_GE(p, 100);
    EXPECT_LE(p, 300);
    // The total is 0.8, so 50 % is 0.4, between the measured 0.3 and 0.6. The margin is wide
    // because the exact place depends on how the curve is interpolated between these points.
    EXPECT_NEAR(table.GetRow(0, 0).Get(COL_CUMULATIVE_VOLUME), 0.4, 0.05);
}

TEST(IntervalTable, NothingToBuildFrom) {
    CSampleParts parts;
    auto source = Source(parts);
    struct Case {
        const char* what;
        SIntervalOptions options;
    };
    // The second case does hold values, but kind 2 takes none from the list, so it ends like the
    // empty one.
    const Case cases[] = {{"empty list", {0, {}}}, {"no list", {2, {10, 100}}}};
    for (const Case& c : cases) {
        CT2PreparedData table(*source, c.options);
        EXPECT_EQ(table.GetState(), PREPARED_NO_DATA) << c.what;
        EXPECT_EQ(table.GetWarningCode(), 5u) << c.what;
        EXPECT_EQ(table.GetDataSetCount(), 0) << c.what;
        EXPECT_EQ(table.GetOrigin(), ORIGIN_FAILED) << c.what;
    }
    // Here the list is good and the source is at fault: Prepare was never called on it. Code 3
    // tells this apart from code 5, which stands for a list without usable values.
    CSampleParts unreduced;
    unreduced.AddSet({{10, 0.0}, {100, 0.1}});
    auto notPrepared = unreduced.Make();
    CT2PreparedData table(*notPrepared, SIntervalOptions{0, {10, 50}});
    EXPECT_EQ(table.GetState(), PREPARED_NO_DATA);
    EXPECT_EQ(table.GetWarningCode(), 3u);
    EXPECT_EQ(table.GetTableRowCount(), 0);
}

} // namespace
