#include "SampleTestSupport.h"
#include "sample/conditions/T2PressureTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A table of the given pressures; rows 0 to last form the low-pressure run.
CT2PressureTable TableOf(std::initializer_list<double> pressures, WORD last) {
    CT2PressureTable table;
    table.RemoveAll();
    for (double p : pressures)
        table.AddRow(CPressureEntry(p));
    table.SetLastLPRow(last);
    return table;
}

std::vector<double> Pressures(const std::vector<SLPPoint>& points) {
    std::vector<double> out;
    for (const SLPPoint& p : points)
        out.push_back(p.pressure);
    return out;
}

} // namespace

TEST(PressureTableTest, DefaultTable) {
    const CT2PressureTable table;
    ASSERT_EQ(table.GetCount(), 80);
    EXPECT_EQ(table.GetLastLPRow(), 13);
    EXPECT_DOUBLE_EQ(table.GetRow(13).m_pressure.GetValue(), 40);
    EXPECT_DOUBLE_EQ(table.GetFillPressure().GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(table.GetRow(50).m_pressure.GetValue(), 60000);
    EXPECT_DOUBLE_EQ(table.GetRow(79).m_pressure.GetValue(), 15);
    EXPECT_DOUBLE_EQ(table.GetPenultimateLPPressure(), 30);
    const std::string bytes = WriteRecord(const_cast<CT2PressureTable&>(table));
    EXPECT_EQ(bytes.size(), table.GetSize());
    EXPECT_EQ(bytes.size(), 1u + 4u + 43u * 81u + 10u);
    CT2PressureTable read = TableOf({5}, 0);
    ASSERT_EQ(ReadRecord(read, bytes), 1);
    EXPECT_TRUE(read.Equals(table));
}

TEST(PressureTableTest, StepsTowardsARow) {
    struct SCase {
        double start, target, increment;
        WORD perDecade;
        std::vector<double> expected;
    };
    const SCase cases[] = {
        {20, 50, 10, 0, {30, 40, 50}},
        {50, 20, 10, 0, {40, 30, 20}},
        {10, 1000, 0, 2, {std::pow(10, 1.5), 100, std::pow(10, 2.5), 1000}},
        {1000, 10, 0, 2, {std::pow(10, 2.5), 100, std::pow(10, 1.5), 10}},
        {20, 50, 0, 0, {50}},
        {20, 24, 10, 0, {24}},
    };
    for (const SCase& c : cases) {
        CT2PressureTable table = TableOf({c.target}, 0);
        table[0].m_increment.SetValue(c.increment);
        table[0].m_pointsPerDecade.SetValue(c.perDecade);
        table[0].m_specificIntVol.SetValue(0.5);
        std::vector<SLPPoint> out{{1, 1}};
        EXPECT_TRUE(table.AppendSteps(c.start, 0, out));
        const std::vector<double> got = Pressures(out);
        ASSERT_EQ(got.size(), c.expected.size()) << c.start << " to " << c.target;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.expected[i], 1e-9) << i;
        EXPECT_DOUBLE_EQ(out.back().specificIntVol, 0.5);
    }
}

TEST(PressureTableTest, PointListsStartWhereTheTableSays) {
    CT2PressureTable table = TableOf({2, 10, 40, 1000, 100}, 2);
    table[3].m_pressScanRate.SetValue(7);
    table[3].m_intrScanRate.SetValue(0.002);
    table[3].m_pointsPerDecade.SetValue(5);
    table[4].m_increment.SetValue(300);

    std::vector<SLPPoint> lp;
    ASSERT_TRUE(table.BuildLPPointList(lp));
    EXPECT_EQ(Pressures(lp), (std::vector<double>{0.5, 2, 10, 40}));

    std::vector<SHPPoint> scanning;
    ASSERT_TRUE(table.BuildHPPointList(scanning, true, true, 0));
    ASSERT_EQ(scanning.size(), 5u); // 40, the scan to 1000, then 700, 400, 100 stepped
    EXPECT_DOUBLE_EQ(scanning[0].pressure, 40);
    EXPECT_DOUBLE_EQ(scanning[0].scanRate, 0);
    EXPECT_DOUBLE_EQ(scanning[1].pressure, 1000);
    EXPECT_DOUBLE_EQ(scanning[1].scanRate, 0.002);
    EXPECT_EQ(scanning[1].pointsPerDecade, 5);
    EXPECT_DOUBLE_EQ(scanning[2].pressure, 700);
    EXPECT_EQ(scanning[2].pointsPerDecade, 0);
    EXPECT_DOUBLE_EQ(scanning[4].pressure, 100);

    std::vector<SHPPoint> stepped;
    ASSERT_TRUE(table.BuildHPPointList(stepped, false, false, 0));
    // 40 to 1000 at 5 points per decade: 10^(1.6 + 0.2 i) for i = 1..6, then 1000.
    ASSERT_EQ(stepped.size(), 1u + 7u + 3u);
    EXPECT_NEAR(stepped[1].pressure, std::pow(10.0, std::log10(40.0) + 0.2), 1e-9);
    EXPECT_DOUBLE_EQ(stepped[1].scanRate, 7);
    EXPECT_EQ(stepped[1].pointsPerDecade, 0);
}

TEST(PressureTableTest, OverLongTablesAreCutAndFlagged) {
    CT2PressureTable table = TableOf({0.1, 61000}, 0);
    table[1].m_increment.SetValue(0.01);
    std::vector<SHPPoint> hp;
    EXPECT_FALSE(table.BuildHPPointList(hp, false, false, 0));
    EXPECT_LE(hp.size(), CT2PressureTable::kMaxScriptPoints);
    EXPECT_FALSE(table.FitsScriptBuffer(false, false));
    EXPECT_TRUE(CT2PressureTable().FitsScriptBuffer(false, false));
}

TEST(PressureTableTest, ClippingKeepsTheLowPressureEnd) {
    CT2PressureTable table;
    const DT2Pressure limit = [] {
        DT2Pressure p;
        p.SetValue(1000);
        return p;
    }();
    EXPECT_FALSE(table.TableFitsMaxPressure(limit));
    table.ClipTableToMaxPressure(limit);
    EXPECT_TRUE(table.TableFitsMaxPressure(limit));
    EXPECT_EQ(table.GetLastLPRow(), 13);
    EXPECT_DOUBLE_EQ(table.GetRow(13).m_pressure.GetValue(), 40);
    for (WORD i = 0; i < table.GetCount(); ++i)
        EXPECT_LE(table.GetRow(i).m_pressure.GetValue(), 1000);
    // The rows above the maximum become one row at the maximum: the run still goes up to it and
    // comes back down the rows below it.
    std::vector<double> top;
    for (WORD i = 27; i < 31 && i < table.GetCount(); ++i)
        top.push_back(table.GetRow(i).m_pressure.GetValue());
    EXPECT_EQ(top, (std::vector<double>{800, 990, 1000, 900}));

    // Rows below the fill pressure go too, and the low-pressure end moves with the rows.
    CT2PressureTable low = TableOf({0.2, 0.3, 2, 40, 100}, 3);
    low.ClipTableToMaxPressure(limit);
    EXPECT_EQ(low.GetCount(), 3);
    EXPECT_EQ(low.GetLastLPRow(), 1);
    EXPECT_DOUBLE_EQ(low.GetRow(1).m_pressure.GetValue(), 40);

    DT2Pressure tiny;
    tiny.SetValue(0.2);
    table.ClipTableToMaxPressure(tiny);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_DOUBLE_EQ(table.GetRow(0).m_pressure.GetValue(), 0.2);
    EXPECT_EQ(table.GetLastLPRow(), 0);
}

TEST(PressureTableTest, ReverberiTables) {
    // After a low-pressure run of the default table (to row 13, 40 psia).
    CT2PressureTable table;
    DT2Pressure p1, p2;
    p1.SetValue(30);
    p2.SetValue(60000);
    table.SetReverberiScanTable(p1, p2);
    ASSERT_EQ(table.GetCount(), 4);
    EXPECT_EQ(table.GetLastLPRow(), 0);
    EXPECT_DOUBLE_EQ(table.GetRow(0).m_pressure.GetValue(), 40);
    EXPECT_DOUBLE_EQ(table.GetRow(1).m_pressure.GetValue(), 30);
    EXPECT_DOUBLE_EQ(table.GetRow(2).m_pressure.GetValue(), 60000);
    EXPECT_DOUBLE_EQ(table.GetRow(3).m_pressure.GetValue(), 30);

    std::vector<SHPPoint> hp;
    table.BuildHPPointList(hp, true, false, 0);
    EXPECT_DOUBLE_EQ(hp.front().pressure, 40)
        << "the high-pressure run starts where the low-pressure run ended";

    // The measured first run: volume rises with pressure, the second run has begun at point 6.
    const std::vector<double> pressures{30, 100, 1000, 10000, 60000, 30, 40};
    const std::vector<double> volumes{0.01, 0.02, 0.1, 0.3, 0.5, 0.45, 0.45};
    CT2PressureTable refined = table;
    ASSERT_TRUE(refined.RefineReverberiTable(pressures, volumes, 6, 3, 8));
    // One loop row, then per level a row at the level's pressure and the loop row again.
    ASSERT_EQ(refined.GetCount(), 4 + 1 + 2 * 4);
    EXPECT_DOUBLE_EQ(refined.GetRow(4).m_pressure.GetValue(), 60000);
    EXPECT_EQ(refined.GetRow(4).m_pointsPerDecade.GetValue(), 8);

    CT2PressureTable unchanged = table;
    EXPECT_FALSE(unchanged.RefineReverberiTable({30}, {0.1}, 0, 3, 8));
    EXPECT_FALSE(unchanged.RefineReverberiTable(pressures, std::vector<double>(7, 0.0), 6, 3, 8));
    EXPECT_TRUE(unchanged.Equals(table));

    CT2PressureTable single;
    DT2Pressure below;
    below.SetValue(0.2);
    single.SetSingleScanTable(below, 12);
    ASSERT_EQ(single.GetCount(), 1);
    EXPECT_DOUBLE_EQ(single.GetRow(0).m_pressure.GetValue(), 0.5);
    EXPECT_EQ(single.GetRow(0).m_pointsPerDecade.GetValue(), 12);
    EXPECT_EQ(single.GetLastLPRow(), 0);
}

TEST(PressureTableTest, VersionOneRecords) {
    // Stored from one; the row of 500 psia lies above the low-pressure limit, 200 past the table.
    const std::pair<int, int> cases[] = {{0, 0}, {2, 1}, {3, 1}, {200, 1}};
    for (const auto& [stored, expected] : cases) {
        const std::string bytes = CRecordBytes()
                                      .U8(1)
                                      .U16(3)
                                      .Raw(std::string(4, '\0'))
                                      .F32(5)
                                      .F32(50)
                                      .F32(500)
                                      .F64(0.7)
                                      .U16(stored)
                                      .Str();
        CT2PressureTable table;
        ASSERT_EQ(ReadRecord(table, bytes), 1);
        ASSERT_EQ(table.GetCount(), 3);
        EXPECT_DOUBLE_EQ(table.GetRow(2).m_pressure.GetValue(), 500);
        EXPECT_DOUBLE_EQ(table.GetFillPressure().GetValue(), 0.7);
        EXPECT_EQ(table.GetLastLPRow(), expected) << stored;
        std::vector<SLPPoint> lp;
        ASSERT_TRUE(table.BuildLPPointList(lp));
        EXPECT_EQ(Pressures(lp).back(), expected == 0 ? 5 : 50) << stored;
        // What is written again is what the table uses.
        CT2PressureTable again;
        ASSERT_EQ(ReadRecord(again, WriteRecord(table)), 1);
        EXPECT_EQ(again.GetLastLPRow(), expected) << stored;
    }
    // A count that the record cannot hold fails before anything is read.
    CT2PressureTable table;
    EXPECT_EQ(ReadRecord(table, CRecordBytes().U8(1).U16(60000).Raw(std::string(4, '\0')).F32(5).Str()), 0);
    EXPECT_TRUE(table.Equals(CT2PressureTable()));
}

// A stored last low-pressure row past the table or above the low-pressure limit is taken as the
// end of the leading rows at or below the limit: on reading, when set, when a row is edited in
// place, and in both lists. The lists never reach past the table.
TEST(PressureTableTest, TheLastLowPressureRowStaysInsideTheTableAndTheLowPressureRange) {
    struct SCase {
        int stored;
        int expected;
    };
    // The default table: rows 0 to 14 (50 psia) lie at or below the limit, 80 rows.
    const SCase cases[] = {{200, 14}, {79, 14}, {19, 14}, {15, 14}, {14, 14}, {13, 13}, {5, 5}, {0, 0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored);
        CT2PressureTable defaults;
        std::string bytes = WriteRecord(defaults);
        bytes[bytes.size() - 2] = static_cast<char>(c.stored & 0xFF);
        bytes[bytes.size() - 1] = static_cast<char>(c.stored >> 8);
        CT2PressureTable table;
        ASSERT_EQ(ReadRecord(table, bytes), 1);
        EXPECT_EQ(table.GetLastLPRow(), c.expected);
        const double end = table.GetRow(static_cast<WORD>(c.expected)).m_pressure.GetValue();
        std::vector<SLPPoint> lp;
        ASSERT_TRUE(table.BuildLPPointList(lp));
        EXPECT_EQ(lp.size(), static_cast<std::size_t>(c.expected) + 2);
        EXPECT_DOUBLE_EQ(lp.back().pressure, end);
        for (const SLPPoint& point : lp)
            EXPECT_LE(point.pressure, CT2PressureTable::kLowPressureLimit);
        std::vector<SHPPoint> hp;
        ASSERT_TRUE(table.BuildHPPointList(hp, false, false, 0));
        EXPECT_DOUBLE_EQ(hp.front().pressure, end);
        EXPECT_EQ(hp.size(), static_cast<std::size_t>(80 - c.expected));
        EXPECT_DOUBLE_EQ(hp.back().pressure, 15);
        EXPECT_DOUBLE_EQ(table.GetLowPressureEnd(), end);
        // Set on a table, the same rule.
        CT2PressureTable set;
        set.SetLastLPRow(static_cast<WORD>(c.stored));
        EXPECT_EQ(set.GetLastLPRow(), c.expected);
    }

    // A row of the low-pressure run raised above the limit in place ends the run before it.
    CT2PressureTable edited;
    edited[5].m_pressure.SetValue(75);
    EXPECT_EQ(edited.GetLastLPRow(), 4);
    std::vector<SLPPoint> lp;
    edited.BuildLPPointList(lp);
    EXPECT_DOUBLE_EQ(lp.back().pressure, 6);

    // A table without rows: both lists hold the fill pressure only.
    CT2PressureTable empty = TableOf({}, 7);
    EXPECT_EQ(empty.GetLastLPRow(), 0);
    lp.clear();
    ASSERT_TRUE(empty.BuildLPPointList(lp));
    EXPECT_EQ(Pressures(lp), (std::vector<double>{0.5}));
    std::vector<SHPPoint> hp;
    ASSERT_TRUE(empty.BuildHPPointList(hp, false, false, 0));
    ASSERT_EQ(hp.size(), 1u);
    EXPECT_DOUBLE_EQ(hp.front().pressure, 0.5);
}

// Trimming to a unit's maximum: rows above it come down to it, so that a table with one row at
// the top keeps its high-pressure run.
TEST(PressureTableTest, TrimmingCapsTheRowsAboveTheMaximum) {
    DT2Pressure maximum;
    maximum.SetValue(33500);
    CT2PressureTable wizard = TableOf({23, 61000, 23}, 0);
    wizard.ClipTableToMaxPressure(maximum);
    ASSERT_EQ(wizard.GetCount(), 3);
    EXPECT_DOUBLE_EQ(wizard.GetRow(1).m_pressure.GetValue(), 33500);
    EXPECT_EQ(wizard.GetLastLPRow(), 0);
    std::vector<SHPPoint> hp;
    ASSERT_TRUE(wizard.BuildHPPointList(hp, false, false, 0));
    EXPECT_EQ(hp.size(), 3u);

    CT2PressureTable defaults;
    defaults.ClipTableToMaxPressure(maximum);
    EXPECT_TRUE(defaults.TableFitsMaxPressure(maximum));
    std::vector<double> top;
    for (WORD i = 43; i < 47; ++i)
        top.push_back(defaults.GetRow(i).m_pressure.GetValue());
    EXPECT_EQ(top, (std::vector<double>{25000, 30000, 33500, 27300}));
    EXPECT_EQ(defaults.GetLastLPRow(), 13);
}

// A first high-pressure run over low-pressure data that end above the table's low-pressure end
// (an older table took them to 175 psia): the list starts where the data end and leaves out every
// rising point they hold; extrusion is untouched. An end at or below the table's keeps the list.
TEST(PressureTableTest, AHighPressureListGoesOnFromWhereTheLowPressureDataEnd) {
    const CT2PressureTable table = TableOf({2, 20, 50, 60, 90, 140, 175, 220, 500, 220, 60, 15}, 2);
    struct SCase {
        const char* name;
        double dataEnd;
        bool scanning;
        std::vector<double> expected;
    };
    const SCase cases[] = {
        {"no data", 0.0, false, {50, 60, 90, 140, 175, 220, 500, 220, 60, 15}},
        {"data ending below the table's end", 25.5, false, {50, 60, 90, 140, 175, 220, 500, 220, 60, 15}},
        {"data ending as the table's end shows",
         50.004,
         false,
         {50, 60, 90, 140, 175, 220, 500, 220, 60, 15}},
        {"data ending at a row", 175.0, false, {175, 220, 500, 220, 60, 15}},
        {"data ending between rows", 150.0, false, {150, 175, 220, 500, 220, 60, 15}},
        {"data ending just below a row, as it shows", 174.999, false, {174.999, 220, 500, 220, 60, 15}},
        {"data ending above the top", 600.0, false, {600, 220, 60, 15}},
        {"scanning", 175.0, true, {175, 220, 500, 220, 60, 15}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SHPPoint> hp;
        ASSERT_TRUE(table.BuildHPPointList(hp, c.scanning, false, 0, c.dataEnd));
        std::vector<double> got;
        for (const SHPPoint& p : hp)
            got.push_back(p.pressure);
        EXPECT_EQ(got, c.expected);
        EXPECT_DOUBLE_EQ(hp.front().scanRate, 0) << "the first point is where the run stands";
        EXPECT_EQ(hp.front().pointsPerDecade, 0);
    }
    // Stepped rows keep their own points above the data's end.
    CT2PressureTable stepped = TableOf({20, 50, 500}, 1);
    stepped[2].m_increment.SetValue(100);
    std::vector<SHPPoint> hp;
    ASSERT_TRUE(stepped.BuildHPPointList(hp, false, false, 0, 175.0));
    std::vector<double> got;
    for (const SHPPoint& p : hp)
        got.push_back(p.pressure);
    EXPECT_EQ(got, (std::vector<double>{175, 250, 350, 450, 500}));
}

// The fill pressure is compared with a row as the rows show their pressures: a row that shows as
// the fill pressure is not below it, in the trim's test as in the run's.
TEST(PressureTableTest, ARowAtTheFillPressureIsWithinTheTable) {
    DT2Pressure maximum;
    maximum.SetValue(33500);
    struct SCase {
        double fill;
        double row;
        bool within;
    };
    const SCase cases[] = {
        {0.5, 0.5, true}, {0.504, 0.5, true}, {0.5, 0.504, true}, {0.506, 0.5, false}, {0.5, 0.49, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fill) + " / " + std::to_string(c.row));
        CT2PressureTable table = TableOf({20, 1000, 15, c.row}, 0);
        table.SetFillPressure(c.fill);
        EXPECT_EQ(table.IsEntryWithin(3, maximum), c.within);
        EXPECT_EQ(table.TableFitsMaxPressure(maximum), c.within);
        table.ClipTableToMaxPressure(maximum);
        EXPECT_EQ(table.GetCount(), c.within ? 4 : 3) << "the trim keeps a row at the fill pressure";
    }
}
