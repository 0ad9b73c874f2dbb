// A sample with the pressure table the Method Wizard makes, measured at low and then at high
// pressure on the simulated unit of the running program: the low-pressure run ends at the
// wizard's first row, the high-pressure run goes on from there to the table's last row.
#include "AnalysisRunRig.h"

#include "sample/document/T2Sample.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/wizard/HgPoroMethodWizard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CAnalysisRunRig;

const std::string kName = "wizard.SMP";

class WizardMethodRunTest : public CAnalysisRunRig {
protected:
    // A sample as one made from the wizard's method holds it: the wizard's table for its default
    // answers (23 psia, then 61,000 psia) on a new sample's conditions.
    static void MakeWizardSample() {
        auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetText(Text("Wizard method"));
        sample->SetStatus(SAMPLE_NO_DATA);
        CHgPoroMethodWizard::BuildPressureTable(sample->GetAnalysisCond()->m_pressureTable,
                                                SMethodWizardAnswers{});
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
};

TEST_F(WizardMethodRunTest, TheLowPressureRunEndsAtTheWizardsFirstRowAndTheHighPressureRunAtItsLast) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeWizardSample());
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "145.25", "1.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    ClickWizardButton(kCancelButton);
    Settle();
    const std::vector<double> low = PressuresInTheFile(kName);
    ASSERT_GT(low.size(), 5u);
    const double lowTop = *std::max_element(low.begin(), low.end());
    EXPECT_NEAR(lowTop, 23.0, 1.0) << "the low-pressure run goes up to the wizard's first row only";
    EXPECT_NEAR(low.back(), 23.0, 1.0);
    for (std::size_t i = 1; i < low.size(); ++i)
        EXPECT_GE(low[i], low[i - 1] - 0.05) << "the low-pressure points rise: " << i;

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    Settle();
    const std::vector<double> all = PressuresInTheFile(kName);
    ASSERT_GT(all.size(), low.size() + 5) << "the high-pressure run collected its points";
    const std::vector<double> high(all.begin() + static_cast<std::ptrdiff_t>(low.size()), all.end());
    EXPECT_GE(high.front(), 23.0 * 0.95) << "the high-pressure run starts where the low-pressure run ended";
    for (std::size_t i = 1; i < high.size(); ++i)
        EXPECT_GT(high[i], high[i - 1]) << "the high-pressure points rise: " << i;
    EXPECT_NEAR(high.back(), 61000.0, 61.0) << "the high-pressure run ends at the table's last row";
}

} // namespace
