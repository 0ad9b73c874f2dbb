// A compressibility correction that takes more than the measurement adds: a 1.8 g sample, low and
// high pressure, mercury at 28 degrees C, whose corrected cumulative volume rises to 0.3077 mL/g
// at 800 psia and then falls to 0.2988 mL/g at 60,000 psia. The summary page says where the
// correction exceeds the measured volume; without "volume decreases kept" the volume is held from
// there on, and with it an area or a pore size that comes out below zero is shown as n/a.
#include "SummarySamples.h"

#include "hgreports/summary/SummaryIds.h"
#include "link/DT2Pressure.h"
#include "reduction/prepared/PreparedStrings.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

using namespace NSummaryTest;

namespace {

constexpr double kMass = 1.8;
constexpr double kHgDensityAt28C = 13.5213;
// The material's linear coefficient, mL/g per psia.
constexpr double kLinear = -2e-6;
constexpr double kTop = 0.3077;
constexpr double kEnd = 0.2988;

// Measured specific volumes (mL/g): the corrected ones rise to kTop at 800 psia, then fall
// evenly to kEnd at 60,000 psia.
std::vector<SPoint> Measurement() {
    const std::vector<std::pair<double, double>> corrected = {
        {1, 0},     {2, 0.01},   {5, 0.03},   {10, 0.05},  {20, 0.06},  {30, 0.07},
        {50, 0.09}, {100, 0.15}, {200, 0.22}, {400, 0.28}, {800, kTop}, {1500, 0},
        {3000, 0},  {6000, 0},   {12000, 0},  {24000, 0},  {40000, 0},  {60000, kEnd}};
    std::vector<SPoint> points;
    for (const auto& [p, v] : corrected) {
        const double fall = p > 800 ? (kTop - kEnd) * (p - 800) / (60000 - 800) : 0.0;
        const double shown = p > 800 ? kTop - fall : v;
        points.push_back({p, (shown - kLinear * p) * kMass});
    }
    return points;
}

class CompressibilityExceedsTest : public testing::Test {
protected:
    CompressibilityExceedsTest() {
        ApplyCommonSetUp(parts.pen, *parts.cond.m_mercury);
        parts.mercuryDensity = kHgDensityAt28C;
        parts.sampleMass = kMass;
        parts.assemblyMass = 50.0 + kMass + (5.0 - kBulkVolume) * parts.mercuryDensity;
        parts.AddSet(Measurement());
        parts.lowPressurePoints = 6;
        parts.material.linearCompressibility.SetValue(kLinear);
        parts.material.quadraticCompressibility.SetValue(0);
        parts.params.correctCompressibility = 1;
        parts.params.compressibilitySource = COMPRESSIBILITY_FROM_MATERIAL_LINEAR;
    }

    // The physical properties and the data's warnings as the summary page shows them.
    struct SShown {
        STable physical;
        STable tests;
        std::vector<std::string> warnings;
    };
    SShown Page(WORD decreasesKept) {
        parts.params.reductionOptionA = decreasesKept;
        data = parts.Make();
        data->Prepare();
        summary.Calculate(nullptr, *data, false, ESummaryScope::PhysicalPropertiesOnly);
        CReportTypeData* type = model.AddReportType(CStr(u"Summary"));
        summary.Generate(0, *data, type, &model, nullptr);
        SShown shown;
        const std::vector<STable> items = PageItems(*type);
        if (const STable* physical = FindTable(items, IDS_SUMMARY_PHYSICAL))
            shown.physical = *physical;
        if (const STable* tests = FindTable(items, IDS_PASSFAIL_TITLE))
            shown.tests = *tests;
        for (const STable& table : items)
            for (const auto& row : table.rows)
                for (const std::string& cell : row)
                    if (cell.find("compressibility correction") != std::string::npos)
                        shown.warnings.push_back(cell);
        return shown;
    }
    static std::string Warning(UINT id) {
        DT2Pressure from;
        from.SetValue(800);
        CStr pressure = from.FormatForDisplay();
        pressure.Trim();
        pressure += u" ";
        pressure += from.GetUnitsLabel();
        return CStr(FormatFromResource(id) % pressure).GetNarrow();
    }
    // The value of the average pore size row, whichever of diameter and radius the units show.
    static std::string AverageSize(const STable& table) {
        const std::string diameter = ValueOf(table, IDS_SUMMARY_AVERAGE_4VA);
        return diameter != "<missing>" ? diameter : ValueOf(table, IDS_SUMMARY_AVERAGE_4VA + 1);
    }

    // "label|value" of the area median row, whichever of diameter and radius the units show.
    static std::string MedianByArea(const STable& table) {
        for (const UINT id : {IDS_SUMMARY_MEDIAN_AREA, IDS_SUMMARY_MEDIAN_AREA + 1}) {
            std::string start = CStr(id).GetNarrow();
            start = start.substr(0, start.find('%'));
            for (const auto& row : table.rows) {
                if (row.size() > 1 && row[0].rfind(start, 0) == 0)
                    return row[0] + "|" + row[1];
            }
        }
        return "<missing>|<missing>";
    }

    CSampleParts parts;
    std::unique_ptr<CT2PreparedData> data;
    CPorosimetrySummary summary;
    CReportModel model;
};

TEST_F(CompressibilityExceedsTest, TheFallIsHeldAndTheReportSaysWhere) {
    const SShown shown = Page(0);
    EXPECT_EQ(ValueOf(shown.physical, IDS_SUMMARY_TOTAL_VOLUME), "0.3077 mL/g");
    EXPECT_GT(data->GetTotalPoreArea(), 0);
    EXPECT_GT(data->GetAverageDiameter4VA(), 0);
    for (const std::string& value :
         {ValueOf(shown.physical, IDS_SUMMARY_PORE_AREA), AverageSize(shown.physical)}) {
        EXPECT_NE(value, "<missing>");
        EXPECT_NE(value, CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow()) << "a positive figure is shown";
        EXPECT_EQ(value.find('-'), std::string::npos) << value;
    }
    ASSERT_EQ(shown.warnings.size(), 1u);
    EXPECT_EQ(shown.warnings[0], Warning(kIdsPreparedCorrectionExceeds));
    // The held rows are flat from 800 psia on.
    const std::vector<double> volumes = Column(*data, 0, COL_CUMULATIVE_VOLUME);
    ASSERT_EQ(volumes.size(), 18u);
    EXPECT_NEAR(volumes[10], kTop, 1e-6);
    for (std::size_t i = 11; i < volumes.size(); ++i)
        EXPECT_EQ(volumes[i], volumes[10]) << i;
}

TEST_F(CompressibilityExceedsTest, KeptDecreasesShowNegativeAreasAndSizesAsNotComputed) {
    // Both values are tested against limits they would fail: a value that is no measurement is
    // judged neither way.
    summary.tests[0].enabled = summary.tests[1].enabled = 1;
    summary.tests[0].SetVariableWithFullRange(PASSFAIL_PORE_AREA);
    summary.tests[1].SetVariableWithFullRange(PASSFAIL_AVERAGE_4VA);
    for (CHGSummaryPassFail* test : {&summary.tests[0], &summary.tests[1]}) {
        test->checkMinimum = 1;
        test->minimum.SetValue(1);
    }
    const SShown shown = Page(1);
    EXPECT_EQ(ValueOf(shown.physical, IDS_SUMMARY_TOTAL_VOLUME), "0.2988 mL/g");
    ASSERT_LT(data->GetTotalPoreArea(), 0) << "the fixture's kept fall outweighs the rise";
    ASSERT_LT(data->GetAverageDiameter4VA(), 0);
    const std::string notComputed = CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow();
    EXPECT_EQ(ValueOf(shown.physical, IDS_SUMMARY_PORE_AREA), notComputed);
    EXPECT_EQ(AverageSize(shown.physical), notComputed);
    // Half of no area is none either: the area median, its pressure and its half area.
    const std::string median = MedianByArea(shown.physical);
    EXPECT_EQ(median.substr(median.find('|') + 1), notComputed);
    EXPECT_EQ(median.substr(0, median.find('|')),
              CStr(FormatFromResource(IDS_SUMMARY_MEDIAN_AREA) % CStr(IDS_VALUE_NOT_COMPUTED) %
                   CStr(IDS_VALUE_NOT_COMPUTED))
                  .GetNarrow());
    EXPECT_EQ(data->GetMedianDiameterByArea(), 0);
    for (const auto& row : shown.physical.rows)
        if (row.size() > 1)
            EXPECT_NE(row[1].rfind('-', 0), 0u) << "no negative figure: " << row[0] << " " << row[1];
    ASSERT_EQ(shown.warnings.size(), 1u);
    EXPECT_EQ(shown.warnings[0], Warning(kIdsPreparedCorrectionExceedsKept));
    ASSERT_EQ(shown.tests.rows.size(), 2u);
    for (const auto& row : shown.tests.rows)
        EXPECT_EQ(row[1], notComputed) << row[0];
}

TEST_F(CompressibilityExceedsTest, AMeasuredDecreaseIsNoWarningOfTheCorrection) {
    parts.params.correctCompressibility = 0;
    const SShown shown = Page(1);
    EXPECT_TRUE(shown.warnings.empty());
    EXPECT_EQ(data->GetCorrectionExceedsFrom(), 0);
}

} // namespace
