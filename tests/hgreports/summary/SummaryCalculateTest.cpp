// The summary's results for synthetic sample files (sample A: pore volume even in log D between
// 100 and 1,000,000 Å), checked against answers computed independently of the reduction; the
// pressure rules of the densities; the porosity of a failed bulk density; the rules of the model
// calculation; the result list handed to scripts.
#include "SummarySamples.h"

#include "hgreports/lists/T3XXReportList.h"
#include "hgreports/summary/SummaryIds.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "sample/report/T2ReportParams.h"
#include "tests/reportsys/ReportViewWindow.h"

#include <cmath>
#include <filesystem>

using namespace NSummaryTest;

namespace {

// The reopened sample and the model are members because the summary pointer that BuildSampleA
// returns belongs to the sample's report list, and the tests read the pointer and the pages after
// the function has returned.
class SummaryCalculateTest : public CSummarySampleFixture {
protected:
    // Sample A written, reopened, and its report built; the summary of the reopened sample.
    // settings receives the summary and the sample's Washburn constant.
    CPorosimetrySummary*
    BuildSampleA(const std::function<void(CPorosimetrySummary&, double)>& settings = {}) {
        // The settings are made on the sample being written, not on the reopened one, so they have
        // to survive the file to have an effect on the report.
        WriteSample("a.smp", SampleA, [&settings](CT2Sample& sample) {
            EnableEverySummaryRow(sample);
            if (settings)
                settings(*SummaryOf(sample), sample.GetAnalysisCond()->GetWashburnFactor(true));
        });
        m_sample = OpenSample("a.smp");
        if (!m_sample)
            return nullptr;
        // Building the report is what calculates the summary; the tests then read its result
        // fields.
        m_reports.BuildReport(*m_sample, m_model);
        return SummaryOf(*m_sample);
    }

    std::unique_ptr<CT2Sample> m_sample;
    CReportModel m_model;
};

// The tolerance is a fraction of the expected value, so one helper suits areas, sizes and
// pressures of very different magnitude. An expected value of 0 would leave no tolerance at all.
void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// Expected values follow from the shape of sample A, with a volume of 0.5 mL/g spread evenly in
// log D from 100 to 1,000,000 Å, and not from the reduction's code.
TEST_F(SummaryCalculateTest, SampleAPhysicalPropertiesMatchTheClosedForms) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    // Ratio of neighbouring pore sizes, 20 steps to a decade, about 1.122.
    const double r = std::pow(10.0, 1.0 / 20.0);
    // For a continuous curve the area is 4e4 Vt (1/D1 - 1/D2) / ln(D2/D1); 4e4 is the 4 of 4V/D
    // with mL/g over Å turned into m²/g. The table has steps, each taken at the mean of its two
    // end diameters, and summing that geometric series gives the last factor 2 r ln r / (r² - 1),
    // about 0.9978. The area comes to about 21.66 m²/g; without the factor it would miss the
    // tolerance of 1e-4.
    const double area =
        4e4 * kVt * (1 / kD1 - 1 / kD2) / std::log(kD2 / kD1) * 2 * r * std::log(r) / (r * r - 1);
    const double k = m_sample->GetAnalysisCond()->GetWashburnFactor(true);
    ExpectRelative(s->totalIntrusionVolume.GetValue(), kVt, 1e-6, "R1");
    ExpectRelative(s->totalPoreArea.GetValue(), area, 1e-4, "R2");
    // Volume even in log D puts the half volume at the geometric mean, 10,000 Å.
    ExpectRelative(s->medianDiameterByVolume.GetValue(), std::sqrt(kD1 * kD2), 1e-5, "R7");
    // Cumulative area runs with 1/D, so half the area lies at the mean of the two reciprocals: 2 *
    // 100 * 1e6 / 1,000,100, about 199.98 Å.
    ExpectRelative(s->medianDiameterByArea.GetValue(), 2 * kD1 * kD2 / (kD1 + kD2), 1e-4, "R8");
    ExpectRelative(s->averageDiameter4VA.GetValue(), 4e4 * kVt / area, 1e-4, "R9");
    // The sample takes 2 mL/g before intrusion, so the bulk density is 1 / 2. At the end 0.5 mL/g
    // is filled, which leaves 1 / 1.5 for the apparent density and (1 - 0.5 * 1.5) * 100 = 25 %
    // porosity.
    ExpectRelative(s->bulkDensity.GetValue(), 0.5, 1e-5, "R3");
    // The exponent -0.5 is node -10, the lowest measured pressure, and 4.5 below is node 90, the
    // highest; a node j lies at k / D2 * 10^(j / 20).
    ExpectRelative(s->bulkPressureUsed.GetValue(), k / kD2 * std::pow(10.0, -0.5), 1e-5, "R4");
    ExpectRelative(s->apparentDensity.GetValue(), 1 / 1.5, 1e-5, "R5");
    ExpectRelative(s->apparentPressureUsed.GetValue(), k / kD2 * std::pow(10.0, 4.5), 1e-5, "R6");
    ExpectRelative(s->porosity.GetValue(), 25.0, 1e-4, "R10");
    ExpectRelative(s->pressureRangeMin.GetValue(), 0.1, 1e-6, "R11");
    ExpectRelative(s->pressureRangeMax.GetValue(), 61000, 1e-6, "R12");
    // Size is k divided by pressure, so the smallest pore belongs to the highest pressure and the
    // largest to the lowest.
    ExpectRelative(s->poreRangeMin.GetValue(), k / 61000, 1e-6, "R13");
    ExpectRelative(s->poreRangeMax.GetValue(), k / 0.1, 1e-6, "R14");
}

TEST_F(SummaryCalculateTest, WithoutTheModelItemsTheCalculationStopsWithError3070AfterThePhysicalProperties) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->GetErrors().size(), 1u);
    EXPECT_EQ(s->GetErrors()[0], CStr(IDS_SUMMARY_MISSING_MODELS));
    // A second call adds no second copy of the message, and still sets the physical properties.
    CT2PreparedData data(MakePreparedSource(*m_sample), nullptr);
    data.Prepare();
    // Wiping the result first makes the last check meaningful: the volume can be right again only
    // if the failing call has set it anew.
    s->totalIntrusionVolume.SetValue(0);
    EXPECT_FALSE(s->Calculate(m_sample.get(), data, true));
    EXPECT_EQ(s->GetErrors().size(), 1u);
    EXPECT_NEAR(s->totalIntrusionVolume.GetValue(), kVt, 1e-6);
}

// Here the two halves are called separately: the physical properties first, then the models
// against a list of the older kind. The model step fails with one message and must leave the
// porosity and volume from the first step as they were.
TEST_F(SummaryCalculateTest, InAnOlderListTheCalculationFailsWith3070AfterThePhysicalProperties) {
    WriteSample("a.smp", SampleA);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_TRUE(sample);
    CT3XXReportList old;
    auto* summary = dynamic_cast<CPorosimetrySummary*>(old.GetReport(POSITION_SUMMARY));
    ASSERT_NE(summary, nullptr);
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    data.Prepare();
    summary->Calculate(nullptr, data, false, ESummaryScope::PhysicalPropertiesOnly);
    EXPECT_FALSE(summary->CalculateModels(&old, data.GetSource(), false));
    EXPECT_EQ(summary->GetErrors().size(), 1u);
    EXPECT_NEAR(summary->porosity.GetValue(), 25.0, 1e-3);
    EXPECT_NEAR(summary->totalIntrusionVolume.GetValue(), kVt, 1e-6);
}

TEST_F(SummaryCalculateTest, CallsClearTheFractalAndCompressibilityResults) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    // Values no calculation gave are planted after the report is built, so a field that the next
    // call does not clear would show up as nonzero.
    s->fractalDimension1 = 2.5;
    s->fractalDimension2 = 2.4;
    s->linearCompressibility.SetValue(1e-6);
    s->quadraticCompressibility.SetValue(1e-11);
    CT2PreparedData data(MakePreparedSource(*m_sample), nullptr);
    data.Prepare();
    s->Calculate(m_sample.get(), data, false);
    EXPECT_EQ(s->fractalDimension1, 0);
    EXPECT_EQ(s->fractalDimension2, 0);
    EXPECT_EQ(s->linearCompressibility.GetValue(), 0);
    EXPECT_EQ(s->quadraticCompressibility.GetValue(), 0);
}

// One case of the density pressure rules. A setting is the pressure of a node times a factor: 1
// stays on the node, 0.5 on the first node falls below the measured range and 2 on the last node
// goes above it.
struct SDensityPressureCase {
    const char* name;
    // Settings 7 and 9 as a node j of sample A times a factor, and the nodes whose pressures the
    // densities must be taken at (the setting itself when the factor is 1).
    int bulkNode;
    double bulkFactor;
    int apparentNode;
    double apparentFactor;
    double bulkPressureNode;
    double apparentPressureNode;
    // Expected densities are 1 / (2 - v), with v the volume in mL/g intruded at the pressure used;
    // between nodes 0 and 80, v is 0.5 j / 80.
    double bulkDensity;
    double apparentDensity;
};

class SummaryDensityPressureTest : public SummaryCalculateTest,
                                   public testing::WithParamInterface<SDensityPressureCase> {};

TEST_P(SummaryDensityPressureTest, TheSettingsAreHeldInsideTheMeasuredPressures) {
    const SDensityPressureCase& c = GetParam();
    double k = 0;
    // Takes k by reference because the Washburn constant is known only once the settings callback
    // runs. The callback must set k before its first call of node, or the pressures would come out
    // as 0; the checks afterwards use the same k.
    const auto node = [&k](double j) { return k / kD2 * std::pow(10.0, j / 20.0); };
    CPorosimetrySummary* s = BuildSampleA([&](CPorosimetrySummary& summary, double sampleK) {
        k = sampleK;
        summary.bulkDensityPressure.SetValue(node(c.bulkNode) * c.bulkFactor);
        summary.apparentDensityPressure.SetValue(node(c.apparentNode) * c.apparentFactor);
    });
    ASSERT_NE(s, nullptr);
    ExpectRelative(s->bulkPressureUsed.GetValue(), node(c.bulkPressureNode), 1e-6, c.name);
    ExpectRelative(s->apparentPressureUsed.GetValue(), node(c.apparentPressureNode), 1e-6, c.name);
    ExpectRelative(s->bulkDensity.GetValue(), c.bulkDensity, 1e-5, c.name);
    ExpectRelative(s->apparentDensity.GetValue(), c.apparentDensity, 1e-5, c.name);
    // The porosity has to follow from the two densities actually used. For the case "inside" it is
    // (1 - 1.625 / 1.875) * 100, about 13.33 %.
    ExpectRelative(s->porosity.GetValue(), (1 - c.bulkDensity / c.apparentDensity) * 100, 1e-4, c.name);
}

// At node 40 the volume is 0.5 * 40 / 80 = 0.25 mL/g, hence 1 / 1.75. The names become part of the
// test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryDensityPressureTest,
    testing::Values(
        // Apparent density at the pressure of node 40, a quarter of the volume intruded: 12.5 %.
        SDensityPressureCase{"node40", -10, 1.0, 40, 1.0, -10, 40, 0.5, 1 / 1.75},
        // Bulk below the first pressure takes the first; apparent above the last takes the last.
        SDensityPressureCase{"outside", -10, 0.5, 90, 2.0, -10, 90, 0.5, 1 / 1.5},
        // Both inside: the settings themselves (j = 20 and 60: a quarter and three quarters of Vt).
        SDensityPressureCase{"inside", 20, 1.0, 60, 1.0, 20, 60, 1 / (2 - 0.125), 1 / (2 - 0.375)}),
    [](const testing::TestParamInfo<SDensityPressureCase>& info) { return std::string(info.param.name); });

TEST_F(SummaryCalculateTest, AFailedBulkDensityGivesNoPorosity) {
    // Bulk volume 0.3 mL: the largest volume (0.5 mL/g) leaves no room, so the bulk density taken
    // there fails, while the apparent density at the end (0.1 mL/g) does not.
    const auto curve = [](double k) {
        SCurve c;
        // Ten steps to a decade: the volume climbs to 0.5 mL/g at j = 20 and falls back to 0.1
        // mL/g at j = 40.
        for (int j = 0; j <= 40; ++j)
            c.intrusion.push_back(
                {k / kD2 * std::pow(10.0, j / 10.0), j <= 20 ? 0.5 * j / 20.0 : 0.5 - 0.4 * (j - 20) / 20.0});
        return c;
    };
    double peakPressure = 0;
    WriteSample(
        "fail.smp", curve,
        [&peakPressure](CT2Sample& sample) {
            EnableEverySummaryRow(sample);
            // Keeps volume decreases. Otherwise the volume would be held at its peak of 0.5 mL/g,
            // and the apparent density at the end would fail along with the bulk density.
            sample.GetReportOptions()->GetParams().reductionOptionA = 1;
            // The peak is at j = 20, where 10^(20 / 10) = 100 times the pressure of the largest
            // pore.
            peakPressure = sample.GetAnalysisCond()->GetWashburnFactor(true) / kD2 * 100.0;
            SummaryOf(sample)->bulkDensityPressure.SetValue(peakPressure);
        },
        0.3);
    std::unique_ptr<CT2Sample> sample = OpenSample("fail.smp");
    ASSERT_TRUE(sample);
    CReportModel model;
    m_reports.BuildReport(*sample, model);
    CPorosimetrySummary* s = SummaryOf(*sample);
    ASSERT_NE(s, nullptr);
    // A density that cannot be computed is stored as 0. The porosity must then be 0 too, since
    // putting 0 into 1 - bulk / apparent would otherwise give 100 %.
    EXPECT_EQ(s->bulkDensity.GetValue(), 0);
    EXPECT_GT(s->apparentDensity.GetValue(), 0);
    EXPECT_EQ(s->porosity.GetValue(), 0);
    ASSERT_FALSE(model.GetReportTypes().empty());
    const std::vector<STable> items = PageItems(*model.GetReportTypes().front());
    const STable* physical = FindTable(items, IDS_SUMMARY_PHYSICAL);
    ASSERT_NE(physical, nullptr);
    // On the page the stored zeros appear as the "not computed" text, so a reader cannot take them
    // for measured values.
    EXPECT_EQ(ValueOf(*physical, IDS_SUMMARY_POROSITY), CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow());
    EXPECT_EQ(ValueOf(*physical, IDS_SUMMARY_BULK_DENSITY), CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow());
}

// The full calculation of this sample fails for want of the model items. With the physical scope
// the call returns true, leaves the error list empty and still gives the porosity.
TEST_F(SummaryCalculateTest, ThePhysicalScopeStopsBeforeTheModelsAndAddsNoError) {
    WriteSample("a.smp", SampleA);
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_TRUE(sample);
    CPorosimetrySummary* s = SummaryOf(*sample);
    ASSERT_NE(s, nullptr);
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    data.Prepare();
    EXPECT_TRUE(s->Calculate(sample.get(), data, false, ESummaryScope::PhysicalPropertiesOnly));
    EXPECT_TRUE(s->GetErrors().empty());
    EXPECT_NEAR(s->porosity.GetValue(), 25.0, 1e-3);
}

// Before a calculation the keys are present too, with zero for the volume and the default limits
// for the ranges, so a caller can look up every key at any time.
TEST_F(SummaryCalculateTest, TheResultListHoldsThe21KeysBeforeAndAfterACalculation) {
    CPorosimetrySummary fresh;
    SResultSet before;
    fresh.GetResultList(before);
    ASSERT_EQ(before.values.size(), 21u);
    EXPECT_EQ(before.values.at("total intrusion volume"), 0);
    EXPECT_EQ(before.values.at("pressure range min"), 0.1);
    EXPECT_EQ(before.values.at("pressure range max"), 61000);
    EXPECT_EQ(before.values.at("pore range min"), DHGPoreSize::Formatter().GetMinimum());
    EXPECT_EQ(before.values.at("pore range max"), DHGPoreSize::Formatter().GetMaximum());

    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    SResultSet after;
    after.values["porosity"] = -1; // an existing key is overwritten
    s->GetResultList(after);
    ASSERT_EQ(after.values.size(), 21u);
    // The spellings are what callers look up, so renaming a key breaks them. Each key is paired
    // with its own field to catch two results being swapped.
    const std::pair<const char*, double> expected[] = {
        {"total intrusion volume", s->totalIntrusionVolume.GetValue()},
        {"pore area", s->totalPoreArea.GetValue()},
        {"bulk density", s->bulkDensity.GetValue()},
        {"bulk density pressure", s->bulkPressureUsed.GetValue()},
        {"apparent density", s->apparentDensity.GetValue()},
        {"apparent density pressure", s->apparentPressureUsed.GetValue()},
        {"median diameter by volume", s->medianDiameterByVolume.GetValue()},
        {"median diameter by area", s->medianDiameterByArea.GetValue()},
        {"4 V/A average diameter", s->averageDiameter4VA.GetValue()},
        {"porosity", s->porosity.GetValue()},
        {"pressure range min", s->pressureRangeMin.GetValue()},
        {"pressure range max", s->pressureRangeMax.GetValue()},
        {"pore range min", s->poreRangeMin.GetValue()},
        {"pore range max", s->poreRangeMax.GetValue()},
        {"tortuosity", s->tortuosity.GetValue()},
        {"tortuosity factor", s->tortuosityFactor.GetValue()},
        {"permeability", s->permeability.GetValue()},
        {"permeability constant", s->permeabilityConstant.GetValue()},
        {"break-through pressure ratio", s->breakthroughRatio.GetValue()},
        {"linear compressibility coefficient", s->linearCompressibility.GetValue()},
        {"quadratic compressibility coefficient", s->quadraticCompressibility.GetValue()},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(after.values.at(key), value) << key;
    // The loop proves just that list and fields agree; this checks the value itself and that the
    // planted -1 is gone.
    EXPECT_NEAR(after.values.at("porosity"), 25.0, 1e-3);
}

TEST_F(SummaryCalculateTest, TheReportShowsTheSummaryPageOfTheRunningProgram) {
    // The registration the program's start-up makes puts the summary at position 0.
    const ReportItemMaker previous = SetReportItemMaker(EHgReportItem::Summary, {});
    RegisterPorosimetrySummary();
    CHgReportList list;
    // A non-fatal check on purpose of order: a failure here still reaches the line that restores
    // the maker.
    EXPECT_NE(dynamic_cast<CPorosimetrySummary*>(list.GetReport(POSITION_SUMMARY)), nullptr);
    SetReportItemMaker(EHgReportItem::Summary, previous);

    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(m_model.GetReportTypes().empty());
    const std::vector<STable> items = PageItems(*m_model.GetReportTypes().front());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front().title, std::string("TEXT:") + CStr(IDS_SUMMARY_TITLE).GetNarrow());
    const STable* physical = FindTable(items, IDS_SUMMARY_PHYSICAL);
    ASSERT_NE(physical, nullptr);
    EXPECT_EQ(physical->rows.size(), 8u);
    // The text is compared exactly, which fixes the four decimals and the unit as well as the
    // value.
    EXPECT_EQ(ValueOf(*physical, IDS_SUMMARY_POROSITY), "25.0000 %");
}

// The porosity of 25 % lies inside the limits 20 and 30, so the first test row passes; the second
// has just an upper limit and its own message for values above it.
TEST_F(SummaryCalculateTest, ScreenshotOfTheSummaryPageOfSampleA) {
    CPorosimetrySummary* s = BuildSampleA([](CPorosimetrySummary& summary, double) {
        summary.showPeakTable = 1;
        summary.tests[0].enabled = 1;
        summary.tests[0].SetVariableWithFullRange(PASSFAIL_POROSITY);
        summary.tests[0].checkMinimum = summary.tests[0].checkMaximum = 1;
        summary.tests[0].minimum.SetValue(20);
        summary.tests[0].maximum.SetValue(30);
        summary.tests[1].enabled = 1;
        summary.tests[1].SetVariableWithFullRange(PASSFAIL_PERCENT_STEM);
        summary.tests[1].checkMaximum = 1;
        summary.tests[1].maximum.SetValue(40);
        summary.tests[1].aboveMaximumText = CStr(u"Use a penetrometer with a larger stem.");
    });
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(m_model.GetReportTypes().empty());
    CReportViewWindow window(m_model, 1000);
    ASSERT_TRUE(window.IsOpen());
    // The image goes to the working directory under a fixed name, so each run replaces the last
    // one. The test checks that the file is not empty, not how the page looks.
    const std::filesystem::path path = std::filesystem::current_path() / "summary_report_sample_a.png";
    ASSERT_TRUE(window.SaveImage(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
