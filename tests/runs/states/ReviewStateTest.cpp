#include "RunStateSupport.h"
#include "RunsTestSupport.h"

#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/ReviewState.h"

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

    review.OnButton3();
    EXPECT_EQ(wizard.events, std::vector<int>{3});
    review.OnButton1();
    EXPECT_EQ(wizard.events, (std::vector<int>{3, 1}));
    EXPECT_EQ(samples->CountLoadedSamples(), 0u);
    EXPECT_TRUE(samples->GetSlotFile(0).IsNull());

    std::ostringstream os(std::ios::binary);
    review.Save(os);
    EXPECT_EQ(os.str(), std::string("\x01\x00", 2));
    std::istringstream good(os.str(), std::ios::binary);
    review.Load(good);
    EXPECT_TRUE(good);
    std::istringstream bad(std::string("\x02\x00", 2), std::ios::binary);
    review.Load(bad);
    EXPECT_FALSE(bad);
}

} // namespace
