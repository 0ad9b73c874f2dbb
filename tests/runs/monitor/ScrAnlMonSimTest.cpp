// A whole run on the simulated unit: the script records into two arrays, the monitor fetches every
// point once, in order, and winds the run down with one abort.
#include "RunMonitorRig.h"

#include "link/CommDataLink.h"
#include "link/sim/DemoPhysicalT300.h"

using namespace NRunMonitorTest;

namespace {

constexpr UINT kLPChannel = 4;
constexpr WORD kPoints = 100;

class ScrAnlMonSim : public testing::Test {
protected:
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
    }

    NPlatform::CFakeClock m_clock{20'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CDemoPhysicalT300 m_demo{8, 11};
    CCommDataLink m_link{&m_demo};
    CScrCommTransport m_channel{&m_link, kLPChannel};
    std::shared_ptr<CSlots> m_slots = std::make_shared<CSlots>(std::vector<bool>{true, true});
    CHooks m_hooks{*m_slots};
};

TEST_F(ScrAnlMonSim, EveryRecordedPointReachesTheRunStateOnceAndTheRunEndsWithOneAbort) {
    NPlatform::PumpMessages();
    m_hooks.build = [](CScrScriptT410& script) {
        const WORD values[2] = {0, 0};
        script.AddControl7FF8(2);
        script.AddControl7FF9(0, 2);
        script.AddControl7FF9(1, 1);
        script.AddRepeatStart(kPoints);
        script.AddWordList7FFC(0, 2, values);
        script.AddRepeatEnd();
        for (int i = 0; i < 3; ++i)
            script.AddWordList7FFC(1, 1, values);
    };
    CScrAnlMon mon(m_hooks, &m_channel, nullptr, m_slots);
    mon.Enter();
    // 500 ms to the first record, one record a second, two records per repeated point.
    Advance(2 * kPoints * 1'000 + 20'000);

    EXPECT_EQ(m_hooks.Count("Ended 3"), 1);
    EXPECT_EQ(m_hooks.Count("Finished"), 1);
    EXPECT_EQ(mon.GetPendingTasks(), 0);
    EXPECT_EQ(m_slots->words, (std::vector<WORD>{4, 4}));
    ASSERT_EQ(m_hooks.points[0].size(), kPoints);
    for (const auto& point : m_hooks.points[0])
        EXPECT_EQ(point.size(), 2u);
    EXPECT_EQ(m_hooks.points[1].size(), 3u);
    EXPECT_TRUE(m_hooks.skipped.empty());
    // More than one block of array 0, the last one fetched while it was still being filled.
    WORD lastBlock = 0;
    for (const SDelivered& block : m_hooks.blocks)
        lastBlock = std::max(lastBlock, block.array == 0 ? block.number : WORD{0});
    EXPECT_GE(lastBlock, 1);
    EXPECT_TRUE(mon.IsAbortSent());
    EXPECT_EQ(m_channel.GetRunState(), NScrStatus::kIdle);
}

} // namespace
