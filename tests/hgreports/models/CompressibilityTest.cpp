// The material compressibility item on sample C (sample A with a compressible solid above p_80)
// written as a sample file: the fitted coefficients against the generator's, the ranges that leave
// too few points, numpy's least squares on noisy volumes, and the reduction's correction with the
// coefficients of the list's item.
#include "ModelItemsA.h"

#include "hgreports/models/ModelItemIds.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/report/T2ReportParams.h"
#include "tests/support/XlsReaders.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

using namespace NModelTest;
using namespace NSummaryTest;

namespace {

// Each test writes a sample file through BuildC, which hands back the compressibility item, and
// then reads the fit from the item, the printed pages or the reduction's prepared rows. The pages
// and the reduction are reached through fixture members that BuildC's call sets up, so BuildC must
// come first in a test. The expected numbers come from the generator's kAlpha and kBeta and from
// the pressure at step 80.
class CompressibilityTest : public CModelItemsFixture {
protected:
    // The callback captures the arguments by reference, so it has to run before BuildC returns.
    // The caller's hook runs last and can therefore override the fit range or the table switch set
    // here. A null spec means plain sample C.
    CMaterialCompressibility* BuildC(double fitMinimum, double fitMaximum = 61000,
                                     const std::function<void(CT2Sample&)>& more = {},
                                     const SModelSpec* spec = nullptr) {
        const SModelSpec c = spec ? *spec : SampleC(K());
        return BuildCompressibility(c, [&](CT2Sample& sample) {
            CMaterialCompressibility* item = CompressibilityOf(sample);
            item->GetFit().SetFitRange(fitMinimum, fitMaximum);
            item->GetFit().SetShowTable(1);
            if (more)
                more(sample);
        });
    }
    std::vector<STable> Pages() const { return PagesOf(CStr(IDS_COMPRESSIBILITY_NAME)); }
    // About 18,086 psia. From this step on the correction test expects a flat curve.
    double P1() const { return SampleA().Pressure(K(), 80); }
};

TEST_F(CompressibilityTest, SampleCGivesTheGeneratorsCoefficients) {
    CMaterialCompressibility* item = BuildC(17000);
    ASSERT_NE(item, nullptr);
    const double p1 = P1();
    EXPECT_NEAR(p1, 18086, 1);
    ASSERT_EQ(item->GetFit().GetPressuresInRange().size(), 11u);
    // The expected values are those of V = 0.5 + kAlpha (p - p1) + kBeta (p - p1)^2. Multiplied
    // out, p has the factor kAlpha - 2 kBeta p1 and p^2 has kBeta. Both change sign because the
    // item's coefficients describe the negated volume.
    const double c1 = -(kAlpha - 2 * kBeta * p1);
    EXPECT_NEAR(c1, -6.38273e-7, 1e-12);
    EXPECT_NEAR(item->GetLinearCoefficient(), c1, std::fabs(c1) * 1e-4);
    EXPECT_NEAR(item->GetQuadraticCoefficient(), -kBeta, kBeta * 1e-4);
    EXPECT_LT(item->GetResidual(), 1e-7);
    const auto& measured = item->GetFit().GetVolumesInRange();
    const auto& fitted = item->GetFit().GetFittedVolumes();
    ASSERT_EQ(measured.size(), fitted.size());
    for (std::size_t i = 0; i < fitted.size(); ++i)
        EXPECT_NEAR(fitted[i], measured[i], 1e-7) << i;
    // Graph page then table page, each under the results table.
    const std::vector<STable> pages = Pages();
    const STable* results = FindTable(pages, IDS_COMPRESSIBILITY_RESULTS);
    ASSERT_NE(results, nullptr);
    // The cell is compared as text, so number format and unit must both agree with the item's own
    // value.
    EXPECT_EQ(ValueOf(*results, IDS_COMPRESSIBILITY_LINEAR),
              DLinearCompressibility(item->GetLinearCoefficient()).FormatWithUnit().GetNarrow());
    const STable* points = FindTable(pages, IDS_COMPRESSIBILITY_NAME);
    ASSERT_NE(points, nullptr);
    // One row for each of the 11 points in the fit range.
    EXPECT_EQ(points->rows.size(), 11u);
    ASSERT_EQ(points->captions.size(), 4u);
}

TEST_F(CompressibilityTest, TooFewPointsInTheRangesGiveTheNoFitTable) {
    struct SCase {
        double fitMinimum;
        double calcMaximum; // 0: the full range
        bool fits;
    };
    const std::string noFit = CStr(IDS_COMPRESSIBILITY_NO_FIT).GetNarrow();
    // A fit from 27,000 keeps seven points and succeeds, while one from 30,000 keeps six and does
    // not. In the third case the calculation range ends at 10,000, below the fit range's start at
    // 17,000, so the two ranges share no points.
    for (const SCase c : {SCase{27000, 0, true}, SCase{30000, 0, false}, SCase{17000, 10000, false}}) {
        CMaterialCompressibility* item = BuildC(c.fitMinimum, 61000, [&c](CT2Sample& sample) {
            if (c.calcMaximum > 0) {
                DT2Pressure low;
                DT2Pressure high;
                low.SetValue(0.1);
                high.SetValue(c.calcMaximum);
                CompressibilityOf(sample)->SetPressureRange(low, high);
            }
        });
        ASSERT_NE(item, nullptr);
        const std::vector<STable> pages = Pages();
        // The message is looked for in the first cell of every row on all pages, so the test does
        // not depend on which table carries it.
        bool errorTable = false;
        for (const STable& t : pages)
            for (const auto& row : t.rows)
                errorTable = errorTable || (!row.empty() && row[0] == noFit);
        EXPECT_EQ(errorTable, !c.fits) << c.fitMinimum;
        if (!c.fits) {
            // Without a fit the coefficients are exactly zero, hence no tolerance.
            EXPECT_EQ(item->GetLinearCoefficient(), 0.0);
            EXPECT_EQ(item->GetQuadraticCoefficient(), 0.0);
            EXPECT_EQ(item->GetResidual(), 0.0);
        } else {
            EXPECT_EQ(item->GetFit().GetPressuresInRange().size(), 7u);
        }
    }
}

TEST_F(CompressibilityTest, NoisyVolumesMatchNumpysLeastSquares) {
    if (!NXlsReaders::HavePythonModule("numpy"))
        GTEST_SKIP() << "python3-numpy is not installed";
    SModelSpec noisy = SampleC(K());
    // Copied before adjust is replaced: the new function calls the old one, and reading it back
    // from noisy would make it call itself.
    const auto compressible = noisy.adjust;
    noisy.adjust = [compressible](int j, double p, double v) { return Perturb(j, compressible(j, p, v)); };
    CMaterialCompressibility* item = BuildC(17000, 61000, {}, &noisy);
    ASSERT_NE(item, nullptr);
    ASSERT_GT(item->GetLinearCoefficient(), -1.0);
    std::ostringstream script;
    // Seventeen significant digits carry a double through text unchanged, so numpy fits the same
    // numbers as the item.
    script.precision(17);
    script << "import numpy\np=[";
    for (double p : item->GetFit().GetPressuresInRange())
        script << p << ",";
    script << "]\nv=[";
    // Negated to match the sign of the item's coefficients.
    for (double v : item->GetFit().GetVolumesInRange())
        script << -v << ",";
    // polyfit returns the highest power first: c[1] is the linear term and c[0] the quadratic one.
    script << "]\nc=numpy.polyfit(p,v,2)\nprint('%.17g %.17g' % (c[1], c[0]))\n";
    const std::filesystem::path file = std::filesystem::path(PathOf("fit.py"));
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(file) << script.str();
    std::string out;
    ASSERT_EQ(NXlsReaders::Run(NXlsReaders::Python() + " " + file.string(), out), 0) << out;
    double c1 = 0;
    double c2 = 0;
    std::istringstream(out) >> c1 >> c2;
    EXPECT_NEAR(item->GetLinearCoefficient(), c1, std::fabs(c1) * 1e-6);
    EXPECT_NEAR(item->GetQuadraticCoefficient(), c2, std::fabs(c2) * 1e-6);
}

TEST_F(CompressibilityTest, TheCorrectionWithTheItemsCoefficientsFlattensTheCurveAboveP1) {
    // The second pass, from 30,000, leaves too few points for a fit, so the correction is switched
    // on but has no coefficients to work with.
    for (const bool enoughPoints : {true, false}) {
        CMaterialCompressibility* item = BuildC(enoughPoints ? 17000 : 30000, 61000, [](CT2Sample& sample) {
            CT2ReportParams& params = sample.GetReportOptions()->GetParams();
            params.correctCompressibility = 1;
            params.compressibilitySource = COMPRESSIBILITY_FROM_FIT;
        });
        ASSERT_NE(item, nullptr);
        CT2PreparedData data(MakePreparedSource(*m_sample), nullptr);
        data.Prepare();
        const double p1 = P1();
        // The constant term of the multiplied-out volume, which is what remains once the linear
        // and quadratic parts are taken off.
        const double flat = 0.5 - kAlpha * p1 + kBeta * p1 * p1;
        EXPECT_NEAR(flat, 0.485185, 1e-6);
        const SModelSpec c = SampleC(K());
        for (WORD j = 0; j < data.GetPointCount(0); ++j) {
            const CPorosityInfo& row = data.GetRow(0, j);
            // Rows count from zero, while the generator's steps start at firstStep.
            const int step = c.firstStep + j;
            const double p = c.Pressure(K(), step);
            const double raw = c.adjust(step, p, c.Volume(step));
            EXPECT_NEAR(row.Get(COL_UNCORRECTED_VOLUME), raw, 1e-6) << j;
            if (!enoughPoints) {
                // Exact equality: with no fit the volume must pass through untouched.
                EXPECT_EQ(row.Get(COL_CUMULATIVE_VOLUME), row.Get(COL_UNCORRECTED_VOLUME)) << j;
            } else if (step >= 80) {
                EXPECT_NEAR(row.Get(COL_CUMULATIVE_VOLUME), flat, 1e-6) << j;
            }
        }
        // A second preparation changes nothing.
        std::vector<double> before;
        for (WORD j = 0; j < data.GetPointCount(0); ++j)
            before.push_back(data.GetRow(0, j).Get(COL_CUMULATIVE_VOLUME));
        // Were the correction applied to volumes already corrected, it would be subtracted twice
        // and show up here.
        data.Prepare();
        for (WORD j = 0; j < data.GetPointCount(0); ++j)
            EXPECT_EQ(data.GetRow(0, j).Get(COL_CUMULATIVE_VOLUME), before[j]);
        if (enoughPoints) {
            // The item's page fits the uncorrected volumes.
            EXPECT_NEAR(item->GetLinearCoefficient(), -(kAlpha - 2 * kBeta * p1), 1e-4 * 6.4e-7);
        }
    }
}

TEST_F(CompressibilityTest, WithBothOutputsOffThereIsNoPageButTheSettingsStillListTheItem) {
    // This hook runs after BuildC has switched the table on, so both outputs end up off.
    CMaterialCompressibility* item = BuildC(17000, 61000, [](CT2Sample& sample) {
        CompressibilityOf(sample)->GetFit().SetShowGraph(0);
        CompressibilityOf(sample)->GetFit().SetShowTable(0);
    });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOutputCount(), 0);
    EXPECT_TRUE(Pages().empty());
    // The settings go into a report type of their own, so PageItems sees nothing but what the item
    // appends.
    CReportTypeData* type = m_model->AddReportType(CStr(u"settings"));
    item->AppendSettingsReport(type, m_model.get(), 1, nullptr);
    const std::vector<STable> settings = PageItems(*type);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].title, CStr(IDS_COMPRESSIBILITY_NAME).GetNarrow());
    EXPECT_EQ(settings[0].rows.size(), 4u);
}

} // namespace
