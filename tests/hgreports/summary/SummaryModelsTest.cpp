// The summary's model results (fractal dimensions, Mayer-Stowe, compressibility, pore structure)
// for synthetic sample files whose report lists hold the model items as the program installs them:
// the values against closed forms and against the list items' own results, the rules of which
// call computes what, and the model tables of the summary page.
#include "../models/ModelItemsA.h"
#include "../models/ModelSamplesBT.h"
#include "../models/SampleWindow.h"

#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "hgreports/models/fractal/FractalDimension.h"
#include "hgreports/models/mayerstowe/MayerStoweReport.h"
#include "hgreports/summary/SummaryIds.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reduction/prepared/T2PreparedData.h"
#include "tests/reportsys/ReportViewWindow.h"

#include <cmath>
#include <filesystem>

using namespace NModelTest;
using namespace NSummaryTest;

namespace {

constexpr double kC = 1.0 / 226.0;

// The pore-structure item interpolates between nodes 12 % apart, so its results on sample A lie
// within 1 % of the closed forms of the continuous curve; the summary must carry them unchanged.
constexpr double kNodeTolerance = 0.01;

// Katz-Thompson closed forms of sample A with the threshold at D2 / 2.
double ClosedFormRatio() {
    // The volume is spread evenly over ln D, so the part in pores wider than D is c * ln(D2 / D).
    // Above the threshold that is c * ln 2. The product ln((D2 / 2) / D) * D^3 peaks where the
    // logarithm is 1/3, which adds c / 3.
    const double c = kVt / std::log(kD2 / kD1);
    const double vmax = c * std::log(2.0) + c / 3;
    // exp(-1) is the cube of the ratio of that peak diameter to D2 / 2, since exp(-1/3) cubed is
    // exp(-1). The whole comes to 0.026028 for sample A.
    return std::exp(-1.0) * 0.5 * vmax / (89 * kC);
}
// The result is proportional to the formation factor, about 11061.9 times it for this threshold:
// 0.026028 gives 287.9 and 0.01 gives 110.619.
double ClosedFormPermeability(double factor) {
    const double lc = kD2 / 2;
    return kC * lc * lc * factor * 1e-5;
}

// A value row's text: the display text and the unit.
std::string Shown(const TFormattedNumeric<double>& value) {
    // Builds the text as a table cell holds it, so that an expected cell can be made from the
    // summary's own value instead of a typed number.
    CStr text = value.FormatForDisplay().Trim();
    text += u" ";
    text += value.GetUnitsLabel();
    return text.GetNarrow();
}

// The allowed difference scales with the expected value. fabs keeps it positive for the negative
// compressibility coefficients; an expected 0 would demand an exact match.
void ExpectRelative(double actual, double expected, double tolerance, const char* what) {
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// Samples go through a file: they are written with their settings, reopened as m_sample and their
// report is built. The summary pointers handed out belong to the list of m_sample and end with it,
// so values needed beyond that must be copied first.
class SummaryModelsTest : public CModelItemsFixture {
protected:
    static CFractalDimension* FractalOf(const CT2Sample& sample) {
        return dynamic_cast<CFractalDimension*>(ListOf(sample)->GetReport(POSITION_FRACTAL_DIMENSION));
    }
    static CMayerStoweReport* MayerStoweOf(const CT2Sample& sample) {
        return dynamic_cast<CMayerStoweReport*>(ListOf(sample)->GetReport(POSITION_MAYER_STOWE));
    }
    // Every summary row and every model item on, the threshold entered at 2K/D2 as for sample A.
    static void EverythingOn(CT2Sample& sample) {
        EnableEverySummaryRow(sample);
        // Pressure and diameter are tied by P = K / D, so a threshold entered at 2K / D2 stands
        // for a diameter of D2 / 2, the one the closed forms above assume.
        EnterThreshold(sample, 2 * K() / kD2);
        PoreStructureOf(sample)->SetEnabled(1);
        CompressibilityOf(sample)->SetEnabled(1);
        FractalOf(sample)->SetEnabled(1);
        MayerStoweOf(sample)->SetEnabled(1);
    }

    // The spec written with configure, reopened and its report built; the reopened summary.
    CPorosimetrySummary* Build(const SModelSpec& spec, const std::function<void(CT2Sample&)>& configure) {
        // configure runs on the sample before it is written, so its settings pass through the file
        // before the report build uses them. Null is returned when the file can't be reopened or
        // its list holds no summary.
        WriteModelSample("m.smp", spec, configure);
        return Reopen("m.smp") ? SummaryOf(*m_sample) : nullptr;
    }
    CPorosimetrySummary* BuildSampleA(const std::function<void(CT2Sample&)>& more = {}) {
        return Build(SampleA(), [&more](CT2Sample& sample) {
            // The common settings come first, so that more can override them, for instance with a
            // narrower fit range.
            EverythingOn(sample);
            if (more)
                more(sample);
        });
    }

    std::vector<STable> SummaryPage() const { return PagesOf(CStr(IDS_SUMMARY_NAME)); }

    // Data of the reopened sample over its whole range, as a caller of Calculate with force makes them.
    std::unique_ptr<CT2PreparedData> WholeData() const {
        // Prepared anew from the reopened sample, so that a direct call of Calculate does not
        // depend on data left over from the report build.
        auto data = std::make_unique<CT2PreparedData>(MakePreparedSource(*m_sample), nullptr);
        data->Prepare();
        return data;
    }
};

// The model results a report build leaves, for comparing two builds.
struct SModelValues {
    // Copies, so they stay valid after the sample is gone. The two entered flags are stored as
    // numbers too, and one comparison of the vectors then covers everything, exactly and without a
    // tolerance.
    std::vector<double> values;
    explicit SModelValues(const CPorosimetrySummary& s)
        : values{s.fractalDimension1,
                 s.fractalDimension2,
                 s.msPorosity.GetValue(),
                 s.breakthroughRatio.GetValue(),
                 s.linearCompressibility.GetValue(),
                 s.quadraticCompressibility.GetValue(),
                 s.poreStructPressureMin.GetValue(),
                 s.poreStructPressureMax.GetValue(),
                 s.thresholdPressure.GetValue(),
                 s.thresholdDiameter.GetValue(),
                 s.permeability.GetValue(),
                 s.permeabilityConstant.GetValue(),
                 s.formationFactor.GetValue(),
                 s.tortuosityFactor.GetValue(),
                 s.tortuosity.GetValue(),
                 static_cast<double>(s.thresholdEntered),
                 static_cast<double>(s.factorEntered)} {}
};

TEST_F(SummaryModelsTest, SampleAModelResultsMatchTheClosedFormsAndTheItemsOwnResults) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->GetErrors().empty());
    // Taken from the reopened sample's analysis conditions, so the expected values use the same
    // factor as the calculation under test.
    const double k = m_sample->GetAnalysisCond()->GetWashburnFactor(true);

    ExpectRelative(s->msPorosity.GetValue(), 25.95, 1e-4, "R17");
    ExpectRelative(s->breakthroughRatio.GetValue(), 8.32 / 2.89, 1e-4, "R18");
    ExpectRelative(s->thresholdPressure.GetValue(), 2 * k / kD2, 1e-6, "R23");
    // K divided by the entered pressure 2K / D2 gives D2 / 2.
    ExpectRelative(s->thresholdDiameter.GetValue(), kD2 / 2, 1e-6, "R24");
    EXPECT_EQ(s->thresholdEntered, 1) << "R30";
    EXPECT_EQ(s->factorEntered, 0) << "R31";
    // The constant is only carried through, so it is compared exactly, unlike the fitted and
    // interpolated results.
    EXPECT_EQ(s->permeabilityConstant.GetValue(), kC) << "R26";
    ExpectRelative(s->tortuosityFactor.GetValue(), 2.23 - 1.13 * kVt * 0.5, 1e-6, "R28");
    // These two lines pin the closed forms to known numbers, so that a slip in the helper
    // functions shows up here and not as a wrong summary.
    EXPECT_NEAR(ClosedFormRatio(), 0.026028, 1e-6);
    EXPECT_NEAR(ClosedFormPermeability(ClosedFormRatio()), 287.9, 0.05);
    ExpectRelative(s->formationFactor.GetValue(), ClosedFormRatio(), kNodeTolerance, "R27");
    ExpectRelative(s->permeability.GetValue(), 287.9, kNodeTolerance, "R25");
    // The expected tortuosity is worked out from the permeability the summary found, which keeps
    // the interpolation error of that value from counting twice. The closed-form permeability is
    // used only for the fixed number 4.608 below.
    ExpectRelative(s->tortuosity.GetValue(), TortuosityOf(SampleA(), k, s->permeability.GetValue()), 0.01,
                   "R29");
    EXPECT_NEAR(TortuosityOf(SampleA(), k, ClosedFormPermeability(ClosedFormRatio())), 4.608, 0.0005);
    // The pore-structure data cover the default range, the same as the page's.
    EXPECT_EQ(s->poreStructPressureMin.GetValue(), s->pressureRangeMin.GetValue()) << "R21";
    EXPECT_EQ(s->poreStructPressureMax.GetValue(), s->pressureRangeMax.GetValue()) << "R22";

    // The list's own pore-structure item, computed for its page over the same range, holds exactly
    // the summary's values.
    const CPoreStructureReport* item = PoreStructureOf(*m_sample);
    ASSERT_NE(item, nullptr);
    // Exact equality is meant: the summary and the item run the same calculation over the same
    // range, so even a rounding difference would show that they had parted.
    EXPECT_EQ(s->permeability.GetValue(), item->GetPermeability().GetValue());
    EXPECT_EQ(s->formationFactor.GetValue(), item->GetConductivityRatio());
    EXPECT_EQ(s->tortuosityFactor.GetValue(), item->GetTortuosityFactor().GetValue());
    EXPECT_EQ(s->tortuosity.GetValue(), item->GetTortuosity().GetValue());
    EXPECT_EQ(s->thresholdPressure.GetValue(), item->GetThresholdPressure().GetValue());
    EXPECT_EQ(s->thresholdDiameter.GetValue(), item->GetThresholdDiameter().GetValue());

    // The result list carries the model values as calculated.
    SResultSet set;
    s->GetResultList(set);
    // The count catches a value that is dropped from or added to the list, which the look-ups of
    // single names below would miss.
    ASSERT_EQ(set.values.size(), 21u);
    EXPECT_EQ(set.values.at("permeability"), s->permeability.GetValue());
    EXPECT_EQ(set.values.at("permeability constant"), kC);
    EXPECT_EQ(set.values.at("tortuosity"), s->tortuosity.GetValue());
    EXPECT_EQ(set.values.at("tortuosity factor"), s->tortuosityFactor.GetValue());
    EXPECT_EQ(set.values.at("break-through pressure ratio"), s->breakthroughRatio.GetValue());
}

TEST_F(SummaryModelsTest, SampleAWithAnEnteredFormationFactor) {
    CPorosimetrySummary* s = BuildSampleA([](CT2Sample& sample) {
        // The flag and the value go together: the flag makes the entered 0.01 take the place of
        // the calculated ratio.
        sample.GetMaterialProp()->hasFormationFactor = 1;
        sample.GetMaterialProp()->formationFactor.SetValue(0.01);
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->factorEntered, 1) << "R31";
    EXPECT_DOUBLE_EQ(s->formationFactor.GetValue(), 0.01) << "R27";
    EXPECT_NEAR(ClosedFormPermeability(0.01), 110.619, 1e-3);
    // The tolerance drops from 1 % to 1e-6 because the entered factor replaces the interpolated
    // part, and the permeability then rests on the threshold diameter alone.
    ExpectRelative(s->permeability.GetValue(), ClosedFormPermeability(0.01), 1e-6, "R25");
    const std::vector<STable> pages = SummaryPage();
    const STable* pore = FindTable(pages, IDS_SUMMARY_PORE_STRUCTURE);
    ASSERT_NE(pore, nullptr);
    // The cell holds the number and the mark for an entered value together, so the mark is
    // searched for within the text.
    EXPECT_NE(ValueOf(*pore, IDS_SUMMARY_FORMATION_FACTOR).find(CStr(IDS_SUMMARY_ENTERED).GetNarrow()),
              std::string::npos);
}

TEST_F(SummaryModelsTest, APoreStructureRangeOfItsOwnIsReportedAsTheOtherRange) {
    CPorosimetrySummary* s = BuildSampleA([](CT2Sample& sample) {
        DT2Pressure low;
        DT2Pressure high;
        low.SetValue(1);
        high.SetValue(30000);
        // Only the pore-structure item gets this range. The summary page keeps its own, and this
        // difference is what brings up the other-range row.
        PoreStructureOf(sample)->SetPressureRange(low, high);
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->poreStructPressureMin.GetValue(), 1.0) << "R21";
    EXPECT_EQ(s->poreStructPressureMax.GetValue(), 30000.0) << "R22";
    // Still the item's own results over that range.
    const CPoreStructureReport* item = PoreStructureOf(*m_sample);
    // The range must reach the calculation as well as the label, so the results are compared with
    // those of the item, which was computed over 1 to 30,000 too.
    EXPECT_EQ(s->permeability.GetValue(), item->GetPermeability().GetValue());
    EXPECT_EQ(s->tortuosity.GetValue(), item->GetTortuosity().GetValue());
    const std::vector<STable> pages = SummaryPage();
    const STable* pore = FindTable(pages, IDS_SUMMARY_PORE_STRUCTURE);
    ASSERT_NE(pore, nullptr);
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_OTHER_RANGE), "1.00 to 30,000.00 psia");
}

TEST_F(SummaryModelsTest, SampleBGivesBothFractalDimensions) {
    WriteSample(
        "b.smp", [](double) { return SampleB(); },
        [](CT2Sample& sample) {
            EnableEverySummaryRow(sample);
            EnterThreshold(sample, 10);
            // The two ranges meet at 1000, and each is fitted by itself: the lower gives 2.6 and
            // the upper 2.2.
            CFractalDimension* item = FractalOf(sample);
            item->range1Min.SetValue(10);
            item->range1Max.SetValue(1000);
            item->range2Min.SetValue(1000);
            item->range2Max.SetValue(20000);
        });
    ASSERT_TRUE(Reopen("b.smp"));
    CPorosimetrySummary* s = SummaryOf(*m_sample);
    ASSERT_NE(s, nullptr);
    EXPECT_NEAR(s->fractalDimension1, 2.6, 1e-5) << "R15";
    EXPECT_NEAR(s->fractalDimension2, 2.2, 1e-5) << "R16";
    const std::vector<STable> pages = SummaryPage();
    const STable* pore = FindTable(pages, IDS_SUMMARY_PORE_STRUCTURE);
    ASSERT_NE(pore, nullptr);
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_FRACTAL_1), "2.600");
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_FRACTAL_2), "2.200");
}

TEST_F(SummaryModelsTest, SampleCGivesTheCompressibilityCoefficients) {
    const double k = K();
    // The pressure that fills pores of diameter D1, by P = K / D. The fit starts here.
    const double p1 = k / kD1;
    CPorosimetrySummary* s = Build(SampleC(k), [p1](CT2Sample& sample) {
        EverythingOn(sample);
        CompressibilityOf(sample)->GetFit().SetFitRange(p1, 61000);
    });
    ASSERT_NE(s, nullptr);
    // A curve alpha * (p - p1) + beta * (p - p1)^2, written out in powers of p, has the linear
    // coefficient alpha - 2 * beta * p1 and the quadratic one beta. The reported coefficients
    // carry the opposite sign, so both expected values are negative.
    const double c1 = -(kAlpha - 2 * kBeta * p1);
    EXPECT_NEAR(c1, -6.3827e-7, 1e-11);
    ExpectRelative(s->linearCompressibility.GetValue(), c1, 1e-3, "R19");
    ExpectRelative(s->quadraticCompressibility.GetValue(), -kBeta, 1e-3, "R20");
    // The list's item fitted the same points to the same coefficients.
    const CMaterialCompressibility* item = CompressibilityOf(*m_sample);
    // Both fits see the same points, so the coefficients must agree to the last bit.
    EXPECT_EQ(s->linearCompressibility.GetValue(), item->GetLinearCoefficient());
    EXPECT_EQ(s->quadraticCompressibility.GetValue(), item->GetQuadraticCoefficient());
    const std::vector<STable> pages = SummaryPage();
    const STable* table = FindTable(pages, IDS_SUMMARY_MS_COMPRESSIBILITY);
    ASSERT_NE(table, nullptr);
    const std::string na = CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow();
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_LINEAR_COMPRESSIBILITY), Shown(s->linearCompressibility));
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_QUADRATIC_COMPRESSIBILITY), Shown(s->quadraticCompressibility));
    // Guards the two comparisons above, which would also hold if the value and the cell both read
    // as not computed.
    EXPECT_NE(ValueOf(*table, IDS_SUMMARY_LINEAR_COMPRESSIBILITY), na);
}

TEST_F(SummaryModelsTest, AFailedCompressibilityFitLeavesBothCoefficientsAtZero) {
    // A fit range holding fewer than the seven points a quadratic needs.
    CPorosimetrySummary* s = Build(SampleC(K()), [](CT2Sample& sample) {
        EverythingOn(sample);
        CompressibilityOf(sample)->GetFit().SetFitRange(50000, 61000);
    });
    ASSERT_NE(s, nullptr);
    // Zero stands for a coefficient that was not computed, and the page turns it into the
    // not-computed text instead of printing a number.
    EXPECT_EQ(s->linearCompressibility.GetValue(), 0);
    EXPECT_EQ(s->quadraticCompressibility.GetValue(), 0);
    const std::vector<STable> pages = SummaryPage();
    const STable* table = FindTable(pages, IDS_SUMMARY_MS_COMPRESSIBILITY);
    ASSERT_NE(table, nullptr);
    const std::string na = CStr(IDS_VALUE_NOT_COMPUTED).GetNarrow();
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_LINEAR_COMPRESSIBILITY), na);
    EXPECT_EQ(ValueOf(*table, IDS_SUMMARY_QUADRATIC_COMPRESSIBILITY), na);
}

// Which model values a calculation computes: a flag, a test variable, force or the enabled
// user-defined report item asks for them; nothing asks, nothing is computed.
struct SAskCase {
    // ask changes the summary before the file is written, while force and userDefined act on the
    // later direct call of Calculate. The last four flags tell which groups of model values must
    // then be present.
    const char* name;
    std::function<void(CPorosimetrySummary&)> ask;
    bool force;
    bool userDefined;
    bool fractal;
    bool mayerStowe;
    bool compressibility;
    bool poreStructure;
};

// What stands at the user-defined position until the report scripts are part of the program.
class CUserDefinedStandIn : public CT2Report {
public:
    // Nothing but an enabled report at that position is needed for the test, so the class only
    // gives its name.
    CStr GetClassName() const override { return CStr(u"CUserDefinedStandIn"); }
};

class SummaryModelsAskTest : public SummaryModelsTest, public testing::WithParamInterface<SAskCase> {
protected:
    SummaryModelsAskTest()
        : m_previousUserDefined(SetReportItemMaker(EHgReportItem::UserDefined, [](const SGraphItemArgs&) {
              return std::unique_ptr<CBaseReport>(std::make_unique<CUserDefinedStandIn>());
          })) {}
    ~SummaryModelsAskTest() override {
        SetReportItemMaker(EHgReportItem::UserDefined, m_previousUserDefined);
    }

private:
    ReportItemMaker m_previousUserDefined;
};

TEST_P(SummaryModelsAskTest, OnlyWhatIsAskedIsComputed) {
    const SAskCase& c = GetParam();
    const double k = K();
    const double p1 = k / kD1;
    // Sample C with the fractal ranges inside its curve, every flag of the summary off.
    CPorosimetrySummary* s = Build(SampleC(k), [&c, p1, k](CT2Sample& sample) {
        EnterThreshold(sample, 2 * k / kD2);
        CompressibilityOf(sample)->GetFit().SetFitRange(p1, 61000);
        FractalOf(sample)->range1Min.SetValue(10);
        FractalOf(sample)->range1Max.SetValue(1000);
        CPorosimetrySummary* summary = SummaryOf(sample);
        summary->SetEnabled(1);
        // All row flags are cleared before ask runs, so the one row or test that a case turns on
        // is the only request stored in the file.
        summary->poreStructRows.flags.fill(0);
        summary->phyPropRows.flags.fill(0);
        if (c.ask)
            c.ask(*summary);
    });
    ASSERT_NE(s, nullptr);
    if (c.userDefined) {
        CT2Report* userDefined = ListOf(*m_sample)->GetReport(POSITION_USER_DEFINED);
        ASSERT_NE(userDefined, nullptr);
        // Enabled only after the report was built, so any model values in this case come from the
        // direct call below.
        userDefined->SetEnabled(1);
    }
    const std::unique_ptr<CT2PreparedData> data = WholeData();
    ASSERT_TRUE(s->Calculate(m_sample.get(), *data, c.force));
    // Each group is judged by one value that is zero when not computed. The linear coefficient is
    // tested for being negative because sample C gives about -6.4e-7.
    EXPECT_EQ(s->fractalDimension1 > 0, c.fractal) << c.name;
    EXPECT_EQ(s->msPorosity.GetValue() > 0, c.mayerStowe) << c.name;
    EXPECT_EQ(s->linearCompressibility.GetValue() < 0, c.compressibility) << c.name;
    EXPECT_EQ(s->permeability.GetValue() > 0, c.poreStructure) << c.name;
    // The entered threshold is in the sample in all cases, but its flag reaches the summary only
    // along with the pore-structure results.
    EXPECT_EQ(s->thresholdEntered != 0, c.poreStructure) << c.name;
}

// One request brings in its whole group: the row of the second fractal dimension also yields the
// first, and the break-through ratio row also yields the Mayer-Stowe porosity. Groups nobody asked
// for must stay empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryModelsAskTest,
    testing::Values(
        SAskCase{"nothing", {}, false, false, false, false, false, false},
        SAskCase{"force", {}, true, false, true, true, true, true},
        SAskCase{"userDefined", {}, false, true, true, true, true, true},
        SAskCase{"fractalRow",
                 [](CPorosimetrySummary& s) { s.poreStructRows.flags[CPoreStructSummary::FRACTAL_2] = 1; },
                 false, false, true, false, false, false},
        SAskCase{"permeabilityRow",
                 [](CPorosimetrySummary& s) { s.poreStructRows.flags[CPoreStructSummary::PERMEABILITY] = 1; },
                 false, false, false, false, false, true},
        SAskCase{"ratioRow",
                 [](CPorosimetrySummary& s) { s.phyPropRows.flags[CPhyPropSummary::BREAKTHROUGH_RATIO] = 1; },
                 false, false, false, true, false, false},
        SAskCase{"compressibilityRow",
                 [](CPorosimetrySummary& s) { s.phyPropRows.flags[CPhyPropSummary::COMPRESSIBILITY] = 1; },
                 false, false, false, false, true, false},
        SAskCase{"tortuosityTest",
                 [](CPorosimetrySummary& s) {
                     // A pass/fail test asks for its variable even though no row shows it.
                     s.tests[2].enabled = 1;
                     s.tests[2].SetVariableWithFullRange(PASSFAIL_TORTUOSITY);
                 },
                 false, false, false, false, false, true},
        SAskCase{"msPorosityTest",
                 [](CPorosimetrySummary& s) {
                     s.tests[0].enabled = 1;
                     s.tests[0].SetVariableWithFullRange(PASSFAIL_MS_POROSITY);
                 },
                 false, false, false, true, false, false},
        SAskCase{"fractalTestDisabled",
                 [](CPorosimetrySummary& s) {
                     // The variable is set but the test is off, so nothing may be computed; the
                     // enabled flag decides and not the variable.
                     s.tests[1].enabled = 0;
                     s.tests[1].SetVariableWithFullRange(PASSFAIL_FRACTAL_1);
                 },
                 false, false, false, false, false, false}),
    [](const testing::TestParamInfo<SAskCase>& info) { return std::string(info.param.name); });

TEST_F(SummaryModelsTest, EachCallClearsTheFractalAndCompressibilityResultsFirst) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    const double permeability = s->permeability.GetValue();
    ASSERT_GT(permeability, 0);
    // With every row flag cleared on the live summary and force false below, nothing asks for a
    // model value in the second calculation.
    s->poreStructRows.flags.fill(0);
    s->phyPropRows.flags.fill(0);
    // Made-up non-zero values are planted, so that the zeros expected below can only come from the
    // clearing at the start of Calculate.
    s->fractalDimension1 = 2.5;
    s->fractalDimension2 = 2.4;
    s->linearCompressibility.SetValue(1e-6);
    s->quadraticCompressibility.SetValue(1e-11);
    const std::unique_ptr<CT2PreparedData> data = WholeData();
    ASSERT_TRUE(s->Calculate(m_sample.get(), *data, false));
    EXPECT_EQ(s->fractalDimension1, 0);
    EXPECT_EQ(s->fractalDimension2, 0);
    EXPECT_EQ(s->linearCompressibility.GetValue(), 0);
    EXPECT_EQ(s->quadraticCompressibility.GetValue(), 0);
    // The other model values not asked for keep those of the earlier calculation.
    EXPECT_EQ(s->permeability.GetValue(), permeability);
}

TEST_F(SummaryModelsTest, CalculateOnTheDataAloneFindsTheListOfTheirSample) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    const SModelValues built(*s);
    // Reset drops the results of the build, and the settings are then turned on again so that this
    // calculation asks for the same values as the build did.
    s->Reset();
    EverythingOn(*m_sample);
    const std::unique_ptr<CT2PreparedData> data = WholeData();
    // This overload gets no sample and has to find the report list through the data, where the
    // pore-structure and fit settings are kept.
    ASSERT_TRUE(s->Calculate(*data));
    EXPECT_EQ(SModelValues(*s).values, built.values);
}

TEST_F(SummaryModelsTest, AReportBuiltWhileTheMainGraphsInteractivePageIsOpenHoldsTheSameModelValues) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    // Copied before the sample is released, because s points into that sample and must not be used
    // afterwards.
    const SModelValues without(*s);
    ASSERT_GT(s->permeability.GetValue(), 0);
    // Released before the window opens the same file.
    m_sample.reset();
    // A sample with data opens on the main graph's interactive page, which refreshes the summary
    // with the physical properties only while it is open.
    CSampleWindow window;
    CT2Sample* edited = window.Open(Spec("m.smp"));
    ASSERT_NE(edited, nullptr);
    // These two checks secure the situation under test: the interactive page is the current one
    // and the graph knows it is open. Otherwise the comparison at the end would pass without
    // proving anything.
    ASSERT_NE(dynamic_cast<CPorosimetryInteractiveEditor*>(window.container->GetCurrentPage()), nullptr);
    ASSERT_GT(ListOf(*edited)->GetReport(POSITION_MAIN_GRAPH)->GetInteractiveEditorFlag(), 0);
    CReportModel model;
    // The full build must compute the model values in spite of the reduced refreshes made for the
    // open page, and must arrive at exactly the numbers found without it.
    m_reports.BuildReport(*edited, model);
    EXPECT_EQ(SModelValues(*SummaryOf(*edited)).values, without.values);
}

TEST_F(SummaryModelsTest, TheReleasedCopiesLeaveTheListItemsUntouched) {
    // The list's items were not enabled for a page of their own: a forced calculation works on
    // copies and leaves the items as they were read.
    WriteModelSample("quiet.smp", SampleA(), [](CT2Sample& sample) {
        // Only the summary's rows are turned on. The model items keep their own enabled state, so
        // no page of theirs computes them.
        EnableEverySummaryRow(sample);
        EnterThreshold(sample, 2 * K() / kD2);
    });
    ASSERT_TRUE(Reopen("quiet.smp"));
    const CPoreStructureReport* item = PoreStructureOf(*m_sample);
    const CMaterialCompressibility* compressibility = CompressibilityOf(*m_sample);
    const CPorosimetrySummary* s = SummaryOf(*m_sample);
    ASSERT_NE(s, nullptr);
    // The summary has its permeability while the item in the list still reads as not computed with
    // zero results, which shows that the work was done on another object.
    EXPECT_GT(s->permeability.GetValue(), 0);
    EXPECT_FALSE(item->IsComputed());
    EXPECT_EQ(item->GetPermeability().GetValue(), 0);
    EXPECT_EQ(compressibility->GetLinearCoefficient(), 0);
}

TEST_F(SummaryModelsTest, TheSummaryPageOfSampleAShowsTheModelTables) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    const std::vector<STable> pages = SummaryPage();
    const STable* pore = FindTable(pages, IDS_SUMMARY_PORE_STRUCTURE);
    ASSERT_NE(pore, nullptr);
    // Eight rows and no other-range row: the item uses the page's range.
    EXPECT_EQ(pore->rows.size(), 8u);
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_PERMEABILITY), Shown(s->permeability));
    // The threshold was entered by EverythingOn and the formation factor was not, so one cell
    // carries the mark for entered and the other the mark for calculated.
    EXPECT_NE(ValueOf(*pore, IDS_SUMMARY_THRESHOLD_PRESSURE).find(CStr(IDS_SUMMARY_ENTERED).GetNarrow()),
              std::string::npos);
    EXPECT_NE(ValueOf(*pore, IDS_SUMMARY_FORMATION_FACTOR).find(CStr(IDS_SUMMARY_CALCULATED).GetNarrow()),
              std::string::npos);
    EXPECT_EQ(ValueOf(*pore, IDS_SUMMARY_TORTUOSITY_FACTOR), Shown(s->tortuosityFactor));
    const STable* ms = FindTable(pages, IDS_SUMMARY_MS_COMPRESSIBILITY);
    ASSERT_NE(ms, nullptr);
    // rfind with position 0 tests how the text begins, so the unit and further digits don't
    // matter. The ratio 8.32 / 2.89 is 2.8789, which a cell rounded to two places would show as
    // 2.88 and fail.
    EXPECT_EQ(ValueOf(*ms, IDS_SUMMARY_MS_POROSITY).rfind("25.95", 0), 0u);
    EXPECT_EQ(ValueOf(*ms, IDS_SUMMARY_BREAKTHROUGH_RATIO).rfind("2.87", 0), 0u);
}

TEST_F(SummaryModelsTest, ScreenshotOfTheSummaryPageOfSampleAWithTheModelTables) {
    CPorosimetrySummary* s = BuildSampleA();
    ASSERT_NE(s, nullptr);
    // The window draws the model built by Reopen, so an empty model is ruled out before it is
    // opened.
    ASSERT_FALSE(m_model->GetReportTypes().empty());
    CReportViewWindow window(*m_model, 1000);
    ASSERT_TRUE(window.IsOpen());
    // The picture goes to the current directory and stays there for inspection; the test itself
    // only checks that the file is not empty.
    const std::filesystem::path path = std::filesystem::current_path() / "summary_models_sample_a.png";
    ASSERT_TRUE(window.SaveImage(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
