// A sample with the pressure table the Method Wizard makes, measured at low and then at high
// pressure on the simulated unit of the running program: the low-pressure run ends at the
// wizard's first row, the high-pressure run goes on from there to the table's last row.
#include "AnalysisRunRig.h"

#include "link/DT2Pressure.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/ReportGraphData.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"
#include "runs/window/AnalysisFrame.h"
#include "sample/conditions/T2AnalysisCond.h"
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
    // The live graph of the open analysis window's run or review.
    CHgPoroGraphView* LiveGraph() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr;
        return view ? view->GetGraph() : nullptr;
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

namespace {

// Every point the unit measured on the sample is on the live graph of its run and of the review,
// on a pressure axis that begins at the fill pressure: the wizard's first row (23 psia) hides no
// point of the low-pressure run below it, and the high-pressure graph still shows them. Only the
// unit's mark of the run's start, the evacuated penetrometer far below the fill pressure, is not a
// point of the curve.
TEST_F(WizardMethodRunTest, TheRunGraphDrawsEveryMeasuredPointFromTheFillPressure) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeWizardSample());
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    double fill = 0;
    {
        auto sample = CreateT2Sample(SampleSpec(kName), HUB_READ);
        ASSERT_TRUE(sample);
        fill = sample->GetAnalysisCond()->m_pressureTable.GetFillPressure().GetValue();
        ASSERT_GT(fill, 0);
        ASSERT_LT(fill, 23.0 / 2) << "the wizard's fill pressure lies far below its first row";
    }
    const TFormatter<double>& pressure = DT2Pressure::Formatter();
    // The points of the file from the fill pressure on, in the graph's unit, and the count of the
    // start marks below it.
    const auto measured = [&](std::size_t& marks) {
        std::vector<double> shown;
        marks = 0;
        for (const double p : PressuresInTheFile(kName)) {
            if (p < fill * 0.9)
                ++marks;
            else
                shown.push_back(pressure.ToDisplay(p));
        }
        return shown;
    };
    const auto expectDrawn = [&](const char* run, const std::string& picture) {
        CHgPoroGraphView* graph = LiveGraph();
        ASSERT_NE(graph, nullptr) << run;
        std::size_t marks = 0;
        const std::vector<double> points = measured(marks);
        EXPECT_LE(marks, 1u) << run << ": one start mark at most";
        const std::vector<double> drawn = graph->GetXValues(0);
        EXPECT_EQ(drawn.size(), points.size()) << run << ": every measured point is drawn";
        EXPECT_EQ(drawn, points) << run;
        const CRSGraphAxisData* x = graph->GetGraph().FindAxis(CLiveGraphBase::kXAxis);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->autoMinimum, 0) << run;
        EXPECT_DOUBLE_EQ(x->manualMinimum, pressure.ToDisplay(fill))
            << run << ": the axis begins at the fill pressure";
        Snapshot(*Frame(m_kind), picture);
    };

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "145.25", "1.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    Settle();
    ASSERT_GT(PressuresInTheFile(kName).size(), 10u);
    expectDrawn("low pressure", "wizard_method_lp_graph.png");
    ClickWizardButton(kCancelButton);
    Settle();

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    Settle();
    expectDrawn("high pressure", "wizard_method_hp_graph.png");
}

} // namespace
