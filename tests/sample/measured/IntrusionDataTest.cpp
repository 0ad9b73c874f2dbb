/*
 * Tests the table of intrusion points and its set starts: adding, converting, splitting into sets,
 * and the binary record in versions 1 to 3. One fixture holds a table and a penetrometer, because
 * the table keeps raw readings and needs the penetrometer's constant, stem volume and head
 * pressure to turn them into volume and pressure. Points normally go in first; set starts then
 * come from markers or from a rebuild by pressure. The reading tests feed in bytes and check the
 * result, or that a refused record leaves the earlier points in place.
 */
#include "sample/measured/IntrusionData.h"
#include "SampleTestSupport.h"
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

namespace {

// A penetrometer with round numbers: constant 10, stem 0.5, head 4.
class IntrusionDataTest : public ::testing::Test {
protected:
    IntrusionDataTest() : pen(static_cast<Hub*>(nullptr)) {
        pen.m_constant.SetValue(10);
        pen.m_stemVolume.SetValue(0.5);
        pen.m_headPressure.SetValue(4);
    }

    // Appends by inserting at the current point count, with reading 0, time 0 and no head flag, so
    // each pressure is read back unchanged. The ASSERT leaves only this helper; the calling test
    // runs on.
    void AddPressures(const std::vector<double>& pressures) {
        for (double p : pressures)
            ASSERT_TRUE(data.AddPoint(data.GetPointCount(), p, 0, 0, false));
    }

    // Stops at the marker count, because GetSetStart answers an index beyond it with a fallback
    // number, not an error.
    std::vector<WORD> Starts() const {
        std::vector<WORD> starts;
        for (WORD k = 0; k < data.GetMarkerCount(); ++k)
            starts.push_back(data.GetSetStart(k));
        return starts;
    }

    // Reads with the fixture's penetrometer, since records of versions 1 and 2 hold volumes that
    // must be turned back into readings with its constant.
    bool ReadBytes(const std::string& bytes) {
        std::istringstream is(bytes, std::ios::binary);
        return data.Read(is, pen);
    }

    CT2PenetrometerProp pen;
    CIntrusionData data;
};

TEST_F(IntrusionDataTest, PressureAndVolumeFollowThePenetrometer) {
    // Both points store pressure -100, and the sign is dropped on reading. Only the first has the
    // head flag, so it gives 100 + 2.4 while the second stays at 100.
    ASSERT_TRUE(data.AddPoint(0, -100, -20, 0, true));
    ASSERT_TRUE(data.AddPoint(1, -100, -20, 0, false));
    // Volume = reading x -0.001 x constant = 0.2; head part = (1 - 0.2 / 0.5) x 4 = 2.4.
    EXPECT_DOUBLE_EQ(data.GetVolume(0, pen), 0.2);
    EXPECT_DOUBLE_EQ(data.GetPressure(0, pen), 102.4);
    EXPECT_DOUBLE_EQ(data.GetPressure(1, pen), 100);
    EXPECT_DOUBLE_EQ(CIntrusionData::ReadingFromVolume(0.2, pen), -20);
}

// A stem volume that shows as 0 in its edit format stands for "not set" and divides as 1. The
// rule is decided on the number; it must agree with the edit text for every stem, near the
// rounding edge too, in millilitres and in microlitres.
TEST_F(IntrusionDataTest, AStemThatShowsAsZeroDividesByOne) {
    ASSERT_TRUE(data.AddPoint(0, 100, -20, 0, true)); // volume 0.2 mL
    // The active unit belongs to a shared instance, so it is kept here and put back at the end;
    // later tests would otherwise run in the last unit tried. The loop uses only EXPECT, so a
    // mismatch does not skip that step.
    const short previous = CBaseUnits::Instance().GetActiveUnit(Intrusion_T::Instance());
    for (short unit : {short(66), short(67)}) {
        CBaseUnits::Instance().SetActiveUnit(Intrusion_T::Instance(), unit);
        for (double stem :
             {0.0, 1e-9, 0.00001, 0.000049, 0.000051, 0.0001, 0.0004, 0.0006, 0.412, -0.00001}) {
            pen.m_stemVolume.SetValue(stem);
            const bool showsZero =
                pen.m_stemVolume.FormatForEdit() == pen.m_stemVolume.GetFormatter().FormatEdit(0.0);
            // A tiny negative stem divides by 1 too, even if its text carries a sign and so
            // differs from that of 0. Divisor 1 gives 100 + (1 - 0.2) x 4 = 103.2; stem 0.0001
            // gives 100 + (1 - 2000) x 4 = -7896.
            const double divisor = showsZero || (stem < 0 && std::fabs(stem) < 0.00005) ? 1.0 : stem;
            EXPECT_DOUBLE_EQ(data.GetPressure(0, pen), 100 + (1 - 0.2 / divisor) * 4) << unit << " " << stem;
        }
    }
    CBaseUnits::Instance().SetActiveUnit(Intrusion_T::Instance(), previous);
}

TEST_F(IntrusionDataTest, MissingPointsGiveTheFallbacks) {
    AddPressures({5});
    EXPECT_EQ(data.GetPressure(1, pen), 1.0);
    EXPECT_EQ(data.GetVolume(1, pen), 0.0);
    EXPECT_EQ(data.GetMinutes(7), 0.0);
    EXPECT_FALSE(data.IsExcluded(3));
    // Set 4 does not exist: its start falls back to 1, which is the point count here, and its size
    // to 0.
    EXPECT_EQ(data.GetSetStart(4), 1);
    EXPECT_EQ(data.GetSetPointCount(4), 0);
    EXPECT_EQ(data.GetSetPressure(4, 0, pen), 1.0);
    double raw[2] = {-1, -1};
    EXPECT_FALSE(data.GetRawPoint(1, raw));
    EXPECT_EQ(raw[0], -1);
}

TEST_F(IntrusionDataTest, TimeIsCutToWholeSecondsThenMinutes) {
    // 90999 ms is cut to 90 s, which is 1.5 min; without the cut it would be about 1.517.
    ASSERT_TRUE(data.AddPoint(0, 1, 0, 90999, false));
    EXPECT_FLOAT_EQ(static_cast<float>(data.GetMinutes(0)), 1.5f);
    // AddExcludedPoint takes no head flag, yet the stored point has it set.
    ASSERT_TRUE(data.AddExcludedPoint(1, 2, 0, 0));
    EXPECT_TRUE(data.IsExcluded(1));
    EXPECT_EQ(data.GetPoint(1)->headCorrected, 1);
}

TEST_F(IntrusionDataTest, InsertingBeforeTheEndShiftsLaterStarts) {
    AddPressures({1, 2, 3, 2, 1});
    ASSERT_TRUE(data.AddMarker(0));
    ASSERT_TRUE(data.AddMarker(2));
    ASSERT_TRUE(data.AddMarker(3));
    // A start equal to the insert position stays and only later ones move: inserting at 2 keeps 2
    // and turns 3 into 4, so the new point joins the set that starts at 2.
    ASSERT_TRUE(data.AddPoint(2, 9, 0, 0, false));
    EXPECT_EQ(Starts(), (std::vector<WORD>{0, 2, 4}));
    ASSERT_TRUE(data.AddPoint(100, 9, 0, 0, false)); // clamped to the end
    EXPECT_EQ(data.GetPointCount(), 7);
    EXPECT_EQ(Starts(), (std::vector<WORD>{0, 2, 4}));
}

// The first start must be 0 and the rest must rise strictly. They need not refer to existing
// points: 7 is accepted while the table is empty.
TEST_F(IntrusionDataTest, MarkerRules) {
    EXPECT_FALSE(data.AddMarker(5));
    EXPECT_TRUE(data.AddMarker(0));
    EXPECT_TRUE(data.AddMarker(7));
    EXPECT_FALSE(data.AddMarker(3));
    EXPECT_FALSE(data.AddMarker(7));
    // Two starts are present, so this adds 8 to 105. The 1000 tried next would be in order, so it
    // is refused only because the table is full.
    for (WORD i = 8; data.GetMarkerCount() < CIntrusionData::kMaxSetStarts; ++i)
        ASSERT_TRUE(data.AddMarker(i));
    EXPECT_FALSE(data.AddMarker(1000));
    EXPECT_EQ(data.GetMarkerCount(), 100);
}

TEST_F(IntrusionDataTest, SetOfPointAndSetSizes) {
    AddPressures(std::vector<double>(50, 1.0));
    data.AddMarker(0);
    data.AddMarker(40);
    EXPECT_EQ(data.GetSetOfPoint(39), 0);
    EXPECT_EQ(data.GetSetOfPoint(45), 1);
    // Index 50 is one past the last point and gives 2, the number of markers. The last set runs to
    // the end of the points: 50 - 40 = 10.
    EXPECT_EQ(data.GetSetOfPoint(50), 2);
    EXPECT_EQ(data.GetSetPointCount(0), 40);
    EXPECT_EQ(data.GetSetPointCount(1), 10);
}

TEST_F(IntrusionDataTest, DirectionSplitSkipsExcludedPoints) {
    AddPressures({1, 2, 3});
    ASSERT_TRUE(data.AddExcludedPoint(3, 10, 0, 0));
    AddPressures({4, 2, 1, 5});
    // Next to the last kept value, 3, the 4 would be a rise. The start at 4 shows that an excluded
    // point still counts as the value before its successor.
    data.RebuildSetsByDirection(pen);
    // Point 4 (4) follows the excluded 10 and counts as a fall; 7 (5) rises again.
    EXPECT_EQ(Starts(), (std::vector<WORD>{0, 4, 7}));
}

struct SHysteresisCase {
    const char* name;
    std::vector<double> pressures;
    std::vector<WORD> starts;
};

class HysteresisTest : public IntrusionDataTest, public ::testing::WithParamInterface<SHysteresisCase> {};

// A new set begins at the first point past a peak or trough: in TurnAndBack at 19800 (index 2)
// after 20000, and at 1100 (index 4) after 1000. An empty table still gets the start 0.
TEST_P(HysteresisTest, SplitsOnlyOnTurnsBeyondTheTolerance) {
    AddPressures(GetParam().pressures);
    data.RebuildSetsWithHysteresis(pen);
    EXPECT_EQ(Starts(), GetParam().starts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HysteresisTest,
    ::testing::Values(SHysteresisCase{"SmallRelativeDrop", {1000, 20000, 19950, 19900}, {0}},
                      SHysteresisCase{"SmallAbsoluteDrop", {50, 100, 92, 91}, {0}},
                      SHysteresisCase{"RealTurn", {1000, 20000, 19800, 5000}, {0, 2}},
                      SHysteresisCase{"TurnAndBack", {100, 20000, 19800, 1000, 1100, 30000}, {0, 2, 4}},
                      SHysteresisCase{"Empty", {}, {0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds the expected record by hand: version byte, number of starts, number of points, the
// starts, then 24 bytes for each point.
std::string Version3(const std::vector<WORD>& starts, const std::vector<SIntrusionPoint>& points) {
    CRecordBytes bytes;
    bytes.U8(3).U16(static_cast<int>(starts.size())).U16(static_cast<int>(points.size()));
    for (WORD s : starts)
        bytes.U16(s);
    for (const SIntrusionPoint& p : points)
        bytes.F64(p.pressure).F64(p.reading).U16(p.headCorrected).U16(p.excluded).F32(p.minutes);
    return bytes.Str();
}

TEST_F(IntrusionDataTest, WriteAndReadVersion3) {
    AddPressures({10, 20});
    data.AddMarker(0);
    data.AddMarker(1);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(data.Write(os));
    // Two starts and two points take 5 + 2 x 2 + 2 x 24 = 57 bytes.
    EXPECT_EQ(static_cast<std::int32_t>(os.str().size()), data.GetStreamSize());
    EXPECT_EQ(os.str(), Version3({0, 1}, {{10, 0, 0, 0, 0}, {20, 0, 0, 0, 0}}));
    CIntrusionData back;
    std::istringstream is(os.str(), std::ios::binary);
    ASSERT_TRUE(back.Read(is, pen));
    EXPECT_EQ(back.GetPointCount(), 2);
    EXPECT_EQ(back.GetSetStart(1), 1);
}

TEST_F(IntrusionDataTest, Version2ConvertsOldPoints) {
    // Volumes 0.1 and 0.2 (mL); the second was measured with a negative pressure.
    const std::string bytes =
        CRecordBytes().U8(2).U16(1).U16(2).U16(0).F64(100).F64(0.1).F64(-200).F64(0.2).Str();
    ASSERT_TRUE(ReadBytes(bytes));
    ASSERT_EQ(data.GetPointCount(), 2);
    EXPECT_EQ(data.GetMarkerCount(), 1);
    EXPECT_DOUBLE_EQ(data.GetPoint(0)->reading, 0.1 / (10 * -0.001));
    EXPECT_EQ(data.GetPoint(0)->headCorrected, 0);
    // The negative sign of an old pressure becomes the excluded flag and is not kept in the stored
    // value.
    EXPECT_EQ(data.GetPoint(1)->excluded, 1);
    EXPECT_EQ(data.GetPoint(1)->headCorrected, 1);
    // The head part is taken off the stored pressure and added again when it is read.
    EXPECT_DOUBLE_EQ(data.GetPoint(1)->pressure, 200 - (1 - 0.2 / 0.5) * 4);
    // 197.6 is stored and the head part of 2.4 comes back on reading. Subtracting and adding may
    // round, hence the tolerance.
    EXPECT_NEAR(data.GetPressure(1, pen), 200, 1e-9);
}

TEST_F(IntrusionDataTest, Version1GetsExcludedPointsAndSetsByHysteresis) {
    CRecordBytes bytes;
    // Version 1 has a point count and 20 further bytes ahead of the points, but no set starts, so
    // the sets are rebuilt from the pressures.
    bytes.U8(1).U16(4).Raw(std::string(20, '\0'));
    const double old[4][2] = {{1000, 0.1}, {20000, 0.3}, {-19000, 0.3}, {5000, 0.2}};
    for (const auto& p : old)
        bytes.U16(0).F64(p[0]).F64(p[1]);
    ASSERT_TRUE(ReadBytes(bytes.Str()));
    ASSERT_EQ(data.GetPointCount(), 4);
    EXPECT_FALSE(data.IsExcluded(1));
    EXPECT_TRUE(data.IsExcluded(2));
    EXPECT_FALSE(data.IsExcluded(3));
    // Points 1 and 3 both have positive pressures, yet of these two only the one after the
    // excluded point carries the head flag.
    EXPECT_EQ(data.GetPoint(1)->headCorrected, 0);
    EXPECT_EQ(data.GetPoint(3)->headCorrected, 1);
    EXPECT_EQ(Starts(), (std::vector<WORD>{0, 2}));
}

TEST_F(IntrusionDataTest, AZeroConstantDividesByOne) {
    pen.m_constant.SetValue(0);
    ASSERT_TRUE(ReadBytes(CRecordBytes().U8(2).U16(0).U16(1).F64(5).F64(0.25).Str()));
    // The whole divisor, constant x -0.001, becomes 1. Replacing only the constant by 1 would give
    // 0.25 / -0.001 = -250.
    EXPECT_DOUBLE_EQ(data.GetPoint(0)->reading, 0.25);
}

struct SLimitCase {
    const char* name;
    std::string bytes;
};

class IntrusionLimitTest : public IntrusionDataTest, public ::testing::WithParamInterface<SLimitCase> {};

TEST_P(IntrusionLimitTest, TablesBeyondTheLimitsAreRefusedAndLeaveTheTable) {
    AddPressures({7});
    EXPECT_FALSE(ReadBytes(GetParam().bytes));
    EXPECT_TRUE(data.IsInvalid());
    EXPECT_EQ(data.GetPointCount(), 1);
}

// Each record is one above a limit, 2500 points or 100 starts, and ends right after its counts, so
// the refusal needs no table body.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntrusionLimitTest,
    ::testing::Values(SLimitCase{"Points2501", CRecordBytes().U8(3).U16(0).U16(2501).Str()},
                      SLimitCase{"Starts101", CRecordBytes().U8(3).U16(101).U16(0).Str()},
                      SLimitCase{"Version2Points", CRecordBytes().U8(2).U16(0).U16(2501).Str()},
                      SLimitCase{"Version1Points", CRecordBytes().U8(1).U16(2501).Str()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(IntrusionDataTest, TheFullLimitStillReadsAndNothingIsAddedBeyondIt) {
    for (WORD i = 0; i < CIntrusionData::kMaxPoints; ++i)
        ASSERT_TRUE(data.AddPoint(i, i + 1.0, 0, 0, false));
    // Index 0 is valid, so only the full table can cause the refusal, for plain and excluded
    // points alike.
    EXPECT_FALSE(data.AddPoint(0, 1, 0, 0, false));
    EXPECT_FALSE(data.AddExcludedPoint(0, 1, 0, 0));
    EXPECT_EQ(data.GetPointCount(), CIntrusionData::kMaxPoints);
    std::ostringstream os(std::ios::binary);
    ASSERT_TRUE(data.Write(os));
    CIntrusionData back;
    std::istringstream is(os.str(), std::ios::binary);
    EXPECT_TRUE(back.Read(is, pen));
    EXPECT_EQ(back.GetPointCount(), CIntrusionData::kMaxPoints);
}

TEST_F(IntrusionDataTest, TruncatedOrUnknownTablesFailWithoutChangingIt) {
    AddPressures({7});
    const std::string whole = Version3({0}, {{1, 2, 0, 0, 0}});
    // The record has 5 + 2 + 24 = 31 bytes, so the cuts at 1 to 30 fall within the counts, the
    // start and the point in turn.
    for (std::size_t cut = 1; cut < whole.size(); ++cut) {
        EXPECT_FALSE(ReadBytes(whole.substr(0, cut))) << cut;
        EXPECT_EQ(data.GetPointCount(), 1) << cut;
    }
    // Both counts are 0 and nothing is cut off, which leaves the version number 4 as the reason
    // for the refusal.
    EXPECT_FALSE(ReadBytes(CRecordBytes().U8(4).U16(0).U16(0).Str()));
    EXPECT_EQ(data.GetPointCount(), 1);
}

} // namespace
