// The point table of the prepared data: which collected points become rows within a pressure
// range, the fitted rows at the range ends, the monotony rule, the first-volume subtraction, the
// compressibility correction and the idempotence of Prepare.
#include "ReductionTestSupport.h"
#include "reduction/model/MaterialCompressibilityFit.h"
#include "reduction/prepared/T2PreparedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

SGraphRange PressureRange(double a, double b) {
    SGraphRange graph;
    graph.kind = 0;
    graph.pressure[0] = a;
    graph.pressure[1] = b;
    return graph;
}

// Volume 0.001 mL per pressure unit: a straight line that every fit reproduces.
std::vector<SPoint> Line(const std::vector<double>& pressures) {
    std::vector<SPoint> points;
    for (double p : pressures)
        points.push_back({p, 0.001 * p});
    return points;
}

TEST(PointTable, AllPointsInsideTheRangeGiveOneRowEach) {
    CSampleParts parts;
    parts.AddSet(Line({10, 20, 30, 40}));
    const SGraphRange graph = PressureRange(0, 60000);
    auto data = parts.Make(&graph);
    EXPECT_EQ(data->GetPointCount(0), 4);
    EXPECT_FALSE(data->WillSubtractFirstVolume());
    EXPECT_EQ(Column(*data, 0, COL_PRESSURE), (std::vector<double>{10, 20, 30, 40}));
    // Elapsed minutes come with the rows (a minute per point in the fixture).
    EXPECT_EQ(Column(*data, 0, COL_ELAPSED_MINUTES), (std::vector<double>{0, 1, 2, 3}));
}

TEST(PointTable, RangeStartAboveTheFirstPointsGivesAFittedStartRow) {
    CSampleParts parts;
    parts.AddSet(Line({10, 20, 30, 40, 50}));
    const SGraphRange graph = PressureRange(25, 60000);
    auto data = parts.Make(&graph);
    ASSERT_EQ(data->GetPointCount(0), 4);
    EXPECT_TRUE(data->WillSubtractFirstVolume());
    EXPECT_EQ(data->GetRow(0, 0).Get(COL_PRESSURE), 25.0);
    EXPECT_NEAR(data->GetRow(0, 0).Get(COL_CUMULATIVE_VOLUME), 0.025, 1e-7);
    ASSERT_TRUE(data->Prepare());
    EXPECT_NEAR(data->GetFirstVolume(), 0.025, 1e-7);
    EXPECT_EQ(data->GetRow(0, 0).Get(COL_CUMULATIVE_VOLUME), 0.0);
    EXPECT_NEAR(data->GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME), 0.005, 1e-7);
}

// The rows a set gives within a pressure range: the points inside it, and fitted rows on its ends
// whose volumes follow the line.
TEST(PointTable, ASetGivesItsPointsInsideTheRangeAndFittedRowsOnItsEnds) {
    struct SCase {
        const char* name;
        std::vector<double> points;
        double start;
        double end;
        std::vector<double> rows;
    };
    const SCase cases[] = {
        {"the range end gives a fitted end row and ends the set",
         {10, 20, 30, 40, 50, 60},
         0,
         35,
         {10, 20, 30, 35}},
        // 11 lies below the range start after 20: it moved back, so the scan goes on; the end row is
        // fitted at the first point beyond that still rises.
        {"a dip back inside an intrusion set does not end it",
         {10, 20, 11, 30, 200, 300},
         12,
         100,
         {12, 20, 11, 30, 100}},
        {"a first point on the range start keeps the set", {10, 20, 30}, 10, 1000, {10, 20, 30}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleParts parts;
        parts.AddSet(Line(c.points));
        const SGraphRange graph = PressureRange(c.start, c.end);
        auto data = parts.Make(&graph);
        EXPECT_EQ(Column(*data, 0, COL_PRESSURE), c.rows);
        for (std::size_t j = 0; j < c.rows.size(); ++j)
            EXPECT_NEAR(data->GetRow(0, static_cast<WORD>(j)).Get(COL_CUMULATIVE_VOLUME), 0.001 * c.rows[j],
                        1e-7)
                << "row " << j;
        // Only a range start above the first point takes the first row's volume off.
        EXPECT_EQ(data->WillSubtractFirstVolume(), c.start > c.points.front());
    }
}

// A point just inside, exactly on or just beyond either end of the pressure range (the default one,
// 0.1 to 61,000), in a rising and in a falling set: the set keeps its row count, a point on an end
// is a row of its own, and one beyond an end gives way to a fitted row on the end.
TEST(PointTable, APointOnEitherEndOfTheRangeIsKept) {
    // Where the point stands: after or before the rising set's points, or first or last in a
    // falling set that follows a rising one.
    enum EPlace { RisingLast, RisingFirst, FallingFirst, FallingLast };
    struct SCase {
        const char* name;
        EPlace place;
        double point;
        double row; // the row the point gives
    };
    const SCase cases[] = {
        {"rising, last point just below the end", RisingLast, 60999.99, 60999.99},
        {"rising, last point on the end", RisingLast, 61000, 61000},
        {"rising, last point just above the end", RisingLast, 61000.01, 61000},
        {"rising, first point just below the start", RisingFirst, 0.09, 0.1},
        {"rising, first point on the start", RisingFirst, 0.1, 0.1},
        {"rising, first point just above the start", RisingFirst, 0.11, 0.11},
        {"falling, first point just above the top", FallingFirst, 61000.01, 61000},
        {"falling, first point on the top", FallingFirst, 61000, 61000},
        {"falling, first point just below the top", FallingFirst, 60999.99, 60999.99},
        {"falling, last point just below the bottom", FallingLast, 0.09, 0.1},
        {"falling, last point on the bottom", FallingLast, 0.1, 0.1},
        {"falling, last point just above the bottom", FallingLast, 0.11, 0.11},
    };
    const std::vector<double> rising = {1, 10, 100, 1000, 10000};
    const std::vector<double> falling(rising.rbegin(), rising.rend());
    // The points of the set with the case's point put in, or its rows with the row put in.
    const auto with = [](std::vector<double> points, bool first, double value) {
        points.insert(first ? points.begin() : points.end(), value);
        return points;
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const bool isFalling = c.place == FallingFirst || c.place == FallingLast;
        const bool first = c.place == RisingFirst || c.place == FallingFirst;
        const std::vector<double>& set = isFalling ? falling : rising;
        CSampleParts parts;
        parts.AddSet(isFalling ? Line({1, 10, 100}) : Line(with(set, first, c.point)));
        if (isFalling)
            parts.AddSet(Line(with(set, first, c.point)));
        auto data = parts.Make();
        const WORD last = isFalling ? 1 : 0;
        ASSERT_EQ(data->GetDataSetCount(), last + 1);
        const std::vector<double> expected = with(set, first, c.row);
        const std::vector<double> pressures = Column(*data, last, COL_PRESSURE);
        ASSERT_EQ(pressures.size(), expected.size());
        for (std::size_t j = 0; j < pressures.size(); ++j) {
            EXPECT_NEAR(pressures[j], expected[j], expected[j] * 1e-7) << "row " << j;
            // The volumes follow the line, a fitted row on an end too.
            EXPECT_NEAR(data->GetRow(last, static_cast<WORD>(j)).Get(COL_CUMULATIVE_VOLUME),
                        0.001 * expected[j], 1e-6 + expected[j] * 1e-7)
                << "row " << j;
        }
    }
}

// A point exactly on the range start after earlier points (below the start in a rising set, above
// the top in a falling one) is the start row itself: each pressure gives one row, and the volume
// before the start is still taken off.
TEST(PointTable, APointOnTheRangeStartAfterEarlierPointsGivesOneRow) {
    struct SCase {
        const char* name;
        bool falling;
        std::vector<double> points;
        double low;
        double high;
        std::vector<double> rows;
    };
    const SCase cases[] = {
        {"rising, on the default start", false, {0.05, 0.1, 1, 10}, 0.1, 61000, {0.1, 1, 10}},
        {"rising, on a chosen start", false, {10, 20, 25, 30}, 25, 61000, {25, 30}},
        // A row holds a pressure in single precision: a point that a row holds as the start's
        // pressure is on the start.
        {"rising, on the start as a row holds it", false, {0.05, 0.1f, 1, 10}, 0.1, 61000, {0.1, 1, 10}},
        {"falling, on the default top", true, {61010, 61000, 10000, 100}, 0.1, 61000, {61000, 10000, 100}},
        {"falling, on a chosen top", true, {500, 400, 300, 200}, 0.1, 400, {400, 300, 200}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CSampleParts parts;
        if (c.falling)
            parts.AddSet(Line({1, 10, 100}));
        parts.AddSet(Line(c.points));
        const SGraphRange graph = PressureRange(c.low, c.high);
        auto data = parts.Make(&graph);
        const WORD set = c.falling ? 1 : 0;
        ASSERT_EQ(data->GetDataSetCount(), set + 1);
        const std::vector<double> pressures = Column(*data, set, COL_PRESSURE);
        ASSERT_EQ(pressures.size(), c.rows.size());
        for (std::size_t j = 0; j < pressures.size(); ++j)
            EXPECT_NEAR(pressures[j], c.rows[j], c.rows[j] * 1e-7) << "row " << j;
        EXPECT_TRUE(data->WillSubtractFirstVolume()) << "points before the start were left out";
        if (c.falling)
            continue;
        ASSERT_TRUE(data->Prepare());
        EXPECT_NEAR(data->GetFirstVolume(), 0.001 * c.rows.front(), 1e-7);
        const std::vector<double> volumes = Column(*data, 0, COL_CUMULATIVE_VOLUME);
        for (std::size_t j = 0; j < volumes.size(); ++j)
            EXPECT_NEAR(volumes[j], 0.001 * (c.rows[j] - c.rows.front()), 1e-6) << "row " << j;
    }
}

TEST(PointTable, ExcludedPointsNeverGiveRows) {
    CSampleParts parts;
    parts.AddSet({{10, 0.01, true}, {20, 0.02}, {30, 0.03, true}, {40, 0.04}});
    auto data = parts.Make();
    EXPECT_EQ(Column(*data, 0, COL_PRESSURE), (std::vector<double>{20, 40}));
    // Only the excluded first point was passed over: no start row.
    EXPECT_FALSE(data->WillSubtractFirstVolume());
}

// A high-pressure run in an overfilled stem: the head correction (1 - V / stem) x head drives the
// first high-pressure points below zero. They give no rows, the set goes on with the points after
// them, and the data count them for the report's warning.
TEST(PointTable, PointsWithoutPositivePressureAreLeftOutAndCounted) {
    CSampleParts parts; // stem 0.5 mL, head 4 psia
    parts.AddSet(Line({1, 10, 20, 40}));
    parts.AddPoints({{2, 1.5}, {3, 1.4}, {50, 0.35}, {100, 0.4}, {200, 0.45}}, true);
    ASSERT_LT(parts.points.GetPressure(4, parts.pen), 0.0);
    ASSERT_LT(parts.points.GetPressure(5, parts.pen), 0.0);
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    ASSERT_EQ(data->GetDataSetCount(), 1);
    const std::vector<double> pressures = Column(*data, 0, COL_PRESSURE);
    const std::vector<double> expected{1, 10, 20, 40, 51.2, 100.8, 200.4};
    ASSERT_EQ(pressures.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(pressures[i], expected[i], 1e-4) << i;
    for (WORD j = 0; j < data->GetPointCount(0); ++j) {
        EXPECT_GT(data->GetRow(0, j).Get(COL_PORE_DIAMETER), 0.0f) << j;
        EXPECT_GE(data->GetRow(0, j).Get(COL_CUMULATIVE_AREA), 0.0f) << j;
    }
    EXPECT_EQ(data->GetNonPositivePointCount(), 2);
    std::string warning = CStr(19653u).GetNarrow();
    warning.replace(warning.find("%1%"), 3, "2");
    EXPECT_EQ(data->GetNonPositivePointsWarning().GetNarrow(), warning);
    // The collected points themselves are untouched.
    EXPECT_EQ(parts.points.GetPointCount(), 9);
    EXPECT_FALSE(parts.points.IsExcluded(4));
}

TEST(PointTable, AFirstPointWithoutPositivePressureIsNoInitialPressure) {
    CSampleParts parts;
    parts.AddSet({});
    parts.AddPoints({{1, 2.0}}, true); // 1 + (1 - 4) x 4 = -11
    parts.AddPoints(Line({10, 20, 30}), false);
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_EQ(Column(*data, 0, COL_PRESSURE), (std::vector<double>{10, 20, 30}));
    EXPECT_EQ(data->GetInitialPressure(), 10.0);
    EXPECT_FALSE(data->WillSubtractFirstVolume());
}

TEST(PointTable, DataWithoutNonPositivePointsHaveNoWarning) {
    CSampleParts parts;
    parts.AddSet(Line({10, 20, 30}));
    parts.AddPoints({{40, 0.01}}, true);
    auto data = parts.Make();
    EXPECT_EQ(data->GetNonPositivePointCount(), 0);
    EXPECT_TRUE(data->GetNonPositivePointsWarning().IsEmpty());
}

TEST(PointTable, ExtrusionSetsRunFromTheTopOfTheRangeDown) {
    CSampleParts parts;
    parts.AddSet(Line({10, 100, 1000}));
    parts.AddSet(Line({900, 500, 50, 5}));
    const SGraphRange graph = PressureRange(20, 60000);
    auto data = parts.Make(&graph);
    ASSERT_EQ(data->GetDataSetCount(), 2);
    EXPECT_EQ(Column(*data, 1, COL_PRESSURE), (std::vector<double>{900, 500, 50, 20}));
    // The end row of a falling set is fitted on the points as they fall.
    EXPECT_NEAR(data->GetRow(1, 3).Get(COL_CUMULATIVE_VOLUME), 0.02, 1e-7);
    EXPECT_EQ(data->GetTableRowCount(), data->GetPointCount(0) + data->GetPointCount(1));
}

TEST(PointTable, ASetWithoutPointsInRangeStartsAtTheRangeStart) {
    CSampleParts parts;
    parts.AddSet(Line({10, 20}));
    const SGraphRange graph = PressureRange(1000, 2000);
    auto data = parts.Make(&graph);
    ASSERT_GE(data->GetPointCount(0), 1);
    EXPECT_EQ(data->GetRow(0, 0).Get(COL_PRESSURE), 1000.0);
    EXPECT_EQ(data->GetRow(0, 0).Get(COL_CUMULATIVE_VOLUME), 0.0);
    EXPECT_TRUE(data->WillSubtractFirstVolume());
}

TEST(PointTable, FitNeedsMoreThanTwoPoints) {
    CSampleParts parts;
    parts.AddSet(Line({10, 20}));
    auto data = parts.Make();
    const auto [v, t] = data->FitAtPressure(1, parts.points, 15);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(t, 0.0);
}

TEST(PointTable, AHundredSetsAreAllKept) {
    CSampleParts parts;
    for (int s = 0; s < 100; ++s)
        parts.AddSet(s % 2 == 0 ? Line({10, 20}) : Line({15, 12}));
    auto data = parts.Make();
    EXPECT_EQ(data->GetDataSetCount(), 100);
    int rows = 0;
    for (WORD s = 0; s < 100; ++s)
        rows += data->GetPointCount(s);
    EXPECT_EQ(rows, data->GetTableRowCount());
}

TEST(Corrections, VolumesAgainstThePressureFollowReductionOptionA) {
    for (const WORD keep : {WORD{0}, WORD{1}}) {
        SCOPED_TRACE(keep);
        CSampleParts parts;
        parts.params.reductionOptionA = keep;
        parts.AddSet({{10, 0.1}, {20, 0.08}, {30, 0.2}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        const double expected = keep != 0 ? 0.08 : 0.1;
        EXPECT_FLOAT_EQ(data->GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME), static_cast<float>(expected));
    }
}

TEST(Corrections, BlankRunIsSubtractedScaledByMassWhenPerGram) {
    struct Case {
        WORD absolute;
        double mass;
        double expected; // volume of the row at 100 after the blank, per gram
    };
    // Blank run: 0.01 mL at 100 (per gram of the blank when not absolute).
    for (const Case c : {Case{1, 2, (0.2 - 0.01) / 2}, Case{0, 2, (0.2 - 0.02) / 2}}) {
        SCOPED_TRACE(c.absolute);
        CSampleParts parts;
        parts.pen.m_correctionType = CORRECTION_BLANK_RUN;
        parts.pen.m_volumesNotPerGram = c.absolute;
        CIntrusionData& blank = parts.pen.GetBlankCurve();
        blank.AddMarker(0);
        for (double p : {1.0, 100.0, 1000.0}) {
            const double v = p == 1 ? 0.0 : p == 100 ? 0.01 : 0.02;
            blank.AddPoint(blank.GetPointCount(), p, CIntrusionData::ReadingFromVolume(v, parts.pen), 0,
                           false);
        }
        parts.sampleMass = c.mass;
        parts.AddSet({{1, 0.0}, {100, 0.2}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        EXPECT_NEAR(data->GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME), c.expected, 1e-6);
    }
}

TEST(Corrections, BlankWithoutPointsSubtractsNothing) {
    CSampleParts parts;
    parts.pen.m_correctionType = CORRECTION_BLANK_RUN;
    parts.AddSet({{1, 0.0}, {100, 0.2}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_FLOAT_EQ(data->GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME), 0.2f);
}

TEST(Corrections, CompressibilityFromTheMaterialKeepsTheVolumeBeforeInColumnTwo) {
    CSampleParts parts;
    parts.params.correctCompressibility = 1;
    parts.params.compressibilitySource = COMPRESSIBILITY_FROM_MATERIAL_LINEAR;
    parts.material.linearCompressibility.SetValue(-1e-6);
    parts.material.quadraticCompressibility.SetValue(1e-11);
    parts.AddSet({{100, 0.1}, {10000, 0.3}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_TRUE(data->IsCompressibilityApplied());
    const CPorosityInfo& row = data->GetRow(0, 1);
    EXPECT_FLOAT_EQ(row.Get(COL_UNCORRECTED_VOLUME), 0.3f);
    EXPECT_FLOAT_EQ(row.Get(COL_CUMULATIVE_VOLUME), static_cast<float>(0.3f - 1e-6 * 1e4 + 1e-11 * 1e8));
}

TEST(Corrections, CompressibilityFitOfTheReportItemByItsStatus) {
    struct Case {
        WORD status;
        bool fitted; // the report list holds the item
        bool applied;
    };
    for (const Case c :
         {Case{4, true, true}, Case{0x21, true, false}, Case{0x31, true, false}, Case{4, false, false}}) {
        SCOPED_TRACE(c.status);
        CSampleParts parts;
        parts.params.correctCompressibility = 1;
        parts.params.compressibilitySource = COMPRESSIBILITY_FROM_FIT;
        bool sawColumnTwo = false;
        parts.fitter = [&](const CT2PreparedData& data, CQuadraticFit& fit) {
            // The fit sees the reduced data with the volumes before the correction in column 2.
            sawColumnTwo =
                data.GetState() == PREPARED_REDUCED &&
                data.GetRow(0, 1).Get(COL_UNCORRECTED_VOLUME) == data.GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME);
            fit.status = c.status;
            fit.c1 = -2e-6;
            fit.c2 = 0;
            return c.fitted;
        };
        parts.AddSet({{100, 0.1}, {10000, 0.3}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        EXPECT_TRUE(sawColumnTwo);
        const float expected = c.applied ? static_cast<float>(0.3f - 2e-6 * 1e4) : 0.3f;
        EXPECT_FLOAT_EQ(data->GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME), expected);
    }
}

// The compressibility item's quadratic fit of a sample whose volume grows as v = 0.001 + 2e-6 p:
// c1 = -2e-6, c2 = 0, so the corrected volume stays at 0.001. Six points are too few to fit.
TEST(Corrections, CompressibilityItemFitCorrectsALinearlyCompressibleSample) {
    for (const int n : {8, 6}) {
        SCOPED_TRACE(n);
        CSampleParts parts;
        parts.params.correctCompressibility = 1;
        parts.params.compressibilitySource = COMPRESSIBILITY_FROM_FIT;
        parts.fitter = MakeCompressibilityFitter(CMaterialCompressibilityFit());
        std::vector<SPoint> points;
        for (int i = 0; i < n; ++i) {
            const double p = 1000.0 * (i + 1);
            points.push_back({p, 0.001 + 2e-6 * p});
        }
        parts.AddSet(points);
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        for (WORD j = 0; j < n; ++j) {
            const double p = 1000.0 * (j + 1);
            EXPECT_NEAR(data->GetRow(0, j).Get(COL_UNCORRECTED_VOLUME), 0.001 + 2e-6 * p, 1e-7);
            const double expected = n >= 7 ? 0.001 : 0.001 + 2e-6 * p;
            EXPECT_NEAR(data->GetRow(0, j).Get(COL_CUMULATIVE_VOLUME), expected, 1e-6) << "row " << j;
        }
    }
}

TEST(Corrections, PrepareTwiceGivesIdenticalRowsAndValues) {
    CSampleParts parts;
    parts.pen.m_correctionType = CORRECTION_CALCULATED;
    parts.cond.m_hpEquil.m_interval.SetValue(30);
    parts.pen.m_assemblyMass.SetValue(60);
    parts.pen.m_penVolume.SetValue(5);
    parts.sampleMass = 2;
    parts.assemblyMass = 100;
    parts.params.correctCompressibility = 1;
    parts.params.compressibilitySource = COMPRESSIBILITY_FROM_MATERIAL_LINEAR;
    parts.params.reductionOptionB = 1;
    const SGraphRange graph = PressureRange(15, 60000);
    parts.AddSet(Line({10, 20, 50, 100, 500, 1000, 5000, 20000}));
    parts.AddSet(Line({10000, 1000, 100}));
    auto once = parts.Make(&graph);
    ASSERT_TRUE(once->Prepare());
    auto twice = parts.Make(&graph);
    ASSERT_TRUE(twice->Prepare());
    ASSERT_TRUE(twice->Prepare());
    ASSERT_EQ(once->GetTableRowCount(), twice->GetTableRowCount());
    for (WORD i = 0; i < once->GetTableRowCount(); ++i)
        EXPECT_EQ(once->GetTableRow(i), twice->GetTableRow(i)) << "row " << i;
    EXPECT_EQ(once->GetFirstVolume(), twice->GetFirstVolume());
    EXPECT_EQ(once->GetTotalIntrusionVolume(), twice->GetTotalIntrusionVolume());
    EXPECT_EQ(once->GetMedianDiameterByVolume(), twice->GetMedianDiameterByVolume());
    EXPECT_EQ(once->GetBulkDensity(), twice->GetBulkDensity());
    EXPECT_EQ(once->GetApparentDensity(), twice->GetApparentDensity());
    // A reset clears the values, not the corrected rows: preparing again corrects nothing twice.
    twice->Reset();
    twice->Prepare();
    for (WORD i = 0; i < once->GetTableRowCount(); ++i)
        EXPECT_EQ(once->GetTableRow(i).Get(COL_CUMULATIVE_VOLUME),
                  twice->GetTableRow(i).Get(COL_CUMULATIVE_VOLUME))
            << "row " << i;
}

} // namespace
