/*
 * Checks that a prompt source built over shared samples works on those samples directly, keeping
 * no copy: a slot is filled, ticked and cleared through the source, and the samples show it.
 */
#include "RunsTestSupport.h"

#include "runs/samples/HgPoroSamplesData.h"
#include "runs/samples/SamplesPromptSource.h"

#include <gtest/gtest.h>

namespace {

class SamplesPromptSourceTest : public NRunsTest::CRunsTest {};

// The header's prompts tick the slots' own check words and log into the slots' samples.
TEST_F(SamplesPromptSourceTest, PromptsSeeTheSlotsAsTheyAre) {
    MakeSample("a.smp");
    auto samples = std::make_shared<CHgPoroSamplesData>(2, 48, 8);
    ASSERT_TRUE(samples->SetSlotFile(1, Spec("a.smp")));
    samples->SetSampleState(1, CAnalysisSamplesData::SLOT_HELD);
    CSamplesPromptSource source(samples);
    EXPECT_EQ(source.GetSampleCount(), 2);
    EXPECT_FALSE(source.IsSingleSample());
    EXPECT_EQ(source.GetSampleState(1), CAnalysisSamplesData::SLOT_HELD);
    // An index outside the slots is answered with state 0.
    EXPECT_EQ(source.GetSampleState(-1), 0);

    short* tick = source.GetTickWord(1);
    ASSERT_NE(tick, nullptr);
    *tick = 1;
    EXPECT_TRUE(samples->IsSlotChecked(1));
    // There is no slot 5 to tick, so callers must check for null before writing.
    EXPECT_EQ(source.GetTickWord(5), nullptr);
    source.MarkSamples(0);
    EXPECT_FALSE(samples->IsSlotChecked(1));

    EXPECT_EQ(source.GetEntry(0), nullptr);
    const auto entry = source.GetEntry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFileSpec(), Spec("a.smp"));
    EXPECT_TRUE(entry->HasSampleLog());
}

} // namespace
