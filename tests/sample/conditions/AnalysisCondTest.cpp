/*
 * Checks how CT2AnalysisCond is written and read as a binary record, compared, converted between
 * pore size and pressure, refined after a Reverberi run, reported and validated. The helpers at
 * the top build parts of older records byte by byte, and the tests join them in the order the
 * reader takes them, so a part moved or resized shifts what follows it. Change() makes an object
 * differ from the defaults before a read or a reset, so that a field left untouched shows up.
 * Whole records are compared as the bytes of WriteRecord, which also cover what the two
 * Same...Conditions comparisons leave out, such as the description.
 */
#include "SampleTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/conditions/T2AnalysisCond.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The bytes of untouched conditions, used as the reference wherever a full return to the defaults
// is expected. The cast gives the null argument the type Hub*, so the choice of constructor does
// not rest on a bare nullptr.
std::string DefaultImage() {
    CT2AnalysisCond defaults(static_cast<Hub*>(nullptr));
    return WriteRecord(defaults);
}

// Conditions that differ from the defaults in every part.
void Change(CT2AnalysisCond& cond) {
    // The reset and round-trip tests can only detect fields set here. A new field needs a value
    // other than its default in this list, or a reader that skips it would still pass.
    cond.m_description = CStr(u"Changed");
    cond.m_mercury->m_advancingAngle.SetValue(140);
    cond.m_evacuation.SetChoice(EVAC_CUSTOM);
    cond.m_lpEquil.m_interval.SetValue(12);
    cond.m_hpEquil.m_altMethod = 1;
    cond.m_pressureTable.SetFillPressure(1.5);
    cond.m_reverberi->m_firstCount.SetValue(5);
    cond.m_extraIntervalOn = 1;
    cond.m_extraInterval.SetValue(20);
    cond.m_reverberiMode = 1;
}

// The leading 3 is the version of this part, not of the record around it: each nested part carries
// its own version byte.
std::string EquilV3() {
    return CRecordBytes().U8(3).U16(0).U16(15).F64(0).U16(0).U16(0).Str();
}

// Written by the current CLPEvacuation rather than spelled out in bytes, so this part follows
// whatever layout the class writes now, unlike the hand-built parts next to it.
std::string EvacV3() {
    CLPEvacuation evac;
    return WriteRecord(evac);
}

// Carries no density source and no density table. Reading it leaves m_densitySource at
// DENSITY_FIXED, which the version-3 test checks.
std::string MercuryV2() {
    return CRecordBytes().U8(2).F64(130).F64(130).F64(485).F64(13.5335).F64(-2.74e-7).F64(2.85e-13).Str();
}

// A version-1 pressure table of rows 10, 100, 1000 whose low-pressure run ends at row 0.
std::string TableV1() {
    // The closing 1 is what puts the end of the low-pressure run at row 0 after reading: the
    // stored number is one higher than the index GetLastLPRow() returns.
    return CRecordBytes()
        .U8(1)
        .U16(3)
        .Raw(std::string(4, '\0'))
        .F32(10)
        .F32(100)
        .F32(1000)
        .F64(0.5)
        .U16(1)
        .Str();
}

} // namespace

// Goes both ways: a default record read over changed conditions, then a changed record read over
// default ones. Either direction alone would miss a field that the reader leaves as it found it.
TEST(AnalysisCondTest, DefaultRecordRoundTrip) {
    CT2AnalysisCond written(static_cast<Hub*>(nullptr));
    const std::string bytes = WriteRecord(written);
    // GetSize() has to agree with the bytes really written, so a field added to the writer must be
    // added there too.
    EXPECT_EQ(bytes.size(), written.GetSize());
    // The first byte is the record version. A new layout changes this number, and the reader must
    // then still accept the older versions tested below.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 5);
    CT2AnalysisCond read(static_cast<Hub*>(nullptr));
    Change(read);
    ASSERT_EQ(ReadRecord(read, bytes), 1);
    EXPECT_TRUE(read.SameLPConditions(written));
    EXPECT_TRUE(read.SameHPConditions(written));
    // Writing the object again compares the fields that the two Same...Conditions calls do not
    // look at.
    EXPECT_EQ(WriteRecord(read), bytes);

    CT2AnalysisCond changed(static_cast<Hub*>(nullptr));
    Change(changed);
    EXPECT_FALSE(changed.SameLPConditions(written));
    EXPECT_FALSE(changed.SameHPConditions(written));
    const std::string changedBytes = WriteRecord(changed);
    CT2AnalysisCond back(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(back, changedBytes), 1);
    EXPECT_EQ(WriteRecord(back), changedBytes);
    EXPECT_TRUE(back.SameLPConditions(changed));
    EXPECT_TRUE(back.SameHPConditions(changed));
}

TEST(AnalysisCondTest, ANewRecordHoldsWhatSettingTheDefaultsLeaves) {
    // A record is made without filling its tables twice: it must still equal one set back to the
    // defaults in every part.
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    Change(cond);
    cond.SetDefaults();
    EXPECT_EQ(WriteRecord(cond), DefaultImage());
    CMercuryProperties made;
    CMercuryProperties reset;
    // Sets the angle and source to other values and cuts the density table to one entry at most,
    // so SetDefaults() has to rebuild the table and not merely leave the constructor's rows in
    // place.
    reset.m_advancingAngle.SetValue(140);
    reset.m_densitySource = DENSITY_FIXED;
    while (reset.m_densityTable.GetCount() > 1)
        reset.m_densityTable.RemoveAt(1);
    reset.SetDefaults();
    // Compared both as bytes and with operator==, so neither a field missing from the record nor
    // one missing from the comparison can hide a difference alone.
    EXPECT_EQ(WriteRecord(reset), WriteRecord(made));
    EXPECT_TRUE(reset == made);
}

TEST(AnalysisCondTest, TruncatedRecordResetsToDefaults) {
    // Short tables keep the record small enough to cut at every byte; every field is still there.
    CT2AnalysisCond source(static_cast<Hub*>(nullptr));
    Change(source);
    // Removing index 2 until two rows are left keeps rows 0 and 1. The record is then short enough
    // to read and write once for each possible cut.
    while (source.m_pressureTable.GetCount() > 2)
        source.m_pressureTable.RemoveRow(2);
    while (source.m_mercury->m_densityTable.GetCount() > 2)
        source.m_mercury->m_densityTable.RemoveAt(2);
    const std::string bytes = WriteRecord(source);
    ASSERT_LT(bytes.size(), 400u);
    const std::string defaults = DefaultImage();
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    // Starts with an empty record and stops one byte short of the full one, which would be valid.
    // For a record of 300 bytes the cuts run from 0 to 299.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // Needed in each round: the failed read before it has just put the defaults back, and
        // without a new change the next comparison would pass even if nothing were reset.
        Change(cond);
        ASSERT_EQ(ReadRecord(cond, bytes.substr(0, cut)), 0) << cut;
        ASSERT_EQ(WriteRecord(cond), defaults) << cut;
    }
}

TEST(AnalysisCondTest, VersionOneRecord) {
    // In this version the description is a narrow text in a field of 41, and the two doubles after
    // it are the specific intrusion volumes for low and high pressure, held once for the whole
    // table instead of per row.
    const std::string bytes = CRecordBytes()
                                  .U8(1)
                                  .Narrow("Old method", 41)
                                  .F64(0.25)
                                  .F64(0.75)
                                  .Raw(CRecordBytes().U8(1).U16(1).U16(10).F64(0.5).Str())
                                  .Raw(CRecordBytes().U8(1).U16(0).U16(20).F64(0).Str())
                                  .Raw(CRecordBytes().U8(1).U16(9).F64(40).F64(0.3).Str())
                                  .Raw(CRecordBytes().U8(1).F64(140).F64(130).F64(480).F64(13.54).Str())
                                  .Raw(TableV1())
                                  .Str();
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(cond, bytes), 1);
    EXPECT_EQ(cond.m_description, CStr(u"Old method"));
    EXPECT_EQ(cond.m_lpEquil.m_equilType, EQUIL_BY_RATE);
    EXPECT_EQ(cond.m_hpEquil.m_interval.GetValue(), 20);
    EXPECT_EQ(cond.m_evacuation.GetEvacTime().GetValue(), 9);
    EXPECT_DOUBLE_EQ(cond.m_mercury->m_advancingAngle.GetValue(), 140);
    ASSERT_EQ(cond.m_pressureTable.GetCount(), 3);
    EXPECT_EQ(cond.m_pressureTable.GetLastLPRow(), 0);
    // The low-pressure run ends at row 0, so row 0 (10) gets the first volume, 0.25, while rows 1
    // and 2 (100 and 1000) get the second, 0.75.
    EXPECT_DOUBLE_EQ(cond.m_pressureTable.GetRow(0).m_specificIntVol.GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(cond.m_pressureTable.GetRow(1).m_specificIntVol.GetValue(), 0.75);
    EXPECT_DOUBLE_EQ(cond.m_pressureTable.GetRow(2).m_specificIntVol.GetValue(), 0.75);
    EXPECT_EQ(cond.m_extraIntervalOn, 0);
    EXPECT_EQ(cond.m_reverberiMode, 0);
}

TEST(AnalysisCondTest, LegacyScanTablesSetTheHighPressureRows) {
    // Scan table: entries (pressure, rate, points per decade).
    const auto scanTable = [](double rate1, WORD ppd1, double rate2, WORD ppd2) {
        return CRecordBytes()
            .U8(0)
            .U8(1)
            .U16(2)
            .F64(0)
            .F64(1)
            .U16(1)
            .F64(100)
            .F64(rate1)
            .U16(ppd1)
            .F64(1e6)
            .F64(rate2)
            .U16(ppd2)
            .Str();
    };
    // Both equilibration parts are followed by two scan tables, the pressure scan first and the
    // intrusion scan second. The low-pressure tables hold other numbers than the high-pressure
    // ones, so values taken from the wrong pair would show.
    const std::string bytes = CRecordBytes()
                                  .U8(2)
                                  .Text(CStr(u"Scans"))
                                  .F64(0)
                                  .F64(0)
                                  .Raw(CRecordBytes().U8(2).U16(0).U16(10).F64(0).Str())
                                  .Raw(scanTable(3, 4, 5, 6))
                                  .Raw(scanTable(3, 4, 5, 6))
                                  .Raw(CRecordBytes().U8(2).U16(3).U16(0).F64(0).Str()) // intrusion scan
                                  .Raw(scanTable(500, 7, 20, 8))
                                  .Raw(scanTable(0.002, 9, 0.004, 11))
                                  .Raw(EvacV3())
                                  .Raw(MercuryV2())
                                  .Raw(TableV1())
                                  .Str();
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    ASSERT_EQ(ReadRecord(cond, bytes), 1);
    EXPECT_EQ(cond.m_hpEquil.m_altMethod, 1);
    EXPECT_EQ(cond.m_hpEquil.m_altMethodKind, 1);
    // An entry holds for rows up to and including its pressure. Row 100 meets the first entry
    // (100) exactly and takes its rate; row 1000 lies above it and takes the second (1e6).
    const CPressureEntry& row100 = cond.m_pressureTable.GetRow(1);
    const CPressureEntry& row1000 = cond.m_pressureTable.GetRow(2);
    EXPECT_DOUBLE_EQ(row100.m_pressScanRate.GetValue(), 180); // 500 held to the limit
    EXPECT_DOUBLE_EQ(row100.m_intrScanRate.GetValue(), 0.002);
    // The points per decade come from the intrusion table (9 and 11), not the pressure table (7
    // and 8), because the record's scan kind is intrusion. The rates of both tables are kept, each
    // in its own field.
    EXPECT_EQ(row100.m_pointsPerDecade.GetValue(), 9);
    EXPECT_DOUBLE_EQ(row1000.m_pressScanRate.GetValue(), 20);
    EXPECT_DOUBLE_EQ(row1000.m_intrScanRate.GetValue(), 0.004);
    EXPECT_EQ(row1000.m_pointsPerDecade.GetValue(), 11);
}

TEST(AnalysisCondTest, VersionThreeRecordTakesDefaultsForLaterFields) {
    CT2PressureTable table;
    table.SetFillPressure(0.8);
    const std::string bytes = CRecordBytes()
                                  .U8(3)
                                  .Text(CStr(u"Three"))
                                  .Raw(EquilV3())
                                  .Raw(EquilV3())
                                  .Raw(EvacV3())
                                  .Raw(MercuryV2())
                                  .Raw(WriteRecord(table))
                                  .Str();
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    // Without this the checks on the later fields would pass on a reader that merely leaves them
    // alone.
    Change(cond);
    ASSERT_EQ(ReadRecord(cond, bytes), 1);
    EXPECT_EQ(cond.m_description, CStr(u"Three"));
    EXPECT_EQ(cond.m_extraIntervalOn, 0);
    EXPECT_EQ(cond.m_extraInterval.GetValue(), 0);
    EXPECT_EQ(cond.m_reverberiMode, 0);
    EXPECT_TRUE(*cond.m_reverberi == CReverberiOptions());
    EXPECT_TRUE(cond.m_pressureTable.Equals(table));
    EXPECT_EQ(cond.m_mercury->m_densitySource, DENSITY_FIXED);
}

TEST(AnalysisCondTest, ExtraIntervalCountsOnlyWhenSwitchedOn) {
    CT2AnalysisCond a(static_cast<Hub*>(nullptr)), b(static_cast<Hub*>(nullptr));
    // The intervals differ while both switches are still off, as they are by default, so 5 against
    // 50 must not count. With both on, the same values make the high-pressure conditions differ
    // and leave the low-pressure ones equal.
    a.m_extraInterval.SetValue(5);
    b.m_extraInterval.SetValue(50);
    EXPECT_TRUE(a.SameHPConditions(b));
    a.m_extraIntervalOn = b.m_extraIntervalOn = 1;
    EXPECT_FALSE(a.SameHPConditions(b));
    EXPECT_TRUE(a.SameLPConditions(b));
}

TEST(AnalysisCondTest, WashburnRelation) {
    const CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    // The degree factor has to be this rounded constant: EXPECT_DOUBLE_EQ allows only a few units
    // in the last place, and a more exact pi/180 would already fail. The plain number below pins
    // the result, cos(130°) * 485 * -5801.52 = 1808635.4.
    const double factor = std::cos(130 * 0.0174532925) * (485 * -5801.52);
    EXPECT_DOUBLE_EQ(cond.GetWashburnFactor(true), factor);
    EXPECT_NEAR(cond.GetWashburnFactor(true), 1808635.4035, 1e-3);
    DHGPoreSize zero;
    zero.SetValue(0);
    // Pressure is the factor divided by the pore size, so size 0 has no quotient and gives the
    // fixed value 61000 instead.
    EXPECT_DOUBLE_EQ(cond.PoreSizeToPressure(zero, true).GetValue(), 61000);
    // A largest pore size of 60000 gives 1808635.4 / 60000, about 30.14. With the default angles
    // both values of the flag lead to the same factor.
    EXPECT_NEAR(cond.PoreSizeToPressure(cond.GetReverberiMaxPoreSize(), false).GetValue(), factor / 60000,
                1e-9);
    EXPECT_DOUBLE_EQ(cond.GetReverberiMinPoreSize().GetValue(), 30);
}

TEST(AnalysisCondTest, RefineOnlyAfterAReverberiRun) {
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    const std::vector<double> pressures{30, 100, 1000, 10000, 60000, 30};
    const std::vector<double> volumes{0.01, 0.02, 0.1, 0.3, 0.5, 0.45};
    EXPECT_FALSE(cond.RefineReverberiTable(pressures, volumes, 0)); // mode off
    DT2Pressure p1, p2;
    p1.SetValue(30);
    p2.SetValue(60000);
    cond.SetReverberiScanTable(p1, p2);
    cond.m_reverberiMode = 1;
    // One point is too little to refine from. The call fails, switches the mode off and leaves the
    // four-row table, which is why the mode is set again before the next try.
    EXPECT_FALSE(cond.RefineReverberiTable({30}, {0.01}, 0));
    EXPECT_EQ(cond.m_reverberiMode, 0);
    EXPECT_EQ(cond.m_pressureTable.GetCount(), 4);
    cond.m_reverberiMode = 1;
    cond.m_hpEquil.m_altMethod = 1; // scanning: one point per loop row
    ASSERT_TRUE(cond.RefineReverberiTable(pressures, volumes, 0));
    // Four rows of the first run, one more row, and two runs of 11 make 27. The point list below
    // leaves out the first four and adds the start: 27 - 4 + 1 = 24.
    EXPECT_EQ(cond.m_pressureTable.GetCount(), 4 + 1 + 2 * 11);
    std::vector<SHPPoint> loops;
    cond.GetHPLoopPointList(loops);
    EXPECT_EQ(loops.size(), 1u + 23u); // the start, then the loop rows without the first run
}

TEST(AnalysisCondTest, ReportTextAddsItsTables) {
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    cond.m_reverberiMode = 1;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Conditions"));
    ASSERT_NE(type, nullptr);
    // The returned item only has to exist. The exact count below is what catches a part dropped
    // from the report or added to it.
    const CReportDataItemBase* last = cond.AppendReportText(type, &model, SCondReportOptions{true}, nullptr);
    EXPECT_NE(last, nullptr);
    // Description, mercury, density table, evacuation, low, high, Reverberi, pressure table.
    EXPECT_EQ(type->GetItemCount(), 8);
}

// A run refuses a row below the fill pressure only where the two show as different pressures: a
// refusal never names a pressure as below itself (the message quotes both as pressures).
TEST(AnalysisCondTest, ARowIsBelowTheFillPressureOnlyWhereItShowsSo) {
    struct SCase {
        double fill;
        double row;
        bool refused;
    };
    // Pressures are compared as they show, and these cases fit two decimals: 0.504 shows as 0.50
    // and passes against 0.5, while 0.506 shows as 0.51 and makes the row of 0.5 too low.
    const SCase cases[] = {
        {0.5, 0.5, false}, {0.504, 0.5, false}, {0.5, 0.504, false}, {0.506, 0.5, true}, {0.5, 0.49, true}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fill) + " / " + std::to_string(c.row));
        CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
        CT2PressureTable& table = cond.m_pressureTable;
        table.RemoveAll();
        // The tested pressure stands at both ends. With the low-pressure run ending at row 1, row
        // 0 belongs to the low side and row 4 to the high side, so each pass must find exactly one
        // fault, at its own row.
        for (double p : {c.row, 20.0, 1000.0, 15.0, c.row})
            table.AddRow(CPressureEntry(p));
        table.SetLastLPRow(1);
        table.SetFillPressure(c.fill);
        for (bool highPressure : {false, true}) {
            std::vector<SPressureTableFault> faults;
            EXPECT_EQ(cond.IsPressureTableValid(highPressure, faults), !c.refused);
            // Has to stop the test on a mismatch, as faults[0] is read below. A valid table must
            // also leave the list empty.
            ASSERT_EQ(faults.size(), c.refused ? 1u : 0u);
            if (!c.refused)
                continue;
            EXPECT_EQ(faults[0].kind, SPressureTableFault::BelowFillPressure);
            EXPECT_EQ(faults[0].row, highPressure ? 4 : 0);
            EXPECT_NE(DT2Pressure::TextWithUnits(faults[0].pressure), DT2Pressure::TextWithUnits(c.fill));
        }
    }
}
