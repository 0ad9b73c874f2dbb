/*
 * Builds run scripts and their data blocks from port samples and analysis conditions, then checks
 * them record by record and byte by byte. The fixture holds default conditions that a test adjusts
 * before calling a builder. LP and HP blocks both start with 16 bytes per port and hold their
 * pressure points from byte 80, but differ in port count, header fields and the place of the point
 * count. The last tests compare the two blocks, as the HP points have to start where the LP points
 * or the measured data end.
 */
#include "scripts/runs/AnalysisDownloads.h"
#include "ScriptTestSupport.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "scripts/record/ScrScriptT410.h"
#include "tests/sample/conditions/ConditionsBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

using namespace NScriptTest;
using namespace NAnalysisDownload;

namespace {

// Only the mass varies, so a port entry that lands in the wrong slot shows up by its first float.
SPortSample Sample(float mass) {
    SPortSample s;
    s.mass = mass;
    s.stemVolume = 0.4f;
    s.constant = 10.8f;
    s.headPressure = 0.2f;
    return s;
}

// A port takes four floats, 16 bytes, so port 3 starts at byte 48. The floats are compared exactly
// because they are copied and not computed.
void ExpectPort(const std::vector<BYTE>& block, int port, float a, float b, float c, float d) {
    SCOPED_TRACE(port);
    EXPECT_EQ(At<float>(block, 16 * port), a);
    EXPECT_EQ(At<float>(block, 16 * port + 4), b);
    EXPECT_EQ(At<float>(block, 16 * port + 8), c);
    EXPECT_EQ(At<float>(block, 16 * port + 12), d);
}

class AnalysisDownloadsTest : public ::testing::Test {
protected:
    // The cast gives the null pointer a type, which settles the constructor that is called.
    CT2AnalysisCond m_cond{static_cast<Hub*>(nullptr)};
};

TEST_F(AnalysisDownloadsTest, LPRunScriptSequenceAndBlock) {
    // The evacuation time and the interval below are set to known values because both come back in
    // milliseconds: 5 minutes as 300000 and 10 seconds as 10000.
    m_cond.m_evacuation.SetEvacTime(5);
    m_cond.m_lpEquil.m_equilType = EQUIL_BY_TIME;
    m_cond.m_lpEquil.m_interval.SetValue(10);
    // Ports 0 and 2 are left empty, so that filler entries and real samples alternate in the
    // block.
    const Ports ports = {std::nullopt, Sample(1.25f), std::nullopt, Sample(2.5f)};
    CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
    ASSERT_TRUE(BuildRunScript(s, ports, m_cond, std::nullopt));
    ASSERT_TRUE(s.IsDownloadable());
    // The order of this list fixes the indexes used below: record 9 has type 15, record 11 type 16
    // and record 13 type 29, the data block.
    EXPECT_EQ(Types(s), (std::vector<int>{0x7FF8, 0x7FF9, 0x7FF9, 27, 0x7FF1, 32, 0x7FF1, 17, 0x7FF1, 15,
                                          0x7FF1, 16, 0x7FF1, 29, 0x7FF4, 18}));
    const auto r = Records(s);
    EXPECT_EQ(At<WORD>(r[0].payload, 0), 2);
    EXPECT_EQ(r[1].payload, (std::vector<BYTE>{0, 0, 8, 0, 0, 0, 0, 0}));
    EXPECT_EQ(r[2].payload, (std::vector<BYTE>{1, 0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(At<std::int32_t>(r[3].payload, 0), 7);
    // The 0x7FF1 records sit at the even indexes 4 to 12, one ahead of each data record, and
    // number the phases from 1. Phase 3, for example, is at index 2 + 2 * 3 = 8.
    for (int phase = 1; phase <= 5; ++phase)
        EXPECT_EQ(At<WORD>(r[2 + 2 * phase].payload, 0), phase);
    // Evacuation: 5 minutes as milliseconds, the analysis marker in the last word.
    EXPECT_EQ(At<DWORD>(r[9].payload, 24), 300000u);
    EXPECT_EQ(At<DWORD>(r[9].payload, 28), 1u);
    EXPECT_EQ(At<double>(r[11].payload, 0), m_cond.m_pressureTable.GetFillPressure().GetValue());

    const std::vector<BYTE>& block = r[13].payload;
    // Four ports of 16 bytes and four 4-byte fields make an 80-byte header, and the other 20000
    // bytes have room for 2500 points of 8 bytes.
    ASSERT_EQ(block.size(), 20080u);
    // An empty port is sent as 1, 0, 0, 0 and not as zeros.
    ExpectPort(block, 0, 1.0f, 0.0f, 0.0f, 0.0f);
    ExpectPort(block, 1, 1.25f, 0.4f, 10.8f, 0.2f);
    ExpectPort(block, 2, 1.0f, 0.0f, 0.0f, 0.0f);
    ExpectPort(block, 3, 2.5f, 0.4f, 10.8f, 0.2f);
    EXPECT_EQ(At<std::int32_t>(block, 64), 0);
    EXPECT_EQ(At<DWORD>(block, 68), 10000u);
    EXPECT_EQ(At<float>(block, 72), 0.0f);
    std::vector<SLPPoint> points;
    m_cond.GetLPPointList(points);
    // This is an ASSERT because the loops below use the same count for their offsets.
    ASSERT_EQ(At<DWORD>(block, 76), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The block holds floats, so the expected value is narrowed the same way before the exact
        // comparison.
        EXPECT_EQ(At<float>(block, 80 + 8 * i), static_cast<float>(points[i].pressure));
        EXPECT_EQ(At<float>(block, 84 + 8 * i), static_cast<float>(points[i].specificIntVol));
    }
    // The size of the block doesn't depend on the number of points, so the unused tail must be
    // zero. ASSERT stops at the first wrong byte, where EXPECT could report thousands.
    for (std::size_t i = 80 + 8 * points.size(); i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << i;
}

TEST_F(AnalysisDownloadsTest, NoSampleWritesNothing) {
    CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
    // With no sample in any port the builder must fail before it adds a record, which the used
    // size of 0 confirms.
    EXPECT_FALSE(BuildRunScript(s, {std::nullopt, std::nullopt}, m_cond, SHPRun{}));
    EXPECT_EQ(s.GetUsed(), 0);
}

TEST_F(AnalysisDownloadsTest, HPBlockStartValuesAndPortSelector) {
    SPortSample measured = Sample(3.0f);
    // Only the first port gets a last pressure and volume. The second port shows which start
    // values are used when there is no measured data.
    measured.lastPressure = 25.5f;
    measured.lastVolume = 0.125f;
    const Ports ports = {measured, Sample(4.0f)};
    const auto block = MakeHPBlock(ports, m_cond, SHPRun{});
    // This is 40000 bytes longer than the LP block: the points end at byte 20080 as they do there,
    // and the scan entries follow.
    ASSERT_EQ(block.size(), 60080u);
    ExpectPort(block, 0, 3.0f, 0.4f, 10.8f, 0.2f);
    EXPECT_EQ(At<float>(block, 32), 25.5f);
    const CT2PressureTable& table = m_cond.m_pressureTable;
    // The row is used as an index on the next line, so a table without a row at that position must
    // stop the test here.
    ASSERT_LT(table.GetLastLPRow(), table.GetCount());
    EXPECT_EQ(At<float>(block, 36),
              static_cast<float>(table.GetRow(table.GetLastLPRow()).m_pressure.GetValue()));
    EXPECT_EQ(At<float>(block, 40), 0.125f);
    // Without measured data the pressure falls back to the table, but the volume falls back to 0.
    EXPECT_EQ(At<float>(block, 44), 0.0f);

    struct Case {
        int runMode;
        bool firstEmpty;
        int selector;
    } cases[] = {{0, false, 0}, {0, true, 1}, {1, false, 0}, {1, true, 0}, {2, false, 1}};
    // Mode 0 picks the first port that holds a sample, so an empty port 0 gives selector 1. Mode 1
    // gives 0 even when port 0 is empty, and mode 2 gives 1.
    for (const Case& c : cases) {
        // The number in the trace joins both inputs: mode 1 with an empty first port reads 11.
        SCOPED_TRACE(c.runMode * 10 + c.firstEmpty);
        // The ports are copied for each case, so a reset port doesn't stay empty in the next one.
        Ports p = ports;
        if (c.firstEmpty)
            p[0].reset();
        SHPRun run;
        run.runMode = c.runMode;
        const auto b = MakeHPBlock(p, m_cond, run);
        EXPECT_EQ(At<std::int32_t>(b, 48), c.selector);
        // An empty port is filled differently here than in the LP block: 1, 1, 0, 0 against 1, 0,
        // 0, 0.
        if (c.firstEmpty)
            ExpectPort(b, 0, 1.0f, 1.0f, 0.0f, 0.0f);
    }
}

TEST_F(AnalysisDownloadsTest, ScanEntriesOnlyWithTheAlternativeMethod) {
    const Ports ports = {Sample(1.0f)};
    // With the default conditions the scan count at byte 76 is 0 and the whole scan area, from
    // byte 20080 to the end, must stay zero.
    auto block = MakeHPBlock(ports, m_cond, SHPRun{});
    EXPECT_EQ(At<DWORD>(block, 76), 0u);
    for (std::size_t i = 20080; i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << i;

    // Both method fields are set before the block is built again, since the builder reads the
    // conditions at the time of the call.
    m_cond.m_hpEquil.m_altMethod = 1;
    m_cond.m_hpEquil.m_altMethodKind = 1;
    block = MakeHPBlock(ports, m_cond, SHPRun{});
    std::vector<SHPPoint> points;
    m_cond.GetHPPointList(points);
    // The checks below read the first point, so an empty list has to end the test.
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(At<std::int32_t>(block, 52), 3);
    EXPECT_EQ(At<DWORD>(block, 72), points.size());
    // Each point gets one scan entry, so the count at byte 76 equals the point count at byte 72.
    EXPECT_EQ(At<DWORD>(block, 76), points.size());
    EXPECT_EQ(At<float>(block, 20080), static_cast<float>(points[0].pressure));
    EXPECT_EQ(At<float>(block, 20084), 0.0f);
    EXPECT_EQ(At<float>(block, 20088), static_cast<float>(points[0].scanRate));
}

TEST_F(AnalysisDownloadsTest, HPSequenceForGeneratedTableAndSecondPass) {
    const Ports ports = {Sample(1.0f)};
    struct Case {
        bool generated, secondPass;
        std::vector<int> types;
    } cases[] = {
        {false, false, {0x7FF8, 0x7FF9, 0x7FF9, 28, 30, 31, 0x7FF4, 19}},
        {true, false, {0x7FF8, 0x7FF9, 0x7FF9, 28, 30, 31, 0x7FF4}},
        {false, true, {0x7FF8, 0x7FF9, 0x7FF9, 28, 31, 0x7FF4, 19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.generated * 10 + c.secondPass);
        SHPRun run;
        run.generatedTable = c.generated;
        run.secondPass = c.secondPass;
        run.atmospheric = 14.5f;
        run.transducerOffset = true;
        CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
        ASSERT_TRUE(BuildRunScript(s, ports, m_cond, run));
        EXPECT_EQ(Types(s), c.types);
        const auto r = Records(s);
        EXPECT_EQ(r[1].payload, (std::vector<BYTE>{0, 0, 4, 0, 0, 0, 0, 0}));
        // Record 30 carries the atmospheric pressure and the offset flag at index 4. A second pass
        // has no such record, and index 4 then holds record 31, so the check must be skipped.
        if (!c.secondPass) {
            EXPECT_EQ(At<float>(r[4].payload, 0), 14.5f);
            EXPECT_EQ(At<DWORD>(r[4].payload, 4), 1u);
        }
    }
}

TEST_F(AnalysisDownloadsTest, PenetrometerCalibrationConstants) {
    for (bool four : {true, false}) {
        SCOPED_TRACE(four);
        CScrScriptT410 s(CScrScriptBase::kRunScriptSize);
        BuildPenCalRunScript(s, four, 14.25f);
        // The sequence is the same as for an LP analysis, so the record indexes 9, 11 and 13 mean
        // the same here.
        EXPECT_EQ(Types(s), (std::vector<int>{0x7FF8, 0x7FF9, 0x7FF9, 27, 0x7FF1, 32, 0x7FF1, 17, 0x7FF1, 15,
                                              0x7FF1, 16, 0x7FF1, 29, 0x7FF4, 18}));
        const auto r = Records(s);
        const auto& evac = r[9].payload;
        EXPECT_EQ(At<float>(evac, 0), 10.0f);
        EXPECT_EQ(At<std::int32_t>(evac, 4), 1);
        EXPECT_EQ(At<std::int32_t>(evac, 8), 1);
        EXPECT_EQ(At<float>(evac, 12), 0.5f);
        EXPECT_EQ(At<float>(evac, 16), 50000.0f);
        EXPECT_EQ(At<float>(evac, 20), 50.0f);
        EXPECT_EQ(At<DWORD>(evac, 24), 60000u);
        // The last word of the evacuation record is 0 here, while an analysis run sends 1.
        EXPECT_EQ(At<DWORD>(evac, 28), 0u);
        EXPECT_EQ(At<double>(r[11].payload, 0), 10.0);
        const auto& block = r[13].payload;
        ExpectPort(block, 0, 1.0f, 0.0f, 0.0f, 0.0f);
        ExpectPort(block, 1, 1.0f, 0.0f, 0.0f, 0.0f);
        // Bytes 32 and 48 are the first floats of ports 2 and 3. With four ports they hold the 1
        // of an empty port, with two they stay 0.
        EXPECT_EQ(At<float>(block, 32), four ? 1.0f : 0.0f);
        EXPECT_EQ(At<float>(block, 48), four ? 1.0f : 0.0f);
        // The table has a single point, at the pressure passed in, 14.25, with a zero in its
        // second float.
        EXPECT_EQ(At<DWORD>(block, 76), 1u);
        EXPECT_EQ(At<float>(block, 80), 14.25f);
        EXPECT_EQ(At<float>(block, 84), 0.0f);
    }
}

// The pressures a block sends, as the unit decodes them.
std::vector<float> SentPressures(const std::vector<BYTE>& block, std::size_t countAt) {
    std::vector<float> pressures;
    // The caller gives the place of the count because it differs: byte 76 in an LP block and byte
    // 72 in an HP block. The pressures start at byte 80 in both, 8 bytes apart.
    for (DWORD i = 0; i < At<DWORD>(block, countAt); ++i)
        pressures.push_back(At<float>(block, 80 + 8 * i));
    return pressures;
}

// The HP block of a port without collected points starts where the LP block ended: its start
// field and its first point.
TEST(AnalysisDownloadsHPStart, TheHPBlockStartsWhereTheLPBlockEnded) {
    struct SCase {
        const char* name;
        std::function<void(CT2AnalysisCond&)> make;
        float lowPressureEnd;
    };
    // A failed ASSERT leaves only this lambda and not the test, so the checks of the case still
    // run after a failed read.
    const auto read = [](CT2AnalysisCond& c, const std::string& bytes) {
        std::istringstream is(bytes, std::ios::binary);
        ASSERT_NE(c.Read(is), 0);
    };
    // The expected LP ends differ on purpose: 40 for the default table, 50 when the stored row
    // lies past the table, and 0.5 when there are no rows at all, where both blocks must still
    // send a point.
    const SCase cases[] = {
        {"the default table", [](CT2AnalysisCond&) {}, 40.0f},
        {"a stored row past the table",
         [&](CT2AnalysisCond& c) { read(c, NConditionsBytes::WithStoredLastRow(c, 200)); }, 50.0f},
        {"a table without rows", [](CT2AnalysisCond& c) { c.m_pressureTable.RemoveAll(); }, 0.5f},
        {"a Reverberi step after a normal LP run",
         [](CT2AnalysisCond& c) {
             // The scan is set up with 100 and 30000, yet the HP block has to start at the LP end
             // of 40.
             DT2Pressure first, second;
             first.SetValue(100);
             second.SetValue(30000);
             c.SetReverberiScanTable(first, second);
         },
         40.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The conditions are built anew for each case because the case's function changes them.
        CT2AnalysisCond conditions{static_cast<Hub*>(nullptr)};
        c.make(conditions);
        const Ports ports = {Sample(1.0f)};
        const std::vector<float> lp = SentPressures(MakeLPBlock(ports, conditions), 76);
        const std::vector<BYTE> hpBlock = MakeHPBlock(ports, conditions, SHPRun{});
        const std::vector<float> hp = SentPressures(hpBlock, 72);
        // Both lists must hold a point before front and back are called on them.
        ASSERT_FALSE(lp.empty());
        ASSERT_FALSE(hp.empty());
        EXPECT_EQ(lp.back(), c.lowPressureEnd);
        EXPECT_EQ(hp.front(), lp.back());
        // The port has no last pressure, so its start field comes from the conditions and has to
        // agree with the first point.
        EXPECT_EQ(At<float>(hpBlock, 32), lp.back());
    }
}

// A first high-pressure run over low-pressure data that end above the table's low-pressure end
// goes on from where they end: the start fields and the first point agree and every later point
// of the intrusion lies above it. A sample that held a high-pressure run already and the second
// pass of one run keep the table's start.
TEST(AnalysisDownloadsHPStart, AFirstHighPressureRunGoesOnFromWhereTheLowPressureDataEnd) {
    const CT2AnalysisCond conditions{static_cast<Hub*>(nullptr)};
    std::vector<SHPPoint> table;
    // The first point of this unmodified list is the start expected when the table decides.
    conditions.GetHPPointList(table);
    struct SCase {
        const char* name;
        std::optional<float> lowPressureEnd;
        bool secondPass;
        float first;
    };
    // The last case's -1 is never compared, because the second pass takes its expected start from
    // the loop points.
    const SCase cases[] = {
        {"low-pressure data to 175 psia", 175.0f, false, 175.0f},
        {"a sample that held a high-pressure run", std::nullopt, false,
         static_cast<float>(table[0].pressure)},
        {"the second pass", 175.0f, true, -1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SPortSample measured = Sample(1.0f);
        // The last pressure is 175 in every case, so only the LP end and the pass can move the
        // first point.
        measured.lastPressure = 175.0f;
        measured.lastVolume = 0.05f;
        measured.lowPressureEnd = c.lowPressureEnd;
        SHPRun run;
        run.secondPass = c.secondPass;
        const std::vector<BYTE> block = MakeHPBlock({measured, Sample(2.0f)}, conditions, run);
        const std::vector<float> sent = SentPressures(block, 72);
        // Two points are needed because the second is compared with the first further down.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(At<float>(block, 32), 175.0f) << "where the sample stands";
        // The second pass sends the loop points, so its start is checked against that list and the
        // table checks are skipped.
        if (c.secondPass) {
            std::vector<SHPPoint> loops;
            conditions.GetHPLoopPointList(loops);
            EXPECT_EQ(sent.front(), static_cast<float>(loops.front().pressure));
            continue;
        }
        EXPECT_EQ(sent.front(), c.first);
        EXPECT_EQ(At<float>(block, 36), c.first) << "a port without data starts at the first point";
        // Only data with an LP end tie the start field to the first point. The sample that already
        // held a high-pressure run stands at 175 while its points begin at the table's start.
        if (c.lowPressureEnd) {
            EXPECT_EQ(At<float>(block, 32), sent.front()) << "the start field and the first point agree";
            EXPECT_GT(sent[1], sent.front()) << "no pressure the data hold is measured again";
        }
    }
}

} // namespace
