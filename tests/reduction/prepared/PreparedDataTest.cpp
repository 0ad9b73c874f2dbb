// The prepared data of a sample: point table, corrections, derived columns and summary values,
// checked on small point tables whose results can be worked out by hand.
#include "ReductionTestSupport.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/T2PreparedData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

namespace {

// Single-precision columns: compare at the precision they keep.
void ExpectColumn(double actual, double expected) {
    // Both sides are rounded to float first, then compared within the few units in the last place
    // that EXPECT_FLOAT_EQ allows. A double expectation would otherwise differ from the stored
    // value by the rounding alone.
    EXPECT_FLOAT_EQ(static_cast<float>(actual), static_cast<float>(expected));
}

TEST(PreparedDataWorkedExamples, DiametersAndMeanDiameterFollowWashburn) {
    CSampleParts parts;
    parts.AddSet({{100, 0.0}, {200, 0.1}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    const double k = parts.K();
    EXPECT_DOUBLE_EQ(data->GetWashburnIntrusion(), k);
    ExpectColumn(data->GetRow(0, 0).Get(COL_PORE_DIAMETER), k / 100);
    ExpectColumn(data->GetRow(0, 1).Get(COL_PORE_DIAMETER), k / 200);
    ExpectColumn(data->GetRow(0, 0).Get(COL_MEAN_DIAMETER), k / 100);
    // The mean diameter of a row averages its own diameter and that of the row before: (k/100 +
    // k/200) / 2 = 0.75 k/100. The first row has no predecessor, so its mean is its own diameter.
    ExpectColumn(data->GetRow(0, 1).Get(COL_MEAN_DIAMETER), 0.75 * k / 100);
    EXPECT_DOUBLE_EQ(data->DiameterFromPressure(true, 100), k / 100);
    // Diameter is k divided by pressure, so zero pressure has no finite answer; the conversion
    // returns 0 instead of dividing.
    EXPECT_EQ(data->DiameterFromPressure(true, 0), 0.0);
}

TEST(PreparedDataWorkedExamples, SmallIncrementsGiveNoDistribution) {
    struct Case {
        double increment;
        bool zero;
    };
    // The cut-off works on the size of the increment, whatever its sign, and lies somewhere
    // between 0.00005 and 0.001. The negative case needs the option below: without it the monotony
    // rule would lift the second volume to the first, and the increment would be zero before the
    // cut-off was reached.
    for (const Case c : {Case{0.00005, true}, Case{-0.00005, true}, Case{0.001, false}}) {
        SCOPED_TRACE(c.increment);
        CSampleParts parts;
        parts.params.reductionOptionA = 1; // keep a falling volume as it is
        parts.AddSet({{100, 0.01}, {200, 0.01 + c.increment}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        const CPorosityInfo& row = data->GetRow(0, 1);
        for (int col : {COL_DIFFERENTIAL_VOLUME, COL_LOG_DIFFERENTIAL_VOLUME, COL_DIFFERENTIAL_PERCENT,
                        COL_DIFFERENTIAL_AREA}) {
            SCOPED_TRACE(col);
            if (c.zero)
                EXPECT_EQ(row.Get(col), 0.0);
            else
                EXPECT_NE(row.Get(col), 0.0);
        }
        if (!c.zero) {
            // Pressure doubles from 100 to 200, so the diameter halves and dd is negative. The
            // minus signs below turn a rising volume into a positive distribution.
            const double dd = row.Get(COL_PORE_DIAMETER) - data->GetRow(0, 0).Get(COL_PORE_DIAMETER);
            const double dv = row.Get(COL_INCREMENTAL_VOLUME);
            ExpectColumn(row.Get(COL_DIFFERENTIAL_VOLUME), -dv / dd);
            // The logarithmic form divides by the difference of the log diameters, which is log10
            // of their ratio, 100/200 = 0.5; k cancels out.
            ExpectColumn(row.Get(COL_LOG_DIFFERENTIAL_VOLUME), -dv / std::log10(0.5));
        }
    }
}

// The correction always takes off a linear term, and extrusion rows lose a further term whose
// formula changes at pressure 1000.
TEST(PreparedDataWorkedExamples, ComputedBlankTermsByDirectionAndPressure) {
    // Equilibration by rate gives f = 0; assembly mass 1 leaves the mercury term c at 0.
    struct Case {
        bool extrusion;
        double pressure;
        double extra;
    };
    // Intrusion at 1500 has no extra term, while extrusion at the same pressure loses 0.975 x
    // 0.00885 = 0.00862875. The case at exactly 1000 fixes which formula owns the boundary: the
    // upper one gives 0.0087025 and the lower one would give 0.0087, a gap well above
    // single-precision tolerance.
    const Case cases[] = {
        {false, 1500, 0.0},
        {true, 1500, (1 - 1500.0 / 60000) * 0.00885},
        {true, 500, 500 * 8.7e-6},
        {true, 1000, (1 - 1000.0 / 60000) * 0.00885},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pressure);
        CSampleParts parts;
        parts.pen.m_correctionType = CORRECTION_CALCULATED;
        parts.cond.m_hpEquil.m_equilType = 1;
        parts.params.reductionOptionA = 1;
        if (c.extrusion) {
            // A single point shows no direction by itself, so a rising set up to 40000 goes first
            // and the point is read as row 0 of set 1.
            parts.AddSet({{100, 0.1}, {40000, 0.3}});
            parts.AddSet({{c.pressure, 0.25}});
        } else {
            parts.AddSet({{c.pressure, 0.25}});
        }
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        // With f and c both zero, only the constant part of the linear coefficient is left, and
        // the quadratic coefficient, a multiple of f, vanishes.
        EXPECT_DOUBLE_EQ(data->GetBlankModelLinear(), 1.23e-7);
        EXPECT_EQ(data->GetBlankModelQuadratic(), 0.0);
        const WORD set = c.extrusion ? 1 : 0;
        // At 1500 the linear term is 0.0001845, so the intrusion row becomes 0.2498155 and the
        // extrusion row 0.24118675.
        ExpectColumn(data->GetRow(set, 0).Get(COL_CUMULATIVE_VOLUME), 0.25 - 1.23e-7 * c.pressure - c.extra);
    }
}

// Here each part of the model counts: equilibration by time makes f non-zero, and the masses give
// a mercury term.
TEST(PreparedDataWorkedExamples, ComputedBlankModelFromEquilibrationAndMercury) {
    CSampleParts parts;
    parts.pen.m_correctionType = CORRECTION_CALCULATED;
    parts.cond.m_hpEquil.m_equilType = 0;
    parts.cond.m_hpEquil.m_interval.SetValue(60);
    parts.pen.m_assemblyMass.SetValue(60);
    parts.pen.m_penVolume.SetValue(5);
    parts.sampleMass = 2;
    parts.assemblyMass = 100;
    parts.AddSet({{100, 0.1}});
    auto data = parts.Make();
    data->Prepare();
    // The 60 set as the interval gives f = log10(10) = 1, so each factor of f enters the sums
    // below in full.
    const double f = std::log10(60.0 / 6);
    const double m = 100.0 - 2 - 60;
    // With m = 38 the mercury volume is about 2.808 mL against 5 mL of penetrometer volume, and
    // both brackets are 1.88e-7, so c is about -4.12e-7. It nearly cancels the 3.9e-7 from the
    // other two terms.
    const double c = (f * 2.4e-8 + 1.64e-7) * (m / 13.5335) - (f * 1e-8 + 1.78e-7) * 5;
    // Terms of up to 1e-6 cancel to about -2e-8 here, so the result is compared within a
    // millionth of a millionth of the terms' size, not to its last bits, which depend on how the
    // compiler orders the operations.
    EXPECT_NEAR(data->GetBlankModelLinear(), f * 2.67e-7 + 1.23e-7 + c, 1e-12 * 2.67e-7);
    EXPECT_DOUBLE_EQ(data->GetBlankModelQuadratic(), f * -2.78e-12);
}

TEST(PreparedDataWorkedExamples, LowPressureRowsKeepTheComputedBlank) {
    CSampleParts parts;
    parts.pen.m_correctionType = CORRECTION_CALCULATED;
    parts.cond.m_hpEquil.m_equilType = 1;
    parts.params.reductionOptionA = 1;
    // Declares the first collected point a low-pressure one. Its row is left out of the computed
    // blank subtraction, while the row at 2000 goes from 0.2 to 0.199754. Taking the blank off at
    // 20 as well would move that row by 2.46e-6, which the comparison would still notice.
    parts.lowPressurePoints = 1;
    parts.AddSet({{20, 0.1}, {2000, 0.2}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_EQ(data->GetLowPressureRows(), 1);
    ExpectColumn(data->GetRow(0, 0).Get(COL_CUMULATIVE_VOLUME), 0.1);
    ExpectColumn(data->GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME), 0.2 - 1.23e-7 * 2000);
}

// Penetrometer 60 g and 5 mL; 100 g assembled: 38 g of mercury with a 2 g sample.
void SetUpMasses(CSampleParts& parts, double sampleMass) {
    parts.pen.m_assemblyMass.SetValue(60);
    parts.pen.m_penVolume.SetValue(5);
    // The mercury mass follows from this value: 2 leaves 38 g, while 0 leaves 40 g and so changes
    // the bulk volume too.
    parts.sampleMass = sampleMass;
    parts.assemblyMass = 100;
}

// A sample mass of zero means "not given": volumes stay undivided and the bulk volume is still
// computed, but everything that needs the mass reads 0.
TEST(PreparedDataWorkedExamples, SampleMassDividesVolumesAndGivesDensities) {
    for (const double mass : {0.0, 2.0}) {
        SCOPED_TRACE(mass);
        CSampleParts parts;
        SetUpMasses(parts, mass);
        parts.AddSet({{10, 0.0}, {1000, 0.2}, {10000, 0.4}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        const double divisor = mass > 0 ? mass : 1.0;
        ExpectColumn(data->GetRow(0, 2).Get(COL_CUMULATIVE_VOLUME), 0.4 / divisor);
        // Bulk volume is the penetrometer volume less the mercury around the sample: 5 -
        // 38/13.5335 = 2.19215 mL for the 2 g sample.
        const double bulkVolume = 5 - (100 - mass - 60) / 13.5335;
        EXPECT_DOUBLE_EQ(data->GetBulkVolume(), bulkVolume);
        if (mass == 0) {
            EXPECT_EQ(data->GetBulkDensity(), 0.0);
            EXPECT_EQ(data->GetApparentDensity(), 0.0);
            EXPECT_EQ(data->GetRow(0, 2).Get(COL_DENSITY_AT_PRESSURE), 0.0);
            EXPECT_EQ(data->GetDensityAt(1000).GetValue(), 0.0);
            EXPECT_EQ(data->GetPorosity().GetValue(), 0.0);
        } else {
            // The density is worked out from the volume as the table holds it, in single
            // precision. Using the double 0.2 here would be off by about 3e-9, more than the 1e-12
            // tolerance below.
            const double total = static_cast<float>(0.4 / mass);
            EXPECT_DOUBLE_EQ(data->GetBulkDensity(), mass / bulkVolume);
            // The volume per gram is multiplied by the mass again before it is taken off: 2 /
            // (2.19215 - 0.4) is about 1.116, against a bulk density of about 0.912. That gives a
            // porosity of about 18.25 percent.
            EXPECT_NEAR(data->GetApparentDensity(), mass / (bulkVolume - total * mass), 1e-12);
            ExpectColumn(data->GetRow(0, 2).Get(COL_DENSITY_AT_PRESSURE), mass / (bulkVolume - total * mass));
            EXPECT_NEAR(data->GetPorosity().GetValue(),
                        PorosityPercent(data->GetBulkDensity(), data->GetApparentDensity()), 1e-9);
            // The last row of set 0 is filled to the sample's porosity.
            EXPECT_NEAR(data->GetRow(0, 2).Get(COL_POROSITY_AT_PRESSURE), data->GetPorosity().GetValue(),
                        1e-4);
        }
    }
}

// The masses give 61 - 2 - 60 = -1 g of mercury. Prepare still succeeds and only raises a flag;
// the bulk volume and all densities checked here stay 0, because the usual formula would give a
// sample larger than the penetrometer.
TEST(PreparedDataWorkedExamples, NegativeMercuryMassLeavesNoDensities) {
    CSampleParts parts;
    SetUpMasses(parts, 2);
    parts.assemblyMass = 61; // less than penetrometer and sample
    parts.AddSet({{10, 0.0}, {1000, 0.2}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_TRUE(data->HasNegativeMercuryMass());
    EXPECT_EQ(data->GetBulkVolume(), 0.0);
    EXPECT_EQ(data->GetBulkDensity(), 0.0);
    EXPECT_EQ(data->GetApparentDensity(), 0.0);
    EXPECT_EQ(data->GetDensityAt(500).GetValue(), 0.0);
}

TEST(PreparedDataWorkedExamples, NoPointsLeavesEveryAccessorSafe) {
    CSampleParts parts;
    auto data = parts.Make();
    // The failure is known as soon as the data are made: state, warning code, origin and message
    // are set before Prepare is called, and the failing Prepare leaves the state unchanged.
    EXPECT_EQ(data->GetState(), PREPARED_NO_DATA);
    EXPECT_EQ(data->GetWarningCode(), 2u);
    EXPECT_EQ(data->GetOrigin(), ORIGIN_FAILED);
    EXPECT_EQ(data->GetStatusMessage(), CStr(static_cast<UINT>(1929)));
    EXPECT_FALSE(data->GetStatusMessage().IsEmpty());
    EXPECT_FALSE(data->Prepare());
    EXPECT_EQ(data->GetState(), PREPARED_NO_DATA);
    EXPECT_EQ(data->GetDataSetCount(), 0);
    EXPECT_EQ(data->GetPointCount(0), 0);
    EXPECT_EQ(data->GetTableRowCount(), 0);
    EXPECT_EQ(data->GetRow(0, 0), CPorosityInfo());
    EXPECT_EQ(data->GetTableRow(3), CPorosityInfo());
    EXPECT_EQ(data->GetValue(0, 0, 5).GetValue(), 0.0);
    EXPECT_EQ(data->GetTotalIntrusionVolume(), 0.0);
    EXPECT_EQ(data->GetMedianDiameterByVolume(), 0.0);
    EXPECT_EQ(data->GetThresholdPressureValue(), 0.0);
    // Starts at a non-zero value so that the check below proves a failed interpolation writes 0 to
    // its output.
    double y = 1;
    EXPECT_FALSE(data->InterpolateColumn(0, COL_PRESSURE, COL_CUMULATIVE_VOLUME, 10, y));
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(data->GetDensityAt(10).GetValue(), 0.0);
}

TEST(PreparedDataWorkedExamples, OutOfRangeRowsAndColumnsAreZero) {
    CSampleParts parts;
    parts.AddSet({{100, 0.0}, {200, 0.1}});
    parts.AddSet({{150, 0.05}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_EQ(data->GetDataSetCount(), 2);
    EXPECT_EQ(data->GetRow(5, 0), CPorosityInfo());
    // Set 0 has two rows, so row 2 is past its end even though the data hold a third row, in set
    // 1. A row index must not run on into the next set.
    EXPECT_EQ(data->GetRow(0, 2), CPorosityInfo());
    const TFormattedNumeric<double> beyond = data->GetValue(0, 0, 27);
    EXPECT_EQ(beyond.GetValue(), 0.0);
    // Formatters are compared by address: a value has to refer to the one formatter of its type,
    // not to an equal copy. A column out of range falls back to the pressure formatter, so the
    // value can still be formatted.
    EXPECT_EQ(&beyond.GetFormatter(), &DT2Pressure::Formatter());
    EXPECT_EQ(&data->GetValue(0, 0, COL_PORE_DIAMETER).GetFormatter(), &DHGPoreSize::Formatter());
    EXPECT_EQ(data->GetValue(0, 1, COL_PRESSURE).GetValue(), 200.0);
    EXPECT_TRUE(data->IsColumnAvailable(3));
    EXPECT_FALSE(data->IsColumnAvailable(15));
    EXPECT_FALSE(data->IsColumnAvailable(18));
}

// The outer points, 5 and 70000, lie outside the graph range, so the limits must come from the
// range and not from the points. Diameter falls as pressure rises, which makes the highest
// pressure the first, smallest pore size.
TEST(PreparedDataWorkedExamples, PoreSizeRangeOfAPressureRange) {
    CSampleParts parts;
    parts.AddSet({{5, 0.0}, {100, 0.1}, {70000, 0.2}});
    SGraphRange graph;
    graph.kind = 0;
    graph.pressure[0] = 10;
    graph.pressure[1] = 60000;
    auto data = parts.Make(&graph);
    const double k = parts.K();
    const auto range = data->GetPoreSizeRange();
    EXPECT_DOUBLE_EQ(range.first.GetValue(), k / 60000);
    EXPECT_DOUBLE_EQ(range.second.GetValue(), k / 10);
    const auto pressures = data->GetSummaryPressure();
    EXPECT_EQ(pressures.first.GetValue(), 10.0);
    EXPECT_EQ(pressures.second.GetValue(), 60000.0);
}

TEST(PreparedDataWorkedExamples, PoreSizeGraphRangeBecomesAPressureRange) {
    CSampleParts parts;
    parts.AddSet({{5, 0.0}, {100, 0.1}, {70000, 0.2}});
    const double k = parts.K();
    SGraphRange graph;
    graph.kind = 1;
    graph.poreSize[0] = k / 20;
    graph.poreSize[1] = k / 30000;
    auto data = parts.Make(&graph);
    EXPECT_EQ(data->GetRangeKind(), 1);
    // Each pore size becomes k divided by itself. Low takes its pressure from poreSize[1] and High
    // from poreSize[0], so with sizes given from large to small, Low is 30000 and High is 20. Code
    // that reads the two must not assume they are in ascending order.
    EXPECT_NEAR(data->GetRangePressureLow(), 30000, 1e-6);
    EXPECT_NEAR(data->GetRangePressureHigh(), 20, 1e-9);
}

TEST(PreparedDataWorkedExamples, ResetStateAndRangeDefaults) {
    CSampleParts parts;
    parts.pen.m_stemVolume.SetValue(0.5);
    parts.AddSet({{5, 0.0}, {100, 0.1}, {1000, 0.3}});
    auto data = parts.Make();
    // Making the data already builds the point table, so the range, initial pressure and stem use
    // below can be read before Prepare; Prepare then moves the state on to reduced.
    EXPECT_EQ(data->GetState(), PREPARED_TABLE_BUILT);
    EXPECT_EQ(data->GetRangePressureLow(), 0.1);
    EXPECT_EQ(data->GetRangePressureHigh(), 61000.0);
    EXPECT_EQ(data->GetParticleSizeRange().first.GetValue(), 10.0);
    EXPECT_EQ(data->GetParticleSizeRange().second.GetValue(), 50000000.0);
    EXPECT_EQ(data->GetInitialPressure(), 5.0);
    // The largest volume, 0.3 mL, fills 60 percent of the 0.5 mL stem.
    EXPECT_NEAR(data->GetPercentStemUsed(), 0.3 * 100 / 0.5, 1e-9);
    EXPECT_EQ(data->GetHgDensity().GetValue(), 13.5335);
    ASSERT_TRUE(data->Prepare());
    EXPECT_EQ(data->GetState(), PREPARED_REDUCED);
    EXPECT_EQ(data->GetWarningCode(), 0u);
    EXPECT_TRUE(data->GetStatusMessage().IsEmpty());
}

} // namespace

namespace {

TEST(PreparedDataRows, StreamHoldsVersionCountDefaultRowAndRows) {
    CSampleParts parts;
    parts.AddSet({{100, 0.0}, {200, 0.1}, {400, 0.2}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    TDynamicTable<CPorosityInfo, 0> rows = data->GetRows();
    std::ostringstream os(std::ios::binary);
    ASSERT_NE(rows.Write(os), 0);
    const std::string bytes = os.str();
    // The header is one version byte, a two-byte count and one default row, 3 + 108 = 111 bytes;
    // three rows of 108 bytes bring the total to 435. A change to the row layout changes these
    // sizes and makes existing streams unreadable unless the reader handles it.
    ASSERT_EQ(bytes.size(), 111u + 108u * 3);
    EXPECT_EQ(rows.GetSize(), bytes.size());
    EXPECT_EQ(bytes[0], 1);
    // The count is stored low byte first, so 3 rows are written as 3, 0.
    EXPECT_EQ(bytes[1], 3);
    EXPECT_EQ(bytes[2], 0);
    // The default row is all zero; the first row starts with its pressure as f32.
    EXPECT_EQ(bytes.substr(3, 108), std::string(108, '\0'));
    float pressure = 0;
    // The first row starts at offset 111, which is not aligned for a float, so its bytes are
    // copied out instead of being read through a cast pointer.
    std::memcpy(&pressure, bytes.data() + 111, sizeof pressure);
    EXPECT_EQ(pressure, 100.0f);

    TDynamicTable<CPorosityInfo, 0> back;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(back.Read(is), 0);
    ASSERT_EQ(back.GetCount(), 3);
    for (WORD i = 0; i < 3; ++i)
        EXPECT_EQ(back[i], data->GetTableRow(i));
}

} // namespace

namespace {

TEST(PreparedDataOperations, ReachThePreparedDataThroughTheRegisteredAccess) {
    CSampleParts parts;
    parts.material.hasDensities = 1;
    parts.material.firstDensity.SetValue(1.0);
    parts.material.thirdDensity.SetValue(2.0);
    parts.AddSet({{100, 0.0}, {200, 0.1}});
    // A raw pointer is used on purpose: the access's destroy function takes the object at the end
    // of the test, so no smart pointer may own it as well.
    CT2PreparedData* data = new CT2PreparedData(parts.Source(), nullptr);
    ASSERT_TRUE(data->Prepare());
    // The access is shared by the whole process, so the earlier one is kept and put back at the
    // end. From here on only EXPECT checks are used: an ASSERT that failed would return early,
    // leaving this access registered and the data undestroyed.
    const SPreparedDataAccess previous = SetPreparedDataAccess(MakePreparedDataAccess(nullptr));
    const SPreparedDataAccess& access = GetPreparedDataAccess();
    // The state sits in the low four bits of the status, hence the mask.
    EXPECT_EQ(access.getStatus(*data) & 0xF, PREPARED_REDUCED);
    EXPECT_DOUBLE_EQ(access.poreSizeToPressure(*data, parts.K() / 250), 250);
    EXPECT_EQ(access.poreSizeToPressure(*data, 0), 0.0);
    const auto pressures = access.particleSizesToPressures(*data, 1e5, 1e4, true);
    const auto direct = data->GetPressureRangeFromParticleRange({1e5, 1e4}, true);
    EXPECT_EQ(pressures.first, direct.first.GetValue());
    EXPECT_EQ(pressures.second, direct.second.GetValue());
    // The second particle size is the smaller one and needs the higher pressure.
    EXPECT_GT(pressures.second, pressures.first);
    EXPECT_FALSE(access.IsComplete()); // the sample document adds the file opener
    access.destroy(data);
    SetPreparedDataAccess(previous);
}

} // namespace

namespace {

TEST(PreparedDataDensities, PorosityFromTheMaterialOrTheReducedDensities) {
    struct Case {
        WORD hasDensities;
        double first;
        double second;
        bool ok;
    };
    // Material densities are accepted only when the first is above zero and below the second; 1.2
    // and 2.4 give 50 percent. In the last case the material has no densities of its own, and its
    // 9.0 and 9.0 would be refused if they were used, so success shows that the reduced densities
    // were taken.
    for (const Case c : {Case{1, 1.2, 2.4, true}, Case{1, 2.4, 2.4, false}, Case{1, 0.0, 2.4, false},
                         Case{0, 9.0, 9.0, true}}) {
        SCOPED_TRACE(testing::Message() << c.hasDensities << " " << c.first << " " << c.second);
        CSampleParts parts;
        parts.pen.m_assemblyMass.SetValue(60);
        parts.pen.m_penVolume.SetValue(5);
        parts.sampleMass = 2;
        parts.assemblyMass = 100;
        parts.material.hasDensities = c.hasDensities;
        parts.material.firstDensity.SetValue(c.first);
        parts.material.secondDensity.SetValue(c.second);
        parts.AddSet({{10, 0.0}, {1000, 0.2}, {10000, 0.4}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        double bulk = 0;
        double apparent = 0;
        DT2Porosity porosity;
        ASSERT_EQ(data->GetPorosityFromDensities(bulk, apparent, porosity), c.ok);
        // When the call reports failure, the output values are not looked at.
        if (!c.ok)
            continue;
        const double expectedBulk = c.hasDensities != 0 ? c.first : data->GetBulkDensity();
        const double expectedApparent = c.hasDensities != 0 ? c.second : data->GetApparentDensity();
        EXPECT_EQ(bulk, expectedBulk);
        EXPECT_EQ(apparent, expectedApparent);
        EXPECT_DOUBLE_EQ(porosity.GetValue(), (1 - expectedBulk / expectedApparent) * 100);
        EXPECT_FALSE(data->IsPorosityOutOfRange());
    }
}

TEST(PreparedDataDensities, DensityAtAPressureTakesTheIntrudedVolumeAway) {
    CSampleParts parts;
    parts.pen.m_assemblyMass.SetValue(60);
    parts.pen.m_penVolume.SetValue(5);
    parts.sampleMass = 2;
    parts.assemblyMass = 100;
    parts.AddSet({{10, 0.0}, {1000, 0.2}, {10000, 0.4}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    const double bulkVolume = data->GetBulkVolume();
    // 0.2 mL intruded by 1000 is 0.1 mL/g of the 2 g sample.
    EXPECT_NEAR(data->GetDensityAt(1000).GetValue(), 2 / (bulkVolume - 2 * 0.1), 1e-6);
    // Nothing has been intruded at the first point, so the density there is the bulk density. The
    // zero volume is exact in single precision, which allows a tighter tolerance than the check at
    // 1000.
    EXPECT_NEAR(data->GetDensityAt(10).GetValue(), data->GetBulkDensity(), 1e-9);
}

} // namespace
