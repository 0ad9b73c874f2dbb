/*
 * Drives a review state over a two-slot set of samples, with a recording wizard standing in for
 * the real one. One test follows a chosen sample from entry through the buttons to the saved
 * record and its reload. The other attaches a view and checks that its graph stops reacting to the
 * sample's collected data once told to let go. In both, the sample file is written and put into
 * its slot before the state is entered.
 */
#include "RunStateSupport.h"
#include "RunsTestSupport.h"

#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/ReviewState.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class ReviewStateTest : public NRunsTest::CRunsTest {};

TEST_F(ReviewStateTest, ReopensForReadingAndLeadsOn) {
    MakeSample("a.smp", SAMPLE_LOW_PRESSURE_DATA);
    auto samples = std::make_shared<CHgPoroSamplesData>(2, 0, 56);
    ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
    NRunsTest::CRecordingWizard wizard;
    CReviewState review(&wizard, nullptr, samples);
    review.Enter();
    EXPECT_EQ(samples->CountLoadedSamples(), 1u);
    EXPECT_EQ(review.GetStatus(), WIZZARD_ACTIVE);

    // The wizard's record grows across both clicks, so the second check expects 3 followed by 1.
    // Button 1 also empties the selection, while button 3 only leads on.
    review.OnButton3();
    EXPECT_EQ(wizard.events, std::vector<int>{3});
    review.OnButton1();
    EXPECT_EQ(wizard.events, (std::vector<int>{3, 1}));
    EXPECT_EQ(samples->CountLoadedSamples(), 0u);
    EXPECT_TRUE(samples->GetSlotFile(0).IsNull());

    std::ostringstream os(std::ios::binary);
    review.Save(os);
    // The length is given because the second byte is zero: without it the string would end after
    // one byte.
    EXPECT_EQ(os.str(), std::string("\x01\x00", 2));
    std::istringstream good(os.str(), std::ios::binary);
    review.Load(good);
    EXPECT_TRUE(good);
    // A record that starts with 2 instead of 1 is refused through the stream's fail state.
    std::istringstream bad(std::string("\x02\x00", 2), std::ios::binary);
    review.Load(bad);
    EXPECT_FALSE(bad);
}

TEST_F(ReviewStateTest, TheGraphLetsGoOfTheSamplesBeforeANewSelection) {
    MakeSample("a.smp", SAMPLE_LOW_PRESSURE_DATA);
    auto samples = std::make_shared<CHgPoroSamplesData>(2, 0, 56);
    ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
    NRunsTest::CRecordingWizard wizard;
    auto review = std::make_unique<CReviewState>(&wizard, nullptr, samples);
    review->Enter();
    // Without a window the view and its graph are plain objects.
    auto view = std::make_unique<CAnalysisStateView>(nullptr, review.get(), CRect());
    EXPECT_EQ(review->GetView(), view.get());
    CHgPoroGraphView* graph = view->GetGraph();
    ASSERT_NE(graph, nullptr);
    auto sample = samples->GetT2Sample(0);
    ASSERT_NE(sample, nullptr);
    // Both checks are relative to a count taken just before, as earlier drawing may already have
    // raised it.
    const int redraws = graph->GetRedrawCount();
    sample->GetT2CollectedData()->NotifyObserver();
    EXPECT_GT(graph->GetRedrawCount(), redraws);
    graph->ReleaseCollectedData();
    const int released = graph->GetRedrawCount();
    sample->GetT2CollectedData()->NotifyObserver();
    EXPECT_EQ(graph->GetRedrawCount(), released);
    // The test's own hold on the sample ends before button 1 drops the selection.
    sample.reset();
    // The state goes before its view: the view forgets it.
    review->OnButton1();
    review.reset();
    view.reset();
}

} // namespace
