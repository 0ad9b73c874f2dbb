/*
 * Checks the option records of the conditions as exact bytes and as values. Expected records are
 * put together field by field behind a leading version byte; ReadRecord() loads them into an
 * object, with 1 as its result on success, and WriteRecord() gives the bytes back. Shorter, older
 * versions must fill what they lack with fixed values. The remaining tests cover what is worked
 * out from the stored values: presets, equality, mercury density and report text.
 */
#include "SampleTestSupport.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "sample/conditions/EquilOptions.h"
#include "sample/conditions/LPEvacuation.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/ReverberiOptions.h"

#include <gtest/gtest.h>

namespace {

// A full custom version-3 evacuation record.
std::string EvacuationV3() {
    // In order: version, choice, rate, stored gauge, medium pressure, medium vacuum, fast
    // crossover, time and target pressure. That makes 1 + 2 + 8 + 2 + 8 + 8 + 8 + 2 + 8 = 47
    // bytes.
    return CRecordBytes().U8(3).U16(2).F64(4.0).U16(1).F64(0.3).F64(12000).F64(1000).U16(7).F64(60).Str();
}

} // namespace

TEST(LPEvacuationTest, WritesFortySevenBytesAndReadsThemBack) {
    CLPEvacuation written;
    ASSERT_EQ(ReadRecord(written, EvacuationV3()), 1);
    const std::string bytes = WriteRecord(written);
    EXPECT_EQ(bytes.size(), 47u);
    EXPECT_EQ(bytes, EvacuationV3());
    CLPEvacuation read;
    ASSERT_EQ(ReadRecord(read, bytes), 1);
    EXPECT_TRUE(read == written);
    // Guards the check before it: an equality that held for everything would fail here.
    EXPECT_FALSE(read == CLPEvacuation());
}

TEST(LPEvacuationTest, OlderVersionsReadAsCustomValues) {
    CLPEvacuation v2;
    // Version 2 has no choice, gauge or medium vacuum. It reads as custom with the pressure gauge,
    // and the vacuum becomes 10000.
    ASSERT_EQ(ReadRecord(v2, CRecordBytes().U8(2).F64(4.0).F64(0.9).F64(1000).U16(7).F64(60).Str()), 1);
    EXPECT_EQ(v2.GetChoice(), EVAC_CUSTOM);
    EXPECT_EQ(v2.GetStoredGauge(), CROSSOVER_PRESSURE);
    EXPECT_DOUBLE_EQ(v2.GetStoredMediumVacuum().GetValue(), 10000);
    EXPECT_DOUBLE_EQ(v2.GetStoredMediumPressure().GetValue(), 0.5); // 0.9 is held to the limit
    EXPECT_DOUBLE_EQ(v2.GetEvacRate().GetValue(), 4.0);
    EXPECT_DOUBLE_EQ(v2.GetFastCrossover().GetValue(), 1000);
    EXPECT_EQ(v2.GetEvacTime().GetValue(), 7);
    EXPECT_DOUBLE_EQ(v2.GetEvacPressure().GetValue(), 60);

    CLPEvacuation v1;
    // Version 1 holds just the time, the target pressure and the medium pressure, in that order;
    // the rate becomes 5.0 and the fast crossover 900.
    ASSERT_EQ(ReadRecord(v1, CRecordBytes().U8(1).U16(9).F64(40).F64(0.3).Str()), 1);
    EXPECT_EQ(v1.GetChoice(), EVAC_CUSTOM);
    EXPECT_EQ(v1.GetEvacTime().GetValue(), 9);
    EXPECT_DOUBLE_EQ(v1.GetEvacPressure().GetValue(), 40);
    EXPECT_DOUBLE_EQ(v1.GetStoredMediumPressure().GetValue(), 0.3);
    EXPECT_DOUBLE_EQ(v1.GetEvacRate().GetValue(), 5.0);
    EXPECT_DOUBLE_EQ(v1.GetFastCrossover().GetValue(), 900);
}

TEST(LPEvacuationTest, PresetsGiveTheirValuesWhateverIsStored) {
    CLPEvacuation evac;
    ASSERT_EQ(ReadRecord(evac, EvacuationV3()), 1);
    // The getters answer with the preset's values, while the record's 4.0, 1000, 60 and 7 stay
    // stored underneath.
    evac.SetChoice(EVAC_PRESET_0);
    EXPECT_DOUBLE_EQ(evac.GetEvacRate().GetValue(), 3.0);
    EXPECT_DOUBLE_EQ(evac.GetFastCrossover().GetValue(), 900);
    EXPECT_DOUBLE_EQ(evac.GetEvacPressure().GetValue(), 50);
    EXPECT_EQ(evac.GetEvacTime().GetValue(), 5);
    EXPECT_EQ(evac.GetCrossoverGauge(), CROSSOVER_NONE);
    // The medium crossover still follows the stored gauge (the vacuum form here).
    EXPECT_DOUBLE_EQ(evac.GetMediumCrossover(), 10000);
    evac.SetChoice(EVAC_PRESET_1);
    EXPECT_DOUBLE_EQ(evac.GetEvacRate().GetValue(), 1.5);
    EXPECT_DOUBLE_EQ(evac.GetFastCrossover().GetValue(), 200);
    // Back on custom, the stored 12000 returns in place of the preset's 10000, so choosing presets
    // has not overwritten it.
    evac.SetChoice(EVAC_CUSTOM);
    EXPECT_DOUBLE_EQ(evac.GetMediumCrossover(), 12000);
}

TEST(EquilOptionsTest, WritesSeventeenBytesAndReadsLegacyCodes) {
    CEquilOptions options;
    options.m_equilType = EQUIL_BY_RATE;
    options.m_rate.SetValue(0.25);
    options.m_interval.SetValue(30);
    const std::string bytes = WriteRecord(options);
    // After the version come the type, interval, rate, alternative method and its kind: 1 + 2 + 2
    // + 8 + 2 + 2 = 17 bytes.
    EXPECT_EQ(bytes, CRecordBytes().U8(3).U16(1).U16(30).F64(0.25).U16(0).U16(0).Str());
    CEquilOptions read;
    ASSERT_EQ(ReadRecord(read, bytes), 1);
    EXPECT_TRUE(read.IsEqual(options));

    struct SCase {
        int code;
        WORD type, alt, kind;
    };
    // Version 2 packs type, method and kind into one code. Code 1 sets the type, 2 and 3 set the
    // alternative method with kind 0 or 1, and an unknown code such as 7 reads like 0.
    for (const SCase& c :
         {SCase{0, 0, 0, 0}, SCase{1, 1, 0, 0}, SCase{2, 0, 1, 0}, SCase{3, 0, 1, 1}, SCase{7, 0, 0, 0}}) {
        CEquilOptions legacy;
        ASSERT_EQ(ReadRecord(legacy, CRecordBytes().U8(2).U16(c.code).U16(20).F64(0.5).Str()), 1) << c.code;
        EXPECT_EQ(legacy.m_equilType, c.type) << c.code;
        EXPECT_EQ(legacy.m_altMethod, c.alt) << c.code;
        EXPECT_EQ(legacy.m_altMethodKind, c.kind) << c.code;
        EXPECT_EQ(legacy.m_interval.GetValue(), 20);
    }
}

TEST(EquilOptionsTest, EqualityComparesOnlyWhatTheMethodUses) {
    CEquilOptions a, b;
    a.m_interval.SetValue(10);
    b.m_interval.SetValue(10);
    a.m_rate.SetValue(1);
    b.m_rate.SetValue(2);
    EXPECT_TRUE(a.IsEqual(b)); // by time: rates do not matter
    b.m_interval.SetValue(11);
    EXPECT_FALSE(a.IsEqual(b));
    // With the alternative method on in both, the intervals 10 and 11 no longer count, but the
    // kind does.
    a.m_altMethod = b.m_altMethod = 1;
    EXPECT_TRUE(a.IsEqual(b)); // same scan kind, different intervals
    b.m_altMethodKind = 1;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(ReverberiOptionsTest, DefaultsAndTwentyOneBytes) {
    CReverberiOptions options;
    EXPECT_DOUBLE_EQ(options.GetMinPoreSize().GetValue(), 30);
    EXPECT_DOUBLE_EQ(options.GetMaxPoreSize().GetValue(), 60000);
    EXPECT_EQ(options.GetFirstCount().GetValue(), 10);
    EXPECT_EQ(options.GetSecondCount().GetValue(), 10);
    options.m_firstCount.SetValue(4);
    const std::string bytes = WriteRecord(options);
    // The first count was changed to 4 so that the two counts, both 10 by default, can be told
    // apart in the 1 + 8 + 8 + 2 + 2 = 21 bytes.
    EXPECT_EQ(bytes, CRecordBytes().U8(1).F64(30).F64(60000).U16(4).U16(10).Str());
    CReverberiOptions read;
    ASSERT_EQ(ReadRecord(read, bytes), 1);
    EXPECT_TRUE(read == options);
}

TEST(MercuryDensityTableTest, InterpolatesAndExtrapolatesAlongTheNearestRows) {
    const CMercuryDensityTable table;
    ASSERT_EQ(table.GetCount(), 40);
    struct SCase {
        double temperature, density;
    };
    // The density keeps falling in a line at the warm end: 13.5144 at 33, less 2 times 0.0024,
    // gives 13.5096 at 35. At the cool end 17 is 0.0025 above the 13.5512 at 18.
    for (const SCase& c : {SCase{25.1, 13.53375}, SCase{17, 13.5537}, SCase{35, 13.5096},
                           SCase{28.5, 13.5254}, SCase{18, 13.5512}, SCase{33, 13.5144}}) {
        EXPECT_NEAR(table.DensityAtTemperature(DHGTemperature(c.temperature)).GetValue(), c.density, 1e-9)
            << c.temperature;
    }
}

TEST(MercuryDensityTableTest, SmallTablesAndOutOfRangeResults) {
    CMercuryDensityTable table;
    table.RemoveAll();
    // An empty table has no line to follow and gives the fixed 13.5335. A single row gives its own
    // density, however far away the temperature is.
    EXPECT_DOUBLE_EQ(table.DensityAtTemperature(DHGTemperature(20)).GetValue(), 13.5335);
    table.InsertEntry(CMercuryDensityEntry(20, 13.6), 0);
    EXPECT_DOUBLE_EQ(table.DensityAtTemperature(DHGTemperature(45)).GetValue(), 13.6);
    // With one row, positions 0 and 1 can be inserted at; 2 would leave a gap and is refused.
    EXPECT_FALSE(table.InsertEntry(CMercuryDensityEntry(30, 13.5), 2));
    ASSERT_TRUE(table.InsertEntry(CMercuryDensityEntry(21, 13.1), 1));
    // The line falls 0.5 per degree: at 10 degrees it would give 18.6, outside the density's limits.
    EXPECT_DOUBLE_EQ(table.DensityAtTemperature(DHGTemperature(10)).GetValue(), 13.5335);
}

TEST(MercuryPropertiesTest, RoundTripAndLegacyVersions) {
    CMercuryProperties written;
    written.m_advancingAngle.SetValue(140);
    const std::string bytes = WriteRecord(written);
    EXPECT_EQ(bytes.size(), written.GetSize());
    // The 40 default rows take 17 bytes each, so the record comes to 53 + 22 + 680 = 755 bytes.
    EXPECT_EQ(bytes.size(), 53u + 22u + 17u * 40u);
    CMercuryProperties read;
    ASSERT_EQ(ReadRecord(read, bytes), 1);
    EXPECT_TRUE(read == written);

    CMercuryProperties v2;
    // Emptied beforehand, so that the count of 40 below shows that reading an old record puts the
    // default rows back.
    v2.m_densityTable.RemoveAll();
    ASSERT_EQ(ReadRecord(
                  v2, CRecordBytes().U8(2).F64(135).F64(125).F64(480).F64(13.54).F64(-3e-7).F64(1e-13).Str()),
              1);
    EXPECT_EQ(v2.m_densitySource, DENSITY_FIXED);
    EXPECT_EQ(v2.m_densityTable.GetCount(), 40);
    EXPECT_DOUBLE_EQ(v2.m_recedingAngle.GetValue(), 125);
    EXPECT_DOUBLE_EQ(v2.m_linear.GetValue(), -3e-7);
    // The fixed source wins even though a temperature is recorded: the record's 13.54 is used, not
    // the table.
    EXPECT_DOUBLE_EQ(v2.GetMercuryDensity(true, DHGTemperature(25)).GetValue(), 13.54);

    CMercuryProperties v1;
    ASSERT_EQ(ReadRecord(v1, CRecordBytes().U8(1).F64(135).F64(125).F64(480).F64(13.54).Str()), 1);
    EXPECT_EQ(v1.m_densitySource, DENSITY_FIXED);
    // Version 1 ends after the density, so both coefficients come from fixed values.
    EXPECT_DOUBLE_EQ(v1.m_linear.GetValue(), -2.74e-7);
    EXPECT_DOUBLE_EQ(v1.m_quadratic.GetValue(), 2.85e-13);
}

TEST(MercuryPropertiesTest, DensityFromTheTableOnlyWithARecordedTemperature) {
    CMercuryProperties mercury;
    mercury.m_density.SetValue(13.6);
    // Without a recorded temperature the table can't be used, so the 13.6 set above is returned
    // although a temperature is passed.
    EXPECT_DOUBLE_EQ(mercury.GetMercuryDensity(false, DHGTemperature(25.1)).GetValue(), 13.6);
    EXPECT_NEAR(mercury.GetMercuryDensity(true, DHGTemperature(25.1)).GetValue(), 13.53375, 1e-9);
}

TEST(LPEvacuationTest, ReportShowsTheValuesInEffect) {
    CLPEvacuation evac;
    ASSERT_EQ(ReadRecord(evac, EvacuationV3()), 1);
    evac.SetChoice(EVAC_PRESET_0);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Evacuation"));
    auto* table = dynamic_cast<CReportTableData*>(evac.AppendReportText(type, &model, nullptr));
    ASSERT_NE(table, nullptr);
    std::vector<std::string> values;
    for (int row = 0; row < 4; ++row)
        values.emplace_back(table->GetColumn(1)->GetCellText(row).GetNarrow());
    // Choice, then fast crossover, target and time of the preset, not the stored custom values.
    ASSERT_EQ(values.size(), 4u);
    // rfind with position 0 tests the start of the text. The space after the number keeps 900 from
    // matching 9000, and the unit that follows is left open. The stored values would have shown
    // 1000, 60 and 7.
    EXPECT_EQ(values[1].rfind("900 ", 0), 0u) << values[1];
    EXPECT_EQ(values[2].rfind("50 ", 0), 0u) << values[2];
    EXPECT_EQ(values[3].rfind("5 ", 0), 0u) << values[3];
}
