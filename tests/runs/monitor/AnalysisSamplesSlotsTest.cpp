// The run monitor reads the station's samples data: loaded slots and their state words.
#include "RunsTestSupport.h"

#include "runs/monitor/AnalysisSamplesSlots.h"
#include "runs/samples/HgPoroSamplesData.h"

#include <gtest/gtest.h>

namespace {

// Loads one sample into the middle of three slots and reads it through the monitor's adapter,
// which asks the samples data at each call, so a later release shows at once.
class AnalysisSamplesSlotsTest : public NRunsTest::CRunsTest {};

TEST_F(AnalysisSamplesSlotsTest, AnswersForLoadedSlotsOnlyAndPassesTheStateWords) {
    MakeSample("b.smp");
    auto data = std::make_shared<CHgPoroSamplesData>(3, 48, 8);
    ASSERT_TRUE(data->SetSlotFile(1, Spec("b.smp")));
    data->SetSampleState(1, 4);
    const CAnalysisSamplesSlots slots(data);
    EXPECT_EQ(slots.GetSlotCount(), 3u);
    EXPECT_FALSE(slots.HasSample(0));
    EXPECT_TRUE(slots.HasSample(1));
    // Index 7 lies past the three slots and answers like an empty one: no sample, state word 0.
    EXPECT_FALSE(slots.HasSample(7));
    EXPECT_EQ(slots.GetSampleState(1), 4);
    EXPECT_EQ(slots.GetSampleState(7), 0);
    data->ReleaseSamples();
    EXPECT_FALSE(slots.HasSample(1)) << "a released sample is no longer followed";

    // Null data gives a station of no slots.
    const CAnalysisSamplesSlots none(nullptr);
    EXPECT_EQ(none.GetSlotCount(), 0u);
    EXPECT_FALSE(none.HasSample(0));
}

} // namespace
